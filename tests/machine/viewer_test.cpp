// The viewer's stand-in: its registration read back from its own program
// file where Setup stamps it, its document, and the libraries of its
// installation that it cannot do without.
#include <windows.h>

#include <string>
#include <vector>

#include "machine/program_files.h"
#include "machine/programs.h"
#include "machine/programs/viewer_file.h"
#include "support/task_test.h"

namespace {

namespace vf = machine::viewer_file;

constexpr long kChunkEnd = vf::kSearchStart + 16384;  // the first chunk read

std::string padded(const std::string& text) { return text + std::string(vf::kFieldSize - text.size(), ' '); }

// The label and the two fields, as Setup leaves them.
std::string registration(const std::string& user, const std::string& corp) {
    return std::string(vf::kRegistrationLabel, sizeof vf::kRegistrationLabel) + "(" + user + corp;
}
std::string stamped(const std::string& name, const std::string& organization) {
    return registration(padded(name), padded(organization));
}
const std::string kAsDistributed = registration("USERUSERUSERUSERUSERUSERUSERUSERUSERUSER",
                                                "CORPCORPCORPCORPCORPCORPCORPCORPCORPCORP");
const size_t kRecord = kAsDistributed.size();

struct Seen {
    std::string caption;             // of the viewer's window, if it came up
    std::vector<std::string> lines;  // the texts in it
    std::string message;             // a message box's text
};

class Viewer : public lvtest::TaskTest {
protected:
    Viewer() {
        machine::register_builtin_programs();
        machine_.write("C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL", "library");
        machine_.write("C:\\LUMIVEX\\LVFILTER.DLL", "filters");
        machine_.write("C:\\LUMIVEX\\SAMPLES\\WELCOME.LVD", "document");
        put_viewer(stamped("Ada Lovelace", "Analytical Engines Ltd"), 500224);
    }

    // The viewer's program file: its module, then its bulk, with the
    // registration at byte `at`.
    void put_viewer(const std::string& record, size_t at, size_t size = 600000) {
        auto module = machine::program_file_bytes({"", "RUZIZEDU", "Lumivex"});
        ASSERT_TRUE(module);
        std::string bytes(module->begin(), module->end());
        bytes.resize(size, 'x');
        bytes.replace(at, record.size(), record);
        machine_.write("C:\\LUMIVEX\\RUZIZEDU.EXE", bytes);
    }

    // Starts the viewer as Program Manager does; looks at what it shows,
    // answers a message box and closes its window.
    Seen start(const std::string& command) {
        Seen seen;
        driver_.idle = [&](const win16::Snapshot& s, win16::UserInput& in) {
            for (const auto& w : s.windows) {
                if (w.is_message_box && w.default_button()) {
                    seen.message = w.message_text;
                    return in.click(w.default_button()->hwnd);
                }
                if (w.class_name == "LumivexClass") {
                    seen.caption = w.caption;
                    for (const auto& c : w.controls) seen.lines.push_back(c.text);
                    return in.close(w.hwnd);
                }
            }
            return false;
        };
        auto result = run_program([&] { EXPECT_GE(WinExec(command.c_str(), SW_SHOWNORMAL), 32u) << command; });
        EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
        return seen;
    }
};

struct Placed {
    const char* name;
    std::string record;
    long at;
    std::vector<std::string> registration_lines;
};

void PrintTo(const Placed& p, std::ostream* os) { *os << p.name; }

class ViewerRegistration : public Viewer, public ::testing::WithParamInterface<Placed> {};

TEST_P(ViewerRegistration, IsReadWhereSetupStampedIt) {
    put_viewer(GetParam().record, size_t(GetParam().at));
    Seen seen = start("C:\\LUMIVEX\\RUZIZEDU.EXE");
    EXPECT_EQ(seen.message, "");
    EXPECT_EQ(seen.caption, "Lumivex");
    std::vector<std::string> lines = {"No document is open."};
    lines.insert(lines.end(), GetParam().registration_lines.begin(), GetParam().registration_lines.end());
    EXPECT_EQ(seen.lines, lines);
}

const std::vector<std::string> kAda = {"Registered to Ada Lovelace", "Analytical Engines Ltd"};

INSTANTIATE_TEST_SUITE_P(
    InItsProgramFile, ViewerRegistration,
    ::testing::Values(
        Placed{"WhereTheDistributionHasIt", stamped("Ada Lovelace", "Analytical Engines Ltd"), 500224, kAda},
        // Not whole in the first chunk by one byte: the next one begins
        // early enough to hold it.
        Placed{"ReachingOneBytePastTheFirstChunk", stamped("Ada Lovelace", "Analytical Engines Ltd"),
               kChunkEnd - long(kRecord) + 1, kAda},
        Placed{"AtTheFilesVeryEnd", stamped("Ada Lovelace", "Analytical Engines Ltd"), 600000 - long(kRecord), kAda},
        Placed{"WithoutAnOrganisation", stamped("Ada Lovelace", " "), 500224, {"Registered to Ada Lovelace"}},
        Placed{"NamesOfTheFieldsFullLength", stamped(std::string(27, 'N'), std::string(27, 'O')), 500224,
               {"Registered to " + std::string(27, 'N'), std::string(27, 'O')}},
        Placed{"AsDistributed", kAsDistributed, 500224, {"Not registered"}},
        Placed{"BeforeWhereSetupLooks", stamped("Ada Lovelace", "Analytical Engines Ltd"), 400000, {"Not registered"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Viewer, ShowsItsDocumentAndTellsOneThatIsNotThere) {
    Seen seen = start("C:\\LUMIVEX\\RUZIZEDU.EXE C:\\LUMIVEX\\SAMPLES\\WELCOME.LVD");
    EXPECT_EQ(seen.caption, "Lumivex - WELCOME.LVD");
    ASSERT_FALSE(seen.lines.empty());
    EXPECT_EQ(seen.lines[0], "Document: C:\\LUMIVEX\\SAMPLES\\WELCOME.LVD");
    EXPECT_EQ(seen.message, "");

    seen = start("C:\\LUMIVEX\\RUZIZEDU.EXE C:\\LUMIVEX\\SAMPLES\\GONE.LVD");
    EXPECT_EQ(seen.message, "Cannot find the document C:\\LUMIVEX\\SAMPLES\\GONE.LVD.\n\nCheck the document's name and "
                            "directory.");
    EXPECT_EQ(seen.caption, "Lumivex");  // it comes up without one
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"No document is open.", "Registered to Ada Lovelace",
                                                    "Analytical Engines Ltd"}));
}

TEST_F(Viewer, DoesNotStartWithoutTheLibrariesOfItsInstallation) {
    struct Case {
        const char* remove;
        const char* library_setting;  // LUMIVEX.INI [Options] Library=, if any
        const char* missing;          // "": it starts
    };
    machine_.write("C:\\LIBS\\LUMIVIEW.DLL", "library elsewhere");
    const Case cases[] = {
        {"C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL", nullptr, "C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL"},
        {"C:\\LUMIVEX\\LVFILTER.DLL", nullptr, "C:\\LUMIVEX\\LVFILTER.DLL"},
        // Where the installation said the library is.
        {"C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL", "C:\\LIBS\\LUMIVIEW.DLL", ""},
        {"", "C:\\LIBS\\NONE.DLL", "C:\\LIBS\\NONE.DLL"},
    };
    for (const Case& c : cases) {
        session_ = std::make_unique<win16::Session>(machine_.machine());
        session_->set_driver(&driver_);
        machine_.write("C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL", "library");
        machine_.write("C:\\LUMIVEX\\LVFILTER.DLL", "filters");
        machine_.write("C:\\WINDOWS\\LUMIVEX.INI",
                       c.library_setting ? std::string("[Options]\r\nLibrary=") + c.library_setting + "\r\n" : "");
        if (*c.remove) std::filesystem::remove(machine_.host_path(c.remove));
        Seen seen = start("C:\\LUMIVEX\\RUZIZEDU.EXE");
        if (*c.missing) {
            EXPECT_EQ(seen.message, std::string("Cannot find ") + c.missing +
                                        ", which Lumivex needs to run.\n\nRun Lumivex Setup again to install it.");
            EXPECT_EQ(seen.caption, "") << c.missing;
        } else {
            EXPECT_EQ(seen.message, "") << c.library_setting;
            EXPECT_EQ(seen.caption, "Lumivex") << c.library_setting;
        }
    }
}

// The machine's own viewer, started by its name at boot (WIN.INI
// load=RUZIZEDU), has no installation to look at.
TEST_F(Viewer, StartedByItsNameAloneComesUpUnregistered) {
    Seen seen = start("RUZIZEDU");
    EXPECT_EQ(seen.message, "");
    EXPECT_EQ(seen.caption, "Lumivex");
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"No document is open.", "Not registered"}));
}

}  // namespace
