/*
 * Turns the text of a machine description into a MachineSpec and writes a MachineSpec back as such
 * text. Reading goes from the INI parser to a Reader, which hands each section to its own method
 * and stops at the first error, reported with its line; checks that need the whole file come last.
 * Host directories are absolute in the spec and, where they lie inside the machine directory,
 * relative in the text, so reading and writing must be given the same directory. The checked
 * writer ties both halves together by reading its own output back, so a key added to one side has
 * to be added to the other.
 */
#include "machine/machine_file.h"

#include <filesystem>
#include <sstream>

#include "machine/program_settings.h"
#include "text/ini_document.h"
#include "text/printable.h"

namespace machine {
namespace fs = std::filesystem;
using win16::Cpu;
using win16::DriveKind;
using win16::Error;
using win16::MachineSpec;
using win16::Result;
using win16::text::IniDocument;
using win16::text::IniEntry;
using win16::text::IniSection;

namespace {

// Purely textual: the path need not exist, and links are not resolved. An absolute path is only
// normalised.
std::string absolute_in(const std::string& dir, const std::string& path) {
    fs::path p(path);
    if (p.is_relative()) p = fs::path(dir) / p;
    return p.lexically_normal().string();
}

// With /m as the directory, /m/disks/c becomes disks/c. A path outside it would begin with "..",
// and one with another root gives an empty result; both are kept as they were passed in.
std::string relative_to(const std::string& dir, const std::string& path) {
    fs::path rel = fs::path(path).lexically_relative(fs::path(dir));
    if (!rel.empty() && *rel.begin() != "..") return rel.string();
    return path;
}

// Changes ASCII letters only; other bytes pass through, whatever the locale.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

}  // namespace

// Takes decimal digits only, with no sign or blanks, and leaves out untouched on failure. max must
// be at least 9, since max - digit is unsigned.
bool parse_number(std::string_view text, uint64_t max, uint64_t& out) {
    if (text.empty()) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        unsigned digit = unsigned(c - '0');
        // Tested before multiplying, so value neither passes max nor overflows. With max 59, "59"
        // passes (5 is not above 50 / 10), while "60" fails (6 is above 59 / 10, which is 5).
        if (value > (max - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

// Exact lower-case words only; "Yes" or "1" is refused.
bool parse_yes_no(std::string_view text, bool& out) {
    if (text == "yes") out = true;
    else if (text == "no") out = false;
    else return false;
    return true;
}

bool parse_capacity(std::string_view text, uint64_t& bytes) {
    uint64_t unit = 1;
    if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) unit = 1024;
    if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) unit = 1024 * 1024;
    // The suffix goes before the digits are read, so a lone "K" leaves an empty text, which
    // parse_number refuses.
    if (unit != 1) text.remove_suffix(1);
    uint64_t n = 0;
    // The limit is divided by the unit, so n * unit cannot pass kMaxCapacity. "360K" gives 360 *
    // 1024 = 368640 bytes.
    if (!parse_number(text, kMaxCapacity / unit, n)) return false;
    bytes = n * unit;
    return true;
}

bool parse_memory(std::string_view text, uint32_t& kb) {
    uint64_t n = 0;
    // parse_number checks only the upper bound, so the lower one is tested here; kb keeps its
    // value on failure.
    if (!parse_number(text, kMaxMemoryKb, n) || n < kMinMemoryKb) return false;
    kb = uint32_t(n);
    return true;
}

bool parse_screen(std::string_view text, int& width, int& height) {
    // Splits at the first lower-case x. A second one would land in the height and be refused there
    // as no digit.
    size_t x = text.find('x');
    uint64_t w = 0, h = 0;
    if (x == std::string_view::npos || !parse_number(text.substr(0, x), kMaxScreenSide, w) ||
        !parse_number(text.substr(x + 1), kMaxScreenSide, h) || w < 320 || h < 200)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

// Wants a sign, one or two hour digits, a colon and exactly two minute digits: "+1:00" and
// "+01:00" both pass, "01:00" and "+1:0" do not.
bool parse_timezone(std::string_view text, int& minutes) {
    size_t colon = text.find(':');
    uint64_t h = 0, m = 0;
    if (text.size() < 4 || (text[0] != '+' && text[0] != '-') || colon == std::string_view::npos ||
        colon < 2 || colon > 3 || text.size() - colon != 3 || !parse_number(text.substr(1, colon - 1), 14, h) ||
        !parse_number(text.substr(colon + 1), 59, m))
        return false;
    // The sign covers the hours and the minutes together: "-05:30" gives -(5 * 60 + 30) = -330.
    minutes = (text[0] == '-' ? -1 : 1) * int(h * 60 + m);
    return true;
}

namespace {

// Text from the file goes through here before it is quoted in an error message.
std::string shown(const std::string& text) { return win16::text::printable(text); }

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

// Builds one MachineSpec from a parsed document. It keeps only a reference to the document, which
// must outlive it, and it carries the line of the bootdrive key from the section that sets it to
// the check at the end of read.
class Reader {
public:
    Reader(const IniDocument& doc, std::string dir) : doc_(doc), dir_(std::move(dir)) {}

    Result<MachineSpec> read() {
        MachineSpec spec;
        // Drops what a new spec may hold by default, so the environment consists of the file's
        // entries alone.
        spec.environment.clear();
        for (const IniSection& s : doc_.sections) {
            std::string name = upper(s.name);
            std::optional<Error> err;
            if (name == "MACHINE") err = read_machine(s, spec);
            else if (name == "ENVIRONMENT") err = read_environment(s, spec);
            else if (name == "DRIVERS") err = read_drivers(s, spec);
            else if (name.rfind("DRIVE.", 0) == 0) err = read_drive(s, spec);
            else if (name.rfind("DRIVER.", 0) == 0 || name.rfind("PROGRAM.", 0) == 0) err = read_settings(s, spec);
            else err = doc_.error_at(s.line, "unknown section [" + shown(s.name) + "]");
            if (err) return *err;
        }
        if (spec.drives.empty()) return doc_.error_at(1, "the machine has no drives");
        bool boot_drive_exists = false;
        for (const auto& d : spec.drives) boot_drive_exists |= d.letter == spec.boot_drive;
        if (!boot_drive_exists)
            return doc_.error_at(boot_drive_line_, std::string("bootdrive ") + spec.boot_drive + ": is no drive of the machine");
        return spec;
    }

private:
    std::optional<Error> read_machine(const IniSection& s, MachineSpec& spec) {
        for (const IniEntry& e : s.entries) {
            std::string key = upper(e.key);
            if (key == "CPU") {
                if (e.value == "8086") spec.cpu = Cpu::i8086;
                else if (e.value == "186") spec.cpu = Cpu::i186;
                else if (e.value == "286") spec.cpu = Cpu::i286;
                else if (e.value == "386") spec.cpu = Cpu::i386;
                else if (e.value == "486") spec.cpu = Cpu::i486;
                else return doc_.error_at(e.line, "cpu must be 8086, 186, 286, 386 or 486, not '" + shown(e.value) + "'");
            } else if (key == "MEMORY") {
                if (!parse_memory(e.value, spec.memory_kb))
                    return doc_.error_at(e.line, "memory is a number of kilobytes from 640 to 65536");
            } else if (key == "SCREEN") {
                if (!parse_screen(e.value, spec.screen_width, spec.screen_height))
                    return doc_.error_at(e.line, "screen is WIDTHxHEIGHT, from 320x200 to 4096x4096, for example 640x480");
            } else if (key == "TIMEZONE") {
                if (!parse_timezone(e.value, spec.utc_offset_minutes))
                    return doc_.error_at(e.line, "timezone is the offset from UTC, -14:00 to +14:59, for example +01:00");
            } else if (key == "WINDOWS") {
                spec.windows_dir = upper(e.value);
            } else if (key == "SYSTEM") {
                spec.system_dir = upper(e.value);
            } else if (key == "BOOTDRIVE") {
                std::string letter = upper(e.value);
                if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
                    return doc_.error_at(e.line, "bootdrive is a drive letter");
                spec.boot_drive = letter[0];
                // Kept for read, which can judge the letter only when the drives are known.
                boot_drive_line_ = e.line;
            } else {
                return doc_.error_at(e.line, "unknown key '" + shown(e.key) + "' in [" + shown(s.name) + "]");
            }
        }
        return std::nullopt;
    }

    std::optional<Error> read_environment(const IniSection& s, MachineSpec& spec) {
        // Appends without looking for duplicates, so a name given twice stays in the list twice,
        // in file order.
        for (const IniEntry& e : s.entries) spec.environment.emplace_back(upper(e.key), e.value);
        return std::nullopt;
    }

    // Used for both [driver.*] and [program.*]. The section name keeps its spelling, while keys
    // are lowered before they are checked and stored. The first fault ends the read, so no
    // half-filled settings reach the spec.
    std::optional<Error> read_settings(const IniSection& s, MachineSpec& spec) {
        win16::ProgramSettings settings;
        settings.section = s.name;
        for (const IniEntry& e : s.entries) {
            std::string key = lower(e.key);
            if (auto fault = check_program_setting(s.name, key, e.value)) return doc_.error_at(e.line, *fault);
            settings.values.emplace_back(key, e.value);
        }
        spec.program_settings.push_back(std::move(settings));
        return std::nullopt;
    }

    std::optional<Error> read_drivers(const IniSection& s, MachineSpec& spec) {
        // The keys are ignored: the order of the lines is the order of the drivers.
        for (const IniEntry& e : s.entries) spec.drivers.push_back(e.value);
        return std::nullopt;
    }

    // Collects the keys into a local drive and adds it to the spec only once it has passed the
    // checks. Keys may come in any order, so whatever depends on two of them, such as the kind and
    // the disks, is tested after the loop.
    std::optional<Error> read_drive(const IniSection& s, MachineSpec& spec) {
        std::string letter = upper(s.name.substr(6));
        if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
            return doc_.error_at(s.line, "a drive section is [drive.X] with X a drive letter");
        for (const auto& d : spec.drives)
            if (d.letter == letter[0]) return doc_.error_at(s.line, "drive " + letter + ": is described twice");
        win16::DriveSpec drive;
        drive.letter = letter[0];
        bool has_kind = false, has_capacity = false;
        int inserted = 0;
        // Zero means the key did not appear; otherwise these hold its line for the later error.
        int inserted_line = 0;
        int readonly_line = 0;
        for (const IniEntry& e : s.entries) {
            std::string key = upper(e.key);
            if (key == "KIND") {
                if (e.value == "fixed") drive.kind = DriveKind::fixed;
                else if (e.value == "removable") drive.kind = DriveKind::removable;
                else if (e.value == "remote") drive.kind = DriveKind::remote;
                else if (e.value == "cdrom") drive.kind = DriveKind::cdrom;
                else return doc_.error_at(e.line, "kind must be fixed, removable, remote or cdrom");
                has_kind = true;
            } else if (key == "PATH") {
                drive.host_dir = absolute_in(dir_, e.value);
            } else if (key == "CAPACITY") {
                if (!parse_capacity(e.value, drive.capacity) || drive.capacity < 512)
                    return doc_.error_at(e.line, "capacity is a number of bytes, or of K or M, from 512 to 4096M");
                has_capacity = true;
            } else if (key == "LABEL") {
                drive.label = e.value;
            } else if (key == "READONLY") {
                if (!parse_yes_no(e.value, drive.read_only))
                    return doc_.error_at(e.line, "readonly is yes or no, not '" + shown(e.value) + "'");
                readonly_line = e.line;
            } else if (key == "INSERTED") {
                uint64_t n = 0;
                // An empty value leaves n at 0, which stands for no disk in the drive.
                if (!e.value.empty() && !parse_number(e.value, kMaxDisks, n))
                    return doc_.error_at(e.line, "inserted is the number of the disk in the drive, or empty");
                inserted = int(n);
                inserted_line = e.line;
            } else if (key.rfind("DISK", 0) == 0) {
                std::string rest = key.substr(4);
                // Cuts the suffix off rest when it is there and something remains before it:
                // "12.LABEL" becomes "12", while ".LABEL" alone is left as it is and then fails as
                // a number.
                auto ends_in = [&rest](const std::string& suffix) {
                    if (rest.size() <= suffix.size() || rest.compare(rest.size() - suffix.size(), suffix.size(), suffix))
                        return false;
                    rest.resize(rest.size() - suffix.size());
                    return true;
                };
                bool is_label = ends_in(".LABEL");
                bool is_readonly = !is_label && ends_in(".READONLY");
                uint64_t n = 0;
                // The suffixes are gone by now, so anything but digits is an unknown disk key.
                // Disks count from 1, as n - 1 is the index below.
                if (!parse_number(rest, kMaxDisks, n) || n == 0)
                    return doc_.error_at(e.line,
                                         "disks are keys disk1, disk2, ... (and disk1.label, disk1.readonly, ...)");
                // Lets the disk keys come in any order. A gap is filled with empty disks: disk3
                // alone makes three, and the check after the loop then reports disk1 as having no
                // directory.
                if (drive.disks.size() < n) drive.disks.resize(n);
                if (is_label) {
                    drive.disks[n - 1].label = e.value;
                } else if (is_readonly) {
                    if (!parse_yes_no(e.value, drive.disks[n - 1].write_protected))
                        return doc_.error_at(e.line, "disk" + std::to_string(n) + ".readonly is yes or no, not '" +
                                                         shown(e.value) + "'");
                } else {
                    drive.disks[n - 1].host_dir = absolute_in(dir_, e.value);
                }
            } else {
                return doc_.error_at(e.line, "unknown key '" + shown(e.key) + "' in [" + shown(s.name) + "]");
            }
        }
        if (!has_kind) return doc_.error_at(s.line, "drive " + letter + ": needs kind=");
        if (!has_capacity) return doc_.error_at(s.line, "drive " + letter + ": needs capacity=");
        if (drive.kind == DriveKind::removable) {
            for (size_t i = 0; i < drive.disks.size(); ++i)
                if (drive.disks[i].host_dir.empty())
                    return doc_.error_at(s.line, "drive " + letter + ": disk" + std::to_string(i + 1) + " has no directory");
            if (inserted > int(drive.disks.size()))
                return doc_.error_at(inserted_line, "drive " + letter + ": has no disk " + std::to_string(inserted));
            // From the file's count from 1 to an index: inserted=1 gives 0, and an empty or zero
            // value gives -1, an empty drive. Without the key the drive is empty as well.
            drive.inserted = inserted - 1;
        } else {
            if (drive.host_dir.empty()) return doc_.error_at(s.line, "drive " + letter + ": needs path=");
            // inserted_line is tested rather than inserted, so that even an empty inserted= is
            // refused on these drives.
            if (!drive.disks.empty() || inserted_line)
                return doc_.error_at(s.line, "only a removable drive has disks");
        }
        if (readonly_line && drive.kind == DriveKind::removable)
            return doc_.error_at(readonly_line, "a removable drive's disks are read-only one by one (disk1.readonly=yes)");
        // Holds whatever the readonly key said, even readonly=no.
        if (drive.kind == DriveKind::cdrom) drive.read_only = true;
        spec.drives.push_back(std::move(drive));
        return std::nullopt;
    }

    const IniDocument& doc_;
    std::string dir_;
    int boot_drive_line_ = 1;
};

}  // namespace

// file serves to name the source in errors; dir is the base for relative host directories, and the
// text itself need not come from a file.
Result<MachineSpec> parse_machine(const std::string& text, const std::string& file, const std::string& dir) {
    auto doc = win16::text::parse_ini(text, file);
    if (!doc) return doc.error();
    return Reader(doc.value(), dir).read();
}

Result<MachineSpec> load_machine(const std::string& dir) {
    std::string file = (fs::path(dir) / kMachineFile).string();
    auto doc = win16::text::read_ini_file(file);
    // Tells a missing directory apart from a directory without a readable machine file.
    if (!doc) return win16::make_error(doc.error().message + (fs::exists(dir) ? "" : " (no machine directory there)"));
    return Reader(doc.value(), fs::absolute(dir).lexically_normal().string()).read();
}

namespace {

// A value as the file must hold it to read back as itself: the reader drops
// blanks and carriage returns around a value and one pair of quotes around
// it, so a value that has either is written inside quotes.
std::string value_text(const std::string& value) {
    auto dropped = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    // A pair needs two characters and the same quote at both ends. Such a value gets a further
    // pair around it, and the reader takes only that outer one off.
    bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    if (!value.empty() && (dropped(value.front()) || dropped(value.back()) || quoted)) return '"' + value + '"';
    return value;
}

}  // namespace

std::string machine_file_text(const MachineSpec& spec, const std::string& dir_in) {
    // Made absolute and normalised as load_machine does it, so that the stored host directories
    // can be compared with it.
    std::string dir = fs::absolute(dir_in).lexically_normal().string();
    std::ostringstream out;
    out << "; The PC of this machine directory. Host directories are relative to it.\r\n";
    out << "[machine]\r\n";
    out << "cpu=" << win16::cpu_name(spec.cpu) << "\r\n";
    out << "memory=" << spec.memory_kb << "\r\n";
    out << "screen=" << spec.screen_width << "x" << spec.screen_height << "\r\n";
    // The sign is written separately, so hours and minutes come from the magnitude: -330 gives
    // 330, then 5 and 30, written as -05:30.
    int off = spec.utc_offset_minutes < 0 ? -spec.utc_offset_minutes : spec.utc_offset_minutes;
    char tz[16];
    std::snprintf(tz, sizeof tz, "%c%02d:%02d", spec.utc_offset_minutes < 0 ? '-' : '+', off / 60, off % 60);
    out << "timezone=" << tz << "\r\n";
    out << "windows=" << value_text(spec.windows_dir) << "\r\n";
    out << "system=" << value_text(spec.system_dir) << "\r\n";
    out << "bootdrive=" << spec.boot_drive << "\r\n";
    out << "\r\n[environment]\r\n";
    for (const auto& [name, value] : spec.environment) out << name << "=" << value_text(value) << "\r\n";
    for (const auto& d : spec.drives) {
        out << "\r\n[drive." << d.letter << "]\r\n";
        out << "kind=" << win16::drive_kind_name(d.kind) << "\r\n";
        out << "capacity=" << d.capacity << "\r\n";
        if (!d.label.empty()) out << "label=" << value_text(d.label) << "\r\n";
        if (d.kind == DriveKind::removable) {
            for (size_t i = 0; i < d.disks.size(); ++i) {
                out << "disk" << i + 1 << "=" << value_text(relative_to(dir, d.disks[i].host_dir)) << "\r\n";
                if (!d.disks[i].label.empty()) out << "disk" << i + 1 << ".label=" << value_text(d.disks[i].label) << "\r\n";
                if (d.disks[i].write_protected) out << "disk" << i + 1 << ".readonly=yes\r\n";
            }
            // Written even when the drive is empty, as a bare "inserted="; the count starts at 1
            // again, so index 0 is written as 1.
            out << "inserted=" << (d.inserted >= 0 ? std::to_string(d.inserted + 1) : "") << "\r\n";
        } else {
            out << "path=" << value_text(relative_to(dir, d.host_dir)) << "\r\n";
            // A CD-ROM drive needs no line, since the reader makes it read-only by its kind.
            if (d.read_only && d.kind != DriveKind::cdrom) out << "readonly=yes\r\n";
        }
    }
    out << "\r\n[drivers]\r\n";
    // The numbers only give each line a key; the reader goes by the order of the lines.
    for (size_t i = 0; i < spec.drivers.size(); ++i) out << i + 1 << "=" << value_text(spec.drivers[i]) << "\r\n";
    for (const auto& settings : spec.program_settings) {
        out << "\r\n[" << settings.section << "]\r\n";
        for (const auto& [key, value] : settings.values) out << key << "=" << value_text(value) << "\r\n";
    }
    return out.str();
}

// Proves the text before handing it out: it is written, parsed and written once more. Nothing is
// saved here; the caller gets the text or an error.
Result<std::string> checked_machine_file_text(const MachineSpec& spec, const std::string& dir) {
    std::string text = machine_file_text(spec, dir);
    auto again = parse_machine(text, kMachineFile, fs::absolute(dir).lexically_normal().string());
    if (!again) return win16::make_error("machine.ini could not hold this machine: " + again.error().message);
    // Parsing without an error is not enough, as a value may read back changed and still be valid.
    // Comparing the two texts shows such a change without comparing the specs field by field.
    if (machine_file_text(again.value(), dir) != text)
        return win16::make_error("machine.ini could not hold this machine: a host directory's name would not read back");
    return text;
}

}  // namespace machine
