// rc16's compiler in process: what a script turns into, what the
// preprocessor does, which files a script may reach, and how errors name
// the file and line at fault.
#include <gtest/gtest.h>

#include <filesystem>

#include "compiler.h"
#include "every_statement.h"
#include "ne/dialog_template.h"
#include "ne/icon_resources.h"
#include "ne/string_table.h"
#include "test_files.h"
#include "win16/styles.h"

namespace {

namespace fs = std::filesystem;
using namespace win16::ne;
using rc16_test::TempDir;
using rc16_test::write_text;

// Runs the resource compiler inside the test process and reads back either the module it built or
// the message it failed with. A test writes a script and the files it needs into dir_, compiles
// through compile() or compile_text(), then finds resources by type and name and decodes them with
// the helpers from ne/. GoogleTest constructs a new fixture for each test, so every test has its
// own dir_. Messages start with a path in that directory, which is why error tests search for a
// part of the text instead of comparing all of it.
class Rc16Script : public ::testing::Test {
protected:
    // The caller's directories go into the list first and the source tree's win16/include last.
    // The identity is fixed and describes a library, so a test that needs macro definitions or a
    // program module fills in its own request.
    win16::Result<rc16::CompileResult> compile(const fs::path& script, std::vector<fs::path> include_dirs = {}) {
        include_dirs.push_back(rc16_test::source_dir() / "win16" / "include");
        rc16::CompileRequest request;
        request.script = script;
        request.include_dirs = std::move(include_dirs);
        request.identity = {"TESTMOD", "A test module", true};
        return rc16::compile_resource_script(request);
    }
    // Each call overwrites script.rc, so one test can compile many scripts in turn while the
    // headers it wrote beside them stay in place. Line numbers in errors count from the first
    // character of the text, including any leading newline.
    win16::Result<rc16::CompileResult> compile_text(const std::string& text) {
        write_text(dir_ / "script.rc", text);
        return compile(dir_ / "script.rc");
    }
    // The text of string `id` in the module.
    std::string string_of(const NeModule& module, uint16_t id) {
        // A string resource is a block of sixteen strings: the block is id / 16 + 1 and the
        // position in it is id % 16. String 50, for example, is at position 2 of block 4.
        const Resource* block = module.find_resource(resource_type::string, string_block_id(id));
        if (!block) return "<no block>";
        // A missing or unreadable block comes back as marker text, so the caller's EXPECT_EQ
        // prints which of the two happened and the test goes on to its other strings.
        auto strings = decode_string_block(block->data);
        return strings ? (*strings)[string_block_position(id)] : "<bad block>";
    }
    TempDir dir_;
};

TEST_F(Rc16Script, CompilesEveryStatement) {
    auto result = compile(rc16_test::write_every_statement_script(dir_.path()), {dir_ / "art"});
    ASSERT_TRUE(result) << result.error().message;
    const NeModule& module = result->module;
    EXPECT_EQ(module.module_name, "TESTMOD");
    EXPECT_EQ(module.description, "A test module");
    EXPECT_TRUE(module.is_library());

    EXPECT_EQ(string_of(module, 16), "Hello, world");
    EXPECT_EQ(string_of(module, 17), "Two pieces");
    // The expected text is in Windows-1252, one byte for each character: 0xC4 is A with diaeresis
    // and 0x80 is the euro sign. The space between them also ends the C++ hex escape.
    EXPECT_EQ(string_of(module, 18), "Tab\tquote\" and \"doubled\" AB \xC4 \x80");
    EXPECT_EQ(string_of(module, 50), "In another block");
    // Memory flags belong to a whole block, not to one string. Strings 16 to 18 all fall into
    // block 2, so that is where the preload flag has to be.
    EXPECT_EQ(module.find_resource(resource_type::string, 2)->flags & format::resource_preload, format::resource_preload);

    const Resource* dialog_resource = module.find_resource(resource_type::dialog, 5);
    ASSERT_NE(dialog_resource, nullptr);
    auto dialog = decode_dialog_template(dialog_resource->data);
    ASSERT_TRUE(dialog) << dialog.error().message;
    // DS_SETFONT tells a reader of the template that a point size and a face name follow, so it
    // has to agree with the font checked below.
    EXPECT_EQ(dialog->style, uint32_t(DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_CAPTION | DS_SETFONT));
    EXPECT_EQ(dialog->x, 10);
    EXPECT_EQ(dialog->cy, 150);
    EXPECT_EQ(dialog->caption, "Every control");
    EXPECT_EQ(dialog->class_name, "AllDialogClass");
    // These are assertions rather than expectations because the next line dereferences the
    // optional.
    ASSERT_TRUE(dialog->menu.has_value());
    EXPECT_EQ(dialog->menu->to_string(), "MainMenu");
    ASSERT_TRUE(dialog->font.has_value());
    EXPECT_EQ(dialog->font->point_size, 8);
    EXPECT_EQ(dialog->font->face, "MS Sans Serif");

    using Class = std::variant<ControlClass, std::string>;
    using Text = std::variant<std::string, uint16_t>;
    // The style bits shared by nearly all rows of the table. Control 114 is not visible, so its
    // row spells out WS_CHILD alone.
    constexpr uint32_t child = WS_CHILD | WS_VISIBLE;
    // The class is either one of the predefined ones or a name, and the text is either a string or
    // a resource number. Control 111 shows the second form: its text is the number of icon 7, not
    // the characters of a caption.
    struct Expected {
        uint16_t id;
        Class window_class;
        uint32_t style;
        Text text;
    };
    // Rows stand in the order of the controls in the template, because the loop below pairs them
    // by index. The group box has id 0xFFFF, which is -1 in 16 bits.
    const std::vector<Expected> expected{
        {101, ControlClass::static_text, child | SS_LEFT | WS_GROUP, "Left"},
        {102, ControlClass::static_text, child | SS_RIGHT | WS_GROUP, "Right"},
        {103, ControlClass::static_text, child | SS_CENTER | WS_GROUP | SS_NOPREFIX, "Centre"},
        {104, ControlClass::button, child | BS_PUSHBUTTON | WS_TABSTOP, "Push"},
        {IDOK, ControlClass::button, child | BS_DEFPUSHBUTTON | WS_TABSTOP, "Default"},
        {105, ControlClass::button, child | BS_CHECKBOX | WS_TABSTOP, "Check"},
        {106, ControlClass::button, child | BS_AUTOCHECKBOX, "Auto check"},
        {107, ControlClass::button, child | BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP, "Radio"},
        {108, ControlClass::button, child | BS_AUTORADIOBUTTON | WS_TABSTOP, "Auto radio"},
        {0xFFFF, ControlClass::button, child | BS_GROUPBOX, "Group"},
        {109, ControlClass::edit, child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_LOWERCASE | ES_AUTOHSCROLL, ""},
        {110, ControlClass::static_text, child | SS_ICON, "AppIcon"},
        {111, ControlClass::static_text, child | SS_ICON | WS_BORDER, uint16_t{7}},
        {112, std::string("Banner"), child, ""},
        {113, ControlClass::button, child | BS_AUTOCHECKBOX | WS_TABSTOP, "Button"},
        {114, ControlClass::static_text, WS_CHILD | SS_BLACKRECT, ""},
        {115, ControlClass::edit, child, "Long"},
    };
    // The loop indexes both lists with one counter, so a different count has to end the test here.
    ASSERT_EQ(dialog->items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& item = dialog->items[i];
        // Adds the control's id to any failure in the loop body, which would otherwise look the
        // same for every row.
        SCOPED_TRACE("control " + std::to_string(expected[i].id));
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.window_class, expected[i].window_class);
        EXPECT_EQ(item.style, expected[i].style);
        EXPECT_EQ(item.text, expected[i].text);
    }
    EXPECT_EQ(dialog->items[0].x, 1);
    EXPECT_EQ(dialog->items[0].cy, 8);
    // Index 11 is control 110, the one that shows AppIcon.
    EXPECT_EQ(dialog->items[11].cx, 0) << "an ICON control without a size";

    // Two icons from one file: two images, two groups.
    const auto icons = module.resources_of_type(resource_type::icon);
    // An image is stored for each ICON statement, even when two statements name the same file.
    ASSERT_EQ(icons.size(), 2u);
    for (const ResourceId& name : {ResourceId("AppIcon"), ResourceId(uint16_t{7})}) {
        const Resource* group = module.find_resource(resource_type::group_icon, name);
        ASSERT_NE(group, nullptr) << name.to_string();
        auto entries = decode_group_icon(group->data);
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), 1u);
        // A group holds no pixels, only the number of the icon resource that does. Following that
        // number, and comparing the size the entry records with the real one, shows that the two
        // resources belong together.
        const Resource* image = module.find_resource(resource_type::icon, (*entries)[0].resource_number);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->data.size(), (*entries)[0].bytes);
    }
    // A bitmap resource is the .bmp file without its 14-byte file header, so the expected data
    // starts at offset 14. The arguments have to match those used for the picture the script
    // names.
    const auto bmp = rc16_test::make_bmp(24, 8);
    for (const ResourceId& name : {ResourceId("Picture"), ResourceId(uint16_t{300})})
        EXPECT_EQ(module.find_resource(resource_type::bitmap, name)->data, std::vector<uint8_t>(bmp.begin() + 14, bmp.end()));
    // Bitmap 300 must not be marked for preloading, unlike string block 2 above.
    EXPECT_EQ(module.find_resource(resource_type::bitmap, 300)->flags & format::resource_preload, 0);

    const Resource* licence = module.find_resource("LUMILICENSE", "KorvoLicense");
    ASSERT_NE(licence, nullptr);
    // Compared byte for byte: the CR LF pair has to arrive unchanged.
    EXPECT_EQ(std::string(licence->data.begin(), licence->data.end()), "Terms.\r\n<<trailer");
    EXPECT_EQ(module.find_resource(256, "Quoted Name")->data,
              (std::vector<uint8_t>{1, 0, 2, 0, 0, 0, 'a', 'b', 0xFF, 0xFF, 0xFF, 0xFF}));
    // Words are stored low byte first, so 0x34, 0x12 is the number 0x1234.
    EXPECT_EQ(module.find_resource(resource_type::rcdata, "Table")->data, (std::vector<uint8_t>{0x34, 0x12, 0x56, 0}));
    EXPECT_EQ(module.find_resource(resource_type::rcdata, 42)->data, (std::vector<uint8_t>{0, 1, 2, 0xFF}));

    // Everything read, for the build's dependencies.
    std::vector<std::string> inputs;
    // Only the file names are kept, since the directories differ from run to run. The check needs
    // each listed name to be present and accepts more inputs in any order.
    for (const auto& input : result->inputs) inputs.push_back(input.filename().string());
    for (const char* name : {"every.rc", "ids.h", "styles.h", "app.ico", "picture.bmp", "licence.txt", "raw.bin"})
        EXPECT_NE(std::find(inputs.begin(), inputs.end(), name), inputs.end()) << name;
}

TEST_F(Rc16Script, ThePreprocessorFollowsConditionsAndIncludes) {
    write_text(dir_ / "part.rc", "#pragma once\nSTRINGTABLE BEGIN 1 \"from part\" END\n");
    write_text(dir_ / "sub" / "inner.h", "#define INNER 40\n");
    write_text(dir_ / "lib" / "angled.h", "#define ANGLED 41\n");
    write_text(dir_ / "inner.h", "#define INNER 99\n");  // a quoted include looks beside the script first
    // INNER is 40 after the first header, then undefined, then 99 from the header beside the
    // script, so the last string gets id 99. The first condition needs the value from the request
    // and an unknown name counting as 0. Inside #if 0 the nested #if 1 must be skipped with its
    // own #endif; otherwise that #endif would close the outer block. The #elif then holds because
    // 41 > 40. Defining TWICE is allowed as long as nothing uses it.
    write_text(dir_ / "script.rc", R"(#include "part.rc"
#include "part.rc"
#include "sub\inner.h"
#include <angled.h>
#define TWICE(x) ((x) * 2)
#undef INNER
#include "inner.h"
#if COMMAND_LINE == 7 && !defined(UNDEFINED_NAME) && UNDEFINED_NAME == 0
STRINGTABLE BEGIN 2, "command line" END
#else
STRINGTABLE BEGIN 2, "wrong branch" END
#endif
#if 0
#if 1
#error never seen
#endif
#elif ANGLED > 40
STRINGTABLE BEGIN 3, "elif" END
#else
#error never seen either
#endif
STRINGTABLE BEGIN INNER, "inner" END
)");
    // Built by hand because compile() passes no definitions and asks for a library. The only
    // include directory is lib, where the angled header lives.
    rc16::CompileRequest request;
    request.script = dir_ / "script.rc";
    request.include_dirs = {dir_ / "lib"};
    request.defines = {"COMMAND_LINE=7"};
    request.identity = {"TESTMOD", "", false};
    auto result = rc16::compile_resource_script(request);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(string_of(result->module, 1), "from part");
    EXPECT_EQ(string_of(result->module, 2), "command line");
    EXPECT_EQ(string_of(result->module, 3), "elif");
    // Id 99 shows which definition of INNER was in force at the end.
    EXPECT_EQ(string_of(result->module, 99), "inner");
    EXPECT_FALSE(result->module.is_library());
}

// One failing script and what its message must contain. A macro or file name in the script may
// refer to the files that the test writes for every case.
struct ErrorCase {
    const char* what;
    const char* script;
    const char* expected;      // a part of the message: "script.rc:LINE: ..."
    // Needed where the temporary directory's path stands between two fixed pieces, as in "already
    // defined at", the path, then "/script.rc:2".
    const char* also = "";     // and another, for messages that name two places
};

// TEST_P needs a fixture that also supplies the parameter; deriving from Rc16Script keeps
// compile_text() and dir_ at hand.
class Rc16ScriptErrors : public Rc16Script, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(Rc16ScriptErrors, NameTheFileAndLine) {
    const ErrorCase& c = GetParam();
    write_text(dir_ / "header.h", "#define GOOD 1\n#define BAD \"unterminated\n");
    write_text(dir_ / "not-a-bitmap.bmp", "text, not a bitmap");
    std::filesystem::create_directories(dir_ / "adir");
    auto result = compile_text(c.script);
    // Stops here if the script compiled, since there would be no error to read below.
    ASSERT_FALSE(result) << c.what << " compiled";
    for (const char* part : {c.expected, c.also})
        EXPECT_NE(result.error().message.find(part), std::string::npos)
            << c.what << "\n  message: " << result.error().message << "\n  expected: " << part;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rc16ScriptErrors,
    ::testing::Values(
        ErrorCase{"an unknown control", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LISTBOX 1, 0, 0, 10, 10\nEND\n",
                  "script.rc:3: 'LISTBOX' is not a control statement"},
        ErrorCase{"a missing comma", "1 DIALOG 0, 0, 10 10\nBEGIN\nEND\n", "script.rc:1: expected ',' after the width"},
        ErrorCase{"an undefined name", "STRINGTABLE\nBEGIN\n  IDS_NOPE, \"x\"\nEND\n",
                  "script.rc:3: 'IDS_NOPE' is not a number"},
        ErrorCase{"a string over 255 characters",
                  "STRINGTABLE\nBEGIN\n  1, \"0123456789012345678901234567890123456789012345678901234567890123456789"
                  "0123456789012345678901234567890123456789012345678901234567890123456789"
                  "0123456789012345678901234567890123456789012345678901234567890123456789"
                  "0123456789012345678901234567890123456789012345\"\nEND\n",
                  "script.rc:3: string 1 has 256 characters"},
        ErrorCase{"a string defined twice", "STRINGTABLE BEGIN\n 5 \"a\"\nEND\nSTRINGTABLE BEGIN\n 5 \"b\"\nEND\n",
                  "script.rc:5: string 5 is already defined at ", "/script.rc:2"},
        ErrorCase{"a resource defined twice", "X RCDATA { 1 }\n\nX RCDATA { 2 }\n",
                  "script.rc:3: resource X of type 10 is already defined at ", "/script.rc:1"},
        ErrorCase{"an unterminated string", "STRINGTABLE BEGIN\n 1 \"open\nEND\n", "script.rc:2: unterminated string"},
        ErrorCase{"an unknown escape", "STRINGTABLE BEGIN\n 1 \"a\\qb\"\nEND\n", "script.rc:2: unknown escape \\q"},
        ErrorCase{"#if without #endif", "\n#ifdef GOOD\nSTRINGTABLE BEGIN 1 \"a\" END\n", "script.rc:2: #if without #endif"},
        ErrorCase{"#endif without #if", "#endif\n", "script.rc:1: #endif without #if"},
        ErrorCase{"#error", "\n\n#error stop here\n", "script.rc:3: #error stop here"},
        ErrorCase{"an error in an included header", "#include \"header.h\"\n", "header.h:2: unterminated string"},
        ErrorCase{"a missing data file", "\nPic BITMAP \"nope.bmp\"\n", "script.rc:2: cannot find \"nope.bmp\""},
        ErrorCase{"a file that is no bitmap", "Pic BITMAP \"not-a-bitmap.bmp\"\n", "script.rc:1: \"not-a-bitmap.bmp\": not a bitmap"},
        ErrorCase{"an unsupported resource type", "\n\nMain MENU\nBEGIN\nEND\n", "script.rc:3: MENU resources are not supported"},
        ErrorCase{"a character Windows-1252 lacks", "#pragma code_page(65001)\nSTRINGTABLE BEGIN\n 1 \"\xCE\xA9\"\nEND\n",
                  "script.rc:3: a string holds a character that Windows-1252 lacks"},
        ErrorCase{"an unknown code page", "#pragma code_page(850)\n", "script.rc:1: code page 850 is not supported"},
        ErrorCase{"a macro with parameters", "#define F(x) x\nSTRINGTABLE BEGIN\n F(1) \"a\"\nEND\n",
                  "script.rc:3: 'F' is a macro with parameters"},
        ErrorCase{"a control id beyond 16 bits", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 70000, 0, 0, 1, 1\nEND\n",
                  "script.rc:3: control id 70000 does not fit 16 bits"},
        ErrorCase{"a dialog without BEGIN", "1 DIALOG 0, 0, 10, 10\nCAPTION \"x\"\n", "script.rc:2: expected BEGIN"},
        ErrorCase{"a Win32 dialog option", "1 DIALOG 0, 0, 10, 10\nEXSTYLE 8\nBEGIN\nEND\n",
                  "script.rc:2: EXSTYLE is a Win32 dialog option"},
        ErrorCase{"an unknown directive", "\n#import \"x\"\n", "script.rc:2: unknown directive #import"},
        ErrorCase{"an absolute include", "#include \"/etc/passwd\"\n", "script.rc:1: \"/etc/passwd\": absolute file names are not allowed"},
        ErrorCase{"an include that climbs out", "#include \"../outside.h\"\n", "script.rc:1: \"../outside.h\": \"..\" is not allowed"},
        ErrorCase{"a data file that climbs out", "X RCDATA \"sub/../../x\"\n", "script.rc:1: \"sub/../../x\": \"..\" is not allowed"},
        ErrorCase{"an absolute data file", "X RCDATA \"/etc/hostname\"\n", "absolute file names are not allowed"},
        ErrorCase{"data that does not fit a word", "X RCDATA { 70000 }\n", "script.rc:1: 70000 does not fit a 16-bit word"},
        ErrorCase{"a data file that is a directory", "\nX RCDATA \"adir\"\n", "script.rc:2: \"", "adir\" is a directory, not a file"},
        ErrorCase{"an include that is a directory", "#include \"adir\"\n", "script.rc:1: \"", "adir\" is a directory, not a file"}));

// Scripts made to exhaust the stack, the memory or the time stop with an
// error at once.
TEST_F(Rc16Script, HostileNestingAndExpansionAreBounded) {
    const auto repeat = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    std::string chain, doubling = "#define A0 1\n";
    for (int i = 0; i < 200000; ++i) chain += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
    chain += "STRINGTABLE BEGIN M0 \"x\" END\n";
    for (int i = 1; i <= 40; ++i)
        doubling += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
    // Each header includes the next one twice and none has a guard, so h1 would be read twice, h2
    // four times and h31 2^31 times. The nesting is only 32 files deep; it is the total number of
    // includes that has to be limited.
    for (int i = 0; i < 31; ++i)
        write_text(dir_ / ("h" + std::to_string(i) + ".h"),
                   repeat("#include \"h" + std::to_string(i + 1) + ".h\"\n", 2));
    write_text(dir_ / "h31.h", "#define DEEPEST 1\n");
    // The expected text also fixes which limit stops a script. A thousand minus signs fit on a
    // line but nest too deeply, while 200000 of them are stopped by the size of the line before
    // their nesting is reported.
    const struct {
        const char* what;
        std::string script;
        std::string expected;
    } cases[] = {
        {"20000 parentheses", "#if " + repeat("(", 20000) + "1" + repeat(")", 20000) + "\n#endif\n",
         "script.rc:1: expression nested too deeply"},
        {"unary minus signs", "\nX RCDATA { " + repeat("-", 1000) + "1 }\n", "script.rc:2: expression nested too deeply"},
        {"200000 unary minus signs", "#if " + repeat("-", 200000) + "1\n#endif\n", "script.rc:1: the line expands to more than"},
        {"a chain of 200000 macros", chain, "script.rc:200001: macros nested too deeply"},
        {"a macro that doubles 40 times", doubling + "X RCDATA { A40 }\n", "script.rc:42: the line expands to more than"},
        {"a condition that doubles 40 times", doubling + "#if A40\n#endif\n", "script.rc:42: the line expands to more than"},
        {"headers that include the next one twice", "#include \"h0.h\"\n", "more than 4096 #include lines"},
    };
    for (const auto& c : cases) {
        auto result = compile_text(c.script);
        ASSERT_FALSE(result) << c.what;
        EXPECT_NE(result.error().message.find(c.expected), std::string::npos) << c.what << ": " << result.error().message;
    }
    // What real scripts do stays well inside the bounds.
    auto fine = compile_text(repeat("#define B", 1) + "0 1\n#if " + repeat("(", 60) + "B0" + repeat(")", 60) +
                             "\nX RCDATA { " + repeat("-", 60) + "1 }\n#endif\n");
    EXPECT_TRUE(fine) << fine.error().message;
}

TEST_F(Rc16Script, ASymbolicLinkCannotLeadOutOfTheScriptsDirectory) {
    // A second temporary directory, so its files are not below the script's directory.
    TempDir outside;
    write_text(outside / "secret.h", "#define SECRET 1\n");
    write_text(outside / "secret.bin", "secret");
    fs::create_directories(dir_ / "links");
    // One link leads to a file and the other to a whole directory. Neither path in the scripts is
    // absolute or contains "..", so a check of the spelling alone would accept both; the link has
    // to be resolved first.
    fs::create_symlink(outside / "secret.h", dir_ / "links" / "secret.h");
    fs::create_symlink(outside.path(), dir_ / "links" / "elsewhere");
    for (const char* script : {"#include \"links/secret.h\"\n", "X RCDATA \"links/elsewhere/secret.bin\"\n"}) {
        auto result = compile_text(script);
        ASSERT_FALSE(result) << script;
        // Both targets exist, so the message must be about leaving the directory and not about a
        // file that cannot be found.
        EXPECT_NE(result.error().message.find("leads outside"), std::string::npos) << result.error().message;
    }
}

}  // namespace
