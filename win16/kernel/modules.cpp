#include "kernel/modules.h"

#include <mutex>

#include "kernel/dos_files.h"
#include "kernel/search_path.h"
#include "ne/ne_reader.h"
#include "win16/dosrt.h"
#include "win16/kernel.h"

namespace win16 {
namespace {

std::mutex driver_mutex;

std::map<std::string, DriverExports>& drivers() {
    static std::map<std::string, DriverExports> registry;
    return registry;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

}  // namespace

void register_driver(const std::string& module, DriverExports exports) {
    std::lock_guard<std::mutex> lock(driver_mutex);
    drivers()[upper(module)] = std::move(exports);
}

const DriverExports* find_driver(const std::string& module) {
    std::lock_guard<std::mutex> lock(driver_mutex);
    auto it = drivers().find(upper(module));
    return it == drivers().end() ? nullptr : &it->second;
}

namespace kernel {

ModuleState& modules() {
    Session::Impl& s = session();
    if (!s.modules) {
        s.modules = std::make_unique<ModuleState>();
        load_boot_drivers();
    }
    return static_cast<ModuleState&>(*s.modules);
}

LoadedModule* find_module(uint16_t handle) { return modules().modules.get(handle); }

LoadedModule* module_of(uint16_t instance_or_module) {
    ModuleState& m = modules();
    if (LoadedModule* direct = m.modules.get(instance_or_module)) return direct;
    auto it = m.module_of_instance.find(instance_or_module);
    return it == m.module_of_instance.end() ? nullptr : m.modules.get(it->second);
}

void bind_instance(uint16_t instance, uint16_t module) { modules().module_of_instance[instance] = module; }
void unbind_instance(uint16_t instance) { modules().module_of_instance.erase(instance); }

static LoadedModule* by_name(const std::string& name) {
    LoadedModule* found = nullptr;
    modules().modules.for_each([&](uint16_t, LoadedModule& m) {
        if (!found && m.name == upper(name)) found = &m;
    });
    return found;
}

static LoadedModule* by_path(const std::string& path) {
    LoadedModule* found = nullptr;
    modules().modules.for_each([&](uint16_t, LoadedModule& m) {
        if (!found && !m.path.empty() && m.path == path) found = &m;
    });
    return found;
}

ModuleLoad load_module_file(const std::string& file, bool share_by_name) {
    ParsedPath parsed = is_bare_name(file) ? find_on_search_path(file) : parse_dos_path(file, task(), PathUse::file);
    if (!parsed.path) return {0, uint16_t(parsed.error == ERROR_FILE_NOT_FOUND ? 2 : 3)};
    std::string path = parsed.path->text();
    if (LoadedModule* same = by_path(path)) {
        ++same->usage;
        return {same->handle, 0};
    }
    std::string bytes;
    uint16_t err = dos_read_whole_file(*parsed.path, bytes);
    if (err) return {0, uint16_t(err == ERROR_PATH_NOT_FOUND ? 3 : err == ERROR_FILE_NOT_FOUND ? 2 : 5)};
    auto read = ne::read_ne_module(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (!read) return {0, 11};  // not a Windows program
    std::string name = upper(read.value().module_name);
    if (share_by_name)
        if (LoadedModule* loaded = by_name(name)) {
            ++loaded->usage;
            return {loaded->handle, 0};
        }
    LoadedModule m;
    m.name = name;
    m.path = path;
    m.ne = std::make_unique<ne::NeModule>(std::move(read.value()));
    m.driver = find_driver(name);
    m.usage = 1;
    uint16_t handle = modules().modules.add(std::move(m));
    if (!handle) return {0, 8};  // out of memory
    modules().modules.get(handle)->handle = handle;
    return {handle, 0};
}

uint16_t add_fileless_module(const std::string& name) {
    // Every instance of a program without a file shares one module.
    uint16_t shared = 0;
    modules().modules.for_each([&](uint16_t h, LoadedModule& m) {
        if (!shared && m.path.empty() && !m.resident && m.name == upper(name)) shared = h;
    });
    if (shared) {
        ++find_module(shared)->usage;
        return shared;
    }
    LoadedModule m;
    m.name = upper(name);
    m.driver = find_driver(name);
    m.usage = 1;
    uint16_t handle = modules().modules.add(std::move(m));
    if (handle) modules().modules.get(handle)->handle = handle;
    return handle;
}

void release_module(uint16_t module) {
    ModuleState& state = modules();
    LoadedModule* m = state.modules.get(module);
    if (!m || m->resident || --m->usage > 0) return;
    std::vector<uint16_t> gone;
    state.resources.for_each([&](uint16_t h, LoadedResource& r) {
        if (r.module == module) gone.push_back(h);
    });
    for (uint16_t h : gone) {
        if (LoadedResource* r = state.resources.get(h); r && r->memory) session().heap.release(r->memory);
        state.resources.remove(h);
    }
    state.modules.remove(module);
}

namespace {

// The installable drivers of SYSTEM.INI's [boot] drivers= line, by module
// name; one named with a path loads only when its file is there.
std::vector<std::string> system_ini_drivers() {
    char line[256];
    GetPrivateProfileString("boot", "drivers", "", line, sizeof line, "SYSTEM.INI");
    std::vector<std::string> names;
    std::string word;
    auto take = [&] {
        if (word.empty()) return;
        size_t slash = word.find_last_of("\\:");
        std::string base = word.substr(slash == std::string::npos ? 0 : slash + 1);
        bool has_path = slash != std::string::npos;
        if (!has_path || _access(word.c_str(), 0) == 0) names.push_back(upper(base.substr(0, base.find('.'))));
        word.clear();
    };
    for (const char* p = line; *p; ++p) {
        if (*p == ' ' || *p == ',' || *p == '\t') take();
        else word += *p;
    }
    take();
    return names;
}

}  // namespace

void load_boot_drivers() {
    std::vector<std::string> names = session().machine.spec().drivers;
    for (auto& name : system_ini_drivers()) names.push_back(name);
    for (const auto& name : names) {
        if (by_name(name) || !find_driver(name)) continue;
        uint16_t h = add_fileless_module(name);
        if (LoadedModule* m = find_module(h)) m->resident = true;
    }
}

std::string dialog_resource_key(const uint8_t* data, size_t size) {
    std::string key;
    modules().modules.for_each([&](uint16_t, LoadedModule& m) {
        if (!key.empty() || !m.ne) return;
        for (const auto& r : m.ne->resources) {
            if (!r.type.is_number() || r.type.number() != ne::resource_type::dialog) continue;
            if (r.data.size() < size || (r.data.size() != size && r.data.size() - size >= 16)) continue;
            // A module may round a resource up to its alignment with zeros.
            if (std::equal(data, data + size, r.data.begin())) {
                key = m.name + "." + r.name.to_string();
                return;
            }
        }
    });
    return key;
}

}  // namespace kernel
}  // namespace win16
