// Program Manager's group files: what is written reads back, the layout has
// what readers of the format rely on, and damaged files are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "machine/group_file.h"

namespace {

using machine::GroupFile;
using machine::GroupItem;

uint16_t word_at(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
void put_word(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Makes the words of the file add up to zero again after a change.
void fix_checksum(std::vector<uint8_t>& b) {
    put_word(b, 4, 0);
    uint16_t sum = 0;
    for (size_t i = 0; i < b.size(); i += 2) sum = uint16_t(sum + word_at(b, i));
    put_word(b, 4, uint16_t(-sum));
}

GroupFile korvo() {
    GroupFile g;
    g.name = "Korvo";
    g.show = 2;
    g.left = 10, g.top = 20, g.right = 330, g.bottom = 220, g.min_x = 5, g.min_y = 400;
    GroupItem viewer;
    viewer.title = "Lumivex";
    viewer.command = "C:\\LUMIVEX\\RUZIZEDU.EXE";
    viewer.icon_path = "C:\\LUMIVEX\\RUZIZEDU.EXE";
    viewer.x = 10, viewer.y = 40;
    viewer.working_dir = "C:\\LUMIVEX";
    viewer.hotkey = 0x0656;
    GroupItem readme;
    readme.title = "Lumivex Read Me";
    readme.command = "write.exe C:\\LUMIVEX\\README.WRI";
    readme.icon_path = "write.exe";
    readme.icon_index = 3;
    readme.minimized = true;
    g.items = {viewer, readme};
    return g;
}

void expect_same(const GroupFile& a, const GroupFile& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.show, b.show);
    EXPECT_EQ(std::vector<int>({a.left, a.top, a.right, a.bottom, a.min_x, a.min_y}),
              std::vector<int>({b.left, b.top, b.right, b.bottom, b.min_x, b.min_y}));
    ASSERT_EQ(a.items.size(), b.items.size());
    for (size_t i = 0; i < a.items.size(); ++i) {
        const GroupItem &x = a.items[i], &y = b.items[i];
        EXPECT_EQ(x.title, y.title);
        EXPECT_EQ(x.command, y.command);
        EXPECT_EQ(x.icon_path, y.icon_path);
        EXPECT_EQ(x.icon_index, y.icon_index);
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(x.y, y.y);
        EXPECT_EQ(x.working_dir, y.working_dir);
        EXPECT_EQ(x.hotkey, y.hotkey);
        EXPECT_EQ(x.minimized, y.minimized);
        EXPECT_EQ(x.icon.and_mask, y.icon.and_mask);
        EXPECT_EQ(x.icon.xor_mask, y.icon.xor_mask);
    }
}

TEST(GroupFiles, WhatIsWrittenReadsBackWithItsLayout) {
    auto bytes = machine::write_group_file(korvo());
    ASSERT_TRUE(bytes) << bytes.error().message;
    const std::vector<uint8_t>& b = *bytes;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "PMCC");
    uint16_t sum = 0;
    for (size_t i = 0; i < b.size(); i += 2) sum = uint16_t(sum + word_at(b, i));
    EXPECT_EQ(sum, 0);
    // The group proper, then the 3.1 tags: "PMCC" first, the end mark last.
    const uint16_t group_size = word_at(b, 6);
    ASSERT_LT(group_size, b.size());
    EXPECT_EQ(word_at(b, group_size), 0x8000);
    EXPECT_EQ(std::string(b.begin() + group_size + 6, b.begin() + group_size + 10), "PMCC");
    EXPECT_EQ(word_at(b, 32), 2);  // items
    EXPECT_EQ(word_at(b, b.size() - 6), 0xFFFF);
    // Each command line is a string of its own, between zero bytes.
    for (const char* command : {"C:\\LUMIVEX\\RUZIZEDU.EXE", "write.exe C:\\LUMIVEX\\README.WRI"}) {
        std::string whole = std::string(1, '\0') + command + std::string(1, '\0');
        EXPECT_NE(std::string(b.begin(), b.end()).find(whole), std::string::npos) << command;
    }

    auto read = machine::read_group_file(b);
    ASSERT_TRUE(read) << read.error().message;
    expect_same(*read, korvo());

    // A Windows 3.0 file ends with the group: no tags, no working directory.
    std::vector<uint8_t> old(b.begin(), b.begin() + group_size);
    fix_checksum(old);
    auto read_old = machine::read_group_file(old);
    ASSERT_TRUE(read_old) << read_old.error().message;
    EXPECT_EQ(read_old->items.size(), 2u);
    EXPECT_EQ(read_old->items[0].working_dir, "");

    GroupFile empty;
    empty.name = "Nothing Yet";
    auto empty_bytes = machine::write_group_file(empty);
    ASSERT_TRUE(empty_bytes);
    auto empty_read = machine::read_group_file(*empty_bytes);
    ASSERT_TRUE(empty_read);
    EXPECT_EQ(empty_read->name, "Nothing Yet");
    EXPECT_TRUE(empty_read->items.empty());
}

TEST(GroupFiles, DamagedOrOversizedGroupsAreRefused) {
    const std::vector<uint8_t> good = *machine::write_group_file(korvo());
    const uint16_t group_size = word_at(good, 6);
    const uint16_t first_item = word_at(good, 34);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool keep_checksum;
        const char* message;
    } cases[] = {
        {"another identifier", [](auto& b) { b[0] = 'X'; }, false, "PMCC"},
        {"a changed byte", [](auto& b) { b[40] ^= 1; }, true, "checksum"},
        {"a size beyond the file", [](auto& b) { put_word(b, 6, uint16_t(b.size() + 2)); }, false, "size"},
        {"a title outside the group", [&](auto& b) { put_word(b, first_item + 18, group_size); }, false, "outside"},
        {"a mask beyond the group",
         [&](auto& b) { put_word(b, first_item + 16, uint16_t(group_size - 10)); }, false, "picture"},
        {"tags without their end", [&](auto& b) { b.resize(b.size() - 6); }, false, "tag"},
        {"tags that do not begin with PMCC", [&](auto& b) { b[group_size + 6] = 'Q'; }, false, "PMCC"},
        {"too short for a header", [](auto& b) { b.resize(20); }, true, "PMCC"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> b = good;
        c.damage(b);
        if (!c.keep_checksum) fix_checksum(b);
        auto read = machine::read_group_file(b);
        ASSERT_FALSE(read) << c.what;
        EXPECT_NE(read.error().message.find(c.message), std::string::npos) << c.what << ": " << read.error().message;
    }

    // Offsets are 16 bits: a group beyond 64 KB cannot be written.
    GroupFile big;
    big.name = "Big";
    GroupItem item;
    item.title = std::string(200, 'T');
    item.command = std::string(200, 'C');
    big.items.assign(80, item);
    auto written = machine::write_group_file(big);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().message.find("does not fit"), std::string::npos);
}

}  // namespace
