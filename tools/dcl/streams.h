// The files dcl reads and writes, as streams through fixed buffers, with
// "-" for standard input or output. An output file replaces its name only
// once it is complete; a failed run leaves nothing behind.
//
// Both sides go to the system in pieces of kChunk bytes, a few hundred calls
// for a file of tens of megabytes rather than the thousands that the coders'
// own 8 and 20 KiB pieces would take.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "replacing_file.h"
#include "win16/result.h"

namespace dcl_tool {

inline constexpr std::size_t kChunk = std::size_t{256} << 10;

class Input {
public:
    // A directory is refused here, with its name.
    static win16::Result<Input> open(const std::string& path);
    Input(Input&& other) noexcept;
    Input& operator=(Input&&) = delete;
    ~Input();

    // Bytes placed in `room`; 0 at the end or on an error (see error()).
    std::size_t read(std::span<uint8_t> room);
    const std::optional<win16::Error>& error() const { return error_; }
    const std::string& name() const { return name_; }  // for messages

private:
    Input(std::string name, int fd, bool owned) : name_(std::move(name)), fd_(fd), owned_(owned) {}

    std::string name_;
    int fd_ = -1;
    bool owned_ = false;
    std::optional<win16::Error> error_;
    std::vector<uint8_t> buffer_;
    std::size_t next_ = 0, end_ = 0;  // the bytes of buffer_ not yet handed out
};

class Output {
public:
    static win16::Result<Output> open(const std::string& path);

    bool write(std::span<const uint8_t> bytes);  // false: see error()
    // Puts a file in place; standard output is flushed by then.
    win16::Result<void> finish();
    const std::optional<win16::Error>& error() const { return error_; }

private:
    explicit Output(std::optional<tool_output::ReplacingFile> file) : file_(std::move(file)) { buffer_.reserve(kChunk); }
    bool write_out(std::span<const uint8_t> bytes);

    std::optional<tool_output::ReplacingFile> file_;  // none: standard output
    std::optional<win16::Error> error_;
    std::vector<uint8_t> buffer_;  // what is not written yet
};

}  // namespace dcl_tool
