// The Windows 3.x resource formats: dialog templates, string blocks, group
// icons and bitmaps, encoded as the dialog manager and the loader read them.
#include <gtest/gtest.h>

#include <functional>

#include "ne/bitmap_resource.h"
#include "ne/dialog_template.h"
#include "ne/icon_resources.h"
#include "ne/string_table.h"
#include "test_files.h"

namespace {

using namespace win16::ne;

DialogTemplate small_dialog() {
    DialogTemplate dialog;
    dialog.style = 0x80C000C0;  // WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT
    dialog.x = 1;
    dialog.y = 2;
    dialog.cx = 100;
    dialog.cy = 50;
    dialog.caption = "Hi";
    dialog.font = DialogFont{8, "Sys"};
    DialogItem label;
    label.x = 4, label.y = 5, label.cx = 20, label.cy = 8;
    label.id = 0xFFFF;
    label.style = 0x50020000;
    label.window_class = ControlClass::static_text;
    label.text = std::string("A");
    DialogItem banner;
    banner.x = -1, banner.y = 0, banner.cx = 10, banner.cy = 10;
    banner.id = 7;
    banner.style = 0x50000003;
    banner.window_class = std::string("Banner");
    banner.text = uint16_t{5};
    banner.extra = {9, 8};
    dialog.items = {label, banner};
    return dialog;
}

// The layout that dialog_template.h describes, byte by byte.
const std::vector<uint8_t> small_dialog_bytes{
    0xC0, 0x00, 0xC0, 0x80, 0x02, 0x01, 0x00, 0x02, 0x00, 0x64, 0x00, 0x32, 0x00,  // style, count, frame
    0x00, 0x00, 'H', 'i', 0x00, 0x08, 0x00, 'S', 'y', 's', 0x00,                      // menu, class, caption, font
    0x04, 0x00, 0x05, 0x00, 0x14, 0x00, 0x08, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x50,
    0x82, 'A', 0x00, 0x00,                                                           // static "A", no extra
    0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00, 0x50,
    'B', 'a', 'n', 'n', 'e', 'r', 0x00, 0xFF, 0x05, 0x00, 0x02, 0x09, 0x08,          // class by name, text by number
};

TEST(DialogTemplate, EncodesTheWindows3Layout) {
    auto bytes = encode_dialog_template(small_dialog());
    ASSERT_TRUE(bytes) << bytes.error().message;
    EXPECT_EQ(*bytes, small_dialog_bytes);
}

TEST(DialogTemplate, DecodesWhatItEncodes) {
    DialogTemplate dialog = small_dialog();
    dialog.menu = ResourceId(uint16_t{12});
    dialog.class_name = "MyDialogClass";
    for (const auto& menu : {std::optional<ResourceId>(ResourceId(uint16_t{12})), std::optional<ResourceId>("MainMenu")}) {
        dialog.menu = menu;
        auto bytes = encode_dialog_template(dialog);
        ASSERT_TRUE(bytes) << bytes.error().message;
        bytes->insert(bytes->end(), 5, 0);  // alignment padding after the last item
        auto decoded = decode_dialog_template(*bytes);
        ASSERT_TRUE(decoded) << decoded.error().message;
        EXPECT_EQ(decoded->style, dialog.style);
        EXPECT_EQ(decoded->cy, 50);
        ASSERT_TRUE(decoded->menu.has_value());
        EXPECT_EQ(*decoded->menu, *menu);
        EXPECT_EQ(decoded->class_name, "MyDialogClass");
        EXPECT_EQ(decoded->caption, "Hi");
        ASSERT_TRUE(decoded->font.has_value());
        EXPECT_EQ(decoded->font->face, "Sys");
        ASSERT_EQ(decoded->items.size(), 2u);
        EXPECT_EQ(decoded->items[0].id, 0xFFFF);
        EXPECT_EQ(std::get<ControlClass>(decoded->items[0].window_class), ControlClass::static_text);
        EXPECT_EQ(std::get<std::string>(decoded->items[0].text), "A");
        EXPECT_EQ(decoded->items[1].x, -1);
        EXPECT_EQ(std::get<std::string>(decoded->items[1].window_class), "Banner");
        EXPECT_EQ(std::get<uint16_t>(decoded->items[1].text), 5);
        EXPECT_EQ(decoded->items[1].extra, (std::vector<uint8_t>{9, 8}));
    }
}

TEST(DialogTemplate, RefusesWhatTheLayoutCannotCarry) {
    const std::vector<std::pair<const char*, std::function<void(DialogTemplate&)>>> cases{
        {"256 controls", [](DialogTemplate& d) { d.items.resize(256, d.items[0]); }},
        {"DS_SETFONT without a font", [](DialogTemplate& d) { d.font.reset(); }},
        {"a font without DS_SETFONT", [](DialogTemplate& d) { d.style &= ~dialog_style_setfont; }},
        {"a zero byte in the caption", [](DialogTemplate& d) { d.caption = std::string("a\0b", 3); }},
        {"a text that reads as a number", [](DialogTemplate& d) { d.items[0].text = std::string("\xFF" "ab"); }},
        {"a class name that reads as a class byte", [](DialogTemplate& d) { d.items[1].window_class = std::string("\x81x"); }},
        {"256 bytes of creation data", [](DialogTemplate& d) { d.items[1].extra.resize(256); }},
    };
    for (const auto& [what, change] : cases) {
        DialogTemplate dialog = small_dialog();
        change(dialog);
        EXPECT_FALSE(encode_dialog_template(dialog)) << what << " was encoded";
    }
}

TEST(DialogTemplate, RefusesEveryTruncationAndUnknownClassBytes) {
    for (size_t length = 0; length < small_dialog_bytes.size(); ++length) {
        const std::vector<uint8_t> cut(small_dialog_bytes.begin(), small_dialog_bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(decode_dialog_template(cut)) << "cut to " << length << " bytes";
    }
    auto unknown = small_dialog_bytes;
    unknown[24 + 14] = 0x86;  // the first item's class byte
    EXPECT_FALSE(decode_dialog_template(unknown));
}

TEST(DialogTemplate, KnowsThePredefinedClassesByName) {
    EXPECT_EQ(predefined_control_class("button"), ControlClass::button);
    EXPECT_EQ(predefined_control_class("Edit"), ControlClass::edit);
    EXPECT_EQ(predefined_control_class("STATIC"), ControlClass::static_text);
    EXPECT_EQ(predefined_control_class("ComboBox"), ControlClass::combobox);
    EXPECT_EQ(predefined_control_class("Banner"), std::nullopt);
}

TEST(StringTable, KeepsSixteenStringsPerBlock) {
    EXPECT_EQ(string_block_id(0), 1);
    EXPECT_EQ(string_block_id(15), 1);
    EXPECT_EQ(string_block_id(16), 2);
    EXPECT_EQ(string_block_id(65535), 4096);
    EXPECT_EQ(string_block_position(81), 1u);

    auto blocks = encode_string_blocks({{1, "one"}, {16, "sixteen"}, {31, std::string(255, 'x')}});
    ASSERT_TRUE(blocks) << blocks.error().message;
    ASSERT_EQ(blocks->size(), 2u);
    const auto& first = blocks->at(1);
    EXPECT_EQ(first.size(), 16u + 3u);  // sixteen length bytes and "one"
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 3);
    auto decoded = decode_string_block(blocks->at(2));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ((*decoded)[0], "sixteen");
    EXPECT_EQ((*decoded)[15].size(), 255u);
    EXPECT_EQ((*decoded)[1], "");

    EXPECT_FALSE(encode_string_blocks({{7, std::string(256, 'x')}}));
    auto cut = blocks->at(1);
    cut.pop_back();
    EXPECT_FALSE(decode_string_block(cut));
}

TEST(IconResources, AnIconFileBecomesImagesAndAGroup) {
    auto images = parse_icon_file(rc16_test::make_ico(32));
    ASSERT_TRUE(images) << images.error().message;
    ASSERT_EQ(images->size(), 1u);
    EXPECT_EQ((*images)[0].width, 32);
    EXPECT_EQ((*images)[0].color_count, 16);
    EXPECT_EQ((*images)[0].bit_count, 4);
    EXPECT_EQ((*images)[0].data.size(), 40u + 64u + 512u + 128u);

    auto group = decode_group_icon(encode_group_icon(*images, {7}));
    ASSERT_TRUE(group) << group.error().message;
    ASSERT_EQ(group->size(), 1u);
    EXPECT_EQ((*group)[0].resource_number, 7);
    EXPECT_EQ((*group)[0].bytes, 744u);
    EXPECT_EQ((*group)[0].height, 32);

    auto not_an_icon = rc16_test::make_ico(32);
    not_an_icon[2] = 2;  // a cursor file
    EXPECT_FALSE(parse_icon_file(not_an_icon));
    auto cut = rc16_test::make_ico(32);
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(parse_icon_file(cut));
}

TEST(BitmapResource, ABmpFileLosesItsFileHeader) {
    const auto file = rc16_test::make_bmp(10, 3);
    auto dib = dib_from_bmp_file(file);
    ASSERT_TRUE(dib) << dib.error().message;
    EXPECT_EQ(*dib, std::vector<uint8_t>(file.begin() + 14, file.end()));
    auto info = describe_dib(*dib);
    ASSERT_TRUE(info) << info.error().message;
    EXPECT_EQ(info->width, 10);
    EXPECT_EQ(info->height, 3);
    EXPECT_EQ(info->bit_count, 4);
    EXPECT_EQ(info->color_count, 16u);
    EXPECT_EQ(info->bytes_per_line, 8u);
    EXPECT_EQ(info->bits_offset, 40u + 64u);

    auto not_bmp = file;
    not_bmp[0] = 'X';
    EXPECT_FALSE(dib_from_bmp_file(not_bmp));
    auto gap = file;
    gap[10] += 4;  // the pixels would start after a gap
    EXPECT_FALSE(dib_from_bmp_file(gap));
    auto short_pixels = file;
    short_pixels.pop_back();
    EXPECT_FALSE(dib_from_bmp_file(short_pixels));
}

}  // namespace
