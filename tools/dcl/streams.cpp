#include "streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dcl_tool {
namespace {

win16::Error failure(const std::string& name, int error) { return win16::make_error(name + ": " + std::strerror(error)); }

}  // namespace

win16::Result<Input> Input::open(const std::string& path) {
    if (path == "-") return Input("standard input", STDIN_FILENO, false);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure(path, errno);
    Input input(path, fd, true);
    struct stat status{};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        return win16::make_error(path + ": is a directory, not a file");
    return input;
}

Input::Input(Input&& other) noexcept
    : name_(std::move(other.name_)), fd_(other.fd_), owned_(other.owned_), error_(std::move(other.error_)) {
    other.owned_ = false;
}

Input::~Input() {
    if (owned_) ::close(fd_);
}

std::size_t Input::read(std::span<uint8_t> room) {
    if (error_) return 0;
    if (next_ == end_) {
        buffer_.resize(kChunk);
        next_ = end_ = 0;
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n >= 0) {
                end_ = static_cast<std::size_t>(n);
                break;
            }
            if (errno == EINTR) continue;
            error_ = failure(name_, errno);
            return 0;
        }
    }
    const std::size_t count = std::min(room.size(), end_ - next_);
    std::memcpy(room.data(), buffer_.data() + next_, count);
    next_ += count;
    return count;
}

win16::Result<Output> Output::open(const std::string& path) {
    if (path == "-") return Output(std::nullopt);
    auto file = tool_output::ReplacingFile::create(path);
    if (!file) return file.error();
    return Output(std::move(*file));
}

bool Output::write(std::span<const uint8_t> bytes) {
    if (error_) return false;
    if (buffer_.size() + bytes.size() > kChunk) {
        if (!write_out(buffer_)) return false;
        buffer_.clear();
    }
    if (bytes.size() >= kChunk) return write_out(bytes);
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool Output::write_out(std::span<const uint8_t> bytes) {
    if (file_) {
        if (auto written = file_->write(bytes); !written) error_ = written.error();
        return !error_;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = failure("standard output", errno);
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

win16::Result<void> Output::finish() {
    if (!error_ && !buffer_.empty() && write_out(buffer_)) buffer_.clear();
    if (error_) return *error_;
    if (file_) return file_->commit();
    return {};
}

}  // namespace dcl_tool
