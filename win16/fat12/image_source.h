// Where the bytes of a diskette image come from: a byte range the caller
// holds, or a regular file the caller opened. Every read names its range and
// is refused, never cut short, when the range does not lie within the image.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "win16/result.h"

namespace win16::fat12 {

class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual uint64_t size() const = 0;
    // Fills `out` with the bytes from `offset` on; an error when they are not
    // all within the image or cannot be read.
    virtual Result<void> read(uint64_t offset, std::span<uint8_t> out) const = 0;
};

// An image in bytes the caller keeps alive as long as the image is used.
std::shared_ptr<const ImageSource> image_viewing(std::span<const uint8_t> bytes);
// An image that holds its bytes.
std::shared_ptr<const ImageSource> image_holding(std::vector<uint8_t> bytes);

// An image in a file the caller opened (the caller decides what may be
// opened: no link is followed here). The image keeps a duplicate of the
// descriptor, so the caller may close its own; its size is the file's at
// this call, and only a regular file is taken. A read that finds the file
// shorter than it was fails.
Result<std::shared_ptr<const ImageSource>> image_of_file(int fd);

}  // namespace win16::fat12
