// The modules of a session: program files and libraries read from the
// drives (genuine NE modules, of which the platform uses the resources and
// the module name), and the native drivers. A module runs no code of its
// own: a program's WinMain is the native program registered under its module
// name, and a driver's exports are the native functions registered for it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/session_impl.h"
#include "ne/ne_module.h"

namespace win16::kernel {

struct LoadedModule {
    uint16_t handle = 0;
    std::string name;  // the module name, upper case
    std::string path;  // DOS path of its file; "" for a native driver
    std::unique_ptr<ne::NeModule> ne;  // null for a native driver
    const DriverExports* driver = nullptr;
    int usage = 0;
    bool resident = false;  // a driver loaded at boot: never unloaded
};

struct LoadedResource {
    uint16_t module = 0;
    size_t index = 0;  // into the module's resources
    uint16_t memory = 0;  // the global block once loaded
    int loads = 0;
};

struct ModuleState : Subsystem {
    HandleTable<LoadedModule> modules{0x4000, 1000};
    HandleTable<LoadedResource> resources{0x6000, 4000};
    std::map<uint16_t, uint16_t> module_of_instance;
};

ModuleState& modules();

struct ModuleLoad {
    uint16_t module = 0;
    uint16_t error = 0;  // the Windows error code below 32
};

// Reads a module file (an OEM DOS path, a bare name searched as Windows
// searches). With `share_by_name`, a module of the same name already loaded
// is used again (as LoadLibrary does).
ModuleLoad load_module_file(const std::string& file, bool share_by_name);
// A module that stands for a program without a file (a native program).
uint16_t add_fileless_module(const std::string& name);
void release_module(uint16_t module);
LoadedModule* find_module(uint16_t handle);
// The module of an instance handle (a task's) or a module handle itself.
LoadedModule* module_of(uint16_t instance_or_module);
void bind_instance(uint16_t instance, uint16_t module);
void unbind_instance(uint16_t instance);
// Loads the native drivers machine.ini names.
void load_boot_drivers();
// "MODULE.ID" of the dialog resource whose bytes these are, or "".
std::string dialog_resource_key(const uint8_t* data, size_t size);

}  // namespace win16::kernel
