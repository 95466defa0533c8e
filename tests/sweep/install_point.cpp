#include "sweep/install_point.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include "machine/group_file.h"
#include "support/setup_program.h"

namespace sweep {
namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

fs::path drive_c_of(lvtest::SetupRun& run) { return run.machine().host_path("C:\\"); }

// A profile file as Windows writes one: lines that are blank, comments,
// section headers or keys, each ended by a line break, and no NUL.
std::optional<std::string> profile_fault(const std::string& text) {
    if (text.find('\0') != std::string::npos) return "holds a NUL byte";
    if (!text.empty() && text.back() != '\n') return "ends in the middle of a line";
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == ';' || line.find('=') != std::string::npos) continue;
        if (line[first] == '[' && line.find(']') != std::string::npos) continue;
        return "line " + std::to_string(number) + " is neither a section nor a key: \"" + line + "\"";
    }
    return std::nullopt;
}

std::optional<std::string> settings_fault(const std::string& name, const std::string& content) {
    if (ends_with(name, ".GRP")) {
        auto group = machine::read_group_file(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(content.data()), content.size()));
        if (!group) return group.error().message;
        return std::nullopt;
    }
    return profile_fault(content);
}

// Whether the setup program was started at all.
bool started(const Install& done) { return done.result.message.rfind("WinExec error", 0) != 0; }

std::set<std::string> group_items(const std::string& bytes) {
    std::set<std::string> items;
    auto group = machine::read_group_file(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (group)
        for (const auto& item : group->items) items.insert("\"" + item.title + "\" " + item.command);
    return items;
}

std::set<std::string> lines_of(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

std::string one_line(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string() : std::string(1, c);
    return out;
}

std::string shorten(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 160)) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return s.size() > 160 ? out + "..." : out;
}

bool inside_machine_dir(const std::string& rel) { return rel == "machine" || rel.rfind("machine/", 0) == 0; }

Tree beside_machine(const fs::path& dir) {
    Tree tree = read_tree(dir, false);
    std::erase_if(tree, [](const auto& entry) { return inside_machine_dir(entry.first); });
    return tree;
}

// Files the setup program writes, by their relative path: not the settings
// files (checked on their own), nor the list of its temporary files, which
// is profile text written through the profile functions, nor the font
// manager's own files, which its setup program copies.
bool installed_name(const std::string& rel) {
    return !ends_with(rel, ".INI") && !ends_with(rel, ".GRP") && rel != "WINDOWS/~LUMIVEX.TMP" &&
           rel.rfind("QFM/", 0) != 0;
}

// The copies of the first start in the temporary directory are its own: a
// start that goes no further deletes what it copied, an earlier run's copy
// too once it had replaced it. Gone is no fault there; torn would be.
bool temporary(const std::string& rel) { return rel.rfind("TEMP/", 0) == 0; }

bool spare_name(const std::string& rel) { return ends_with(rel, "/~KLNEW.$$$") || ends_with(rel, "/~KLOLD.$$$"); }

// A DOS full path of drive C: as a relative path of installed_files.
std::string relative_of_dos(std::string dos) {
    if (dos.rfind("C:\\", 0) != 0) return "";
    dos = upper(dos.substr(3));
    for (char& c : dos)
        if (c == '\\') c = '/';
    return dos;
}

// The viewer stamped, its stamp half written, or not yet stamped: each
// byte the reference's or the distribution's.
bool same_but_stamp(const std::string& rel, const std::string& content, const std::string& want) {
    if (content == want) return true;
    if (!ends_with(rel, "/RUZIZEDU.EXE") || content.size() != want.size()) return false;
    static const std::string unstamped = slurp(fs::path(LV_BUILD_BIN_DIR) / ".." / "dist" / "payload" / "viewer" / "RUZIZEDU.EXE");
    if (unstamped.size() != want.size()) return false;
    for (size_t i = 0; i < content.size(); ++i)
        if (content[i] != want[i] && content[i] != unstamped[i]) return false;
    return true;
}

// A copy of a drive's tree with what DOS sees of each file: its bytes, time
// and attributes (the write bit, and the others in their extended attribute).
void copy_drive(const fs::path& from, const fs::path& to) {
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        fs::path target = to / fs::relative(it->path(), from);
        if (it->is_symlink()) continue;
        if (it->is_directory()) {
            fs::create_directories(target);
            continue;
        }
        if (fs::exists(target)) fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
        char value[64];
        ssize_t n = getxattr(it->path().c_str(), "user.DOSATTRIB", value, sizeof value);
        if (n > 0) setxattr(target.c_str(), "user.DOSATTRIB", value, size_t(n), 0);
        fs::last_write_time(target, fs::last_write_time(it->path()));
        fs::permissions(target, fs::status(it->path()).permissions());
    }
}

}  // namespace

Tree installed_files(const fs::path& drive_root) {
    Tree files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(drive_root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        // The platform's own spares for profile writes, which DOS never sees.
        if (it->path().filename().string().rfind(".~spare-", 0) == 0) continue;
        std::string rel = upper(fs::relative(it->path(), drive_root, ec).string());
        if (installed_name(rel)) files[rel] = slurp(it->path());
    }
    return files;
}

std::vector<std::string> torn_files(const Tree& before, const Tree& after, const std::string& note,
                                    const Reference& ref, bool crashed, bool whole) {
    std::vector<std::string> faults;
    // The names the installation writes files under, and the transfer's
    // own; what other programs leave beside them (a group file's spare, the
    // profile editor's) is theirs to answer for.
    std::set<std::string> names;
    for (const Tree* t : {&before, &ref.installed})
        for (const auto& entry : *t) names.insert(entry.first);
    for (const auto& entry : after)
        if (spare_name(entry.first)) names.insert(entry.first);
    // The replacement the note says is under way: the file whose name is
    // free, its new copy (taken first) and its old one.
    std::map<std::string, std::string> noted;
    if (note.find("End=1") != std::string::npos) {
        std::istringstream lines(note);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            size_t eq = line.find('=');
            if (eq != std::string::npos) noted[line.substr(0, eq)] = relative_of_dos(line.substr(eq + 1));
        }
    }
    for (const auto& name : names) {
        auto b = before.find(name), a = after.find(name), r = ref.installed.find(name);
        const bool was = b != before.end(), is = a != after.end(), wanted = r != ref.installed.end();
        if (!is) {
            if (!was && !(whole && wanted)) continue;
            if (crashed && was && noted["File"] == name) {
                // The next start takes the new copy when it is there, else
                // the old one: either must be whole.
                auto fresh = after.find(noted["New"]), old = after.find(noted["Old"]);
                if (fresh != after.end() ? wanted && same_but_stamp(name, fresh->second, r->second)
                                         : old != after.end() && old->second == b->second)
                    continue;
                faults.push_back(name + " is away, and the copy its note names to put back is not whole");
                continue;
            }
            if (was && !whole && temporary(name)) continue;
            faults.push_back(name + (was ? " is gone" : " is missing"));
            continue;
        }
        if (spare_name(name)) {
            if (!crashed) faults.push_back(name + " is left behind (" + std::to_string(a->second.size()) + " bytes)");
            continue;
        }
        const bool is_new = wanted && same_but_stamp(name, a->second, r->second);
        const bool is_old = was && a->second == b->second;
        if (is_new || (is_old && !whole)) continue;
        faults.push_back(name + " is torn: " + std::to_string(a->second.size()) + " bytes, " +
                         (was ? "the old one " + std::to_string(b->second.size()) : std::string("none before")) +
                         ", the new one " + (wanted ? std::to_string(r->second.size()) : std::string("none")));
    }
    return faults;
}

Tree read_tree(const fs::path& root, bool with_content) {
    Tree tree;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(root, ec))) return tree;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The platform's spares for profile writes are no files of the
        // machine's: no DOS name reaches them, and they go with the machine.
        if (it->path().filename().string().rfind(".~spare-", 0) == 0) continue;
        std::string rel = fs::relative(it->path(), root, ec).string();
        auto status = it->symlink_status(ec);
        if (fs::is_symlink(status)) {
            tree[rel] = "link:" + fs::read_symlink(it->path(), ec).string();
        } else if (fs::is_directory(status)) {
            tree[rel] = "<dir>";
        } else if (with_content) {
            tree[rel] = slurp(it->path());
        } else {
            auto time = fs::last_write_time(it->path(), ec).time_since_epoch().count();
            tree[rel] = std::to_string(fs::file_size(it->path(), ec)) + "@" + std::to_string(time);
        }
    }
    return tree;
}

std::map<std::string, std::string> settings_files(const fs::path& drive_root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(drive_root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        std::string rel = upper(fs::relative(it->path(), drive_root, ec).string());
        if (ends_with(rel, ".INI") || ends_with(rel, ".GRP")) files[rel] = slurp(it->path());
    }
    return files;
}

bool full_sweep() {
    const char* full = std::getenv("LV_SWEEP_FULL");
    return full && *full && std::string(full) != "0";
}

std::vector<uint64_t> points_of(uint64_t total, int chunk, int chunks, uint64_t stride,
                                const std::vector<uint64_t>& marked) {
    std::vector<uint64_t> all;
    if (full_sweep() || stride <= 1) {
        for (uint64_t p = uint64_t(chunk); p < total; p += uint64_t(chunks)) all.push_back(p);
        return all;
    }
    // A spread sample: n points evenly over the whole run, the last one
    // among them, and the others, dealt out to the chunks in turn.
    constexpr uint64_t kFirst = 6;
    uint64_t n = std::max<uint64_t>(2, (total + stride - 1) / stride);
    std::set<uint64_t> sample;
    for (uint64_t i = 0; i < n; ++i) sample.insert(i * (total - 1) / (n - 1));
    for (uint64_t p = 0; p < kFirst && p < total; ++p) sample.insert(p);
    for (uint64_t p : marked)
        if (p < total) sample.insert(p);
    size_t i = 0;
    for (uint64_t p : sample)
        if (i++ % size_t(chunks) == size_t(chunk)) all.push_back(p);
    return all;
}

void tally(const std::string& sweep, int chunk, uint64_t tried, uint64_t passed) {
    std::cout << "sweep " << sweep << " chunk " << chunk << ": " << tried << " points tried, " << passed
              << " passed\n";
    if (const char* dir = std::getenv("LV_SWEEP_TALLY"); dir && *dir) {
        std::ofstream out(fs::path(dir) / (sweep + "." + std::to_string(chunk)));
        out << sweep << " " << tried << " " << passed << "\n";
    }
}

namespace {

// The drive C: that a completed installation without faults leaves, kept
// for the reinstalls.
const fs::path& installed_drive() {
    static lvtest::TempDir kept;
    return kept.path();
}

// Makes the machine's drive C: the one an earlier installation left, with
// each file it installed turned into an earlier version of itself.
void install_earlier_version(lvtest::SetupRun& run) {
    const Reference& installed = reference(Case::fresh);
    const fs::path drive_c = drive_c_of(run);
    copy_drive(installed_drive(), drive_c);
    for (const auto& [rel, content] : installed.installed) {
        if (installed.files_before.count(rel)) continue;
        fs::path file = drive_c / rel;
        auto time = fs::last_write_time(file);
        auto perms = fs::status(file).permissions();
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        std::string earlier = "An earlier version of " + rel + ".\r\n";
        earlier.resize(std::max(earlier.size(), content.size() / 3), 'e');
        std::ofstream(file, std::ios::binary | std::ios::trunc) << earlier;
        fs::last_write_time(file, time);
        fs::permissions(file, perms);
    }
}

}  // namespace

Install prepare(const Answer& answer, const std::function<void(lvtest::SetupRun&)>& before_run, Case kind) {
    lvtest::register_setup_program();
    Install done;
    done.kind = kind;
    done.run = std::make_unique<lvtest::SetupRun>();
    lvtest::SetupRun& run = *done.run;
    auto asked = std::make_shared<std::map<std::pair<const win16::Session*, HWND>, int>>();
    run.answer = [&run, answer, asked](const win16::WindowView& w, win16::UserInput& in) {
        if (answer && answer(run, w, in)) return true;
        if (w.is_message_box || ++(*asked)[{run.session, w.hwnd}] < 3) return false;
        run.session->note("the user gives up: Cancel");
        return lvtest::click_button(w, in, IDCANCEL);
    };
    if (kind == Case::reinstall) install_earlier_version(run);
    if (before_run) before_run(run);
    done.settings_before = settings_files(drive_c_of(run));
    done.files_before = installed_files(drive_c_of(run));
    done.media_before = read_tree(run.media_root(), true);
    done.around_before = beside_machine(run.machine().dir());
    return done;
}

void run_prepared(Install& done, win16::FaultPlan plan) {
    lvtest::SetupRun& run = *done.run;
    machine::MachineBefore before = machine::machine_before(run.machine().machine());
    run.machine().machine().set_fault_plan(std::move(plan));
    done.result = run.run();
    done.counts = run.machine().machine().fault_counts();
    run.machine().machine().set_fault_plan({});

    machine::InstallRecorder recorder;
    for (const auto& e : run.log.events) {
        win16::Event event;
        event.kind = e.kind;
        event.time_ms = e.time_ms;
        event.text = e.text;
        event.window = e.window ? &*e.window : nullptr;
        event.result = e.result;
        event.command = e.command;
        recorder.on_event(event);
    }
    std::optional<std::string> failure;
    if (done.result.end != win16::Session::End::finished || !done.result.message.empty())
        failure = done.result.message.empty() ? "the run did not end" : done.result.message;
    done.summary = machine::summarize_install(recorder, run.machine().machine(), before, failure);
}

Install install(win16::FaultPlan plan, const Answer& answer, const std::function<void(lvtest::SetupRun&)>& before_run,
                Case kind) {
    Install done = prepare(answer, before_run, kind);
    run_prepared(done, std::move(plan));
    return done;
}

namespace {

Reference make_reference(Case kind) {
    Reference r;
    Install done = prepare({}, {}, kind);
    fs::path drive_c = drive_c_of(*done.run);
    auto note_versions = [&r](const std::map<std::string, std::string>& files) {
        for (const auto& [name, content] : files) r.versions[name].insert(content);
    };
    note_versions(done.settings_before);
    win16::FaultPlan plan;
    win16::Machine& machine = done.run->machine().machine();
    std::optional<uint64_t> aside, resumable, grouped, viewer_aside;
    const bool had_viewer = done.files_before.count("LUMIVEX/RUZIZEDU.EXE") > 0;
    plan.after_change = [&](uint64_t change) {
        std::map<std::string, std::string> files = settings_files(drive_c);
        note_versions(files);
        if (!aside && !files.count("WINDOWS/SYSTEM.INI")) aside = change;
        auto state = files.find("WINDOWS/KLUNPACK.INI");
        if (!resumable && state != files.end() && state->second.find("Reboot=3") != std::string::npos)
            resumable = change;
        if (!grouped && files.count("WINDOWS/KORVO.GRP")) grouped = machine.fault_counts().writes;
        if (had_viewer && !viewer_aside && !fs::exists(drive_c / "LUMIVEX" / "RUZIZEDU.EXE")) viewer_aside = change;
    };
    run_prepared(done, std::move(plan));
    if (aside) r.marked_changes.push_back(*aside);
    if (resumable && *resumable > 0) r.marked_changes.push_back(*resumable - 1);
    // The old viewer aside, the new one not yet in its place.
    if (viewer_aside) r.marked_changes.push_back(*viewer_aside);
    // The file is there after its last write; its first one comes a
    // block or so before.
    if (grouped)
        for (uint64_t w = *grouped > 3 ? *grouped - 3 : 0; w < *grouped; ++w) r.marked_writes.push_back(w);
    r.counts = done.counts;
    r.drive_c = read_tree(drive_c, true);
    r.files_before = done.files_before;
    r.installed = installed_files(drive_c);
    r.outcome = done.summary.outcome + (done.summary.reason.empty() ? "" : ": " + done.summary.reason);
    for (const auto& w : done.summary.windows) {
        if (w.key.rfind("MessageBox-", 0) == 0) r.messages.insert(w.text);
        if (w.key.rfind(kDiskPrompt, 0) == 0) ++r.disk_prompts;
    }
    for (const auto& d : done.run->machine().machine().spec().drives)
        if (d.letter == 'A') r.floppies = int(d.disks.size());
    if (!done.summary.completed())
        throw std::runtime_error("the installation without faults does not complete: " + r.outcome);
    if (kind == Case::fresh) copy_drive(drive_c, installed_drive());
    return r;
}

}  // namespace

const Reference& reference(Case kind) {
    if (kind == Case::reinstall) {
        static const Reference made = make_reference(Case::reinstall);
        return made;
    }
    static const Reference made = make_reference(Case::fresh);
    return made;
}

std::vector<std::string> torn_settings(const std::map<std::string, std::string>& before,
                                       const std::map<std::string, std::string>& after, bool exact, bool whole,
                                       Case kind) {
    std::vector<std::string> faults;
    const Reference& ref = reference(kind);
    for (const auto& [name, content] : after) {
        if (auto fault = settings_fault(name, content)) {
            faults.push_back(name + " is not well formed: " + *fault);
            continue;
        }
        auto old = before.find(name);
        if (old != before.end() && old->second == content) continue;
        auto known = ref.versions.find(name);
        if (known != ref.versions.end() && known->second.count(content)) continue;
        if (!exact) {
            // A run that took another way may leave another mix of the same
            // entries (lines; a group file's items), but none that the
            // installation never wrote.
            const bool group = ends_with(name, ".GRP");
            auto parts = [group](const std::string& text) { return group ? group_items(text) : lines_of(text); };
            std::set<std::string> written = parts(old != before.end() ? old->second : "");
            if (known != ref.versions.end())
                for (const auto& version : known->second) written.merge(parts(version));
            std::string stray;
            for (const auto& part : parts(content))
                if (!written.count(part)) stray = part;
            if (stray.empty()) continue;
            faults.push_back(name + " holds " + (group ? "an item" : "a line") + " the installation never writes: \"" +
                             shorten(stray) + "\"");
            continue;
        }
        faults.push_back(name + " holds a text the installation never writes: \"" + shorten(content) + "\"");
    }
    for (const auto& [name, content] : before) {
        auto now = after.find(name);
        if (now == after.end()) {
            if (ref.drive_c.count(name) && !temporary(name)) faults.push_back(name + " is gone");
            continue;
        }
        auto last = ref.drive_c.find(name);
        if (!whole || ends_with(name, ".GRP") || last == ref.drive_c.end()) continue;
        // What the installation keeps of a file is kept.
        std::set<std::string> kept = lines_of(last->second), had = lines_of(now->second);
        for (const auto& line : lines_of(content))
            if (kept.count(line) && !had.count(line)) faults.push_back(name + " lost its line \"" + shorten(line) + "\"");
    }
    return faults;
}

// Whether the user saw a message that a run without the fault does not show
// and that is not the end's "not installed completely" alone.
bool told(const Install& done) {
    const Reference& ref = reference(done.kind);
    const machine::InstallSummary& s = done.summary;
    return std::any_of(s.windows.begin(), s.windows.end(), [&](const machine::ShownWindow& w) {
        return w.key.rfind("MessageBox-", 0) == 0 && !ref.messages.count(w.text) &&
               w.text.rfind("Lumivex was not installed completely", 0) != 0;
    });
}

// What the promise asks of every run, however it ended.
std::vector<std::string> broken_outside(Install& done, std::vector<std::string> broken, bool versions) {
    lvtest::SetupRun& run = *done.run;
    std::map<std::string, std::string> now = settings_files(drive_c_of(run));
    if (versions) {
        for (auto& fault : torn_settings(done.settings_before, now, false, false, done.kind)) broken.push_back(fault);
        auto note = now.find("WINDOWS/~ILREPL.INI");
        for (auto& fault : torn_files(done.files_before, installed_files(drive_c_of(run)),
                                      note == now.end() ? std::string() : note->second, reference(done.kind), false,
                                      false))
            broken.push_back(fault);
    } else {
        for (const auto& [name, content] : now)
            if (auto fault = settings_fault(name, content)) broken.push_back(name + " is not well formed: " + *fault);
    }

    // Byte for byte: a distribution is read, never written.
    if (read_tree(run.media_root(), true) != done.media_before) broken.push_back("the distribution media changed");
    if (beside_machine(run.machine().dir()) != done.around_before) broken.push_back("something was written beside the machine directory");
    return broken;
}

std::vector<std::string> broken_promises(Install& done) {
    std::vector<std::string> broken;
    if (started(done) && (done.result.end != win16::Session::End::finished || !done.result.message.empty()))
        broken.push_back("the run did not end as the program ended: " + done.result.message);

    const machine::InstallSummary& s = done.summary;
    // Windows could not start it: whoever started it is told why.
    if (!started(done)) return broken_outside(done, broken);
    if (s.completed()) {
        // Completed: as completely as without the fault, or the user was
        // told what went wrong on the way.
        if (told(done)) return broken_outside(done, broken);
        Tree now = read_tree(drive_c_of(*done.run), true);
        const Tree& want = reference(done.kind).drive_c;
        int shown = 0;
        for (const auto& [path, content] : want) {
            auto it = now.find(path);
            if (it == now.end() || it->second != content)
                if (shown++ < 5) broken.push_back("completed without a word, but " + path + (it == now.end() ? " is missing" : " differs"));
        }
        for (const auto& [path, content] : now)
            if (!want.count(path) && shown++ < 5) broken.push_back("completed without a word, but " + path + " is there as well");
    } else if (!told(done)) {
        broken.push_back("the installation " + s.outcome + " without a message of what went wrong: " + s.reason);
    }
    return broken_outside(done, broken);
}


}  // namespace sweep

namespace sweep {

void sweep_chunk(const std::string& sweep, uint64_t total, uint64_t stride, int chunk, int chunks,
                 const std::function<win16::FaultPlan(uint64_t point)>& plan_for, const std::vector<uint64_t>& marked,
                 Case kind) {
    ASSERT_GT(total, 0u) << "the run passes no point of this kind";
    std::vector<uint64_t> points = points_of(total, chunk, chunks, stride, marked);
    uint64_t passed = 0;
    for (uint64_t point : points) {
        Install done = install(plan_for(point), {}, {}, kind);
        std::vector<std::string> broken = broken_promises(done);
        if (broken.empty()) {
            ++passed;
            continue;
        }
        std::string what;
        for (const auto& b : broken) what += "\n  " + one_line(b);
        ADD_FAILURE() << sweep << " at point " << point << " of " << total << " (" << done.summary.outcome
                      << (done.summary.reason.empty() ? "" : ": " + one_line(done.summary.reason)) << "):" << what;
    }
    tally(sweep, chunk, points.size(), passed);
}

}  // namespace sweep
