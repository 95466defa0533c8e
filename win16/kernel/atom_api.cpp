// Global atoms.
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/session_impl.h"
#include "win16/kernel.h"

using win16::kernel::session;
using win16::kernel::task;

namespace {

constexpr size_t kMaxAtomName = 255;

// A pointer below 0x10000 is MAKEINTATOM; "#123" is the integer atom 123.
bool integer_atom(LPCSTR text, ATOM& atom) {
    uintptr_t value = reinterpret_cast<uintptr_t>(text);
    if (value < 0x10000) {
        atom = ATOM(value);
        return true;
    }
    if (text[0] != '#') return false;
    unsigned long n = 0;
    for (const char* p = text + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + unsigned(*p - '0');
        if (n >= 0xC000) return false;
    }
    atom = ATOM(n);
    return text[1] != 0;
}

}  // namespace

extern "C" {

ATOM GlobalAddAtom(LPCSTR lpszString) {
    ATOM atom;
    if (integer_atom(lpszString, atom)) return atom < 0xC000 ? atom : 0;
    size_t len = std::strlen(lpszString);
    if (len == 0 || len > kMaxAtomName) return 0;
    return session().atoms.add(lpszString, task().task_id);
}

ATOM GlobalDeleteAtom(ATOM atom) {
    if (atom < 0xC000) return 0;
    return session().atoms.remove(atom, task().task_id) ? 0 : atom;
}

ATOM GlobalFindAtom(LPCSTR lpszString) {
    ATOM atom;
    if (integer_atom(lpszString, atom)) return atom < 0xC000 ? atom : 0;
    return session().atoms.find(lpszString);
}

UINT GlobalGetAtomName(ATOM atom, LPSTR lpszBuffer, INT16 cbBuffer) {
    if (!lpszBuffer || cbBuffer <= 0 || atom == 0) return 0;
    std::string name;
    if (atom < 0xC000) {
        name = "#" + std::to_string(atom);
    } else if (const std::string* s = session().atoms.name_of(atom)) {
        name = *s;
    } else {
        lpszBuffer[0] = 0;
        return 0;
    }
    size_t n = name.size() < size_t(cbBuffer - 1) ? name.size() : size_t(cbBuffer - 1);
    std::memcpy(lpszBuffer, name.data(), n);
    lpszBuffer[n] = 0;
    return UINT(n);
}

}  // extern "C"
