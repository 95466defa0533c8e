#include "output_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mkdist {
namespace {

win16::Error system_error(const std::string& what) { return win16::make_error(what + ": " + std::strerror(errno)); }

// Closes a descriptor on every path out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool is_empty_directory(int fd) {
    const int copy = ::dup(fd);
    if (copy < 0) return false;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") empty = false;
    }
    ::closedir(dir);
    return empty;
}

}  // namespace

bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

win16::Result<OutputTree> OutputTree::open(const std::string& given) {
    // "out/" would lead through a link named out; the name itself counts.
    std::string path = given;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    bool made_root = false;
    if (::mkdir(path.c_str(), 0755) == 0) {
        made_root = true;
    } else if (errno == ENOENT) {
        return win16::make_error(path + ": the directory it would be in does not exist; mkdist makes OUTDIR but "
                                        "not its parents");
    } else if (errno != EEXIST) {
        return system_error(path + ": cannot be created");
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // With O_DIRECTORY a link reports ENOTDIR, without it ELOOP.
        struct stat status{};
        if ((errno == ELOOP || errno == ENOTDIR) && ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            return win16::make_error(path + ": is a symbolic link; mkdist follows none, so give the directory itself");
        if (errno == ENOTDIR) return win16::make_error(path + ": is not a directory");
        return system_error(path);
    }
    OutputTree tree(path, fd, made_root);
    if (!is_empty_directory(fd))
        return win16::make_error(path + ": is not empty; mkdist writes only into a new or empty directory");
    return tree;
}

OutputTree::OutputTree(OutputTree&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), made_root_(other.made_root_), made_(std::move(other.made_)) {
    other.fd_ = -1;
    other.made_root_ = false;
    other.made_.clear();
}

OutputTree::~OutputTree() {
    remove_what_was_made();
    if (fd_ >= 0) ::close(fd_);
}

void OutputTree::remove_what_was_made() {
    if (fd_ < 0) return;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        auto dir_fd = open_directory(it->directory);
        if (!dir_fd) continue;
        Descriptor dir(*dir_fd);
        ::unlinkat(dir.get(), it->name.c_str(), it->is_directory ? AT_REMOVEDIR : 0);
    }
    made_.clear();
    // Only when empty: whatever someone else put there meanwhile stays.
    if (made_root_) ::rmdir(path_.c_str());
    made_root_ = false;
}

win16::Result<void> OutputTree::make_directory(std::string_view name) {
    if (!is_plain_name(name)) return win16::make_error("'" + std::string(name) + "' is not a plain directory name");
    if (::mkdirat(fd_, std::string(name).c_str(), 0755) != 0) return system_error(path_ + "/" + std::string(name));
    made_.push_back({"", std::string(name), true});
    return {};
}

win16::Result<int> OutputTree::open_directory(std::string_view directory) const {
    if (directory.empty()) {
        const int fd = ::dup(fd_);
        if (fd < 0) return system_error(path_);
        return fd;
    }
    if (!is_plain_name(directory))
        return win16::make_error("'" + std::string(directory) + "' is not a plain directory name");
    const int fd = ::openat(fd_, std::string(directory).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return system_error(path_ + "/" + std::string(directory));
    return fd;
}

win16::Result<void> OutputTree::write_file(std::string_view directory, std::string_view name,
                                           std::span<const uint8_t> bytes) {
    if (!is_plain_name(name)) return win16::make_error("'" + std::string(name) + "' is not a plain file name");
    auto dir_fd = open_directory(directory);
    if (!dir_fd) return dir_fd.error();
    Descriptor dir(*dir_fd);
    const std::string shown = path_ + (directory.empty() ? "" : "/" + std::string(directory)) + "/" + std::string(name);
    Descriptor file(::openat(dir.get(), std::string(name).c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.get() < 0) return system_error(shown);
    made_.push_back({std::string(directory), std::string(name), false});
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return system_error(shown);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a full disk only when the file is closed.
    if (::close(file.release()) != 0) return system_error(shown);
    return {};
}

}  // namespace mkdist
