// Every group of the sample distribution installed as the viewer
// installation installs them: from three floppies, changing disks when
// asked, and from a network copy, which asks nothing.
#include <windows.h>

#include <win16/dosrt.h>

#include <chrono>
#include <cstring>
#include <string>

#include "bootstrap/language.h"
#include "engine/group.h"
#include "engine/transfer.h"
#include "setup_fixture.h"
#include "viewer_scenario.h"

namespace {

using enginetest::built;
using enginetest::expect_sample_files;
using enginetest::read_host;
using enginetest::t_record;
namespace fs = enginetest::fs;

const INT16 kGroupOrder[] = {GROUP_VIEWERPGM, GROUP_QFM, GROUP_PRINTDRV, GROUP_HELPFILE, GROUP_SAMPLEART,
                             GROUP_READMEFILE};

class SampleDistribution : public enginetest::SetupTest {
protected:
    SampleDistribution(machine::NewMachineOptions options, const std::string& layout)
        : SetupTest(std::move(options)), media_(built("dist/" + layout)) {
        write_script(read_host(media_ / "DISK1" / "KLUNPACK.INI"));
    }

    std::vector<BOOL> install_all(const char* start, BOOL on_network) {
        std::vector<BOOL> results;
        in_setup([&] {
            lstrcpy(g_cOriginalPath, start);
            lstrcpy(g_cProduct, "KL1.0");
            g_bOnNetwork = on_network;
            s_nDisk = -1;
            lstrcpy(s_personal.user_name, "Ada Lovelace");
            lstrcpy(s_personal.user_organization, "Analytical Engines");
            for (INT16 group : kGroupOrder) results.push_back(installGROUP_files(&t_record, group));
        });
        return results;
    }

    void expect_installed() {
        expect_sample_files(machine_, media_, {GROUP_VIEWERPGM, GROUP_QFM, GROUP_PRINTDRV, GROUP_HELPFILE,
                                               GROUP_SAMPLEART, GROUP_READMEFILE});
        for (const char* entry : {"WIN.INI [Lumivex] Directory=C:\\LUMIVEX\\",
                                  "LUMIVEX.INI [Options] Library=C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL",
                                  "WIN.INI [Lumivex Printer] Driver=LVPRINT.DRV"})
            EXPECT_TRUE(log_.contains(win16::EventKind::profile_written, entry)) << entry;
        // The lines beside same-named keys (each added at the section's head),
        // in sections that exist or were made first.
        std::string lumivex = machine_.read("C:\\WINDOWS\\LUMIVEX.INI");
        EXPECT_NE(lumivex.find("Import=LVFILTER.DLL,LVD\r\nImport=LVFILTER.DLL,WRI,TXT\r\n"), std::string::npos) << lumivex;
        EXPECT_NE(lumivex.find("File=C:\\LUMIVEX\\SAMPLES\\REPORT.LVD\r\nFile=C:\\LUMIVEX\\SAMPLES\\WELCOME.LVD\r\n"),
                  std::string::npos)
            << lumivex;
        std::string system = machine_.read("C:\\WINDOWS\\SYSTEM.INI");
        EXPECT_NE(system.find("device=C:\\WINDOWS\\SYSTEM\\LVVIEW.386\r\n"), std::string::npos);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    }

    fs::path media_;
};

class FloppyInstall : public SampleDistribution {
protected:
    FloppyInstall() : SampleDistribution(enginetest::sample_floppies(), "floppy") {}
};

TEST_F(FloppyInstall, EveryGroupFromThreeFloppies) {
    // What the status window said while each disk was asked for.
    std::vector<std::string> status_lines;
    on_prompt = [&](const win16::WindowView& w, win16::UserInput& in, int disk) {
        for (const auto& s : last_windows)
            if (s.control(103)) status_lines.push_back(s.control(202)->text + " / " + s.control(102)->text);
        in.insert_disk('A', disk - 1);
        return in.click(w.control(IDOK)->hwnd);
    };
    auto results = install_all("A:\\", FALSE);
    EXPECT_EQ(results, std::vector<BOOL>(6, TRUE));
    // The files lie in the order they are installed, so each disk is asked
    // for once: the viewer's files on disk 1, its library, the fonts, the
    // printer driver, the help files and the first sample on 2, the other
    // samples and the read-me on 3.
    EXPECT_EQ(disk_prompts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(status_lines, (std::vector<std::string>{
                                "Lumivex viewer / Copying RUZIZEDU.EXE",
                                "Lumivex viewer / Copying LVVIEW.386",
                                "Sample documents / Copying BROCHURE.LVD",
                            }));
    expect_installed();
}

class NetworkInstall : public SampleDistribution {
protected:
    NetworkInstall() : SampleDistribution(enginetest::sample_network(), "network") {}
};

TEST_F(NetworkInstall, EveryGroupFromANetworkCopyWithoutAQuestion) {
    auto results = install_all("N:\\DISK1\\", TRUE);
    EXPECT_EQ(results, std::vector<BOOL>(6, TRUE));
    EXPECT_TRUE(disk_prompts.empty());
    for (const auto* e : log_.of(win16::EventKind::dialog_shown))
        EXPECT_EQ(e->window->dialog_key, "DAZEVUV.7") << e->window->caption;  // the status window only
    expect_installed();
}

}  // namespace
