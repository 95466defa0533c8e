// LoadLibrary and the module functions.
#include <cstring>

#include "kernel/modules.h"
#include "win16/kernel.h"

using namespace win16::kernel;

namespace {

std::string oem_of_ansi(LPCSTR name) {
    std::string oem(name ? name : "");
    AnsiToOemBuff(oem.data(), oem.data(), UINT(oem.size()));
    return oem;
}

// GetModuleHandle takes a module name, and also a file name whose base is one.
std::string module_name_of(LPCSTR text) {
    std::string s(text ? text : "");
    size_t slash = s.find_last_of("\\/:");
    if (slash != std::string::npos) s = s.substr(slash + 1);
    size_t dot = s.find('.');
    if (dot != std::string::npos) s = s.substr(0, dot);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

}  // namespace

extern "C" {

HINSTANCE LoadLibrary(LPCSTR lpszLibFileName) {
    ModuleLoad load = load_module_file(oem_of_ansi(lpszLibFileName), true);
    if (load.error) return HINSTANCE(load.error);
    return load.module;
}

void FreeLibrary(HINSTANCE hinst) {
    if (find_module(hinst)) release_module(hinst);
}

HMODULE GetModuleHandle(LPCSTR lpszModuleName) {
    if (reinterpret_cast<uintptr_t>(lpszModuleName) < 0x10000) {
        LoadedModule* m = module_of(WORD(reinterpret_cast<uintptr_t>(lpszModuleName)));
        return m ? m->handle : 0;
    }
    std::string name = module_name_of(lpszModuleName);
    HMODULE found = 0;
    modules().modules.for_each([&](uint16_t h, LoadedModule& m) {
        if (!found && m.name == name) found = h;
    });
    return found;
}

INT16 GetModuleUsage(HINSTANCE hinst) {
    LoadedModule* m = module_of(hinst);
    return m ? INT16(m->usage) : 0;
}

INT16 GetModuleFileName(HINSTANCE hinst, LPSTR lpszFileName, INT16 cbFileName) {
    LoadedModule* m = module_of(hinst);
    if (!m || !lpszFileName || cbFileName <= 0) return 0;
    std::string path = m->path.empty() ? session().machine.spec().system_dir + "\\" + m->name + ".DRV" : m->path;
    size_t n = path.size() < size_t(cbFileName - 1) ? path.size() : size_t(cbFileName - 1);
    std::memcpy(lpszFileName, path.data(), n);
    lpszFileName[n] = 0;
    return INT16(n);
}

FARPROC GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName) {
    LoadedModule* m = module_of(hinst);
    if (!m || !m->driver || reinterpret_cast<uintptr_t>(lpszProcName) < 0x10000) return nullptr;
    for (const auto& [name, function] : *m->driver)
        if (lstrcmpi(name.c_str(), lpszProcName) == 0) return reinterpret_cast<FARPROC>(function);
    return nullptr;
}

}  // extern "C"
