// The modules the build compiles from res/: the setup program's own module
// and the English language library hold every string, template and named
// resource the program loads, within the lengths it reads them with and
// with the arguments its formats receive.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ne/bitmap_resource.h"
#include "ne/dialog_template.h"
#include "ne/icon_resources.h"
#include "ne/ne_reader.h"
#include "ne/string_table.h"
#include "test_files.h"
#include "win16/styles.h"
#include "wrestool_check.h"

namespace {

namespace fs = std::filesystem;
using namespace win16::ne;

const fs::path res_build_dir = LV_RES_BUILD_DIR;

class SetupResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (auto [name, module] : {std::pair{"KLBSETUP.EXE", &program_}, {"DAZEVUV.DLL", &library_}}) {
            auto read = read_ne_module(rc16_test::read_bytes(res_build_dir / name));
            if (read) *module = std::move(*read);
            else load_error_ += std::string(name) + ": " + read.error().message + "\n";
        }
    }
    void SetUp() override { ASSERT_TRUE(load_error_.empty()) << load_error_ << "(the build makes them in " << res_build_dir << ")"; }

    static std::optional<std::string> string_of(const NeModule& module, uint16_t id) {
        const Resource* block = module.find_resource(resource_type::string, string_block_id(id));
        if (!block) return std::nullopt;
        auto strings = decode_string_block(block->data);
        if (!strings) return std::nullopt;
        const std::string& text = (*strings)[string_block_position(id)];
        if (text.empty()) return std::nullopt;  // LoadString reads an empty string as none
        return text;
    }
    static DialogTemplate dialog_of(const NeModule& module, uint16_t id) {
        const Resource* resource = module.find_resource(resource_type::dialog, id);
        EXPECT_NE(resource, nullptr) << "dialog " << id;
        if (!resource) return {};
        auto dialog = decode_dialog_template(resource->data);
        EXPECT_TRUE(dialog) << "dialog " << id << ": " << dialog.error().message;
        return dialog ? *dialog : DialogTemplate{};
    }

    static inline NeModule program_, library_;
    static inline std::string load_error_;
};

// The conversions of a wsprintf format, in order: "s", "d", "ld"; "%%" is
// no conversion.
std::string conversions(const std::string& format) {
    std::string result;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (++i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::string_view("-#0123456789").find(format[i]) != std::string_view::npos) ++i;
        if (i < format.size() && format[i] == 'l') result += format[i++];
        if (i < format.size()) result += format[i];
    }
    return result;
}

// A text the program loads: at most `limit` characters, with the
// conversions `arguments` ("" for a text that is shown as it is).
struct TextNeed {
    uint16_t id;
    size_t limit;
    const char* arguments;
    const char* use;
};

const std::vector<TextNeed> plain_texts{
    {81, 78, "", "installer title, message box captions"},
    {82, 79, "", "main window title"},
    {302, 78, "", "error box title"},
    {68, 126, "", "end text after failure or cancel"},
    {370, 46, "", "its title"},
    {276, 126, "", "end text after success"},
    {277, 46, "", "its title"},
    {73, 127, "", "processor too old"},
    {78, 127, "", "another copy running"},
    {79, 127, "", "install script not for this program"},
    {207, 127, "", "not enough memory"},
    {275, 254, "", "viewer running"},
    {373, 255, "", "restart offer"},
    {71, 255, "", "restart failed"},
    {374, 255, "", "help: font manager checked"},
    {375, 255, "", "help: font manager unchecked"},
    {376, 255, "", "help: viewer checked"},
    {377, 255, "", "help: viewer unchecked"},
    {380, 23, "", "version label"},
    {386, 127, "", "the font manager's setup program"},
    {100, 255, "s", "prompt for the font manager's source"},
    {393, 63, "", "the font manager disk's label"},
    {96, 255, "s", "prompt for a distribution disk"},
    {69, 255, "", "drive not available"},
    {70, 255, "", "directory not available"},
    {301, 255, "", "marker file missing"},
    {134, 252, "", "default target directory"},
    {234, 255, "", "options text"},
    {205, 254, "", "target directory missing"},
    {206, 254, "", "target directory not usable"},
    {215, 254, "", "group 1"},
    {216, 254, "", "group 2"},
    {371, 254, "", "group 3"},
    {372, 254, "", "group 4"},
    {219, 254, "", "group 5"},
    {221, 254, "", "group 6"},
    {222, 254, "", "group 7"},
    {214, 126, "s", "copying a file"},
    {233, 126, "s", "deleting an old file"},
    {213, 254, "s", "directory cannot be created"},
    {279, 254, "s", "source file missing at the path"},
    {208, 254, "", "compressed data invalid"},
    {209, 254, "s", "source missing"},
    {210, 254, "s", "source cannot be opened"},
    {211, 254, "s", "target cannot be created"},
    {212, 254, "s", "write failed"},
    {228, 254, "s", "cancelled during a transfer"},
    {240, 254, "ds", "write error with DOS error and path"},
    {246, 254, "", "copy cancelled"},
    {247, 254, "s", "malformed file entry"},
    {243, 159, "", "viewer icon title"},
    {253, 159, "", "read-me icon title"},
    {255, 12, "", "read-me file name (8.3)"},
    {272, 78, "s", "adding an icon"},
    {298, 79, "", "personalising"},
};

const std::vector<TextNeed> multi_part_texts{
    {381, 511, "", "not enough free space"},
    {303, 511, "", "before copying starts"},
    {135, 511, "", "personal data explanation"},
    {140, 511, "", "name missing"},
    {235, 255, "s", "replace question"},
};

TEST_F(SetupResources, TheModulesAreNamedAndOfTheirKind) {
    EXPECT_EQ(program_.module_name, "KLBSETUP");
    EXPECT_FALSE(program_.is_library());
    EXPECT_EQ(library_.module_name, "DAZEVUV");
    EXPECT_TRUE(library_.is_library());
}

TEST_F(SetupResources, EveryPlainTextIsPresentWithinItsLimit) {
    auto check = [&](uint16_t id, size_t limit, const std::string& arguments, const std::string& use) {
        SCOPED_TRACE(std::to_string(id) + " (" + use + ")");
        auto text = string_of(library_, id);
        ASSERT_TRUE(text.has_value()) << "missing";
        EXPECT_LE(text->size(), limit) << *text;
        EXPECT_EQ(conversions(*text), arguments) << *text;
    };
    for (const auto& need : plain_texts) check(need.id, need.limit, need.arguments, need.use);
    for (uint16_t id = 112; id <= 131; ++id) check(id, 255, "", "start error " + std::to_string(id - 112));
    for (uint16_t disk = 1; disk <= 6; ++disk) check(386 + disk, 63, "", "label of disk " + std::to_string(disk));
}

TEST_F(SetupResources, TextsStayWithinTheirLimitsOnceTheyAreFilledIn) {
    auto length = [&](uint16_t id) { return string_of(library_, id).value_or("").size(); };
    // The action line of an icon being added, with either title.
    for (uint16_t title : {243, 253}) EXPECT_LE(length(272) - 2 + length(title), 79u) << "with " << title;
    // The personalising text, a blank and the spinner.
    EXPECT_LE(length(298) + 2, 79u);
    // The prompts with their labels.
    EXPECT_LE(length(100) - 2 + length(393), 255u);
    for (uint16_t disk = 1; disk <= 6; ++disk) EXPECT_LE(length(96) - 2 + length(386 + disk), 255u);
}

TEST_F(SetupResources, EveryMultiPartTextHasItsCountAndPieces) {
    for (const auto& need : multi_part_texts) {
        SCOPED_TRACE(std::to_string(need.id) + " (" + need.use + ")");
        auto count_text = string_of(library_, need.id);
        ASSERT_TRUE(count_text.has_value()) << "no count";
        ASSERT_TRUE(std::all_of(count_text->begin(), count_text->end(), ::isdigit)) << *count_text;
        const int count = std::stoi(*count_text);
        ASSERT_GE(count, 1);
        ASSERT_LE(count, 10);
        std::string joined;
        for (int i = 1; i <= count; ++i) {
            auto piece = string_of(library_, static_cast<uint16_t>(need.id + i));
            ASSERT_TRUE(piece.has_value()) << "piece " << i << " missing";
            joined += *piece;
        }
        EXPECT_LE(joined.size(), need.limit) << joined;
        EXPECT_EQ(conversions(joined), need.arguments) << joined;
    }
}

TEST_F(SetupResources, DateNamesAreTheEnglishAbbreviations) {
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (uint16_t i = 0; i < 12; ++i) {
        EXPECT_EQ(string_of(library_, 319 + i).value_or(""), months[i]);
        EXPECT_EQ(string_of(library_, 332 + i).value_or(""), months[i]) << "shown for " << months[i];
    }
    for (uint16_t i = 0; i < 7; ++i) {
        EXPECT_EQ(string_of(library_, 345 + i).value_or(""), days[i]);
        EXPECT_EQ(string_of(library_, 353 + i).value_or(""), days[i]) << "shown for " << days[i];
    }
}

enum class Kind { text, edit, check_box, push_button, any_button };

bool is_kind(const DialogItem& item, Kind kind) {
    const auto* predefined = std::get_if<ControlClass>(&item.window_class);
    if (!predefined) return false;
    const uint32_t type = item.style & 0x0F;
    switch (kind) {
    case Kind::text: return *predefined == ControlClass::static_text && type <= SS_RIGHT;
    case Kind::edit: return *predefined == ControlClass::edit;
    case Kind::check_box: return *predefined == ControlClass::button && type == BS_AUTOCHECKBOX;
    case Kind::push_button:
        return *predefined == ControlClass::button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
    case Kind::any_button: return *predefined == ControlClass::button;
    }
    return false;
}

struct TemplateNeed {
    uint16_t id;
    std::map<uint16_t, Kind> controls;
    bool banner;
};

const std::vector<TemplateNeed> templates{
    {1, {{101, Kind::check_box}, {102, Kind::check_box}, {114, Kind::text}, {118, Kind::text},
         {1, Kind::push_button}, {2, Kind::push_button}}, true},
    {2, {{100, Kind::text}, {102, Kind::edit}, {1, Kind::push_button}, {2, Kind::push_button}}, false},
    {3, {{103, Kind::text}, {211, Kind::check_box}, {204, Kind::check_box}, {201, Kind::check_box},
         {213, Kind::text}, {216, Kind::edit}, {7, Kind::text}, {1, Kind::push_button}, {2, Kind::push_button}}, true},
    {5, {{8, Kind::edit}, {13, Kind::edit}, {6, Kind::text}, {1, Kind::push_button}, {2, Kind::push_button}}, false},
    {7, {{102, Kind::text}, {103, Kind::text}, {202, Kind::text}, {2, Kind::any_button}}, false},
    {8, {{102, Kind::text}, {107, Kind::text}, {108, Kind::text}, {109, Kind::text}, {110, Kind::text},
         {1, Kind::push_button}, {2, Kind::push_button}}, false},
    {9, {{10, Kind::edit}, {1, Kind::push_button}, {2, Kind::push_button}}, false},
};

bool is_banner(const DialogItem& item) {
    const auto* name = std::get_if<std::string>(&item.window_class);
    return name && equal_ignoring_case(*name, "Banner");
}

TEST_F(SetupResources, EveryTemplateHasExactlyTheControlsTheProgramUses) {
    for (const auto& need : templates) {
        SCOPED_TRACE("template " + std::to_string(need.id));
        const DialogTemplate dialog = dialog_of(library_, need.id);
        EXPECT_EQ(dialog.style & (WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_SYSMENU),
                  uint32_t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_SYSMENU));
        ASSERT_TRUE(dialog.font.has_value());
        EXPECT_EQ(dialog.font->point_size, 8);
        EXPECT_EQ(dialog.font->face, "MS Sans Serif");
        EXPECT_FALSE(dialog.caption.empty());
        std::map<uint16_t, int> seen;
        bool banner = false;
        for (const auto& item : dialog.items) {
            SCOPED_TRACE("control " + std::to_string(static_cast<int16_t>(item.id)));
            EXPECT_TRUE(item.style & WS_CHILD);
            EXPECT_LE(item.x + item.cx, dialog.cx) << "beyond the dialog's right edge";
            EXPECT_LE(item.y + item.cy, dialog.cy) << "beyond the dialog's bottom";
            EXPECT_GE(item.x, 0);
            EXPECT_GE(item.y, 0);
            banner |= is_banner(item);
            if (item.id == 0xFFFF) continue;  // labels and frames the program does not touch
            ++seen[item.id];
            auto wanted = need.controls.find(item.id);
            if (wanted == need.controls.end()) {
                ADD_FAILURE() << "a control the program does not use";
                continue;
            }
            EXPECT_TRUE(is_kind(item, wanted->second)) << "not the kind of control the program expects";
        }
        for (const auto& [id, kind] : need.controls) EXPECT_EQ(seen[id], 1) << "control " << id;
        EXPECT_EQ(banner, need.banner) << "banner";
    }
}

TEST_F(SetupResources, TheTemplatesControlsBehaveAsTheProgramNeeds) {
    auto control = [](const DialogTemplate& dialog, uint16_t id) {
        for (const auto& item : dialog.items)
            if (item.id == id) return item;
        ADD_FAILURE() << "control " << id << " missing";
        return DialogItem{};
    };
    // The drive change needs a lower-case path.
    EXPECT_TRUE(control(dialog_of(library_, 2), 102).style & ES_LOWERCASE);
    // The agreement: a read-only multi-line edit that scrolls.
    const uint32_t agreement = control(dialog_of(library_, 9), 10).style;
    EXPECT_EQ(agreement & (ES_MULTILINE | ES_READONLY | WS_VSCROLL), uint32_t(ES_MULTILINE | ES_READONLY | WS_VSCROLL));
    // The status window is shown by the program once it is filled in.
    EXPECT_FALSE(dialog_of(library_, 7).style & WS_VISIBLE);
    // The banner's picture fits its controls at the base units of 8-point
    // MS Sans Serif (6 by 13 pixels per 4 by 8 dialog units).
    const Resource* bitmap = library_.find_resource(resource_type::bitmap, "orbInstBmp");
    ASSERT_NE(bitmap, nullptr);
    auto picture = describe_dib(bitmap->data);
    ASSERT_TRUE(picture) << picture.error().message;
    EXPECT_EQ(picture->bit_count, 4) << "16 colours, for every Windows 3.1 display";
    for (uint16_t id : {1, 3})
        for (const auto& item : dialog_of(library_, id).items)
            if (is_banner(item)) {
                EXPECT_GE(item.cx * 6 / 4, picture->width) << "template " << id;
                EXPECT_GE(item.cy * 13 / 8, picture->height) << "template " << id;
            }
}

TEST_F(SetupResources, TheLicenceEndsAtTheMarkerAndHasTrailingMaterial) {
    const Resource* licence = library_.find_resource("LUMILICENSE", "KorvoLicense");
    ASSERT_NE(licence, nullptr);
    EXPECT_LT(licence->data.size(), 32768u);
    const std::string text(licence->data.begin(), licence->data.end());
    const size_t marker = text.find("<<");
    ASSERT_NE(marker, std::string::npos);
    EXPECT_GT(text.size(), marker + 2) << "material after the marker";
    const std::string shown = text.substr(0, marker);
    EXPECT_EQ(shown.find('\0'), std::string::npos);
    EXPECT_NE(shown.find("Lumivex"), std::string::npos);
    // A multi-line edit control breaks lines at CR LF only.
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\n') {
            ASSERT_TRUE(i > 0 && shown[i - 1] == '\r') << "a bare line feed at " << i;
        }
    }
}

TEST_F(SetupResources, TheProgramsOwnStringsAreThoseItUsesAsTheyStand) {
    const std::map<uint16_t, std::string> own{
        {1, "KLUNPACK.INI"}, {2, "LumivexClass"}, {3, "RUZIZEDU.EXE"}, {4, "^.LVD"}, {5, "Extensions"},
        {6, "write.exe"}, {7, "LVD"}, {8, "KLBSETUP.EXE"}, {9, "DelFiles-"}, {10, "INI-"}, {11, "KLUNPACK.INI"},
        {80, "MUL-"}};
    for (const auto& [id, text] : own) EXPECT_EQ(string_of(program_, id).value_or("<missing>"), text) << id;
    EXPECT_LE(string_of(program_, 2).value_or("").size(), 46u);

    const char* in[] = {"", "", "(In French) ", "(In German) ", "(In Spanish) ", "", "(In Finnish) ",
                        "(In Norwegan) ", "(In Danish) ", "(In Portugese) ", "(In Italian) ", ""};
    const std::string prompt = "Please choose the desired language for installation and click OK.";
    const std::map<int, std::string> special_prompts{
        {5, "Var v\xE4nlig och v\xE4lj \xF6nskat spr\xE5k f\xF6r installation och tryck p\xE4 Ok. "},
        {11, "Kies de voorkeurtaal voor de installatie en druk op OK."}};
    const char* ok[] = {"", "OK", "OK", "OK", "(Sp)OK", "OK", "(Fi)OK", "(N)OK", "(D)OK", "(P)OK", "(I)OK", "OK"};
    const char* cancel[] = {"", "Cancel", "Annuler", "Abbrechen", "(Sp)Cancel", "Avbryt", "(Fi)Cancel",
                            "(N)Cancel", "(D)Cancel", "(P)Cancel", "(I)Cancel", "Afbreken"};
    const std::map<int, std::string> special_captions{{5, "Korvo Lumivex Installeraren"}, {11, "Korvo Lumivex Installatie"}};
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE("language " + std::to_string(i));
        const auto id = static_cast<uint16_t>(i);
        EXPECT_EQ(string_of(program_, 15 + id).value_or(""),
                  special_prompts.count(i) ? special_prompts.at(i) : std::string(in[i]) + prompt);
        EXPECT_EQ(string_of(program_, 31 + id).value_or(""), ok[i]);
        EXPECT_EQ(string_of(program_, 47 + id).value_or(""), cancel[i]);
        EXPECT_EQ(string_of(program_, 63 + id).value_or(""),
                  special_captions.count(i) ? special_captions.at(i) : std::string(in[i]) + "Korvo Lumivex Installer");
    }
}

TEST_F(SetupResources, TheLanguageChoiceDialogIsAsDescribed) {
    const DialogTemplate dialog = dialog_of(program_, 222);
    EXPECT_EQ(dialog.caption, "Korvo Lumivex Installation");
    ASSERT_TRUE(dialog.font.has_value());
    EXPECT_EQ(dialog.font->point_size, 8);
    EXPECT_EQ(dialog.font->face, "MS Sans Serif");
    EXPECT_EQ(std::vector<int>({dialog.x, dialog.y, dialog.cx, dialog.cy}), std::vector<int>({137, 74, 160, 100}));
    EXPECT_EQ(dialog.style, uint32_t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT));

    struct Expected {
        uint16_t id;
        int x, y, cx, cy;
        const char* text;
    };
    const char* names[] = {"English", "Fran\xE7" "ais", "Deusch", "Espa\xF1" "ol", "Swedish", "Finnish",
                           "Norwegan", "Danish", "Portugese", "Italian", "Dutch"};
    std::vector<Expected> expected{{223, 3, 2, 154, 24, "Please choose the desired language for installation and click OK."}};
    for (int i = 0; i < 11; ++i) {
        const int column = i / 4, row = i % 4;
        expected.push_back({static_cast<uint16_t>(224 + i), 4 + 48 * column, 26 + 10 * row, column == 0 ? 44 : 46, 10, names[i]});
    }
    expected.push_back({1, 25, 79, 48, 14, "OK"});
    expected.push_back({2, 87, 79, 48, 14, "Cancel"});
    expected.push_back({300, 1, 73, 156, 1, ""});
    ASSERT_EQ(dialog.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& item = dialog.items[i];
        SCOPED_TRACE("control " + std::to_string(expected[i].id));
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(std::vector<int>({item.x, item.y, item.cx, item.cy}),
                  std::vector<int>({expected[i].x, expected[i].y, expected[i].cx, expected[i].cy}));
        EXPECT_EQ(std::get<std::string>(item.text), expected[i].text);
    }
    auto type = [&](size_t i) { return dialog.items[i].style & 0x0F; };
    EXPECT_TRUE(is_kind(dialog.items[0], Kind::text));
    for (size_t i = 1; i <= 11; ++i) EXPECT_EQ(type(i), uint32_t(BS_AUTORADIOBUTTON)) << dialog.items[i].id;
    EXPECT_EQ(type(12), uint32_t(BS_DEFPUSHBUTTON));
    EXPECT_EQ(type(13), uint32_t(BS_PUSHBUTTON));
    EXPECT_EQ(type(14), uint32_t(SS_BLACKRECT));
}

TEST_F(SetupResources, TheProgramHasItsIcon) {
    const Resource* group = program_.find_resource(resource_type::group_icon, "InstalKV");
    ASSERT_NE(group, nullptr);
    auto entries = decode_group_icon(group->data);
    ASSERT_TRUE(entries) << entries.error().message;
    ASSERT_EQ(entries->size(), 1u);
    const auto& entry = (*entries)[0];
    EXPECT_EQ(entry.width, 32);
    EXPECT_EQ(entry.height, 32);
    EXPECT_EQ(entry.color_count, 16);
    const Resource* image = program_.find_resource(resource_type::icon, entry.resource_number);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data.size(), entry.bytes);
}

TEST_F(SetupResources, WrestoolAgreesWithTheBuiltModules) {
    if (!rc16_test::wrestool_available()) GTEST_SKIP() << "wrestool (Debian package icoutils) is not installed";
    for (const char* name : {"KLBSETUP.EXE", "DAZEVUV.DLL"}) rc16_test::expect_wrestool_agrees(res_build_dir / name);
    // The picture and the licence are the files they were made from.
    auto bitmap = rc16_test::run_command({"wrestool", "-x", "-t", "2", "-n", "orbInstBmp", (res_build_dir / "DAZEVUV.DLL").string()});
    EXPECT_EQ(bitmap.out, rc16_test::read_bytes(rc16_test::source_dir() / "res" / "art" / "orbinst.bmp"));
    auto licence = rc16_test::run_command(
        {"wrestool", "-x", "--raw", "-t", "LUMILICENSE", "-n", "KorvoLicense", (res_build_dir / "DAZEVUV.DLL").string()});
    EXPECT_EQ(licence.out, rc16_test::read_bytes(rc16_test::source_dir() / "res" / "english" / "licence.txt"));
}

}  // namespace
