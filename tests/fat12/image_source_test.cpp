// Images read from a file the caller opened: the same as from bytes, only
// from a regular file, and a file cut short while in use fails its reads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "image_builder.h"
#include "mtools.h"
#include "reading.h"

namespace fat12_test {
namespace {

namespace fat = win16::fat12;

// Holds an open descriptor and closes it when the scope ends, which also covers the early return
// of a failed ASSERT. Copying is deleted because two holders would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        // A failed open gives -1, which is held for the test to check and is not closed.
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

TEST(ImageSource, AFileReadsAsItsBytesAfterTheCallerClosedIt) {
    TempDir dir;
    Sample s = sample_disk();
    write_bytes(dir / "disk.img", s.image.bytes());
    // Declared outside the block so that it outlives the descriptor: the closing brace closes the
    // file before the size and the contents are asked for.
    std::shared_ptr<const fat::ImageSource> image;
    {
        FileDescriptor fd(::open((dir / "disk.img").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        ASSERT_GE(fd.get(), 0);
        auto opened = fat::image_of_file(fd.get());
        ASSERT_TRUE(opened) << opened.error().message;
        image = *opened;
    }
    EXPECT_EQ(image->size(), s.image.bytes().size());
    auto from_file = fat::Volume::open(image);
    ASSERT_TRUE(from_file) << from_file.error().message;
    auto expected = read_everything(open_volume(s.image.bytes()));
    auto got = read_everything(*from_file);
    ASSERT_TRUE(expected && got);
    EXPECT_EQ(*got, *expected);
}

TEST(ImageSource, OnlyARegularFileIsAnImage) {
    TempDir dir;
    FileDescriptor directory(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(directory.get(), 0);
    EXPECT_FALSE(fat::image_of_file(directory.get()));
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(::pipe(pipe_ends.data()), 0);
    // Both ends are held before the next expectation, so neither leaks whatever that one finds.
    FileDescriptor reading(pipe_ends[0]), writing(pipe_ends[1]);
    EXPECT_FALSE(fat::image_of_file(reading.get()));
    EXPECT_FALSE(fat::image_of_file(-1));
}

TEST(ImageSource, AFileCutShortInUseFailsItsReads) {
    TempDir dir;
    Sample s = sample_disk();
    write_bytes(dir / "disk.img", s.image.bytes());
    FileDescriptor fd(::open((dir / "disk.img").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_GE(fd.get(), 0);
    auto image = fat::image_of_file(fd.get());
    ASSERT_TRUE(image);
    auto volume = fat::Volume::open(*image);
    ASSERT_TRUE(volume);
    auto found = volume->lookup("SUB\\INNER.BIN");
    ASSERT_TRUE(found && found->outcome == fat::Lookup::Outcome::found);
    auto file = volume->open_file(found->entry);
    ASSERT_TRUE(file);
    // The lookup and open_file come before the cut, so the failure is that of the read itself.
    // Cluster 2 starts at byte 6144 in the default layout, so cluster 6, the first of INNER.BIN,
    // starts at 10240, now the file's end.
    ASSERT_EQ(::ftruncate(fd.get(), off_t(s.image.cluster_offset(6))), 0);
    std::vector<uint8_t> buffer(100);
    auto read = file->read(0, buffer);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().message.find("short of"), std::string::npos) << read.error().message;
    // The root lies before the cut, SUB\DEEP after it.
    EXPECT_TRUE(volume->list(fat::Volume::root()));
    // SUB in cluster 5 can still be read; the walk fails when it needs cluster 7.
    EXPECT_FALSE(volume->walk([](const std::string&, const fat::DirectoryEntry&) {}));
}

TEST(ImageSource, ReadsOutsideTheImageAreRefused) {
    const std::vector<uint8_t> bytes(1000, 7);
    const auto image = fat::image_viewing(bytes);
    std::vector<uint8_t> buffer(10);
    // 990 + 10 is exactly the size, 1000; from 991 the last byte would lie outside.
    EXPECT_TRUE(image->read(990, buffer));
    EXPECT_FALSE(image->read(991, buffer));
    // Offset plus length wraps round to 4 in 64 bits, so a bounds check on the plain sum would let
    // this through.
    EXPECT_FALSE(image->read(~uint64_t(0) - 5, buffer));
    // Reading nothing at the very end is allowed.
    EXPECT_TRUE(image->read(1000, std::span(buffer).first(0)));
}

}  // namespace
}  // namespace fat12_test
