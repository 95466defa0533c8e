// The font manager's driver, as the machine loads it at boot under one of
// the names its editions use. What it answers comes from machine.ini
// ([driver.QFM] and the like): its version and whether it is up.
#include <string>

#include <windows.h>

#include "machine/program_settings.h"
#include "machine/programs.h"
#include "win16/platform.h"

namespace machine {
namespace {

constexpr const char* kDefaultVersion = "3.1";

// Each edition reads its own section, so that tests can load two editions
// that answer differently.
template <const char* Module>
WORD is_up() {
    std::string section = std::string("driver.") + Module;
    return current_setting(section, "up", "yes") == "yes" ? 1 : 0;
}

template <const char* Module>
WORD get_version() {
    std::string section = std::string("driver.") + Module;
    return parse_font_manager_version(current_setting(section, "version", kDefaultVersion)).value_or(0);
}

template <const char* Module>
void register_edition() {
    win16::register_driver(Module, {{"QFMIsUp", reinterpret_cast<void (*)()>(&is_up<Module>)},
                                    {"QFMGetVersion", reinterpret_cast<void (*)()>(&get_version<Module>)}});
}

constexpr char kQfm[] = "QFM";
constexpr char kQfm16[] = "QFM16";
constexpr char kQfm32[] = "QFM32";

}  // namespace

void register_font_manager_driver() {
    register_edition<kQfm>();
    register_edition<kQfm16>();
    register_edition<kQfm32>();
}

}  // namespace machine
