// The viewer's program file, as the sample distribution makes it and the
// viewer reads it: an NE module of its own name with, beyond the place
// where Setup begins its search, the registration that Setup stamps.
#pragma once

#include <cstddef>

namespace machine::viewer_file {

// The registration: this label and its terminating zero, then the two
// fields that Setup's personalisation fills in: an opening parenthesis,
// "USER" ten times (the user's name, padded with blanks) and directly after
// it "CORP" ten times (the organisation).
inline constexpr char kRegistrationLabel[] = "Registered to";
inline constexpr std::size_t kFieldSize = 40;
// Setup looks for the fields from this byte on, and so does the viewer.
inline constexpr long kSearchStart = 500000;

}  // namespace machine::viewer_file
