// NE modules of any bytes: read by the module reader, written again and read
// back the same, then loaded from a drive of a scratch machine as
// LoadLibrary loads the language library, with every resource found,
// loaded and used as the program uses it (strings into buffers of every
// size, bitmaps, dialog templates, icons).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "ne/ne_reader.h"
#include "ne/ne_writer.h"
#include "support/resources.h"
#include "support/scratch.h"
#include "user/dialog_template.h"

using fuzz::require;
namespace ne = win16::ne;

namespace {

// The resources by type, each type's in their order: the writer puts every
// resource of a type together, which a file need not do.
std::vector<ne::Resource> by_type(std::vector<ne::Resource> resources) {
    const auto key = [](const ne::Resource& r) {
        return std::pair(!r.type.is_number(), r.type.is_number() ? std::to_string(r.type.number()) : r.type.name());
    };
    std::stable_sort(resources.begin(), resources.end(),
                     [&](const ne::Resource& x, const ne::Resource& y) { return key(x) < key(y); });
    return resources;
}

bool same_resources(const ne::NeModule& first, const ne::NeModule& second) {
    const auto a = by_type(first.resources), b = by_type(second.resources);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto &x = a[i], &y = b[i];
        // Alignment may pad a resource with zeros: its own bytes come first.
        if (!(x.type == y.type) || !(x.name == y.name) || y.data.size() < x.data.size() ||
            !std::equal(x.data.begin(), x.data.end(), y.data.begin()))
            return false;
    }
    return true;
}

// A resource's id as FindResource takes it.
const char* id_of(const ne::ResourceId& id) {
    return id.is_number() ? MAKEINTRESOURCE(id.number()) : id.name().c_str();
}

void use_strings(HINSTANCE library, uint16_t block) {
    for (uint16_t i = 0; i < 16; ++i) {
        const UINT id = UINT((block - 1) * 16 + i);
        for (INT16 size : {1, 2, 16, 256}) {
            std::vector<char> out(size_t(size), 'x');
            const INT16 got = LoadString(library, id, out.data(), size);
            require(got >= 0 && got < size && out[size_t(got)] == 0, "a string ends inside the buffer");
        }
    }
}

void use_resource(HINSTANCE library, const ne::Resource& resource) {
    if (resource.type.is_number() && resource.type.number() == ne::resource_type::string && resource.name.is_number())
        use_strings(library, resource.name.number());
    HRSRC found = FindResource(library, id_of(resource.name), id_of(resource.type));
    if (!found) return;
    HGLOBAL memory = LoadResource(library, found);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(memory));
    const DWORD size = SizeofResource(library, found);
    if (bytes && resource.type.is_number()) {
        switch (resource.type.number()) {
        case ne::resource_type::dialog: win16::user::parse_dialog_template(bytes, size); break;
        case ne::resource_type::bitmap:
            if (HBITMAP bitmap = LoadBitmap(library, id_of(resource.name))) {
                BITMAP info;
                require(GetObject(bitmap, sizeof info, &info) == sizeof info && info.bmWidth > 0 && info.bmHeight > 0,
                        "a bitmap loaded has a size");
                DeleteObject(bitmap);
            }
            break;
        case ne::resource_type::group_icon: LoadIcon(library, id_of(resource.name)); break;
        default: break;
        }
    }
    if (memory) {
        GlobalUnlock(memory);
        FreeResource(memory);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    auto module = ne::read_ne_module(file);
    if (module) {
        fuzz::decode_resources(*module, [](const ne::Resource&) { return false; });
        if (auto written = ne::write_ne_module(*module)) {
            auto again = ne::read_ne_module(*written);
            require(again.ok(), "a module written again reads");
            require(same_resources(*module, *again), "a module written again has the same resources");
        }
    }

    fuzz::InputSession session(fuzz::InputSession::Lifetime::kept);
    std::ofstream(fuzz::drive_c("FUZZ.DLL"), std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    HINSTANCE library = LoadLibrary("C:\\FUZZ.DLL");
    if (library < HINSTANCE(32)) {
        require(!module, "a module that reads loads");
        return 0;
    }
    // A module of a name already loaded (KERNEL, say) is that module.
    char name[128];
    GetModuleFileName(library, name, sizeof name);
    if (module && lstrcmpi(name, "C:\\FUZZ.DLL") == 0)
        for (const auto& resource : module->resources) use_resource(library, resource);
    FreeLibrary(library);
    return 0;
}
