#include "fat12/image_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace win16::fat12 {

namespace {

Error outside(uint64_t offset, size_t count, uint64_t size) {
    return make_error("the image has no bytes " + std::to_string(offset) + " to " + std::to_string(offset + count) +
                      " (it holds " + std::to_string(size) + ")");
}

bool within(uint64_t offset, size_t count, uint64_t size) { return offset <= size && count <= size - offset; }

class ByteImage final : public ImageSource {
public:
    explicit ByteImage(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    explicit ByteImage(std::vector<uint8_t> owned) : owned_(std::move(owned)), bytes_(owned_) {}

    uint64_t size() const override { return bytes_.size(); }
    Result<void> read(uint64_t offset, std::span<uint8_t> out) const override {
        if (!within(offset, out.size(), bytes_.size())) return outside(offset, out.size(), bytes_.size());
        if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
        return {};
    }

private:
    std::vector<uint8_t> owned_;
    std::span<const uint8_t> bytes_;
};

class FileImage final : public ImageSource {
public:
    FileImage(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~FileImage() override { ::close(fd_); }
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    uint64_t size() const override { return size_; }
    Result<void> read(uint64_t offset, std::span<uint8_t> out) const override {
        if (!within(offset, out.size(), size_)) return outside(offset, out.size(), size_);
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, off_t(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return make_error(std::string("the image cannot be read: ") + std::strerror(errno));
            if (got == 0)
                return make_error("the image file ends at " + std::to_string(offset + done) + ", short of the " +
                                  std::to_string(size_) + " bytes it held");
            done += size_t(got);
        }
        return {};
    }

private:
    int fd_;
    uint64_t size_;
};

}  // namespace

std::shared_ptr<const ImageSource> image_viewing(std::span<const uint8_t> bytes) {
    return std::make_shared<ByteImage>(bytes);
}

std::shared_ptr<const ImageSource> image_holding(std::vector<uint8_t> bytes) {
    return std::make_shared<ByteImage>(std::move(bytes));
}

Result<std::shared_ptr<const ImageSource>> image_of_file(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return make_error(std::string("the image cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return make_error("the image is not a regular file");
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return make_error(std::string("the image cannot be read: ") + std::strerror(errno));
    return std::shared_ptr<const ImageSource>(std::make_shared<FileImage>(own, uint64_t(st.st_size)));
}

}  // namespace win16::fat12
