#include "viewer_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "kvsetup.h"
#include "res/resource_ids.h"

namespace enginetest {
namespace {

std::string host_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

fs::path dist() { return fs::path(LV_BUILD_BIN_DIR) / ".." / "dist"; }

fs::path payload(const std::string& relative) { return dist() / "payload" / relative; }

}  // namespace

bool ViewerUser::on_idle(const win16::Snapshot& s, win16::UserInput& in) {
    const win16::WindowView* w = s.input_window();
    if (!w || w->is_message_box) return false;
    const bool options = w->dialog_key == "DAZEVUV.3", personal = w->dialog_key == "DAZEVUV.5";
    if (!options && !personal) return false;
    if (w->hwnd != last_dialog_) {
        last_dialog_ = w->hwnd;
        accepts_ = 0;
        (options ? options_shown : personal_shown)++;
    }
    return options ? answer_options(*w, in) : answer_personal(*w, in);
}

bool ViewerUser::answer_options(const win16::WindowView& w, win16::UserInput& in) {
    if (choices_.cancel_options) return in.click(w.control(IDCANCEL)->hwnd);
    const std::pair<int, bool> boxes[] = {
        {IDC_OPTIONS_VIEWER, choices_.viewer}, {IDC_OPTIONS_SAMPLES, choices_.samples},
        {IDC_OPTIONS_PRINTER, choices_.printer}};
    for (auto [id, wanted] : boxes) {
        const win16::ControlView* c = w.control(id);
        if (c && c->visible && c->enabled && c->check != int(wanted)) return in.click(c->hwnd);
    }
    const win16::ControlView* target = w.control(IDC_OPTIONS_TARGET);
    if (!choices_.target.empty() && target->text != choices_.target) return in.type_text(target->hwnd, choices_.target);
    // A dialog that keeps refusing is the test's failure, not a loop.
    if (++accepts_ > 3) return false;
    return in.click(w.control(IDOK)->hwnd);
}

bool ViewerUser::answer_personal(const win16::WindowView& w, win16::UserInput& in) {
    if (choices_.cancel_personal) return in.click(w.control(IDCANCEL)->hwnd);
    for (auto [id, text] : {std::pair<int, const std::string*>{IDC_PERSONAL_NAME, &choices_.name},
                            {IDC_PERSONAL_ORGANIZATION, &choices_.organisation}}) {
        const win16::ControlView* c = w.control(id);
        if (c->text != *text) return in.type_text(c->hwnd, *text);
    }
    if (++accepts_ > 3) return false;
    return in.click(w.control(IDOK)->hwnd);
}

void ViewerUser::on_poll(const win16::Snapshot& s, win16::UserInput& in) {
    if (choices_.cancel_in_group.empty() || cancelled) return;
    for (const auto& w : s.windows) {
        const win16::ControlView* group = w.control(IDC_STATUS_GROUP);
        if (w.control(IDC_STATUS_BAR) && group && group->text == choices_.cancel_in_group && w.control(IDCANCEL)) {
            cancelled = in.click(w.control(IDCANCEL)->hwnd);
            return;
        }
    }
}

machine::NewMachineOptions sample_floppies() {
    machine::NewMachineOptions o;
    for (int n = 1; n <= 3; ++n) o.floppies.push_back((dist() / "floppy" / ("DISK" + std::to_string(n))).string());
    return o;
}

machine::NewMachineOptions sample_network() {
    machine::NewMachineOptions o;
    o.network_dir = (dist() / "network").string();
    return o;
}

const std::vector<SampleFile>& sample_files() {
    static const std::vector<SampleFile> files = {
        {"C:\\LUMIVEX\\RUZIZEDU.EXE", "viewer/RUZIZEDU.EXE", "DISK1/RUZIZEDU.EX_", GROUP_VIEWERPGM},
        {"C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL", "viewer/LUMIVIEW.DLL", "DISK1/LUMIVIEW.DL_", GROUP_VIEWERPGM},
        {"C:\\LUMIVEX\\LVFILTER.DLL", "viewer/LVFILTER.DLL", "DISK1/LVFILTER.DL_", GROUP_VIEWERPGM},
        {"C:\\WINDOWS\\SYSTEM\\LVVIEW.386", "viewer/LVVIEW.386", "DISK1/LVVIEW.38_", GROUP_VIEWERPGM},
        {"C:\\LUMIVEX\\LVRES.DLL", "viewer/LVENGRES.DLL", "DISK2/LVENGRES.DL_", GROUP_VIEWERPGM},
        {"C:\\QFMFONT\\LVSERIF.PFB", "fonts/LVSERIF.PFB", "DISK2/LVSERIF.PFB", GROUP_QFM},
        {"C:\\QFMFONT\\PFM\\LVSERIF.PFM", "fonts/LVSERIF.PFM", "DISK2/LVSERIF.PF_", GROUP_QFM},
        {"C:\\QFMFONT\\LVSANS.PFB", "fonts/LVSANS.PFB", "DISK2/LVSANS.PFB", GROUP_QFM},
        {"C:\\QFMFONT\\PFM\\LVSANS.PFM", "fonts/LVSANS.PFM", "DISK2/LVSANS.PF_", GROUP_QFM},
        {"C:\\WINDOWS\\SYSTEM\\LVPRINT.DRV", "printer/LVPRINT.DRV", "DISK2/LVPRINT.DR_", GROUP_PRINTDRV},
        {"C:\\WINDOWS\\SYSTEM\\LVPRINT.HLP", "printer/LVPRINT.HLP", "DISK2/LVPRINT.HL_", GROUP_PRINTDRV},
        {"C:\\LUMIVEX\\LUMIVEX.HLP", "help/LUMIVEX.HLP", "DISK2/LUMIVEX.HL_", GROUP_HELPFILE},
        {"C:\\LUMIVEX\\LVTUTOR.HLP", "help/LVTUTOR.HLP", "DISK2/LVTUTOR.HL_", GROUP_HELPFILE},
        {"C:\\LUMIVEX\\SAMPLES\\WELCOME.LVD", "samples/WELCOME.LVD", "DISK2/WELCOME.LV_", GROUP_SAMPLEART},
        {"C:\\LUMIVEX\\SAMPLES\\BROCHURE.LVD", "samples/BROCHURE.LVD", "DISK3/BROCHURE.LV_", GROUP_SAMPLEART},
        {"C:\\LUMIVEX\\SAMPLES\\REPORT.LVD", "samples/REPORT.LVD", "DISK3/REPORT.LV_", GROUP_SAMPLEART},
        {"C:\\LUMIVEX\\SAMPLES\\PHOTO.LVD", "samples/PHOTO.LVD", "DISK3/PHOTO.LVD", GROUP_SAMPLEART},
        {"C:\\LUMIVEX\\README.WRI", "README.WRI", "DISK3/README.WRI", GROUP_READMEFILE},
    };
    return files;
}

std::string stamped_viewer(const std::string& name, const std::string& organisation) {
    std::string viewer = host_bytes(payload("viewer/RUZIZEDU.EXE"));
    size_t at = viewer.find("(USERUSERUSERUSERUSERUSERUSERUSERUSERUSER", 500000);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return viewer;
    viewer.replace(at + 1, 40, (name + std::string(40, ' ')).substr(0, 40));
    viewer.replace(at + 41, 40, (organisation + std::string(40, ' ')).substr(0, 40));
    return viewer;
}

void expect_sample_files(const lvtest::TempMachine& machine, const fs::path& media, const std::vector<int>& groups,
                         const std::string& name, const std::string& organisation) {
    for (const auto& f : sample_files()) {
        if (std::find(groups.begin(), groups.end(), f.group) == groups.end()) {
            EXPECT_FALSE(machine.exists(f.target)) << f.target << " of group " << f.group << " is not chosen";
            continue;
        }
        ASSERT_TRUE(machine.exists(f.target)) << f.target;
        const std::string expected = std::string(f.target).ends_with("RUZIZEDU.EXE") ? stamped_viewer(name, organisation)
                                                                                    : host_bytes(payload(f.payload));
        EXPECT_TRUE(machine.read(f.target) == expected) << f.target;
        // The source's time stamp, at the 2 seconds of a DOS time.
        auto source = fs::last_write_time(media / f.on_disk);
        auto target = fs::last_write_time(machine.host_path(f.target));
        EXPECT_LE(target, source) << f.target;
        EXPECT_LT(source - target, std::chrono::seconds(2)) << f.target;
    }
}

machine::GroupFile korvo_group(const lvtest::TempMachine& machine) {
    if (!machine.exists("C:\\WINDOWS\\KORVO.GRP")) return {};
    std::string bytes = machine.read("C:\\WINDOWS\\KORVO.GRP");
    auto group = machine::read_group_file(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(group) << "KORVO.GRP: " << (group ? "" : group.error().message);
    return group ? *group : machine::GroupFile{};
}

void expect_korvo_items(const lvtest::TempMachine& machine, const std::string& home) {
    machine::GroupFile group = korvo_group(machine);
    EXPECT_EQ(group.name, "Korvo");
    ASSERT_EQ(group.items.size(), 2u);
    EXPECT_EQ(group.items[0].title, "Lumivex");
    EXPECT_EQ(group.items[0].command, home + "\\RUZIZEDU.EXE");
    EXPECT_EQ(group.items[1].title, "Lumivex Read Me");
    EXPECT_EQ(group.items[1].command, "write.exe " + home + "\\README.WRI");
}

size_t program_manager_commands(const lvtest::EventLog& log) {
    size_t n = 0;
    for (const auto* e : log.of(win16::EventKind::note)) n += e->text.starts_with("Program Manager: [");
    return n;
}

}  // namespace enginetest
