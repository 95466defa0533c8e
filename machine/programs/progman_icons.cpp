#include "machine/programs/progman_icons.h"

#include <cstring>
#include <vector>

namespace machine::progman {
namespace {

constexpr int kSize = GroupIcon::kSize;
constexpr size_t kAndRow = kSize / 8, kXorRow = kSize / 2;

// The 16 colours of an icon, by the index Windows gives them.
enum Colour : uint8_t {
    black = 0, dark_grey = 8, light_grey = 7, navy = 4, red = 9, green = 10, yellow = 11, blue = 12, magenta = 13,
    cyan = 14, white = 15
};

// Masks in the form CreateIcon takes: rows from the top.
struct Masks {
    std::vector<uint8_t> and_mask = std::vector<uint8_t>(kAndRow * kSize, 0xFF);
    std::vector<uint8_t> xor_mask = std::vector<uint8_t>(kXorRow * kSize, 0x00);

    void set(int x, int y, uint8_t colour) {
        and_mask[size_t(y) * kAndRow + size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
        uint8_t& pair = xor_mask[size_t(y) * kXorRow + size_t(x / 2)];
        pair = x % 2 ? uint8_t((pair & 0xF0) | colour) : uint8_t((pair & 0x0F) | colour << 4);
    }
    void fill(int left, int top, int right, int bottom, uint8_t colour) {  // inclusive
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) set(x, y, colour);
    }
    Icon make() const { return Icon(CreateIcon(0, kSize, kSize, 1, 4, and_mask.data(), xor_mask.data())); }
};

}  // namespace

Icon item_icon(const GroupIcon& bits) {
    if (bits.and_mask.size() != GroupIcon::kAndBytes || bits.xor_mask.size() != GroupIcon::kXorBytes)
        return item_icon(GroupIcon::standard());
    Masks m;
    for (int y = 0; y < kSize; ++y) {
        const size_t from = size_t(kSize - 1 - y);  // the file's rows go up
        std::memcpy(&m.and_mask[size_t(y) * kAndRow], &bits.and_mask[from * kAndRow], kAndRow);
        std::memcpy(&m.xor_mask[size_t(y) * kXorRow], &bits.xor_mask[from * kXorRow], kXorRow);
    }
    return m.make();
}

Icon group_icon() {
    Masks m;
    m.fill(3, 4, 30, 29, dark_grey);   // the shadow
    m.fill(2, 3, 29, 28, black);       // the frame
    m.fill(3, 4, 28, 27, white);
    m.fill(3, 4, 28, 7, navy);         // the caption
    m.fill(3, 4, 5, 7, light_grey);    // its system menu box
    m.fill(6, 4, 6, 7, black);
    m.fill(3, 8, 28, 8, black);
    // Six items in two rows, each a coloured square over its title.
    const uint8_t colours[] = {red, yellow, blue, green, cyan, magenta};
    for (int i = 0; i < 6; ++i) {
        const int x = 6 + (i % 3) * 8, y = 11 + (i / 3) * 9;
        m.fill(x, y, x + 4, y + 4, colours[i]);
        m.fill(x, y + 6, x + 4, y + 6, dark_grey);
    }
    return m.make();
}

}  // namespace machine::progman
