// What the fuzz targets share: a scratch directory of the process, a machine
// in it made once, a fresh session on that machine for each input, and a
// way to split one input into the pieces a target needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "win16/platform.h"

namespace fuzz {

namespace fs = std::filesystem;

// A directory of this process under $TMPDIR, removed when the process ends
// normally (a crash leaves it for a look).
const fs::path& scratch_dir();

// A fresh machine (machine new's defaults) in the scratch directory, made
// at the first call. Inputs must leave it as they found it: InputSession
// undoes whatever an input did to it.
win16::Machine& scratch_machine();
// The host file of a path on drive C: ("WINDOWS/FUZZ.INI").
fs::path drive_c(const std::string& relative);

// One input's session on the scratch machine, bound to the calling thread.
// When it ends, the machine is put back as it was made: every file the input
// made is removed again, and every file it changed or removed is copied back.
// Any of these outside drive C: (the only drive the machine lets it write,
// machine.ini included) aborts the run, since the platform would have let
// the input out of its sandbox.
//
// A fresh session for each input is the rule. Targets whose inputs leave
// nothing behind in a session (they free what they load) may keep one for
// the whole process instead: the GDI's fonts and screen then are made once.
class InputSession {
public:
    enum class Lifetime { fresh, kept };
    explicit InputSession(Lifetime lifetime = Lifetime::fresh);
    ~InputSession();
    InputSession(const InputSession&) = delete;
    InputSession& operator=(const InputSession&) = delete;

    // Ends the session before the check, so that WIN.INI is written back.
    void end();

private:
    std::unique_ptr<win16::Session> session_;
    std::unique_ptr<win16::SessionBinding> binding_;
};

// Reads an input from the front: single bytes and lines, then the rest.
// Past the end every read gives 0 or an empty piece.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t byte();
    // Up to the next '\n' (consumed, not returned), at most `limit` bytes.
    std::string line(size_t limit = 512);
    std::string rest();
    bool at_end() const { return position_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// A zero-terminated copy of `text` up to its first zero byte, cut to
// `limit` characters, in a heap block of exactly its length and the
// terminator, so that a read past the terminator is caught.
std::vector<char> c_string(std::string_view text, size_t limit);
// A zero-filled heap block of exactly `size` bytes: an output buffer of the
// size a caller passes.
std::vector<char> buffer(size_t size);

// Aborts with a message when a property of a target does not hold.
void require(bool condition, const char* what);

}  // namespace fuzz
