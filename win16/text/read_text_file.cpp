#include "text/read_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace win16::text {

namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

std::string reason(int error) { return std::strerror(error); }

}  // namespace

Result<std::string> read_text_file(const std::string& host_path) {
    // O_NONBLOCK: the open of a FIFO does not wait for a writer; it is
    // refused below like every other file that is not a regular one.
    int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return make_error(host_path + ": no such file");
        return make_error(host_path + ": cannot be read (" + reason(errno) + ")");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) return make_error(host_path + ": cannot be read (" + reason(errno) + ")");
    // A directory opens as a stream that reads nothing, which would pass for
    // an empty file; a pipe or a device could give bytes without end.
    if (S_ISDIR(st.st_mode)) return make_error(host_path + ": is a directory, not a file");
    if (!S_ISREG(st.st_mode)) return make_error(host_path + ": is " + kind_of(st.st_mode) + ", not a regular file");
    if (uint64_t(st.st_size) > kMaxTextFileBytes)
        return make_error(host_path + ": is too large (" + std::to_string(st.st_size) +
                          " bytes); a file of this kind is at most " + std::to_string(kMaxTextFileBytes >> 20) + " MB");
    std::string text;
    text.reserve(size_t(st.st_size));
    char block[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return make_error(host_path + ": cannot be read (" + reason(errno) + ")");
        if (n == 0) return text;
        text.append(block, size_t(n));
        // A file that grows while it is read is held to the same bound.
        if (text.size() > kMaxTextFileBytes)
            return make_error(host_path + ": is too large; a file of this kind is at most " +
                              std::to_string(kMaxTextFileBytes >> 20) + " MB");
    }
}

}  // namespace win16::text
