// What machine.ini can say about the machine's outside programs: the font
// manager's driver ([driver.QFM], [driver.QFM16], [driver.QFM32]) and its
// setup program ([program.QFMSETUP]). The programs read their settings
// while they run; machine.ini is checked against this list when it is read.
#pragma once

#include <optional>
#include <string>

#include "win16/platform.h"

namespace machine {

// Why a key of a [driver.X] or [program.X] section is wrong, or nothing.
std::optional<std::string> check_program_setting(const std::string& section, const std::string& key,
                                                 const std::string& value);

// The value of a key (lower case) of a section (without regard to case), or
// `fallback`.
std::string program_setting(const win16::MachineSpec& spec, const std::string& section, const std::string& key,
                            const std::string& fallback);
// The same for the machine of the session the calling thread works in.
std::string current_setting(const std::string& section, const std::string& key, const std::string& fallback);

// Sets a key, adding the section when it is missing.
void set_program_setting(win16::MachineSpec& spec, const std::string& section, const std::string& key,
                         const std::string& value);

// "3.1" as the font manager's version word (major in the low byte, minor in
// the high byte); nullopt when it is no version.
std::optional<uint16_t> parse_font_manager_version(const std::string& text);

}  // namespace machine
