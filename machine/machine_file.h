// The machine directory's description of the PC, machine.ini, read into the
// platform's MachineSpec and written from one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "win16/platform.h"
#include "win16/result.h"

namespace machine {

inline constexpr const char* kMachineFile = "machine.ini";

// The ranges of machine.ini's numbers, which the command line keeps too.
inline constexpr uint32_t kMinMemoryKb = 640;
inline constexpr uint32_t kMaxMemoryKb = 65536;
inline constexpr uint64_t kMaxScreenSide = 4096;
// A 16-bit FAT of 64 KB clusters holds no more.
inline constexpr uint64_t kMaxCapacity = 4096ull * 1024 * 1024;
inline constexpr uint64_t kMaxDisks = 99;

// The numbers as machine.ini and the command line write them; false when
// the text is not one or is out of range (nothing overflows).
bool parse_number(std::string_view text, uint64_t max, uint64_t& out);  // digits only
bool parse_yes_no(std::string_view text, bool& out);                   // "yes" or "no"
bool parse_capacity(std::string_view text, uint64_t& bytes);  // bytes, or with K or M
bool parse_memory(std::string_view text, uint32_t& kb);
bool parse_screen(std::string_view text, int& width, int& height);  // WIDTHxHEIGHT
bool parse_timezone(std::string_view text, int& minutes);  // +HH:MM or -HH:MM

// Reads DIR/machine.ini; host directories named relative to DIR are made
// absolute. Errors name the file and line at fault.
win16::Result<win16::MachineSpec> load_machine(const std::string& dir);
win16::Result<win16::MachineSpec> parse_machine(const std::string& text, const std::string& file,
                                                const std::string& dir);
// The text of machine.ini for a spec; host directories inside DIR are
// written relative to it.
std::string machine_file_text(const win16::MachineSpec& spec, const std::string& dir);
// The same, refused when it would not read back as the same machine (a host
// directory whose name holds a line break, say, cannot be kept in the file).
win16::Result<std::string> checked_machine_file_text(const win16::MachineSpec& spec, const std::string& dir);

}  // namespace machine
