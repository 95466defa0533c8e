// The font manager client against drivers of the font manager that answer
// in every way a driver can: with or without its two functions.
#include <windows.h>

#include "qfmclient.h"
#include "support/temp_machine.h"

namespace {

WORD up() { return 1; }
WORD down() { return 0; }
WORD version_3_1() { return 0x0103; }

using Exports = win16::DriverExports;
auto fn(WORD (*f)()) { return reinterpret_cast<void (*)()>(f); }

struct Edition {
    const char* name;
    Exports exports;
    BOOL loaded;
    WORD version;
};

void PrintTo(const Edition& e, std::ostream* os) { *os << e.name; }

class FontManagerClient : public ::testing::TestWithParam<Edition> {};

TEST_P(FontManagerClient, BindsWhatTheDriverExports) {
    // Registered under the one name of the three that no other test uses.
    win16::register_driver("QFM32", GetParam().exports);
    lvtest::TempMachine machine({}, [](win16::MachineSpec& spec) { spec.drivers = {"QFM32"}; });
    win16::Session session(machine.machine());
    win16::SessionBinding bind(session);
    g_lpfnQFMIsUp = nullptr;
    g_lpfnQFMGetVersion = nullptr;
    EXPECT_EQ(QFMPROPERLYLOADED(), GetParam().loaded);
    EXPECT_EQ(QFMGETVERSION(), GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, FontManagerClient,
    ::testing::Values(Edition{"Both", {{"QFMIsUp", fn(up)}, {"QFMGetVersion", fn(version_3_1)}}, TRUE, 0x0103},
                      Edition{"NoQuestionCountsAsUp", {{"QFMGetVersion", fn(version_3_1)}}, TRUE, 0x0103},
                      Edition{"DownBindsNothing", {{"QFMIsUp", fn(down)}, {"QFMGetVersion", fn(version_3_1)}}, FALSE, 0},
                      Edition{"NoVersionIsZero", {{"QFMIsUp", fn(up)}}, TRUE, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontManagerClientAlone, NoFontManagerLoaded) {
    lvtest::TempMachine machine;
    win16::Session session(machine.machine());
    win16::SessionBinding bind(session);
    g_lpfnQFMGetVersion = nullptr;
    EXPECT_FALSE(QFMPROPERLYLOADED());
    EXPECT_EQ(QFMGETVERSION(), 0);
}

}  // namespace
