// One file put in place: source names, the replace question, attributes and
// time stamps, directories, and every way a transfer fails.
#include <windows.h>

#include <win16/dosrt.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "engine/installscript.h"
#include "engine/transfer.h"
#include "profile/inifile.h"
#include "progress/status.h"
#include "setup_fixture.h"
#include "win16/faults.h"

namespace {

using enginetest::imploded;
using enginetest::sample_bytes;
using enginetest::t_record;
namespace fs = enginetest::fs;
using namespace std::chrono_literals;

using enginetest::fresh_host_dir;

// Three times the capacity of drive E:, and long enough for a copy to be interrupted part of the
// way through.
const size_t kBig = 300 * 1024;

// A floppy with disk 1's marker, and a small fixed drive E: that fills up.
class Transfer : public enginetest::SetupTest {
protected:
    // Both helpers are static because they run before the base class, and so this object, has been
    // constructed.
    Transfer() : SetupTest(options(), adjust) {}

    static machine::NewMachineOptions options() {
        fs::path floppy = fresh_host_dir("floppy");
        enginetest::write_host(floppy / "DISK1", "DISK1,KL1.0\r\nLumivex Disk 1\r\n");
        enginetest::write_host(floppy / "BIG.DAT", sample_bytes(kBig, 7));
        machine::NewMachineOptions o;
        o.floppies = {floppy.string()};
        return o;
    }
    static void adjust(win16::MachineSpec& spec) {
        win16::DriveSpec e;
        e.letter = 'E';
        e.kind = win16::DriveKind::fixed;
        e.host_dir = fresh_host_dir("small").string();
        // Room for only a third of BIG.DAT, so writing it here has to fail after some blocks have
        // been stored.
        e.capacity = 100 * 1024;
        spec.drives.push_back(e);
    }

    // Ages a file on the host: its time goes back by `ago`.
    void age(const std::string& dos_path, std::chrono::hours ago) {
        // Writing a file sets its time to now, so a test has to age a file after writing it, not
        // before.
        fs::last_write_time(machine_.host_path(dos_path), fs::file_time_type::clock::now() - ago);
    }
    static UINT attributes(const char* path) {
        // Starts from a value no test expects. A failed query that leaves it alone cannot pass for
        // _A_NORMAL, which is 0.
        UINT a = 0xFFFF;
        _dos_getfileattr(path, &a);
        return a;
    }
    // Returns the date first and the time second, the same order in which the tests pair s_udate
    // with s_utime.
    static std::pair<UINT, UINT> stamp(const char* path) {
        OFSTRUCT of;
        UINT date = 0, time = 0;
        HFILE h = OpenFile(path, &of, OF_READ);
        _dos_getftime(h, &date, &time);
        _lclose(h);
        return {date, time};
    }
};

// Ten years of 365 days. The replace test also halves and doubles it, giving files five and twenty
// years old around a source aged ten.
const std::chrono::hours kTenYears{24 * 365 * 10};

// The method letter decides which source name is opened. 'N' looks for the name as it is, while
// 'a' and 'X' look for it with "_" as its last character. The two missing files make this visible,
// since their messages name GONE.TXT and GONE.TX_. The messages also show that a name given in
// lower case is turned into upper case.
TEST_F(Transfer, SourceNamesFollowTheMethodAndAreUpperCase) {
    dist_file("README.TXT", "compressed read-me", true);
    dist_file("PLAIN.TXT", "stored text");
    std::vector<BOOL> results;
    in_setup([&] {
        results.push_back(install_one_file(&t_record, 1, "readme.txt", 18, whatMethod('a'), "."));
        results.push_back(install_one_file(&t_record, 1, "Plain.Txt", 11, whatMethod('N'), "."));
        results.push_back(install_one_file(&t_record, 1, "gone.txt", 5, whatMethod('N'), "."));
        results.push_back(install_one_file(&t_record, 1, "gone.txt", 5, whatMethod('X'), "."));
        results.push_back(install_one_file(&t_record, 1, "", 5, 0, "."));
    });
    EXPECT_EQ(results, (std::vector<BOOL>{TRUE, TRUE, FALSE, FALSE, FALSE}));
    EXPECT_EQ(machine_.read("C:\\LUMIVEX\\README.TXT"), "compressed read-me");
    EXPECT_EQ(machine_.read("C:\\LUMIVEX\\PLAIN.TXT"), "stored text");
    // The empty name fails without a word.
    EXPECT_EQ(boxes, (std::vector<std::string>{"The file C:\\DIST\\GONE.TXT is missing from the distribution disk.",
                                               "The file C:\\DIST\\GONE.TX_ is missing from the distribution disk."}));
}

TEST_F(Transfer, AttributesAndTimeStampsAreTheSources) {
    dist_file("LOCKED.TXT", "from a read-only source");
    dist_file("NEW.TXT", "new text", true);
    machine_.write("C:\\LUMIVEX\\NEW.TXT", "old text in a read-only file");
    // Without this, source and target could carry the same time merely because both were written
    // during the test. A ten year old stamp on the target can only have come from the source.
    age("C:\\DIST\\LOCKED.TXT", kTenYears);
    std::vector<UINT> attrs;
    std::vector<std::pair<UINT, UINT>> stamps;
    std::vector<BOOL> results;
    in_setup([&] {
        // The attributes are set from inside the program through DOS calls, after the files have
        // been written from outside. LOCKED.TXT tests a read-only source, NEW.TXT a read-only file
        // standing in the way of the target.
        _dos_setfileattr("C:\\DIST\\LOCKED.TXT", _A_RDONLY);
        _dos_setfileattr("C:\\LUMIVEX\\NEW.TXT", _A_RDONLY);
        results.push_back(install_one_file(&t_record, 1, "LOCKED.TXT", 23, 0, "."));
        results.push_back(install_one_file(&t_record, 1, "NEW.TXT", 8, 1, "."));
        for (const char* p : {"C:\\LUMIVEX\\LOCKED.TXT", "C:\\LUMIVEX\\NEW.TXT"}) attrs.push_back(attributes(p));
        for (const char* p : {"C:\\DIST\\LOCKED.TXT", "C:\\LUMIVEX\\LOCKED.TXT"}) stamps.push_back(stamp(p));
        // Read after both installs, so it holds the stamp of NEW.TXT. LOCKED.TXT is ten years
        // older, so a stamp left over from the first file would not match.
        stamps.push_back({s_udate, s_utime});
        stamps.push_back(stamp("C:\\DIST\\NEW.TX_"));
        stamps.push_back(stamp("C:\\LUMIVEX\\NEW.TXT"));
    });
    EXPECT_EQ(results, (std::vector<BOOL>{TRUE, TRUE}));
    EXPECT_EQ(attrs, (std::vector<UINT>{_A_RDONLY, _A_NORMAL}));  // the read-only target was replaced
    EXPECT_EQ(machine_.read("C:\\LUMIVEX\\NEW.TXT"), "new text");
    EXPECT_EQ(stamps[0], stamps[1]);
    EXPECT_EQ(stamps[3], stamps[4]);
    EXPECT_EQ(stamps[2], stamps[3]);  // the last one made is remembered
    EXPECT_TRUE(boxes.empty());
}

// A question needs three things together: a shared directory, an existing file that is not empty,
// and a time later than the source's. Each case without a question lacks one of them, and there
// the file is replaced at once. IDCANCEL is the answer in those cases, so a question asked by
// mistake would also show up as a file that was kept. The directory keyword is accepted in lower
// case too, as the second case shows.
TEST_F(Transfer, OnlyANewerFileInASharedDirectoryIsAskedAbout) {
    const struct {
        const char* dir;
        const char* target;
        const char* existing;  // null: none
        bool newer;
        int answer;
        bool asked;
        bool replaced;
    } cases[] = {
        {"WINDOWSSYSDIR", "C:\\WINDOWS\\SYSTEM\\A.DLL", "newer", true, IDCANCEL, true, false},
        {"windowsdir", "C:\\WINDOWS\\A.DLL", "newer", true, IDOK, true, true},
        {"PFB_DIR", "C:\\QFMFONT\\A.DLL", "newer", true, IDCANCEL, true, false},
        {"PFM_DIR", "C:\\QFMFONT\\PFM\\A.DLL", "newer", true, IDCANCEL, true, false},
        {"WINDOWSSYSDIR", "C:\\WINDOWS\\SYSTEM\\A.DLL", "", true, IDCANCEL, false, true},  // empty
        {".", "C:\\LUMIVEX\\A.DLL", "newer", true, IDCANCEL, false, true},
        {"TEMP_DIR", "C:\\TEMP\\A.DLL", "newer", true, IDCANCEL, false, true},
        {"WINDOWSSYSDIR", "C:\\WINDOWS\\SYSTEM\\A.DLL", "older", false, IDCANCEL, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " " + c.existing + (c.newer ? " newer" : " older"));
        dist_file("A.DLL", "the distribution's A.DLL", true);
        age("C:\\DIST\\A.DL_", kTenYears);
        machine_.write(c.target, c.existing);
        // The source is ten years old, so a target five years old counts as newer and one twenty
        // years old as older.
        age(c.target, c.newer ? kTenYears / 2 : kTenYears * 2);
        // The list belongs to the fixture and would otherwise still hold the questions of earlier
        // cases, which would spoil the count below.
        conflicts.clear();
        conflict_answer = c.answer;
        BOOL result = FALSE;
        LONG done = 0;
        in_setup([&] {
            g_ltotalbytes = 1000;
            g_ldone = 100;
            result = install_one_file(&t_record, 1, "A.DLL", 24, 1, c.dir);
            done = g_ldone;
        });
        EXPECT_TRUE(result);
        EXPECT_EQ(conflicts.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_NE(conflicts[0].find(c.target), std::string::npos) << conflicts[0];
        }
        EXPECT_EQ(machine_.read(c.target), c.replaced ? "the distribution's A.DLL" : c.existing);
        // The counter starts at 100 and the entry is declared as 24 bytes, so it ends at 124. A
        // file the user keeps must advance it as well, or the bar would stop short of its total.
        EXPECT_EQ(done, 124);  // kept or written, the entry counts as done
        machine_.write(c.target, "");
    }
}

// The first install has to create four levels, because its home directory does not exist yet. The
// second fails because BLOCK is a file and cannot hold a subdirectory. The third is refused for a
// path that climbs out of the home directory with "..".
TEST_F(Transfer, DirectoriesBelowTheTargetAreCreatedWithTheirParents) {
    dist_file("SERIF.PFB", "font");
    machine_.write("C:\\LUMIVEX\\BLOCK", "a file, not a directory");
    std::vector<BOOL> results;
    in_setup([&] {
        lstrcpy(g_cHome, "C:\\NEW\\LUMIVEX");
        results.push_back(install_one_file(&t_record, 1, "SERIF.PFB", 4, 0, ".\\FONTS\\TYPE1"));
        lstrcpy(g_cHome, "C:\\LUMIVEX");
        results.push_back(install_one_file(&t_record, 1, "SERIF.PFB", 4, 0, ".\\BLOCK\\SUB"));
        results.push_back(install_one_file(&t_record, 1, "SERIF.PFB", 4, 0, ".\\..\\WINDOWS"));
    });
    EXPECT_EQ(results, (std::vector<BOOL>{TRUE, FALSE, FALSE}));
    EXPECT_EQ(machine_.read("C:\\NEW\\LUMIVEX\\FONTS\\TYPE1\\SERIF.PFB"), "font");
    std::vector<std::string> made;
    // The fixture creates directories of its own, such as C:\LUMIVEX, so only those under C:\NEW
    // are compared. The log keeps their order, which shows each parent being made before its
    // child.
    for (const auto* e : log_.of(win16::EventKind::directory_created))
        if (e->text.starts_with("C:\\NEW")) made.push_back(e->text);
    EXPECT_EQ(made, (std::vector<std::string>{"C:\\NEW", "C:\\NEW\\LUMIVEX", "C:\\NEW\\LUMIVEX\\FONTS",
                                              "C:\\NEW\\LUMIVEX\\FONTS\\TYPE1"}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("create the directory C:\\LUMIVEX\\BLOCK\\SUB."), std::string::npos) << boxes[0];
    // The message shows this path as it was passed in, not joined to the home directory as in the
    // message before it.
    EXPECT_NE(boxes[1].find("create the directory .\\..\\WINDOWS."), std::string::npos) << boxes[1];
}

// A target is written beside its name: a disk that fills up half way leaves
// the file that was there as it was (content, attributes, time), or none
// when there was none, and nothing of the transfer's own.
TEST_F(Transfer, ADiskFullHalfWayLeavesTheOldTargetAsItWas) {
    const std::string data = sample_bytes(kBig, 3);
    const std::string old = "the file installed before, " + std::string(20000, 'o');
    for (bool compressed : {true, false})
        for (bool had_one : {true, false}) {
            SCOPED_TRACE(std::string(compressed ? "compressed" : "stored") + (had_one ? ", over an old one" : ""));
            boxes.clear();
            dist_file("BIG.DAT", data, compressed);
            if (had_one) machine_.write("E:\\LUMIVEX\\BIG.DAT", old);
            if (had_one) age("E:\\LUMIVEX\\BIG.DAT", kTenYears);
            BOOL result = TRUE;
            LONG done = 0;
            UINT attrs = 0;
            std::pair<UINT, UINT> stamp_before, stamp_after;
            std::string left;
            in_setup([&] {
                const char* source = compressed ? "C:\\DIST\\BIG.DA_" : "C:\\DIST\\BIG.DAT";
                _dos_setfileattr(source, _A_RDONLY | _A_ARCH);
                if (had_one) {
                    _dos_setfileattr("E:\\LUMIVEX\\BIG.DAT", _A_RDONLY);
                    stamp_before = stamp("E:\\LUMIVEX\\BIG.DAT");
                }
                lstrcpy(g_cHome, "E:\\LUMIVEX");
                g_ltotalbytes = LONG(kBig);
                g_ldone = 0;
                result = install_one_file(&t_record, 1, "BIG.DAT", LONG(kBig), compressed ? 1 : 0, ".\\");
                done = g_ldone;
                if (had_one) {
                    left = machine_.read("E:\\LUMIVEX\\BIG.DAT");
                    attrs = attributes("E:\\LUMIVEX\\BIG.DAT");
                    stamp_after = stamp("E:\\LUMIVEX\\BIG.DAT");
                    _dos_setfileattr("E:\\LUMIVEX\\BIG.DAT", 0);
                    _unlink("E:\\LUMIVEX\\BIG.DAT");
                }
                _dos_setfileattr(source, 0);
            });
            EXPECT_FALSE(result);
            EXPECT_EQ(boxes, (std::vector<std::string>{
                                 "Write error 0: the file E:\\LUMIVEX\\BIG.DAT could not be written. The disk may be full.",
                                 "Setup could not write BIG.DAT completely. The target disk may be full."}));
            if (had_one) {
                EXPECT_TRUE(left == old) << left.size() << " bytes";
                EXPECT_EQ(attrs, UINT(_A_RDONLY));
                EXPECT_EQ(stamp_after, stamp_before);
            } else {
                EXPECT_FALSE(machine_.exists("E:\\LUMIVEX\\BIG.DAT"));
            }
            EXPECT_TRUE(lvtest::fs::is_empty(machine_.host_path("E:\\LUMIVEX"))) << "something of the transfer is left";
            // The expansion's bar goes to the end of the file (the
            // decompressor itself stops at the failed write); a plain copy
            // stops at the block that did not fit.
            if (compressed) {
                EXPECT_EQ(done, LONG(kBig));
            } else {
                EXPECT_LT(done, LONG(kBig) / 2);
            }
        }
}

// Sets the error flag by hand instead of filling a disk. The install must fail before it opens the
// target, so the old content survives. Only the closing message appears, without the "Write error"
// box that a real failed write shows first.
TEST_F(Transfer, AfterAFailedWriteNoTargetIsTouched) {
    dist_file("ONE.DAT", "one");
    machine_.write("C:\\LUMIVEX\\ONE.DAT", "the file that was there");
    BOOL result = TRUE;
    in_setup([&] {
        s_bWriteError = TRUE;
        result = install_one_file(&t_record, 1, "ONE.DAT", 3, 0, ".");
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(machine_.read("C:\\LUMIVEX\\ONE.DAT"), "the file that was there");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Setup could not write ONE.DAT completely. The target disk may be full."}));
}

// Cancelled in the middle of a file that was installed before: the old file
// stays whole, and nothing is left of the new one.
TEST_F(Transfer, CancelDuringACopyKeepsTheOldFile) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        boxes.clear();
        dist_file("BIG.DAT", sample_bytes(kBig, 5), compressed);
        dist_file("NEXT.DAT", "next");
        machine_.write("C:\\LUMIVEX\\BIG.DAT", "the BIG.DAT installed before");
        int polls = 0;
        driver_.poll = [&](const win16::Snapshot& s, win16::UserInput& in) {
            for (const auto& w : s.windows)
                if (w.control(103) && w.control(102)->text == "Copying BIG.DAT" && ++polls == 5)
                    in.click(w.control(IDCANCEL)->hwnd);
        };
        std::vector<BOOL> results;
        in_setup([&] {
            setAction("Copying BIG.DAT");
            results.push_back(install_one_file(&t_record, 1, "BIG.DAT", LONG(kBig), compressed ? 1 : 0, "."));
            results.push_back(install_one_file(&t_record, 1, "NEXT.DAT", 4, 0, "."));
        });
        driver_.poll = nullptr;
        EXPECT_EQ(results, (std::vector<BOOL>{FALSE, FALSE}));
        EXPECT_EQ(boxes, (std::vector<std::string>{"The installation was cancelled while BIG.DAT was being installed.",
                                                   "The installation was cancelled while NEXT.DAT was being installed."}));
        EXPECT_EQ(machine_.read("C:\\LUMIVEX\\BIG.DAT"), "the BIG.DAT installed before");
        EXPECT_FALSE(machine_.exists("C:\\LUMIVEX\\NEXT.DAT"));
        EXPECT_FALSE(machine_.exists("C:\\LUMIVEX\\" SPARE_NEW_NAME));
    }
}

// One stream is wrong from its first bytes, the other begins well and ends half way. Each must
// give a single message about damaged data, with no message about writing or a full disk after it.
TEST_F(Transfer, DamagedCompressedData) {
    std::string stream = imploded(sample_bytes(20000, 9));
    machine_.write("C:\\DIST\\BAD.DA_", "\x07\x09 not an imploded stream");
    machine_.write("C:\\DIST\\CUT.DA_", stream.substr(0, stream.size() / 2));
    std::vector<BOOL> results;
    in_setup([&] {
        results.push_back(install_one_file(&t_record, 1, "BAD.DAT", 20, 1, "."));
        // Cut short: damaged data too, not a full disk.
        results.push_back(install_one_file(&t_record, 1, "CUT.DAT", 20000, 1, "."));
    });
    EXPECT_EQ(results, (std::vector<BOOL>{FALSE, FALSE}));
    const std::string damaged =
        "A file on the distribution disk is damaged and cannot be expanded. Please use another copy of the disks.";
    EXPECT_EQ(boxes, (std::vector<std::string>{damaged, damaged}));
}

// The floppy taken out, or a read that fails, in the middle of a file that
// was installed before: a read failure, told; the old file stays whole.
TEST_F(Transfer, AReadThatFailsMidFileIsToldAndKeepsTheOldFile) {
    for (bool eject : {true, false}) {
        SCOPED_TRACE(eject ? "the disk taken out" : "a read error");
        boxes.clear();
        disk_prompts.clear();
        machine_.write("C:\\LUMIVEX\\BIG.DAT", "the BIG.DAT installed before");
        int polls = 0;
        driver_.poll = [&](const win16::Snapshot& s, win16::UserInput& in) {
            if (!eject) return;
            for (const auto& w : s.windows)
                if (w.control(103) && w.control(102)->text == "Copying BIG.DAT" && ++polls == 10) in.insert_disk('A', -1);
        };
        if (!eject) {
            win16::FaultPlan plan;
            plan.read_drive = 'A';
            plan.read_error_at = 20;  // a block in the middle of the file
            machine_.machine().set_fault_plan(std::move(plan));
        }
        BOOL result = TRUE;
        in_setup([&] {
            lstrcpy(g_cOriginalPath, "A:\\");
            s_nDisk = -1;
            setAction("Copying BIG.DAT");
            result = install_one_file(&t_record, 1, "BIG.DAT", LONG(kBig), 0, ".");
        });
        machine_.machine().set_fault_plan({});
        driver_.poll = nullptr;
        EXPECT_FALSE(result);
        EXPECT_EQ(disk_prompts, (std::vector<int>{1}));
        EXPECT_EQ(boxes, (std::vector<std::string>{"The file A:\\BIG.DAT cannot be read. The disk may be damaged."}));
        EXPECT_EQ(machine_.read("C:\\LUMIVEX\\BIG.DAT"), "the BIG.DAT installed before");
        EXPECT_FALSE(machine_.exists("C:\\LUMIVEX\\" SPARE_NEW_NAME));
    }
}

// A file replaced is, after every change the transfer makes to the disk,
// the old file or the whole new one. In the one moment between the old
// file's stepping aside and the new one's taking its name, the note in the
// Windows directory names both, for the next start to finish it.
TEST_F(Transfer, AReplacementIsTheOldFileOrTheNewOneAtEveryStep) {
    const std::string data = sample_bytes(kBig, 11);
    const std::string old = "the BIG.DAT installed before";
    dist_file("BIG.DAT", data, true);
    machine_.write("C:\\LUMIVEX\\BIG.DAT", old);
    std::vector<std::string> torn;
    int aside = 0, steps = 0;
    win16::FaultPlan plan;
    plan.after_change = [&](uint64_t) {
        ++steps;
        if (!machine_.exists("C:\\LUMIVEX\\BIG.DAT")) {
            ++aside;
            std::string note = machine_.exists("C:\\WINDOWS\\~ILREPL.INI") ? machine_.read("C:\\WINDOWS\\~ILREPL.INI") : "";
            if (note.find("File=C:\\LUMIVEX\\BIG.DAT\r\nNew=C:\\LUMIVEX\\" SPARE_NEW_NAME
                          "\r\nOld=C:\\LUMIVEX\\" SPARE_OLD_NAME "\r\nEnd=1") == std::string::npos ||
                machine_.read("C:\\LUMIVEX\\" SPARE_NEW_NAME) != data || machine_.read("C:\\LUMIVEX\\" SPARE_OLD_NAME) != old)
                torn.push_back("aside without a note of it: " + note);
            return;
        }
        std::string now = machine_.read("C:\\LUMIVEX\\BIG.DAT");
        if (now != old && now != data) torn.push_back(std::to_string(now.size()) + " bytes");
    };
    machine_.machine().set_fault_plan(std::move(plan));
    BOOL result = FALSE;
    in_setup([&] { result = install_one_file(&t_record, 1, "BIG.DAT", LONG(kBig), 1, "."); });
    machine_.machine().set_fault_plan({});
    EXPECT_TRUE(result);
    EXPECT_EQ(torn, std::vector<std::string>{});
    EXPECT_EQ(aside, 1);
    EXPECT_GT(steps, 10);
    EXPECT_TRUE(machine_.read("C:\\LUMIVEX\\BIG.DAT") == data);
    for (const char* gone : {"C:\\LUMIVEX\\" SPARE_NEW_NAME, "C:\\LUMIVEX\\" SPARE_OLD_NAME, "C:\\WINDOWS\\~ILREPL.INI"})
        EXPECT_FALSE(machine_.exists(gone)) << gone;
}

// What a machine switched off in the middle of replacements leaves: the
// note's file put back at the next start, a spare of a new file written
// over by the next transfer into its directory even when read-only, and an
// old file left aside without a note removed by the next replacement there.
TEST_F(Transfer, WhatASwitchedOffMachineLeftIsPutRightAndNothingPilesUp) {
    dist_file("ONE.DAT", "new one");
    dist_file("TWO.DAT", "new two");
    machine_.write("C:\\LUMIVEX\\TWO.DAT", "old two");
    machine_.write("C:\\LUMIVEX\\" SPARE_NEW_NAME, "a new file cut short by the crash");
    machine_.write("C:\\LUMIVEX\\" SPARE_OLD_NAME, "an old file whose note went");
    machine_.write("C:\\WINDOWS\\SYSTEM\\LVVIEW.386", "old driver");
    machine_.write("C:\\WINDOWS\\SYSTEM\\" SPARE_NEW_NAME, "new driver, whole");
    std::vector<BOOL> results;
    std::string recovered;
    in_setup([&] {
        _dos_setfileattr("C:\\LUMIVEX\\" SPARE_NEW_NAME, _A_RDONLY);
        _dos_setfileattr("C:\\LUMIVEX\\" SPARE_OLD_NAME, _A_RDONLY);
        // Cut short between its renames, with the old file read-only.
        _dos_setfileattr("C:\\WINDOWS\\SYSTEM\\LVVIEW.386", _A_RDONLY);
        _rename("C:\\WINDOWS\\SYSTEM\\LVVIEW.386", "C:\\WINDOWS\\SYSTEM\\" SPARE_OLD_NAME);
        ILNoteReplacement("C:\\WINDOWS\\SYSTEM\\LVVIEW.386", "C:\\WINDOWS\\SYSTEM\\" SPARE_NEW_NAME,
                          "C:\\WINDOWS\\SYSTEM\\" SPARE_OLD_NAME);
        ILRecoverWriteBack();
        recovered = machine_.read("C:\\WINDOWS\\SYSTEM\\LVVIEW.386");
        results.push_back(install_one_file(&t_record, 1, "ONE.DAT", 7, 0, "."));
        results.push_back(install_one_file(&t_record, 1, "TWO.DAT", 7, 0, "."));
    });
    EXPECT_EQ(recovered, "new driver, whole");
    EXPECT_EQ(results, (std::vector<BOOL>{TRUE, TRUE}));
    EXPECT_EQ(machine_.read("C:\\LUMIVEX\\ONE.DAT"), "new one");
    EXPECT_EQ(machine_.read("C:\\LUMIVEX\\TWO.DAT"), "new two");
    for (const char* gone : {"C:\\LUMIVEX\\" SPARE_NEW_NAME, "C:\\LUMIVEX\\" SPARE_OLD_NAME,
                             "C:\\WINDOWS\\SYSTEM\\" SPARE_NEW_NAME, "C:\\WINDOWS\\SYSTEM\\" SPARE_OLD_NAME,
                             "C:\\WINDOWS\\~ILREPL.INI"})
        EXPECT_FALSE(machine_.exists(gone)) << gone;
    EXPECT_TRUE(boxes.empty());
}

// The transfer's own names are no names of the distribution's files.
TEST_F(Transfer, AnEntryNamedAsTheTransfersOwnSpareCannotBeCreated) {
    for (const char* name : {"~klnew.$$$", "~KLOLD.$$$"}) dist_file(name, "a file of the distribution?");
    std::vector<BOOL> results;
    in_setup([&] {
        results.push_back(install_one_file(&t_record, 1, "~klnew.$$$", 27, 0, "."));
        results.push_back(install_one_file(&t_record, 1, "~KLOLD.$$$", 27, 0, "."));
    });
    EXPECT_EQ(results, (std::vector<BOOL>{FALSE, FALSE}));
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Setup cannot create the file C:\\LUMIVEX\\~KLNEW.$$$. The file may be in use, or the disk "
                         "write-protected.",
                         "Setup cannot create the file C:\\LUMIVEX\\~KLOLD.$$$. The file may be in use, or the disk "
                         "write-protected."}));
}

// Three prompts are expected for three installs. The first file uses two, the typed path and then
// the cancelled retry; the second file uses one; the third uses none, because the directory typed
// for disk 2 is remembered.
TEST_F(Transfer, AfterAnUnusablePathTheFileIsLookedForThere) {
    dist_file("HERE.TXT", "found all the same");
    machine_.write("C:\\DIST\\DISK2", "DISK2,KL1.0\r\n");
    // The path is typed without its drive, which the drive change cannot
    // take; the directory is there on the current drive. The second prompt
    // is cancelled.
    int prompt = 0;
    on_prompt = [&prompt](const win16::WindowView& w, win16::UserInput& in, int) {
        // The count runs across all the installs, so just the retry for NOTHERE.TXT is cancelled.
        // The third prompt, for HERE.TXT, gets the path typed again.
        if (++prompt == 2) return in.click(w.control(IDCANCEL)->hwnd);
        in.type_text(w.control(102)->hwnd, "\\dist");
        return in.click(w.control(IDOK)->hwnd);
    };
    std::vector<BOOL> results;
    std::vector<INT16> disks;
    in_setup([&] {
        lstrcpy(g_cOriginalPath, "C:\\DIST\\");
        // Not there: the user is told, and asked again.
        results.push_back(install_one_file(&t_record, 2, "NOTHERE.TXT", 1, 0, "."));
        // Still 1 here: a disk that was asked for but did not supply its file must not become the
        // current one. After the next install it is 2.
        disks.push_back(s_nDisk);
        // There: taken from where it was found.
        results.push_back(install_one_file(&t_record, 2, "HERE.TXT", 18, 0, "."));
        disks.push_back(s_nDisk);
        // The next file of the disk is taken from there without a prompt.
        results.push_back(install_one_file(&t_record, 2, "HERE.TXT", 18, 0, ".\\AGAIN"));
    });
    EXPECT_EQ(results, (std::vector<BOOL>{FALSE, TRUE, TRUE}));
    EXPECT_EQ(disks, (std::vector<INT16>{1, 2}));
    EXPECT_EQ(disk_prompts, (std::vector<int>{2, 2, 2}));
    const std::string no_drive =
        "The drive you typed is not available. Check that the drive letter is right and that a disk is in the "
        "drive, then try again.";
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         no_drive,
                         "Setup cannot find the file \\dist\\NOTHERE.TXT. Insert the right disk, or type the "
                         "directory that holds it.",
                         no_drive}));
    // The separate target directory proves that the third install really wrote a file, since the
    // second one had already put HERE.TXT directly into C:\LUMIVEX.
    EXPECT_EQ(machine_.read("C:\\LUMIVEX\\AGAIN\\HERE.TXT"), "found all the same");
}

// The target name is already taken by a directory, so the file cannot be created although its
// source is readable. This stands for a target that fails on opening, before any data is written.
TEST_F(Transfer, ATargetThatCannotBeCreated) {
    dist_file("SUBDIR", "a file named as a directory of the target");
    BOOL result = TRUE;
    in_setup([&] {
        _mkdir("C:\\LUMIVEX\\SUBDIR");
        result = install_one_file(&t_record, 1, "SUBDIR", 42, 0, ".");
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Setup cannot create the file C:\\LUMIVEX\\SUBDIR. The file may be in "
                                               "use, or the disk write-protected."}));
}

// Disk 3 differs from the disk the fixture counts as inserted, so a prompt appears and is
// cancelled. The user has made the choice, so no message follows, and the current disk must stay 1
// for later files.
TEST_F(Transfer, APromptCancelledFailsTheFileWithoutAWord) {
    on_prompt = [](const win16::WindowView& w, win16::UserInput& in, int) { return in.click(w.control(IDCANCEL)->hwnd); };
    BOOL result = TRUE;
    INT16 disk_after = 0;
    in_setup([&] {
        lstrcpy(g_cOriginalPath, "A:\\");
        result = install_one_file(&t_record, 3, "ANY.TXT", 1, 0, ".");
        disk_after = s_nDisk;
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(disk_after, 1);
    EXPECT_TRUE(boxes.empty());
}

// A file whose size is not the one its entry declares is not the file the
// disk should hold: told as a damaged disk, and nothing is put in place. An
// expansion stops at the declared size, however much its data would make.
TEST_F(Transfer, AFileOfAnotherSizeThanItsEntryDeclaresIsDamaged) {
    const std::string data = sample_bytes(kBig, 5);
    const struct {
        const char* name;
        bool compressed;
        LONG declared;
        const char* told;
    } cases[] = {
        {"stored, shorter than declared", false, LONG(kBig) + 1, "The file C:\\DIST\\SIZED.DAT cannot be read. The disk may be damaged."},
        {"stored, longer than declared", false, LONG(kBig) - 1, "The file C:\\DIST\\SIZED.DAT cannot be read. The disk may be damaged."},
        {"expanded, shorter than declared", true, LONG(kBig) + 4096, "A file on the distribution disk is damaged and cannot be expanded."},
        {"expanded, far longer than declared", true, 1000, "A file on the distribution disk is damaged and cannot be expanded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        dist_file("SIZED.DAT", data, c.compressed);
        BOOL result = TRUE;
        LONG done = 0;
        in_setup([&] {
            g_ltotalbytes = LONG(kBig);
            g_ldone = 0;
            result = install_one_file(&t_record, 1, "SIZED.DAT", c.declared, c.compressed ? 1 : 0, ".");
            done = g_ldone;
        });
        EXPECT_FALSE(result);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].find(c.told), 0u) << boxes[0];
        EXPECT_FALSE(machine_.exists("C:\\LUMIVEX\\SIZED.DAT"));
        EXPECT_LE(done, std::max<LONG>(c.declared, LONG(kBig)));
    }
}

// The files of an entry are never copied over themselves: a target directory
// that is where the files come from (a distribution on a drive that can be
// written) is refused and told, and the source stays whole.
TEST_F(Transfer, AFileIsNeverCopiedOverItself) {
    const std::string data = sample_bytes(5000, 9);
    dist_file("SELF.DAT", data);
    BOOL result = TRUE;
    in_setup([&] {
        lstrcpy(g_cHome, "C:\\DIST");
        result = install_one_file(&t_record, 1, "SELF.DAT", LONG(data.size()), 0, ".");
    });
    EXPECT_FALSE(result);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find("Setup cannot install C:\\DIST\\SELF.DAT: it is the distribution's own file."), 0u)
        << boxes[0];
    EXPECT_EQ(machine_.read("C:\\DIST\\SELF.DAT"), data);
}

// The bytes done are held at the most a 32-bit count holds, whatever sizes a
// script declares.
TEST_F(Transfer, TheBytesDoneNeverGoPastTheirLargestCount) {
    dist_file("LAST.DAT", "the last bytes");
    LONG done = 0;
    in_setup([&] {
        g_ltotalbytes = 0x7FFFFFFF;
        g_ldone = 0x7FFFFFF8;
        install_one_file(&t_record, 1, "LAST.DAT", 14, 0, ".");
        done = g_ldone;
    });
    EXPECT_EQ(done, 0x7FFFFFFF);
}

}  // namespace
