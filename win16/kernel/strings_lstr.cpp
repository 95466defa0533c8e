// The l-string functions of KERNEL and USER: lstrcmp, lstrcmpi, lstrcpy,
// lstrcpyn, lstrcat and lstrlen. Windows would fault on a NULL string; here
// a NULL source reads as the empty string for the comparisons and lstrlen,
// and the copying functions write nothing and return NULL, as Win32's do
// after catching the fault.
#include <windows.h>

#include <cstring>

#include "kernel/strings_tables.h"

namespace {

const char* or_empty(const char* s) { return s != nullptr ? s : ""; }

unsigned char same_byte(unsigned char c) { return c; }

// Orders by the byte values of the characters after the mapping, as unsigned
// bytes so that the upper half of the character set sorts after ASCII.
template <unsigned char (*Map)(unsigned char)>
INT16 compare_mapped(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(or_empty(a));
    const auto* y = reinterpret_cast<const unsigned char*>(or_empty(b));
    for (;; ++x, ++y) {
        const unsigned char cx = Map(*x);
        const unsigned char cy = Map(*y);
        if (cx != cy) return cx < cy ? -1 : 1;
        if (cx == '\0') return 0;
    }
}

}  // namespace

extern "C" INT16 lstrcmp(LPCSTR lpsz1, LPCSTR lpsz2) { return compare_mapped<same_byte>(lpsz1, lpsz2); }

extern "C" INT16 lstrcmpi(LPCSTR lpsz1, LPCSTR lpsz2) {
    return compare_mapped<win16::kernel::ansi_lower>(lpsz1, lpsz2);
}

extern "C" LPSTR lstrcpy(LPSTR lpszString1, LPCSTR lpszString2) {
    if (lpszString1 == nullptr || lpszString2 == nullptr) return nullptr;
    std::memmove(lpszString1, lpszString2, std::strlen(lpszString2) + 1);
    return lpszString1;
}

// Copies at most cChars - 1 characters and always terminates; a count of
// zero or less leaves the destination untouched.
extern "C" LPSTR lstrcpyn(LPSTR lpszString1, LPCSTR lpszString2, INT16 cChars) {
    if (lpszString1 == nullptr || lpszString2 == nullptr) return nullptr;
    if (cChars <= 0) return lpszString1;
    const size_t length = strnlen(lpszString2, static_cast<size_t>(cChars) - 1);
    std::memmove(lpszString1, lpszString2, length);
    lpszString1[length] = '\0';
    return lpszString1;
}

extern "C" LPSTR lstrcat(LPSTR lpszString1, LPCSTR lpszString2) {
    if (lpszString1 == nullptr || lpszString2 == nullptr) return nullptr;
    char* end = lpszString1 + std::strlen(lpszString1);
    std::memmove(end, lpszString2, std::strlen(lpszString2) + 1);
    return lpszString1;
}

// Strings of a 16-bit program are shorter than 32K; a longer host string is
// reported as the largest length the result can carry.
extern "C" INT16 lstrlen(LPCSTR lpszString) {
    if (lpszString == nullptr) return 0;
    const size_t length = std::strlen(lpszString);
    return static_cast<INT16>(length < 0x7FFF ? length : 0x7FFF);
}
