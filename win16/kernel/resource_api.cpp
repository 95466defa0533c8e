// Resources of the loaded modules: found, loaded into global memory, locked,
// freed; and strings from the string tables.
#include <cstring>
#include <string>

#include "kernel/modules.h"
#include "ne/string_table.h"
#include "win16/kernel.h"

using namespace win16::kernel;
using win16::ne::ResourceId;

namespace {

// A name is a number when its pointer fits 16 bits (MAKEINTRESOURCE) or it
// reads "#123"; otherwise it is the name itself.
ResourceId resource_id_of(LPCSTR text) {
    uintptr_t value = reinterpret_cast<uintptr_t>(text);
    if (value < 0x10000) return ResourceId(uint16_t(value));
    if (text[0] == '#') {
        unsigned long n = 0;
        for (const char* p = text + 1; *p >= '0' && *p <= '9'; ++p) n = n * 10 + unsigned(*p - '0');
        return ResourceId(uint16_t(n));
    }
    return ResourceId(std::string(text));
}

const win16::ne::Resource* resource_of(LoadedResource* r) {
    if (!r) return nullptr;
    LoadedModule* m = find_module(r->module);
    if (!m || !m->ne || r->index >= m->ne->resources.size()) return nullptr;
    return &m->ne->resources[r->index];
}

}  // namespace

extern "C" {

HRSRC FindResource(HINSTANCE hinst, LPCSTR lpszName, LPCSTR lpszType) {
    LoadedModule* m = module_of(hinst);
    if (!m || !m->ne || !lpszName || !lpszType) return 0;
    ResourceId name = resource_id_of(lpszName), type = resource_id_of(lpszType);
    auto& list = m->ne->resources;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].type.matches(type) || !list[i].name.matches(name)) continue;
        // One handle per resource, as Windows keeps one.
        HRSRC found = 0;
        modules().resources.for_each([&](uint16_t h, LoadedResource& r) {
            if (r.module == m->handle && r.index == i) found = h;
        });
        if (found) return found;
        return modules().resources.add(LoadedResource{m->handle, i, 0, 0});
    }
    return 0;
}

HGLOBAL LoadResource(HINSTANCE hinst, HRSRC hrsrc) {
    (void)hinst;
    LoadedResource* r = modules().resources.get(hrsrc);
    const win16::ne::Resource* res = resource_of(r);
    if (!res) return 0;
    if (!r->memory || !session().heap.get(r->memory)) {
        // Resource memory belongs to the module, not to the task that asked.
        uint16_t h = session().heap.allocate(GMEM_MOVEABLE | GMEM_DDESHARE, uint32_t(res->data.size()), 0);
        if (!h) return 0;
        // An empty resource has no bytes to copy (and no block to copy them from).
        if (!res->data.empty()) std::memcpy(session().heap.get(h)->data.get(), res->data.data(), res->data.size());
        r->memory = h;
        r->loads = 0;
    }
    ++r->loads;
    return r->memory;
}

void* LockResource(HGLOBAL hglb) { return GlobalLock(hglb); }

BOOL FreeResource(HGLOBAL hglb) {
    bool found = false;
    modules().resources.for_each([&](uint16_t, LoadedResource& r) {
        if (found || r.memory != hglb) return;
        found = true;
        if (--r.loads <= 0) {
            session().heap.release(r.memory);
            r.memory = 0;
            r.loads = 0;
        }
    });
    return found ? FALSE : TRUE;  // FALSE: freed, as Windows reports it
}

DWORD SizeofResource(HINSTANCE hinst, HRSRC hrsrc) {
    (void)hinst;
    const win16::ne::Resource* res = resource_of(modules().resources.get(hrsrc));
    return res ? DWORD(res->data.size()) : 0;
}

INT16 LoadString(HINSTANCE hinst, UINT idResource, LPSTR lpszBuffer, INT16 cbBuffer) {
    if (!lpszBuffer || cbBuffer <= 0) return 0;
    lpszBuffer[0] = 0;
    LoadedModule* m = module_of(hinst);
    if (!m || !m->ne) return 0;
    const win16::ne::Resource* block =
        m->ne->find_resource(ResourceId(win16::ne::resource_type::string), ResourceId(win16::ne::string_block_id(idResource)));
    if (!block) return 0;
    // Walk to the string's place in its block of sixteen.
    size_t pos = 0, want = win16::ne::string_block_position(idResource);
    const auto& data = block->data;
    for (size_t i = 0; i < want; ++i) {
        if (pos >= data.size()) return 0;
        pos += 1 + data[pos];
    }
    if (pos >= data.size()) return 0;
    size_t len = data[pos];
    if (pos + 1 + len > data.size()) len = data.size() - pos - 1;
    size_t n = len < size_t(cbBuffer - 1) ? len : size_t(cbBuffer - 1);
    std::memcpy(lpszBuffer, data.data() + pos + 1, n);
    lpszBuffer[n] = 0;
    return INT16(n);
}

}  // extern "C"
