// The resources of a module, looked at as the platform uses each kind:
// string blocks, dialog templates, bitmaps, icons.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "ne/ne_module.h"

namespace fuzz {

// Reads a dialog template with the format's reader and with the dialog
// manager's, which must agree; true when the format's reader takes it.
bool read_dialog_both_ways(std::span<const uint8_t> bytes);

// Decodes every resource of a known kind with the reader of its format. A
// resource that `must_read` names and one of the readers refuses breaks a
// property: what the resource compiler encoded itself must read.
void decode_resources(const win16::ne::NeModule& module,
                      const std::function<bool(const win16::ne::Resource&)>& must_read);

}  // namespace fuzz
