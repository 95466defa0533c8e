// The files dcl reads and writes, as streams through fixed buffers, with
// "-" for standard input or output. An output file replaces its name only
// once it is complete; a failed run leaves nothing behind.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "replacing_file.h"
#include "win16/result.h"

namespace dcl_tool {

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
};

class Output {
public:
    static win16::Result<Output> open(const std::string& path);

    bool write(std::span<const uint8_t> bytes);  // false: see error()
    // Puts a file in place; standard output is flushed by then.
    win16::Result<void> finish();
    const std::optional<win16::Error>& error() const { return error_; }

private:
    explicit Output(std::optional<tool_output::ReplacingFile> file) : file_(std::move(file)) {}

    std::optional<tool_output::ReplacingFile> file_;  // none: standard output
    std::optional<win16::Error> error_;
};

}  // namespace dcl_tool
