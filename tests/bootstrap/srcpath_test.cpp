// The source path dialog: proposals, disk markers, the network acceptance
// and the change of drive and directory.
#include <windows.h>

#include <win16/dosrt.h>

#include <cstring>
#include <fstream>
#include <string>

#include "srcpath.h"
#include "support/dialog_builder.h"
#include "support/library_builder.h"
#include "support/setup_shell.h"
#include "support/task_test.h"

namespace {

using lvtest::DialogBuilder;
using win16::Snapshot;
using win16::UserInput;

TEST(SourcePathText, ProposalsFollowTheDiskNumber) {
    struct Case {
        const char* path;
        INT16 disk;
        const char* expected;
    } cases[] = {
        {"N:\\SETUP\\DISK1", 3, "N:\\SETUP\\DISK3"},
        {"N:\\SETUP\\disk12", 3, "N:\\SETUP\\disk3"},
        {"N:\\SETUP\\qfm", 2, "N:\\SETUP\\DISK2"},
        {"N:\\SETUP\\QFMX", 2, "N:\\SETUP\\DISK2"},
        {"N:\\SETUP\\QFMFONTS", 2, "N:\\SETUP\\QFMFONTS"},
        {"N:\\SETUP\\DISK", 2, "N:\\SETUP\\DISK"},
        {"N:\\SETUP\\FILES", 2, "N:\\SETUP\\FILES"},
        {"A:", 2, "A:"},
        {"A:", 0, "A:\\"},
        {"N:\\SETUP\\DISK1", 0, "N:\\"},
    };
    for (const auto& c : cases) {
        char buf[KV_PATH_SIZE];
        std::strcpy(buf, c.path);
        fixupdisknumberifpresent(buf, c.disk);
        EXPECT_STREQ(buf, c.expected) << c.path << " disk " << c.disk;
    }
    char q[KV_PATH_SIZE] = "N:\\SETUP\\DISK1";
    formQFMpath(q);
    EXPECT_STREQ(q, "N:\\SETUP\\qfm");
    char a[KV_PATH_SIZE] = "A:";
    formQFMpath(a);
    EXPECT_STREQ(a, "A:");
    char blanks[KV_PATH_SIZE] = "  \tA:\\ ";
    stripLeadingBlanks(blanks, KV_PATH_SIZE);
    EXPECT_STREQ(blanks, "\tA:\\ ");
}

const lvtest::fs::path& scratch() {
    static lvtest::TempDir dir;
    return dir.path();
}

std::string floppy(int n) {
    auto p = scratch() / ("floppy" + std::to_string(n));
    lvtest::fs::create_directories(p);
    std::ofstream(p / ("DISK" + std::to_string(n))) << "DISK" << n << ",KL1.0\r\nLumivex disk " << n << "\r\n";
    return p.string();
}

std::string network_share() {
    auto root = scratch() / "share";
    for (int n = 1; n <= 3; ++n) {
        auto d = root / "SETUP" / ("DISK" + std::to_string(n));
        lvtest::fs::create_directories(d);
        std::ofstream(d / ("DISK" + std::to_string(n))) << "DISK" << n << (n == 2 ? ",XX9.9" : ",KL1.0") << "\r\n";
    }
    lvtest::fs::create_directories(root / "SETUP" / "qfm");
    std::ofstream(root / "SETUP" / "qfm" / "ProgDisk") << "x";
    return root.string();
}

machine::NewMachineOptions machine_options() {
    machine::NewMachineOptions o;
    o.floppies = {floppy(1), floppy(2)};
    o.network_dir = network_share();
    return o;
}

std::vector<uint8_t> source_path_template() {
    DialogBuilder b("Lumivex Setup", 200, 70);
    b.font("MS Sans Serif", 8)
        .text(100, "prompt", 8, 8, 180)
        .control(0x81, 102, "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_LOWERCASE, 8, 30, 180, 12)
        .button(IDOK, "OK", 40, 50, true)
        .button(IDCANCEL, "Cancel", 110, 50);
    return b.bytes();
}

thread_local KVINSTALL t_record;

class SourcePath : public lvtest::TaskTest {
protected:
    SourcePath() : TaskTest(machine_options()) {
        lvtest::LibraryBuilder lib("DAZEVUV");
        lib.strings({{81, "Lumivex Setup"},
                     {96, "Please insert %s into the drive."},
                     {100, "Where is the %s?"},
                     {387, "Lumivex Disk 1"},
                     {388, "Lumivex Disk 2"},
                     {389, "Lumivex Disk 3"},
                     {393, "Font Manager disk"},
                     {301, "This is not the disk that was asked for."},
                     {302, "Lumivex Setup Error"},
                     {69, "That drive is not available."},
                     {70, "That directory is not available."}})
            .dialog(2, source_path_template());
        machine_.write("C:\\TEMP\\DAZEVUV.DLL", lib.bytes());
    }

    // Runs `body` in a program with the library loaded and a main window
    // holding the session record.
    void in_setup(std::function<void(HWND)> body) {
        run_program([body] {
            lstrcpy(g_cProduct, "KL1.0");
            HWND main = lvtest::open_setup_window(t_record);
            body(main);
            g_ped = nullptr;
            DestroyWindow(main);
        });
    }

    // The driver's answer to each source path dialog, in turn.
    void answer_with(std::vector<std::function<bool(const win16::WindowView&, UserInput&)>> answers) {
        auto list = std::make_shared<decltype(answers)>(std::move(answers));
        auto next = std::make_shared<size_t>(0);
        driver_.idle = [list, next](const Snapshot& s, UserInput& in) {
            const win16::WindowView* w = s.input_window();
            if (!w || *next >= list->size()) return false;
            return (*list)[(*next)++](*w, in);
        };
    }

    std::vector<std::string> prompts() const {
        std::vector<std::string> out;
        for (const auto* e : log_.of(win16::EventKind::dialog_shown))
            if (e->window->control(102)) out.push_back(e->window->control(100)->text + " | " + e->window->control(102)->text);
        return out;
    }
};

TEST_F(SourcePath, AFloppyStartAsksForEachDisk) {
    answer_with({
        // Disk 2 asked for while disk 1 is in: OK finds no marker.
        [](const auto& w, UserInput& in) { return in.click(w.control(IDOK)->hwnd); },
        [](const auto& box, UserInput& in) {
            EXPECT_TRUE(box.is_message_box);
            EXPECT_EQ(box.message_text, "This is not the disk that was asked for.");
            return in.press_key(VK_RETURN);
        },
        [](const auto& w, UserInput& in) {
            in.insert_disk('A', 1);
            return in.click(w.control(IDOK)->hwnd);
        },
    });
    std::vector<INT16> results;
    std::string source;
    INT16 current_drive = 0;
    ASSERT_TRUE(machine_.machine().insert_disk('A', 0));
    in_setup([&](HWND main) {
        lstrcpy(g_cOriginalPath, "A:\\");
        results.push_back(getInstallPath(main, &t_record, PROD_VIEWER, 2));
        source = t_record.szSrcPath;
        current_drive = _getdrive();
    });
    EXPECT_EQ(results, (std::vector<INT16>{PATH_ACCEPTED}));
    EXPECT_EQ(source, "a:\\");
    EXPECT_EQ(current_drive, 1);
    ASSERT_FALSE(prompts().empty());
    EXPECT_EQ(prompts()[0], "Please insert Lumivex Disk 2 into the drive. | a:");
}

TEST_F(SourcePath, ANetworkCopyIsAcceptedWithoutAskingWhenItsMarkerFits) {
    answer_with({
        // Disk 2's marker names another product: the dialog shows; cancel it.
        [](const auto& w, UserInput& in) {
            EXPECT_EQ(w.control(102)->text, "n:\\setup\\disk2");
            return in.click(w.control(IDCANCEL)->hwnd);
        },
    });
    std::vector<INT16> results;
    std::vector<std::string> sources;
    in_setup([&](HWND main) {
        lstrcpy(g_cOriginalPath, "N:\\SETUP\\DISK1\\");
        g_bOnNetwork = TRUE;
        results.push_back(getInstallPath(main, &t_record, PROD_VIEWER, 3));
        sources.push_back(t_record.szSrcPath);
        char cwd[80];
        sources.push_back(_getcwd(cwd, sizeof cwd));
        results.push_back(getInstallPath(main, &t_record, PROD_VIEWER, 2));
        // After the font manager's directory, the next disk is proposed beside it.
        results.push_back(getInstallPath(main, &t_record, PROD_QFM, 0));
        sources.push_back(t_record.szSrcPath);
        results.push_back(getInstallPath(main, &t_record, PROD_VIEWER, 1));
        sources.push_back(t_record.szSrcPath);
        g_bOnNetwork = FALSE;
    });
    EXPECT_EQ(results, (std::vector<INT16>{PATH_ACCEPTED, PATH_CANCELLED, PATH_ACCEPTED, PATH_ACCEPTED}));
    EXPECT_EQ(sources, (std::vector<std::string>{"n:\\setup\\disk3\\", "N:\\SETUP\\DISK3", "n:\\setup\\qfm\\",
                                                 "n:\\setup\\disk1\\"}));
    EXPECT_EQ(log_.of(win16::EventKind::dialog_shown).size(), 1u);  // only disk 2 asked
}

TEST_F(SourcePath, EmptyBlankAndUnusableAnswers) {
    answer_with({
        // Blanks only: a beep and the proposal again.
        [](const auto& w, UserInput& in) { return in.type_text(w.control(102)->hwnd, "   "); },
        [](const auto& w, UserInput& in) { return in.click(w.control(IDOK)->hwnd); },
        [](const auto& w, UserInput& in) {
            EXPECT_EQ(w.control(102)->text, "n:\\setup\\qfm");
            return in.type_text(w.control(102)->hwnd, "Q:\\NOWHERE");
        },
        [](const auto& w, UserInput& in) { return in.click(w.control(IDOK)->hwnd); },
        [](const auto& box, UserInput& in) {
            EXPECT_EQ(box.message_text, "That drive is not available.");
            return in.press_key(VK_RETURN);
        },
        [](const auto& w, UserInput& in) { return in.type_text(w.control(102)->hwnd, "N:\\NO\\SUCH"); },
        [](const auto& w, UserInput& in) { return in.click(w.control(IDOK)->hwnd); },
        [](const auto& box, UserInput& in) {
            EXPECT_EQ(box.message_text, "That directory is not available.");
            return in.press_key(VK_RETURN);
        },
    });
    std::vector<INT16> results;
    INT16 drive_after = 0;
    in_setup([&](HWND main) {
        lstrcpy(g_cOriginalPath, "N:\\SETUP\\DISK1\\");
        results.push_back(getInstallPath(main, &t_record, PROD_QFM, 0));
        results.push_back(getInstallPath(main, &t_record, PROD_QFM, 0));
        drive_after = _getdrive();
    });
    EXPECT_EQ(results, (std::vector<INT16>{PATH_NO_DRIVE, PATH_NO_DIRECTORY}));
    EXPECT_EQ(drive_after, 3);  // the former drive is current again
    EXPECT_EQ(log_.of(win16::EventKind::beep).size(), 1u);
}

TEST_F(SourcePath, DiskZeroShowsDiskOnesLabelAndTheRootOfTheDrive) {
    answer_with({[](const auto& w, UserInput& in) { return in.click(w.control(IDCANCEL)->hwnd); }});
    in_setup([&](HWND main) {
        lstrcpy(g_cOriginalPath, "N:\\SETUP\\DISK1\\");
        EXPECT_EQ(getInstallPath(main, &t_record, PROD_VIEWER, 0), PATH_CANCELLED);
        EXPECT_EQ(getInstallPath(main, &t_record, 7, 1), PATH_CANCELLED);  // no such source: as cancelled
    });
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_EQ(prompts()[0], "Please insert Lumivex Disk 1 into the drive. | n:\\");
}

TEST_F(SourcePath, ADiskNumberWhoseMarkerNameWouldNotFitIsRefused) {
    // Disk 1000's marker, "DISK1000", would not fit its eight bytes: OK
    // only beeps, and a network copy is never taken for it.
    answer_with({
        [](const auto& w, UserInput& in) { return in.click(w.control(IDOK)->hwnd); },
        [](const auto& w, UserInput& in) { return in.click(w.control(IDCANCEL)->hwnd); },
    });
    INT16 result = 0;
    in_setup([&](HWND main) {
        lstrcpy(g_cOriginalPath, "N:\\SETUP\\DISK1\\");
        g_bOnNetwork = TRUE;
        result = getInstallPath(main, &t_record, PROD_VIEWER, 1000);
        g_bOnNetwork = FALSE;
    });
    EXPECT_EQ(result, PATH_CANCELLED);
    EXPECT_EQ(log_.of(win16::EventKind::beep).size(), 1u);
    EXPECT_TRUE(log_.of(win16::EventKind::message_box_shown).empty());
}

}  // namespace
