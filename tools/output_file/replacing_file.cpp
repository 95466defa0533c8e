#include "replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace tool_output {
namespace {

win16::Error failure(const std::string& path, int error) {
    return win16::make_error(path + ": " + std::strerror(error));
}

// ".NAME.1a2b3c4d.tmp" in the target's directory: hidden, and recognisably
// this file's, should a crash leave it behind.
std::string temporary_name(const std::string& target, std::mt19937& random) {
    const std::filesystem::path path(target);
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    return (path.parent_path() / ("." + path.filename().string() + "." + tag + ".tmp")).string();
}

}  // namespace

win16::Result<ReplacingFile> ReplacingFile::create(const std::string& target) {
    struct stat status{};
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) return win16::make_error(target + ": is a directory, not a file");
    if (std::filesystem::path(target).filename().empty())
        return win16::make_error(target + ": names a directory, not a file");
    if (exists && !S_ISREG(status.st_mode)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return failure(target, errno);
        return ReplacingFile(target, "", fd);
    }
    // The file a link leads to is the one replaced.
    std::string replaced = target;
    if (exists) {
        std::error_code error;
        const auto resolved = std::filesystem::canonical(target, error);
        if (!error) replaced = resolved.string();
    }
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = temporary_name(replaced, random);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ReplacingFile file(target, std::move(temporary), fd);
            file.replaced_ = replaced;
            return file;
        }
        if (errno != EEXIST) return failure(target, errno);
    }
    return win16::make_error(target + ": no free name for the file being written beside it");
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : target_(std::move(other.target_)),
      replaced_(std::move(other.replaced_)),
      temporary_(std::move(other.temporary_)),
      fd_(other.fd_) {
    other.fd_ = -1;
    other.temporary_.clear();
}

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

win16::Result<void> ReplacingFile::write(std::span<const uint8_t> bytes) {
    if (fd_ < 0) return win16::make_error(target_ + ": written after it was closed");
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            discard();
            return failure(target_, error);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

win16::Result<void> ReplacingFile::commit() {
    if (fd_ < 0) return win16::make_error(target_ + ": committed after it was closed");
    // A file system may report a full disk only when the file is closed.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        const int error = errno;
        discard();
        return failure(target_, error);
    }
    if (temporary_.empty()) return {};  // the target was written directly
    if (::rename(temporary_.c_str(), replaced_.c_str()) != 0) {
        const int error = errno;
        discard();
        return failure(target_, error);
    }
    temporary_.clear();
    return {};
}

win16::Result<void> replace_file(const std::string& target, std::span<const uint8_t> bytes) {
    auto file = ReplacingFile::create(target);
    if (!file) return file.error();
    if (auto written = file->write(bytes); !written) return written;
    return file->commit();
}

}  // namespace tool_output
