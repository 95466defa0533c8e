// Case mapping and character classes of the ANSI character set
// (Windows-1252): AnsiUpper, AnsiLower and their buffer forms, AnsiNext,
// AnsiPrev and the IsChar* tests. The character set has one byte per
// character, so AnsiNext and AnsiPrev simply step one byte.
#include <windows.h>

#include <array>
#include <cstdint>

#include "kernel/strings_tables.h"

namespace win16::kernel {
namespace {

enum CharClass : uint8_t {
    kAlpha = 1 << 0,
    kUpper = 1 << 1,
    kLower = 1 << 2,
};

struct CaseEntry {
    unsigned char upper;
    unsigned char lower;
    uint8_t classes;
};

using CaseTable = std::array<CaseEntry, 256>;

// The letters of Windows-1252 and their case pairs. 0xD7 (multiplication
// sign) and 0xF7 (division sign) sit where a pair would be and are not
// letters. 0xFF (y diaeresis) pairs with 0x9F, its capital in this character
// set. The lower-case letters whose capital the character set lacks (0x83
// f hook, 0xB5 micro sign, 0xDF sharp s) and the ordinal indicators 0xAA and
// 0xBA are letters that keep their case. 0x88 (modifier circumflex) is an
// accent, not a letter. Superscript digits are not digits for
// IsCharAlphaNumeric, which counts only '0' to '9'.
constexpr CaseTable build_case_table() {
    CaseTable table{};
    for (int c = 0; c < 256; ++c) table[c] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c), 0};
    auto pair = [&table](int upper, int lower) {
        const auto u = static_cast<unsigned char>(upper);
        const auto l = static_cast<unsigned char>(lower);
        table[upper] = {u, l, kAlpha | kUpper};
        table[lower] = {u, l, kAlpha | kLower};
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 0x20);
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) pair(c, c + 0x20);
    }
    pair(0x8A, 0x9A);  // S caron
    pair(0x8C, 0x9C);  // ligature OE
    pair(0x8E, 0x9E);  // Z caron
    pair(0x9F, 0xFF);  // Y diaeresis
    for (int c : {0x83, 0xAA, 0xB5, 0xBA, 0xDF}) table[c].classes = kAlpha | kLower;
    return table;
}

constexpr CaseTable kCaseTable = build_case_table();

uint8_t classes_of(char c) { return kCaseTable[static_cast<unsigned char>(c)].classes; }

// Windows takes a far pointer with a zero selector as a character in its
// offset's low byte; here that is any pointer value that fits 16 bits.
bool holds_single_character(const char* p) { return reinterpret_cast<uintptr_t>(p) < 0x10000; }

unsigned char character_held(const char* p) { return static_cast<unsigned char>(reinterpret_cast<uintptr_t>(p)); }

LPSTR as_single_character(unsigned char c) { return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(c)); }

template <unsigned char (*Map)(unsigned char)>
void map_bytes(char* s, size_t count) {
    for (size_t i = 0; i < count; ++i) s[i] = static_cast<char>(Map(static_cast<unsigned char>(s[i])));
}

template <unsigned char (*Map)(unsigned char)>
LPSTR map_string_or_character(LPSTR s) {
    if (holds_single_character(s)) return as_single_character(Map(character_held(s)));
    for (char* p = s; *p != '\0'; ++p) *p = static_cast<char>(Map(static_cast<unsigned char>(*p)));
    return s;
}

}  // namespace

unsigned char ansi_lower(unsigned char c) { return kCaseTable[c].lower; }
unsigned char ansi_upper(unsigned char c) { return kCaseTable[c].upper; }

}  // namespace win16::kernel

using namespace win16::kernel;

extern "C" LPSTR AnsiUpper(LPSTR lpsz) { return map_string_or_character<ansi_upper>(lpsz); }

extern "C" LPSTR AnsiLower(LPSTR lpsz) { return map_string_or_character<ansi_lower>(lpsz); }

// The buffer forms convert exactly cb bytes, NULs included. Windows 3.1
// documents a zero count as 64K bytes; a count of zero converts nothing here,
// since a caller passing the length of an empty string would otherwise have
// 64K bytes past its buffer rewritten.
extern "C" UINT AnsiUpperBuff(LPSTR lpsz, UINT cb) {
    if (lpsz == nullptr) return 0;
    map_bytes<ansi_upper>(lpsz, cb);
    return cb;
}

extern "C" UINT AnsiLowerBuff(LPSTR lpsz, UINT cb) {
    if (lpsz == nullptr) return 0;
    map_bytes<ansi_lower>(lpsz, cb);
    return cb;
}

// At the terminator AnsiNext stays there, so that a loop stepping through a
// string cannot run past its end.
extern "C" LPSTR AnsiNext(LPCSTR lpchCurrentChar) {
    if (lpchCurrentChar == nullptr) return nullptr;
    const char* next = *lpchCurrentChar == '\0' ? lpchCurrentChar : lpchCurrentChar + 1;
    return const_cast<LPSTR>(next);
}

// At the start of the string AnsiPrev stays there.
extern "C" LPSTR AnsiPrev(LPCSTR lpchStart, LPCSTR lpchCurrentChar) {
    const char* previous = lpchCurrentChar > lpchStart ? lpchCurrentChar - 1 : lpchStart;
    return const_cast<LPSTR>(previous);
}

extern "C" BOOL IsCharAlpha(char chTest) { return (classes_of(chTest) & kAlpha) != 0; }

extern "C" BOOL IsCharAlphaNumeric(char chTest) {
    return IsCharAlpha(chTest) || (chTest >= '0' && chTest <= '9');
}

extern "C" BOOL IsCharUpper(char chTest) { return (classes_of(chTest) & kUpper) != 0; }

extern "C" BOOL IsCharLower(char chTest) { return (classes_of(chTest) & kLower) != 0; }
