// Where the user cancelled, from what they did in a window: the same cancel
// counts whichever driver gave it, a script's click or a person's mouse.
#include <gtest/gtest.h>

#include "machine/install_record.h"

namespace {

struct Case {
    const char* name;
    std::vector<std::string> input;
    bool cancelled;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WhereCancelled : public ::testing::TestWithParam<Case> {};

TEST_P(WhereCancelled, IsTheWindowTheCancelWentTo) {
    machine::InstallRecorder recorder;
    win16::WindowView licence;
    licence.hwnd = 7;
    licence.caption = "Lumivex Licence Agreement";
    licence.is_dialog = true;
    licence.dialog_key = "DAZEVUV.9";
    win16::Event shown;
    shown.kind = win16::EventKind::dialog_shown;
    shown.window = &licence;
    recorder.on_event(shown);
    for (const std::string& line : GetParam().input) {
        win16::Event input;
        input.kind = win16::EventKind::input;
        input.text = line;
        recorder.on_event(input);
    }
    EXPECT_EQ(recorder.cancelled_in.has_value(), GetParam().cancelled);
    ASSERT_EQ(recorder.windows.size(), 1u);
    EXPECT_EQ(recorder.windows[0].input, GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(
    Input, WhereCancelled,
    ::testing::Values(
        Case{"TheScriptsClick", {"click button 2 \"Cancel\""}, true},
        Case{"APersonsClick",
             {"mouse down at 373,388 on button 2 \"Cancel\"", "mouse up at 374,389 on button 2 \"Cancel\""}, true},
        Case{"Escape", {"key Escape"}, true},
        Case{"AltF4", {"key alt+F4"}, true},
        Case{"AClickOnOK", {"mouse down at 263,388 on button 1 \"I Agree\"", "mouse up at 263,388 on button 1 \"I Agree\""},
             false},
        // A release on Cancel that no press on it began is no click.
        Case{"AReleaseAlone", {"key PageDown", "mouse up at 373,388 on button 2 \"Cancel\""}, false},
        Case{"TheScrollBarsArrow",
             {"mouse down at 540,335 on the vertical scroll bar of edit 2", "mouse up at 540,335 on edit 2"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
