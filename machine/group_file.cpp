#include "machine/group_file.h"

#include <map>

#include "ne/byte_reader.h"
#include "ne/byte_writer.h"

namespace machine {
namespace {

using win16::Error;
using win16::make_error;
using win16::Result;
using win16::ne::ByteReader;
using win16::ne::ByteWriter;

constexpr char kIdentifier[] = "PMCC";
constexpr size_t kHeaderSize = 34;  // up to the item offsets
constexpr size_t kItemSize = 24;
constexpr size_t kIconHeaderSize = 12;
constexpr size_t kMaxFileSize = 0xFFFF;
// What the icon was in its program file: header, palette, both masks.
constexpr uint16_t kIconResourceSize = 40 + 16 * 4 + GroupIcon::kXorBytes + GroupIcon::kAndBytes;

// Where the header's fields lie.
constexpr size_t kCheckSumAt = 4;
constexpr size_t kSizeAt = 6;
constexpr size_t kNameAt = 22;
constexpr size_t kItemCountAt = 32;

// The 3.1 tags behind the group's own data.
constexpr uint16_t kTagStart = 0x8000;
constexpr uint16_t kTagWorkingDir = 0x8101;
constexpr uint16_t kTagHotkey = 0x8102;
constexpr uint16_t kTagMinimized = 0x8103;
constexpr uint16_t kTagEnd = 0xFFFF;
constexpr uint16_t kNoItem = 0xFFFF;
constexpr size_t kTagHeaderSize = 6;

uint16_t word_sum(std::span<const uint8_t> bytes) {
    uint16_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 2)
        sum = uint16_t(sum + (bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0)));
    return sum;
}

void c_string(ByteWriter& w, const std::string& s) {
    w.append(s);
    w.u8(0);
}

void tag(ByteWriter& w, uint16_t id, uint16_t item, std::span<const uint8_t> data) {
    w.u16(id);
    w.u16(item);
    w.u16(uint16_t(kTagHeaderSize + data.size()));
    w.append(data);
}

// Every offset that a field holds, checked against the part of the file
// that the header says is the group's.
struct GroupReader {
    std::span<const uint8_t> group;

    Result<std::string> string_at(uint16_t offset, const char* what) const {
        if (offset == 0 || offset >= group.size()) return make_error(std::string(what) + " lies outside the group");
        ByteReader r(group, offset);
        return r.c_string(what);
    }
    Result<std::vector<uint8_t>> bytes_at(uint16_t offset, uint16_t count, const char* what) const {
        ByteReader r(group);
        if (auto moved = r.seek(offset, what); !moved) return moved.error();
        auto span = r.bytes(count, what);
        if (!span) return span.error();
        return std::vector<uint8_t>(span->begin(), span->end());
    }
};

Result<GroupItem> read_item(const GroupReader& g, uint16_t offset) {
    ByteReader r(g.group);
    if (auto moved = r.seek(offset, "an item"); !moved) return moved.error();
    uint16_t field[12];
    for (auto& f : field) {
        auto v = r.u16("an item");
        if (!v) return v.error();
        f = *v;
    }
    GroupItem item;
    item.x = int16_t(field[0]);
    item.y = int16_t(field[1]);
    item.icon_index = field[2];
    const uint16_t and_size = field[4], xor_size = field[5];
    const uint16_t p_header = field[6], p_and = field[7], p_xor = field[8];
    auto title = g.string_at(field[9], "an item's title");
    auto command = g.string_at(field[10], "an item's command line");
    auto icon_path = g.string_at(field[11], "an item's icon path");
    if (!title) return title.error();
    if (!command) return command.error();
    if (!icon_path) return icon_path.error();
    item.title = *title;
    item.command = *command;
    item.icon_path = *icon_path;
    auto header = g.bytes_at(p_header, kIconHeaderSize, "an icon's header");
    auto and_mask = g.bytes_at(p_and, and_size, "an icon's mask");
    auto xor_mask = g.bytes_at(p_xor, xor_size, "an icon's picture");
    if (!header) return header.error();
    if (!and_mask) return and_mask.error();
    if (!xor_mask) return xor_mask.error();
    item.icon.and_mask = std::move(*and_mask);
    item.icon.xor_mask = std::move(*xor_mask);
    return item;
}

// The tags after the group's data, applied to the items they name by their
// slot among the item offsets.
Result<void> read_tags(std::span<const uint8_t> bytes, size_t start, const std::map<uint16_t, GroupItem*>& by_slot) {
    ByteReader r(bytes, start);
    bool first = true;
    while (!r.at_end()) {
        auto id = r.u16("a tag");
        auto slot = r.u16("a tag");
        auto size = r.u16("a tag");
        if (!id || !slot || !size) return make_error("a tag is cut short");
        if (*id == kTagEnd) return {};
        if (*size < kTagHeaderSize) return make_error("a tag is shorter than its own header");
        auto data = r.bytes(*size - kTagHeaderSize, "a tag's data");
        if (!data) return data.error();
        if (first) {
            if (*id != kTagStart || data->size() != 4 || std::string(data->begin(), data->end()) != kIdentifier)
                return make_error("the tags do not begin with PMCC");
            first = false;
            continue;
        }
        auto it = by_slot.find(*slot);
        if (it == by_slot.end()) continue;  // a tag of the group, or of no item
        GroupItem& item = *it->second;
        switch (*id) {
        case kTagWorkingDir: {
            ByteReader text(*data);
            auto dir = text.c_string("a working directory");
            if (!dir) return dir.error();
            item.working_dir = *dir;
            break;
        }
        case kTagHotkey:
            if (data->size() >= 2) item.hotkey = uint16_t((*data)[0] | (*data)[1] << 8);
            break;
        case kTagMinimized: item.minimized = true; break;
        default: break;  // tags of later versions
        }
    }
    return make_error("the tags have no end");
}

}  // namespace

GroupIcon GroupIcon::standard() {
    // A window: a dark title bar over a white face inside a black frame,
    // opaque in a square of 28 pixels.
    GroupIcon icon;
    icon.and_mask.assign(kAndBytes, 0xFF);
    icon.xor_mask.assign(kXorBytes, 0x00);
    auto set = [&](int x, int y, uint8_t colour) {
        const int row = kSize - 1 - y;  // bottom-up, as bitmaps are
        icon.and_mask[size_t(row * kSize / 8 + x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
        uint8_t& pair = icon.xor_mask[size_t(row * kSize / 2 + x / 2)];
        pair = x % 2 ? uint8_t((pair & 0xF0) | colour) : uint8_t((pair & 0x0F) | colour << 4);
    };
    constexpr uint8_t black = 0x0, navy = 0x4, white = 0xF;
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x) {
            const bool frame = x == 2 || x == 29 || y == 2 || y == 29;
            set(x, y, frame ? black : y < 8 ? navy : white);
        }
    return icon;
}

Result<std::vector<uint8_t>> write_group_file(const GroupFile& group) {
    ByteWriter w;
    w.append(std::string_view(kIdentifier, 4));
    w.u16(0);  // checksum, once the file is complete
    w.u16(0);  // the group's size, likewise
    w.u16(group.show);
    for (int16_t v : {group.left, group.top, group.right, group.bottom, group.min_x, group.min_y}) w.u16(uint16_t(v));
    w.u16(0);  // name
    w.u16(96);  // the screen's resolution, for which the icons are made
    w.u16(96);
    w.u8(4);  // bits per pixel
    w.u8(1);  // planes
    w.u16(0);
    w.u16(uint16_t(group.items.size()));
    const size_t slots_at = w.size();
    w.zeros(2 * group.items.size());

    w.patch_u16(kNameAt, uint16_t(w.size()));
    c_string(w, group.name);

    for (size_t i = 0; i < group.items.size(); ++i) {
        const GroupItem& item = group.items[i];
        if (item.icon.and_mask.size() > 0xFFFF || item.icon.xor_mask.size() > 0xFFFF || w.size() > kMaxFileSize)
            return make_error("the group " + group.name + " does not fit a group file");
        w.align(2);
        const size_t at = w.size();
        w.patch_u16(slots_at + 2 * i, uint16_t(at));
        w.u16(uint16_t(item.x));
        w.u16(uint16_t(item.y));
        w.u16(item.icon_index);
        w.u16(kIconResourceSize);
        w.u16(uint16_t(item.icon.and_mask.size()));
        w.u16(uint16_t(item.icon.xor_mask.size()));
        w.zeros(kItemSize - 12);  // the six offsets below
        auto offset_here = [&](size_t field) { w.patch_u16(at + field, uint16_t(w.size())); };
        offset_here(18);
        c_string(w, item.title);
        offset_here(20);
        c_string(w, item.command);
        offset_here(22);
        c_string(w, item.icon_path);
        w.align(2);
        offset_here(12);
        for (uint16_t v : {0, 0, GroupIcon::kSize, GroupIcon::kSize, GroupIcon::kSize / 8}) w.u16(v);
        w.u8(1);
        w.u8(4);
        offset_here(14);
        w.append(item.icon.and_mask);
        offset_here(16);
        w.append(item.icon.xor_mask);
    }
    w.align(2);
    if (w.size() > kMaxFileSize) return make_error("the group " + group.name + " does not fit a group file");
    w.patch_u16(kSizeAt, uint16_t(w.size()));

    tag(w, kTagStart, kNoItem, std::span(reinterpret_cast<const uint8_t*>(kIdentifier), 4));
    for (size_t i = 0; i < group.items.size(); ++i) {
        const GroupItem& item = group.items[i];
        if (!item.working_dir.empty()) {
            std::vector<uint8_t> dir(item.working_dir.begin(), item.working_dir.end());
            dir.push_back(0);
            tag(w, kTagWorkingDir, uint16_t(i), dir);
        }
        if (item.hotkey) {
            const uint8_t key[2] = {uint8_t(item.hotkey), uint8_t(item.hotkey >> 8)};
            tag(w, kTagHotkey, uint16_t(i), key);
        }
        if (item.minimized) tag(w, kTagMinimized, uint16_t(i), {});
    }
    w.u16(kTagEnd);
    w.u16(kNoItem);
    w.u16(0);
    w.align(2);
    if (w.size() > kMaxFileSize) return make_error("the group " + group.name + " does not fit a group file");

    // The words of the whole file add up to zero.
    w.patch_u16(kCheckSumAt, uint16_t(-word_sum(w.bytes())));
    return std::move(w).take();
}

Result<GroupFile> read_group_file(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize || std::string(bytes.begin(), bytes.begin() + 4) != kIdentifier)
        return make_error("not a group file (no PMCC)");
    if (word_sum(bytes) != 0) return make_error("the group file's checksum is wrong");
    ByteReader header(bytes, kSizeAt);
    const uint16_t group_size = *header.u16("the header");
    if (group_size < kHeaderSize || group_size > bytes.size()) return make_error("the group file's size is wrong");
    GroupReader g{bytes.first(group_size)};

    GroupFile group;
    ByteReader h(g.group, 8);
    group.show = *h.u16("the header");
    int16_t* placement[] = {&group.left, &group.top, &group.right, &group.bottom, &group.min_x, &group.min_y};
    for (int16_t* v : placement) *v = int16_t(*h.u16("the header"));
    auto name = g.string_at(*h.u16("the header"), "the group's name");
    if (!name) return name.error();
    group.name = *name;

    ByteReader slots(g.group, kItemCountAt);
    const uint16_t count = *slots.u16("the header");
    std::vector<uint16_t> offsets;
    for (uint16_t i = 0; i < count; ++i) {
        auto offset = slots.u16("the item offsets");
        if (!offset) return offset.error();
        offsets.push_back(*offset);
    }
    std::vector<std::pair<uint16_t, uint16_t>> present;  // slot, offset
    for (uint16_t i = 0; i < count; ++i)
        if (offsets[i]) present.emplace_back(i, offsets[i]);  // an empty slot holds 0
    group.items.reserve(present.size());
    std::map<uint16_t, GroupItem*> by_slot;
    for (auto [slot, offset] : present) {
        auto item = read_item(g, offset);
        if (!item) return item.error();
        group.items.push_back(std::move(*item));
    }
    for (size_t i = 0; i < present.size(); ++i) by_slot[present[i].first] = &group.items[i];

    // A Windows 3.0 file ends with the group; a 3.1 file has its tags after.
    if (bytes.size() - group_size >= kTagHeaderSize) {
        if (auto tags = read_tags(bytes, group_size, by_slot); !tags) return tags.error();
    }
    return group;
}

}  // namespace machine
