// The string functions of KERNEL and USER and the runtime's _splitpath and
// _makepath.
// dosrt.h comes before any system header: glibc's <sys/stat.h>, which
// GoogleTest includes, defines st_atime, st_mtime and st_ctime as macros
// that would rewrite the members of the runtime's struct _stat.
#include <win16/dosrt.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "text/printable.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

unsigned char to_oem(unsigned char c) {
    char s[2] = {static_cast<char>(c), '\0'};
    AnsiToOemBuff(s, s, 1);
    return static_cast<unsigned char>(s[0]);
}

unsigned char to_ansi(unsigned char c) {
    char s[2] = {static_cast<char>(c), '\0'};
    OemToAnsiBuff(s, s, 1);
    return static_cast<unsigned char>(s[0]);
}

// AnsiUpper and AnsiLower given a character in place of a pointer.
unsigned upper_of(unsigned c) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t{c})))); }
unsigned lower_of(unsigned c) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(uintptr_t{c})))); }

// ---- ANSI and OEM --------------------------------------------------------

TEST(StringsCodePage, AsciiIsUnchangedBothWays) {
    for (unsigned c = 0; c < 0x80; ++c) {
        EXPECT_EQ(to_oem(c), c) << c;
        EXPECT_EQ(to_ansi(c), c) << c;
    }
}

TEST(StringsCodePage, CharactersOfBothSetsSurviveARoundTrip) {
    // Every character of the upper half of Windows-1252 that code page 437 also holds.
    const std::string shared =
        "\x83\xA0\xA1\xA2\xA3\xA5\xAA\xAB\xAC\xB0\xB1\xB2\xB5\xB7\xBA\xBB\xBC\xBD\xBF\xC4\xC5\xC6\xC7\xC9\xD1\xD6"
        "\xDC\xDF\xE0\xE1\xE2\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF1\xF2\xF3\xF4\xF6\xF7\xF9\xFA\xFB"
        "\xFC\xFF";
    ASSERT_EQ(shared.size(), 54u);
    for (char ch : shared) {
        const auto c = static_cast<unsigned char>(ch);
        EXPECT_GE(to_oem(c), 0x80) << std::hex << unsigned(c);
        EXPECT_EQ(to_ansi(to_oem(c)), c) << std::hex << unsigned(c);
    }
}

TEST(StringsCodePage, ExactAndBestFitCounterparts) {
    struct Case {
        unsigned char from, to;
    };
    const Case ansi_to_oem[] = {
        {0xE9, 0x82}, {0xC4, 0x8E}, {0xDF, 0xE1}, {0xA3, 0x9C}, {0xA0, 0xFF}, {0xBD, 0xAB},  // exact
        {0xC0, 'A'},  {0xE3, 'a'},  {0x8A, 'S'},  {0x9F, 'Y'},  {0xD8, 'O'},  {0x92, '\''},  // best fit
        {0x93, '"'},  {0x96, '-'},  {0x95, 0xF9}, {0x81, '_'},  {0xBE, '_'},
    };
    for (const auto& c : ansi_to_oem) EXPECT_EQ(to_oem(c.from), c.to) << std::hex << unsigned(c.from);
    const Case oem_to_ansi[] = {
        {0x82, 0xE9}, {0x9A, 0xDC}, {0xE1, 0xDF}, {0xC4, '-'}, {0xB3, '|'},
        {0xDA, '+'},  {0xCE, '+'},  {0xB0, '_'},  {0xE0, 'a'}, {0xED, 0xF8},
    };
    for (const auto& c : oem_to_ansi) EXPECT_EQ(to_ansi(c.from), c.to) << std::hex << unsigned(c.from);
}

TEST(StringsCodePage, BestFitsAreNeverControlsOrWildcards) {
    for (unsigned c = 0x80; c < 0x100; ++c) {
        for (unsigned converted : {to_oem(c), to_ansi(c)}) {
            EXPECT_GE(converted, 0x20u) << std::hex << c;
            EXPECT_NE(converted, unsigned('?')) << std::hex << c;
            EXPECT_NE(converted, unsigned('*')) << std::hex << c;
        }
    }
}

TEST(StringsCodePage, ConvertsInPlace) {
    char text[] = "Caf\xE9 \xC0 l\xE0";
    AnsiToOem(text, text);
    EXPECT_STREQ(text, "Caf\x82 A l\x85");
    EXPECT_EQ(OemToAnsi(text, text), TRUE);
    EXPECT_STREQ(text, "Caf\xE9 A l\xE0");
}

TEST(StringsCodePage, BufferFormsConvertExactlyTheCountNulsIncluded) {
    char text[] = "\xE9\0\xE9\xE9";
    AnsiToOemBuff(text, text, 3);
    EXPECT_EQ(std::string(text, 4), std::string("\x82\0\x82\xE9", 4));
    OemToAnsiBuff(text, text, 3);
    EXPECT_EQ(std::string(text, 4), std::string("\xE9\0\xE9\xE9", 4));
}

TEST(StringsCodePage, ConvertsIntoASeparateBuffer) {
    char oem[8];
    std::memset(oem, '#', sizeof oem);
    AnsiToOem("\xFC" "ber", oem);
    EXPECT_STREQ(oem, "\x81" "ber");
    EXPECT_EQ(oem[5], '#');
}

// ---- Case and classes -----------------------------------------------------

TEST(StringsCase, LetterPairsMapBothWays) {
    const struct {
        unsigned upper, lower;
    } pairs[] = {
        {'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xC9, 0xE9}, {0xD6, 0xF6}, {0xD8, 0xF8}, {0xDE, 0xFE},
        {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(::testing::Message() << std::hex << p.upper << "/" << p.lower);
        EXPECT_EQ(upper_of(p.lower), p.upper);
        EXPECT_EQ(lower_of(p.upper), p.lower);
        EXPECT_EQ(upper_of(p.upper), p.upper);
        EXPECT_EQ(lower_of(p.lower), p.lower);
        EXPECT_TRUE(IsCharUpper(static_cast<char>(p.upper)));
        EXPECT_TRUE(IsCharLower(static_cast<char>(p.lower)));
        EXPECT_TRUE(IsCharAlpha(static_cast<char>(p.upper)));
        EXPECT_TRUE(IsCharAlpha(static_cast<char>(p.lower)));
    }
}

TEST(StringsCase, CharactersOutsidePairsKeepTheirValue) {
    // Multiplication and division signs sit in the slots of a pair; sharp s,
    // micro sign and f hook are lower-case letters with no capital in the set.
    for (unsigned c : {0xD7u, 0xF7u, 0xDFu, 0xB5u, 0x83u, unsigned('@'), unsigned('['), unsigned('`'), unsigned('{'),
                       unsigned('5')}) {
        EXPECT_EQ(upper_of(c), c) << std::hex << c;
        EXPECT_EQ(lower_of(c), c) << std::hex << c;
    }
    EXPECT_FALSE(IsCharAlpha('\xD7'));
    EXPECT_FALSE(IsCharAlpha('\xF7'));
    EXPECT_TRUE(IsCharLower('\xDF'));
    EXPECT_FALSE(IsCharUpper('\xDF'));
    EXPECT_FALSE(IsCharAlpha('['));
    EXPECT_FALSE(IsCharAlpha('5'));
    EXPECT_TRUE(IsCharAlphaNumeric('5'));
    EXPECT_TRUE(IsCharAlphaNumeric('\xE9'));
    EXPECT_FALSE(IsCharAlphaNumeric('\xB2'));  // superscript two
    EXPECT_FALSE(IsCharAlphaNumeric('-'));
}

TEST(StringsCase, MappingAndClassesAgreeOverTheWholeSet) {
    for (unsigned c = 0; c < 0x100; ++c) {
        SCOPED_TRACE(::testing::Message() << std::hex << c);
        const char ch = static_cast<char>(c);
        EXPECT_FALSE(IsCharUpper(ch) && IsCharLower(ch));
        EXPECT_EQ(bool(IsCharAlpha(ch)), IsCharUpper(ch) || IsCharLower(ch));
        if (upper_of(c) != c) {
            EXPECT_TRUE(IsCharLower(ch));
        }
        if (lower_of(c) != c) {
            EXPECT_TRUE(IsCharUpper(ch));
        }
        EXPECT_EQ(upper_of(lower_of(c)), upper_of(c));
        EXPECT_EQ(lower_of(upper_of(c)), lower_of(c));
    }
}

TEST(StringsCase, SingleCharacterFormUsesTheLowByteOnly) {
    EXPECT_EQ(upper_of(0x1261), unsigned('A'));
    EXPECT_EQ(AnsiUpper(nullptr), nullptr);
}

TEST(StringsCase, StringFormsConvertInPlaceAndReturnTheString) {
    char text[] = "Caf\xE9 stra\xDF" "e \xFF";
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "CAF\xC9 STRA\xDF" "E \x9F");
    EXPECT_EQ(AnsiLower(text), text);
    EXPECT_STREQ(text, "caf\xE9 stra\xDF" "e \xFF");
}

TEST(StringsCase, BufferFormsConvertExactlyTheCount) {
    char text[] = "ab\0cd";
    EXPECT_EQ(AnsiUpperBuff(text, 4), 4u);
    EXPECT_EQ(std::string(text, 5), std::string("AB\0Cd", 5));
    EXPECT_EQ(AnsiLowerBuff(text, 0), 0u);
    EXPECT_EQ(std::string(text, 5), std::string("AB\0Cd", 5));
    EXPECT_EQ(AnsiLowerBuff(text, 5), 5u);
    EXPECT_EQ(std::string(text, 5), std::string("ab\0cd", 5));
}

TEST(StringsCase, NextAndPrevStopAtTheEnds) {
    const char text[] = "ab";
    EXPECT_EQ(AnsiNext(text), text + 1);
    EXPECT_EQ(AnsiNext(text + 2), text + 2);
    EXPECT_EQ(AnsiPrev(text, text + 2), text + 1);
    EXPECT_EQ(AnsiPrev(text, text), text);
}

// ---- lstr functions ---------------------------------------------------------

int sign(int v) { return (v > 0) - (v < 0); }

TEST(StringsLstr, ComparisonOrdersByByteAndCase) {
    const struct {
        const char *a, *b;
        int cmp, cmpi;
    } cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "abd", -1, -1},
        {"abc", "abcd", -1, -1},
        {"", "a", -1, -1},
        {"WIN.INI", "win.ini", -1, 0},
        {"CAF\xC9", "caf\xE9", -1, 0},
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", -1, 0},
        {"\xE9", "\xE8", 1, 1},
        {"\xE9", "z", 1, 1},  // the upper half sorts after ASCII
        {"stra\xDF" "e", "STRASSE", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(lstrcmp(c.a, c.b)), c.cmp);
        EXPECT_EQ(sign(lstrcmp(c.b, c.a)), -c.cmp);
        EXPECT_EQ(sign(lstrcmpi(c.a, c.b)), c.cmpi);
        EXPECT_EQ(sign(lstrcmpi(c.b, c.a)), -c.cmpi);
    }
}

TEST(StringsLstr, NullReadsAsEmpty) {
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrcmp(nullptr, ""), 0);
    EXPECT_LT(lstrcmpi(nullptr, "a"), 0);
}

class StringsLstrBuffer : public ::testing::Test {
protected:
    void SetUp() override { std::memset(buffer, '#', sizeof buffer); }
    // Bytes from offset on that still hold the fill.
    bool untouched_from(size_t offset) const {
        for (size_t i = offset; i < sizeof buffer; ++i)
            if (buffer[i] != '#') return false;
        return true;
    }
    char buffer[16];
};

TEST_F(StringsLstrBuffer, CopyNWritesAtMostCountBytesAndTerminates) {
    const struct {
        INT16 count;
        const char* expected;  // nullptr: the destination is untouched
    } cases[] = {{0, nullptr}, {-1, nullptr}, {1, ""}, {3, "ab"}, {6, "abcde"}, {7, "abcde"}, {16, "abcde"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        EXPECT_EQ(lstrcpyn(buffer, "abcde", c.count), buffer);
        if (c.expected == nullptr) {
            EXPECT_TRUE(untouched_from(0));
        } else {
            EXPECT_STREQ(buffer, c.expected);
            EXPECT_TRUE(untouched_from(std::strlen(c.expected) + 1));
        }
    }
}

TEST_F(StringsLstrBuffer, CopyCatAndLength) {
    EXPECT_EQ(lstrcpy(buffer, "WIN"), buffer);
    EXPECT_EQ(lstrcat(buffer, ".INI"), buffer);
    EXPECT_STREQ(buffer, "WIN.INI");
    EXPECT_TRUE(untouched_from(8));
    EXPECT_EQ(lstrlen(buffer), 7);
    EXPECT_EQ(lstrcat(buffer, ""), buffer);
    EXPECT_STREQ(buffer, "WIN.INI");
}

// ---- wsprintf ---------------------------------------------------------------

template <typename... Args>
std::string format(const char* fmt, Args... args) {
    char out[1024];
    const INT16 length = wsprintf(out, fmt, args...);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(out)) << fmt;
    return out;
}

TEST(StringsWsprintf, NumbersWithoutLAreSixteenBits) {
    EXPECT_EQ(format("%d", 40000), "-25536");
    EXPECT_EQ(format("%i", -32768), "-32768");
    EXPECT_EQ(format("%d", 0x18000 + 5), "-32763");
    EXPECT_EQ(format("%u", -1), "65535");
    EXPECT_EQ(format("%u", 70000), "4464");
    EXPECT_EQ(format("%x", 0x12345), "2345");
    EXPECT_EQ(format("%X", 0xABCD), "ABCD");
    EXPECT_EQ(format("%c", 0x141), "A");
}

TEST(StringsWsprintf, NumbersWithLAreThirtyTwoBits) {
    EXPECT_EQ(format("%ld", 40000), "40000");
    EXPECT_EQ(format("%ld", -123456), "-123456");
    EXPECT_EQ(format("%li", INT32_MIN), "-2147483648");
    EXPECT_EQ(format("%lu", 4000000000u), "4000000000");
    EXPECT_EQ(format("%lu", -1), "4294967295");
    EXPECT_EQ(format("%lx", 0xDEADBEEFu), "deadbeef");
    EXPECT_EQ(format("%lX", 0xDEADBEEFu), "DEADBEEF");
}

TEST(StringsWsprintf, WidthFlagsAndPrecision) {
    EXPECT_EQ(format("[%5d]", 42), "[   42]");
    EXPECT_EQ(format("[%-5d]", -42), "[-42  ]");
    EXPECT_EQ(format("[%05d]", -42), "[-0042]");
    EXPECT_EQ(format("[%-05d]", 42), "[42   ]");
    EXPECT_EQ(format("[%.4d]", 7), "[0007]");
    EXPECT_EQ(format("[%6.3d]", -7), "[  -007]");
    EXPECT_EQ(format("[%06.3d]", 7), "[   007]");  // a precision overrides '0'
    EXPECT_EQ(format("[%2d]", 12345), "[12345]");
    EXPECT_EQ(format("[%.0d]", 0), "[0]");
    EXPECT_EQ(format("[%08lX]", 0xBEEFu), "[0000BEEF]");
    EXPECT_EQ(format("[%#x]", 255), "[0xff]");
    EXPECT_EQ(format("[%#06X]", 255), "[0X00FF]");
    EXPECT_EQ(format("[%#8lx]", 0x10000u), "[ 0x10000]");
    EXPECT_EQ(format("[%#d]", 5), "[5]");
    EXPECT_EQ(format("[%3c]", 'x'), "[  x]");
    EXPECT_EQ(format("[%-3c]", 'x'), "[x  ]");
}

TEST(StringsWsprintf, Strings) {
    EXPECT_EQ(format("%s\\%s", "C:", "WINDOWS"), "C:\\WINDOWS");
    EXPECT_EQ(format("[%6s]", "abc"), "[   abc]");
    EXPECT_EQ(format("[%-6s]", "abc"), "[abc   ]");
    EXPECT_EQ(format("[%.2s]", "abc"), "[ab]");
    EXPECT_EQ(format("[%5.2s]", "abc"), "[   ab]");
    EXPECT_EQ(format("[%s]", static_cast<const char*>(nullptr)), "[(null)]");
    const char unterminated[3] = {'x', 'y', 'z'};
    EXPECT_EQ(format("[%.3s]", unterminated), "[xyz]");
}

TEST(StringsWsprintf, LiteralsAndUnknownConversions) {
    EXPECT_EQ(format("100%%"), "100%");
    EXPECT_EQ(format("%y%d", 3), "y3");
    EXPECT_EQ(format("end%"), "end");
    EXPECT_EQ(format(""), "");
}

TEST(StringsWsprintf, ArgumentsOfMixedSizesStayInStep) {
    EXPECT_EQ(format("%d %ld %s %c %lu", 1, -2, "three", '4', 5u), "1 -2 three 4 5");
}

class StringsWsprintfBound : public ::testing::Test {
protected:
    static constexpr size_t kLimit = 1024;
    void SetUp() override { std::memset(out, '#', sizeof out); }
    bool guard_intact() const {
        for (size_t i = kLimit; i < sizeof out; ++i)
            if (out[i] != '#') return false;
        return true;
    }
    char out[kLimit + 64];
};

TEST_F(StringsWsprintfBound, LongStringIsCutAt1023Characters) {
    const std::string text(2000, 'a');
    EXPECT_EQ(wsprintf(out, "<%s>", text.c_str()), 1023);
    EXPECT_EQ(out[0], '<');
    EXPECT_EQ(out[1022], 'a');
    EXPECT_EQ(out[1023], '\0');
    EXPECT_TRUE(guard_intact());
}

TEST_F(StringsWsprintfBound, WideFieldsAndLiteralsAreCutToo) {
    EXPECT_EQ(wsprintf(out, "%5000d", 1), 1023);
    EXPECT_EQ(out[1022], ' ');
    EXPECT_TRUE(guard_intact());
    EXPECT_EQ(wsprintf(out, "%-99999999999999999999d|", 1), 1023);
    EXPECT_EQ(out[0], '1');
    EXPECT_TRUE(guard_intact());
    const std::string literal(1500, 'z');
    EXPECT_EQ(wsprintf(out, literal.c_str()), 1023);
    EXPECT_TRUE(guard_intact());
}

TEST_F(StringsWsprintfBound, OutputThatFitsIsWhole) {
    const std::string text(1023, 'b');
    EXPECT_EQ(wsprintf(out, "%s", text.c_str()), 1023);
    EXPECT_EQ(std::string(out), text);
    EXPECT_EQ(wsprintf(out, "%s", text.c_str() + 1), 1022);
    EXPECT_EQ(std::strlen(out), 1022u);
}

// ---- _splitpath and _makepath ------------------------------------------------

struct SplitCase {
    const char *path, *drive, *dir, *fname, *ext;
};

TEST(StringsSplitPath, SplitsIntoDriveDirNameAndExtension) {
    const SplitCase cases[] = {
        {"C:\\WINDOWS\\WIN.INI", "C:", "\\WINDOWS\\", "WIN", ".INI"},
        {"README", "", "", "README", ""},
        {"\\DIR\\", "", "\\DIR\\", "", ""},
        {"A:", "A:", "", "", ""},
        {"x.y.z", "", "", "x.y", ".z"},
        {"c:/dos/x.txt", "c:", "/dos/", "x", ".txt"},
        {"C:FILE.TXT", "C:", "", "FILE", ".TXT"},
        {"\\DIR.EXT\\NAME", "", "\\DIR.EXT\\", "NAME", ""},
        {".\\A.", "", ".\\", "A", "."},
        {"..", "", "", ".", "."},
        {"1:X", "", "", "1:X", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(fname, c.fname);
        EXPECT_STREQ(ext, c.ext);
    }
}

TEST(StringsSplitPath, AnyOutputMayBeNull) {
    char fname[_MAX_FNAME];
    _splitpath("C:\\WINDOWS\\WIN.INI", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(fname, "WIN");
    char ext[_MAX_EXT];
    _splitpath(nullptr, nullptr, nullptr, nullptr, ext);
    EXPECT_STREQ(ext, "");
}

// Each output in a buffer of exactly its documented size, guarded behind.
class StringsSplitPathBound : public ::testing::Test {
protected:
    static constexpr size_t kGuard = 16;
    char* place(std::vector<char>& buffer, size_t size) {
        buffer.assign(size + kGuard, '#');
        return buffer.data();
    }
    static bool guard_intact(const std::vector<char>& buffer) {
        for (size_t i = buffer.size() - kGuard; i < buffer.size(); ++i)
            if (buffer[i] != '#') return false;
        return true;
    }
    std::vector<char> drive, dir, fname, ext;
};

TEST_F(StringsSplitPathBound, OverlongComponentsAreCut) {
    const std::string long_dir = "\\" + std::string(300, 'D') + "\\";
    const std::string path = "C:" + long_dir + std::string(300, 'F') + "." + std::string(300, 'E');
    _splitpath(path.c_str(), place(drive, _MAX_DRIVE), place(dir, _MAX_DIR), place(fname, _MAX_FNAME),
               place(ext, _MAX_EXT));
    EXPECT_STREQ(drive.data(), "C:");
    EXPECT_EQ(std::string(dir.data()), long_dir.substr(0, _MAX_DIR - 1));
    EXPECT_EQ(std::string(fname.data()), std::string(_MAX_FNAME - 1, 'F'));
    EXPECT_EQ(std::string(ext.data()), "." + std::string(_MAX_EXT - 2, 'E'));
    for (const auto* buffer : {&drive, &dir, &fname, &ext}) EXPECT_TRUE(guard_intact(*buffer));
}

TEST(StringsMakePath, AddsTheMissingSeparators) {
    const struct {
        const char *drive, *dir, *fname, *ext, *expected;
    } cases[] = {
        {"C", "\\WINDOWS", "WIN", "INI", "C:\\WINDOWS\\WIN.INI"},
        {"C:", "\\WINDOWS\\", "WIN", ".INI", "C:\\WINDOWS\\WIN.INI"},
        {"a", "dos/", "x", "", "a:dos/x"},
        {nullptr, nullptr, "README", nullptr, "README"},
        {"", "", "", "", ""},
        {nullptr, nullptr, nullptr, nullptr, ""},
        {"D", nullptr, nullptr, "TXT", "D:.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        char path[_MAX_PATH];
        _makepath(path, c.drive, c.dir, c.fname, c.ext);
        EXPECT_STREQ(path, c.expected);
    }
}

TEST(StringsMakePath, ReassemblesWhatSplitPathTookApart) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT], path[_MAX_PATH];
    _splitpath("C:\\WINDOWS\\SYSTEM\\VER.DLL", drive, dir, fname, ext);
    _makepath(path, drive, dir, fname, ext);
    EXPECT_STREQ(path, "C:\\WINDOWS\\SYSTEM\\VER.DLL");
}

TEST(StringsMakePath, ResultIsCutAtMaxPath) {
    std::vector<char> path(_MAX_PATH + 16, '#');
    const std::string dir(200, 'D'), fname(200, 'F');
    _makepath(path.data(), "C", dir.c_str(), fname.c_str(), "EXT");
    const std::string expected = ("C:" + dir + "\\" + fname + ".EXT").substr(0, _MAX_PATH - 1);
    EXPECT_EQ(std::string(path.data()), expected);
    for (size_t i = _MAX_PATH; i < path.size(); ++i) EXPECT_EQ(path[i], '#') << i;
}

}  // namespace

// The machine's text shown outside it: characters as UTF-8, control bytes and
// bytes without a character escaped, so that a line stays one readable line.
TEST(StringsCodePage, MachineTextForATerminal) {
    const struct {
        std::string ansi, shown;
    } cases[] = {{"C:\\LUMIVEX", "C:\\LUMIVEX"},
                 {"R\xC9SUM\xC9", "R\xC3\x89SUM\xC3\x89"},
                 {"\x80 \x9F", "\xE2\x82\xAC \xC5\xB8"},
                 {"a\rb\nc\x1B", "a\\x0Db\\x0Ac\\x1B"},
                 {"\x81\x8D\x8F\x90\x9D\x7F", "\\x81\\x8D\\x8F\\x90\\x9D\\x7F"}};
    for (const auto& c : cases) EXPECT_EQ(win16::text::printable_ansi(c.ansi), c.shown) << c.ansi;
}
