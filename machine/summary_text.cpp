// The summary of an installation, for a person at a terminal.
#include <algorithm>
#include <map>
#include <sstream>

#include "machine/install_helpers.h"
#include "machine/install_record.h"
#include "text/printable.h"

namespace machine {
namespace {

// The machine's texts in the terminal's UTF-8, control bytes escaped.
std::string shown(const std::string& text) { return win16::text::printable_ansi(text); }

// A comma goes before a digit when the digits left, it included, are a multiple of three: 1234567
// gets them with 6 and 3 left, giving 1,234,567. The test of i keeps 123 from starting with one.
std::string number_with_commas(uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Only 1 takes the singular, so zero reads "0 files".
std::string count(size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

uint64_t bytes_of(const std::vector<InstallSummary::File>& files) {
    uint64_t total = 0;
    for (const auto& f : files) total += f.bytes;
    return total;
}

// Files by directory, in the order the directories first come, each with
// its bytes (and, for one installed over an older file, "replaced").
void list_by_directory(std::ostream& out, const std::vector<InstallSummary::File>& files) {
    // The map sorts its keys, so the order of first appearance is kept apart in a vector. The
    // pointers refer into the caller's list, which must stay unchanged while this runs.
    std::map<std::string, std::vector<const InstallSummary::File*>> by_dir;
    std::vector<std::string> order;
    for (const auto& f : files) {
        std::string d = directory_of(f.path);
        if (!by_dir.count(d)) order.push_back(d);
        by_dir[d].push_back(&f);
    }
    for (const auto& d : order) {
        uint64_t bytes = 0;
        for (auto* f : by_dir[d]) bytes += f->bytes;
        out << "  " << shown(d) << "\\  (" << count(by_dir[d].size(), "file", "files") << ", "
            << number_with_commas(bytes) << " bytes)\n";
        for (auto* f : by_dir[d]) {
            // Skips the directory and the one separator after it.
            std::string name = f->path.substr(d.size() + 1);
            std::string bytes = number_with_commas(f->bytes);
            // Pads the byte count to 11 columns, so "12,345" gets 5 spaces before the word; a
            // longer count still gets one.
            if (f->replaced) bytes += std::string(bytes.size() < 11 ? 11 - bytes.size() : 1, ' ') + "replaced";
            // The padding goes by the machine's own bytes, not by the text shown, where one
            // character may take several bytes in UTF-8. README.TXT, 10 long, gets 4 spaces to
            // fill 14 columns.
            out << "    " << shown(name) << std::string(name.size() < 14 ? 14 - name.size() : 1, ' ') << bytes << "\n";
        }
    }
}

// A file's name is printed when it differs from the line before, so the entries of one file should
// stand together: files A, A, B, A give the headings A, B, A.
void list_profile_lines(std::ostream& out, const std::vector<InstallSummary::ProfileLine>& lines) {
    std::string file;
    for (const auto& p : lines) {
        // The assignment inside the output remembers the file for the next comparison.
        if (p.file != file) out << "  " << shown(file = p.file) << "\n";
        out << "    [" << shown(p.section) << "] " << shown(p.line) << "\n";
    }
}

// The order is fixed by the calls below, and the comma depends on the text so far: viewer and
// fonts alone give "viewer program, font manager".
std::string components_text(const Components& c) {
    std::string text;
    auto add = [&](bool chosen, const char* name) {
        if (chosen) text += (text.empty() ? "" : ", ") + std::string(name);
    };
    add(c.viewer_program, "viewer program");
    add(c.sample_documents, "sample documents");
    add(c.printer_driver, "printer driver");
    add(c.font_manager, "font manager");
    return text.empty() ? "none" : text;
}

}  // namespace

// Builds the whole report as one string. The counts of files, profile entries and items are
// printed even when zero, while the parts on an earlier installation, kept files, working files, a
// pending restart and started items appear only when there is something to tell.
std::string summary_text(const InstallSummary& s) {
    std::ostringstream out;
    out << "Installation " << s.outcome;
    if (!s.reason.empty()) out << ": " << shown(s.reason);
    out << "\n";
    out << "Target directory: " << (s.target_directory.empty() ? "(none)" : shown(s.target_directory)) << "\n";
    if (!s.already_installed_in.empty()) {
        // Replaced files are counted from those installed; kept ones have a list of their own and
        // are not among the files and bytes totalled below.
        const size_t replaced = size_t(std::count_if(s.files.begin(), s.files.end(), [](const auto& f) { return f.replaced; }));
        out << "Already installed in " << shown(s.already_installed_in) << ": " << count(replaced, "file", "files")
            << " replaced, " << count(s.kept.size(), "newer file", "newer files") << " kept\n";
    }
    out << "Components chosen: " << components_text(s.components) << "\n";

    out << "Files installed: " << s.files.size() << ", " << number_with_commas(bytes_of(s.files)) << " bytes\n";
    list_by_directory(out, s.files);
    if (!s.kept.empty()) {
        out << "Files kept: " << s.kept.size() << " (newer than Setup's, kept at the replace question)\n";
        for (const auto& f : s.kept) out << "  " << shown(f.path) << "  " << number_with_commas(f.bytes) << "\n";
    }
    out << "Profile entries written: " << s.profile_lines.size() << "\n";
    list_profile_lines(out, s.profile_lines);
    // Either list is enough for this part. The other then shows as zero in the heading and prints
    // no lines.
    if (!s.working_files.empty() || !s.working_profile_lines.empty()) {
        out << "Setup's own working files: " << s.working_files.size() << ", " << number_with_commas(bytes_of(s.working_files))
            << " bytes; " << count(s.working_profile_lines.size(), "profile entry", "profile entries") << "\n";
        list_by_directory(out, s.working_files);
        list_profile_lines(out, s.working_profile_lines);
    }
    out << "Program Manager items added: " << s.items.size() << "\n";
    for (const auto& i : s.items) out << "  " << shown(i.group) << ": \"" << shown(i.title) << "\"  " << shown(i.command) << "\n";
    out << "Font manager: " << shown(s.font_manager) << "\n";
    out << "Windows restarts: " << s.restarts << "\n";
    if (s.restart_pending) out << "Windows must be restarted before the font manager works\n";
    // Unset leaves this part out, while a set but empty list still prints "Items started: 0".
    if (s.items_started) {
        const auto& starts = *s.items_started;
        const size_t started = size_t(std::count_if(starts.begin(), starts.end(), [](const auto& i) { return i.started; }));
        out << "Items started: " << started;
        // The total is added when some item did not start: "2 of 3", but plain "3" when all did.
        if (started != starts.size()) out << " of " << starts.size();
        out << "\n";
        for (const auto& i : starts) {
            out << "  \"" << shown(i.title) << "\": ";
            if (i.started) out << "started, window \"" << shown(i.window) << "\"";
            else out << "not started";
            // An item may have started and still carry an error, so the joining words differ: ";
            // told " follows the window's title, ": " follows "not started".
            if (!i.error.empty()) out << (i.started ? "; told " : ": ") << shown(item_trouble(i));
            out << "\n";
        }
    }
    return out.str();
}

}  // namespace machine
