// The viewer installation from the sample distribution, as doVKinstall runs
// it with a user answering: the options, the notice, the personal data, the
// groups in their order under the status window, the Program Manager items
// and the association after the viewer's group, and every way it stops.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/group.h"
#include "engine/viewer.h"
#include "machine/programs.h"
#include "res/resource_ids.h"
#include "setup_fixture.h"
#include "viewer_scenario.h"

namespace {

using enginetest::built;
using enginetest::expect_korvo_items;
using enginetest::expect_sample_files;
using enginetest::korvo_group;
using enginetest::program_manager_commands;
using enginetest::read_host;
using enginetest::t_record;
using enginetest::ViewerChoices;
using enginetest::ViewerUser;
namespace fs = enginetest::fs;

const std::vector<int> kAllGroups = {GROUP_VIEWERPGM, GROUP_QFM,       GROUP_PRINTDRV,
                                     GROUP_HELPFILE,  GROUP_SAMPLEART, GROUP_READMEFILE};
const char* const kAssociation = "WIN.INI [Extensions] LVD=C:\\LUMIVEX\\RUZIZEDU.EXE ^.LVD";
const char* const kNotice = "Setup is now ready to copy the Lumivex files to your computer.";

class ViewerInstall : public enginetest::SetupTest {
protected:
    ViewerInstall(machine::NewMachineOptions options, const std::string& layout, std::string start, BOOL network)
        : SetupTest(std::move(options)), media_(built("dist/" + layout)), start_(std::move(start)), network_(network) {
        machine::register_builtin_programs();
        write_script(read_host(media_ / "DISK1" / "KLUNPACK.INI"));
    }

    BOOL install(const ViewerChoices& choices, const char* edition = "Full") {
        ViewerUser user(choices);
        on_dialog = [&user](const win16::Snapshot& s, win16::UserInput& in) { return user.on_idle(s, in); };
        driver_.poll = [&](const win16::Snapshot& s, win16::UserInput& in) {
            user.on_poll(s, in);
            if (poll_hook) poll_hook(s, in);
        };
        BOOL result = -1;
        in_setup(
            [&] {
                lstrcpy(g_cOriginalPath, start_.c_str());
                lstrcpy(g_cProduct, "KL1.0");
                lstrcpy(g_cViewerVersion, edition);
                g_bOnNetwork = network_;
                g_cHome[0] = 0;
                result = doVKinstall(&t_record);
                status_left = g_hWndStatus;
            },
            false);
        on_dialog = nullptr;
        driver_.poll = nullptr;
        options_shown = user.options_shown;
        personal_shown = user.personal_shown;
        return result;
    }

    size_t started(const std::string& program) {
        size_t n = 0;
        for (const auto* e : log_.of(win16::EventKind::program_started)) n += e->text.find(program) != std::string::npos;
        return n;
    }
    bool status_window_shown() {
        for (const auto* e : log_.of(win16::EventKind::dialog_shown))
            if (e->window->dialog_key == "DAZEVUV.7") return true;
        return false;
    }
    // Where in the log the first event of a kind with this text lies.
    size_t position(win16::EventKind kind, const std::string& text) {
        for (size_t i = 0; i < log_.events.size(); ++i)
            if (log_.events[i].kind == kind && log_.events[i].text.find(text) != std::string::npos) return i;
        return std::string::npos;
    }

    fs::path media_;
    std::string start_;
    BOOL network_;
    std::function<void(const win16::Snapshot&, win16::UserInput&)> poll_hook;
    HWND status_left = 1;
    int options_shown = 0, personal_shown = 0;
};

class FromFloppies : public ViewerInstall {
protected:
    FromFloppies() : ViewerInstall(enginetest::sample_floppies(), "floppy", "A:\\", FALSE) {}
};

class FromTheNetwork : public ViewerInstall {
protected:
    FromTheNetwork() : ViewerInstall(enginetest::sample_network(), "network", "N:\\DISK1\\", TRUE) {}
};

TEST_F(FromFloppies, EverythingWithItsItemsAndAssociationAndAgainWithoutANewItem) {
    EXPECT_EQ(install({}), TRUE);
    EXPECT_EQ(options_shown, 1);
    EXPECT_EQ(personal_shown, 1);
    EXPECT_EQ(status_left, 0);
    EXPECT_EQ(disk_prompts, (std::vector<int>{1, 2, 3}));  // each disk once
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(kNotice)) << boxes[0];
    expect_sample_files(machine_, media_, kAllGroups);
    EXPECT_TRUE(log_.contains(win16::EventKind::profile_written, kAssociation));
    expect_korvo_items(machine_);
    // Program Manager was not running: started for each item, two commands
    // each time.
    EXPECT_EQ(started("PROGMAN"), 2u);
    EXPECT_EQ(program_manager_commands(log_), 4u);
    // The read-me's item comes right after the viewer's group, before the
    // read-me itself.
    EXPECT_LT(position(win16::EventKind::note, "Lumivex Read Me)] carried out"),
              position(win16::EventKind::file_renamed, "-> C:\\LUMIVEX\\README.WRI"));
    EXPECT_LT(position(win16::EventKind::file_renamed, "-> C:\\LUMIVEX\\LVFILTER.DLL"),
              position(win16::EventKind::note, "Program Manager: [CreateGroup(Korvo)]"));

    // Installed again: the group holds both items, so Program Manager is
    // neither started nor spoken to.
    boxes.clear();
    EXPECT_EQ(install({}), TRUE);
    expect_korvo_items(machine_);
    EXPECT_EQ(started("PROGMAN"), 2u);
    EXPECT_EQ(program_manager_commands(log_), 4u);
    expect_sample_files(machine_, media_, kAllGroups);
}

TEST_F(FromTheNetwork, EverythingWithoutAQuestion) {
    EXPECT_EQ(install({}), TRUE);
    EXPECT_TRUE(disk_prompts.empty());
    ASSERT_EQ(boxes.size(), 1u);
    expect_sample_files(machine_, media_, kAllGroups);
    EXPECT_TRUE(log_.contains(win16::EventKind::profile_written, kAssociation));
    expect_korvo_items(machine_);
}

TEST_F(FromTheNetwork, ProgramManagerRunningAsTheShellKeepsTheGroup) {
    ASSERT_TRUE(session_->start_program("PROGMAN", "", SW_SHOWNORMAL, true));
    ViewerChoices choices;
    choices.target = "C:\\APPS\\VIEWER";
    EXPECT_EQ(install(choices), TRUE);
    EXPECT_EQ(started("PROGMAN"), 1u);
    expect_korvo_items(machine_, "C:\\APPS\\VIEWER");
    EXPECT_TRUE(machine_.exists("C:\\APPS\\VIEWER\\RUZIZEDU.EXE"));
}

TEST_F(FromTheNetwork, WithoutTheViewerNoNameNoItemsNoAssociation) {
    ViewerChoices choices;
    choices.viewer = false;
    EXPECT_EQ(install(choices), TRUE);
    EXPECT_EQ(personal_shown, 0);
    expect_sample_files(machine_, media_, {GROUP_QFM, GROUP_PRINTDRV, GROUP_HELPFILE, GROUP_SAMPLEART, GROUP_READMEFILE});
    EXPECT_FALSE(machine_.exists("C:\\WINDOWS\\KORVO.GRP"));
    EXPECT_FALSE(log_.contains(win16::EventKind::profile_written, "[Extensions]"));
    EXPECT_EQ(started("PROGMAN"), 0u);
}

TEST_F(FromTheNetwork, CancelWhileTheFontManagerFilesAreCopiedStopsThere) {
    ViewerChoices choices;
    choices.cancel_in_group = "QFM font manager";
    EXPECT_EQ(install(choices), FALSE);
    EXPECT_EQ(status_left, 0);
    for (const auto& f : enginetest::sample_files()) {
        if (f.group == GROUP_VIEWERPGM) {
            EXPECT_TRUE(machine_.exists(f.target)) << f.target;
        } else if (f.group != GROUP_QFM) {
            EXPECT_FALSE(machine_.exists(f.target)) << f.target;
        }
    }
    expect_korvo_items(machine_);
    session_.reset();  // WIN.INI written back, as at shutdown
    EXPECT_NE(machine_.read("C:\\WINDOWS\\WIN.INI").find("LVD=C:\\LUMIVEX\\RUZIZEDU.EXE ^.LVD"), std::string::npos);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "The installation was cancelled while LVSERIF.PFB was being installed.");
}

TEST_F(FromTheNetwork, TheBaselineEditionNeverInstallsThePrinterDriver) {
    EXPECT_EQ(install({}, "Baseline"), TRUE);
    expect_sample_files(machine_, media_, {GROUP_VIEWERPGM, GROUP_QFM, GROUP_HELPFILE, GROUP_SAMPLEART, GROUP_READMEFILE});
}

TEST_F(FromTheNetwork, CancellingTheOptionsOrThePersonalDataInstallsNothing) {
    ViewerChoices choices;
    choices.cancel_options = true;
    EXPECT_EQ(install(choices), FALSE);
    EXPECT_TRUE(boxes.empty()) << "no notice";
    EXPECT_EQ(personal_shown, 0);

    choices.cancel_options = false;
    choices.cancel_personal = true;
    EXPECT_EQ(install(choices), FALSE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(kNotice));
    EXPECT_EQ(personal_shown, 1);

    EXPECT_FALSE(status_window_shown());
    EXPECT_FALSE(machine_.exists("C:\\LUMIVEX\\RUZIZEDU.EXE"));
    EXPECT_FALSE(machine_.exists("C:\\QFMFONT\\LVSERIF.PFB"));
}

TEST_F(FromTheNetwork, StatusWindowScreenshotPartWay) {
    lvtest::TempDir shot_dir;  // of its own: other runs of the suite may be at work
    const std::string path = (shot_dir.path() / "status_part_way.png").string();
    std::filesystem::remove(path);
    int polls = 0, blue = -1, inside = 0;
    poll_hook = [&](const win16::Snapshot& s, win16::UserInput&) {
        for (const auto& w : s.windows) {
            const win16::ControlView* action = w.control(IDC_STATUS_ACTION);
            if (!w.control(IDC_STATUS_BAR) || !action || action->text != "Copying RUZIZEDU.EXE" || ++polls != 120) continue;
            // The bar as it is painted now: its blue part's length.
            HWND bar = GetDlgItem(w.hwnd, IDC_STATUS_BAR);
            RECT rc;
            GetClientRect(bar, &rc);
            HDC hdc = GetDC(bar);
            blue = 0;
            inside = rc.right - 2;
            for (INT16 x = 1; x < rc.right - 1; ++x) blue += GetPixel(hdc, x, 1) == RGB(0, 0, 255);
            ReleaseDC(bar, hdc);
            EXPECT_TRUE(session_->write_screenshot(path, w.hwnd));
        }
    };
    EXPECT_EQ(install({}), TRUE);
    EXPECT_GT(blue, 0);
    EXPECT_LT(blue, inside / 2);
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::cout << "The status window part way: " << path << std::endl;
    RecordProperty("screenshot", path);
}

}  // namespace
