#include "manifest.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "dos_names.h"
#include "install_script.h"
#include "numbered_keys.h"
#include "text/ini_document.h"
#include "text/profile_text.h"
#include "win16/dcl_buffers.h"

namespace mkdist {
namespace {

namespace fs = std::filesystem;
using win16::Error;
using win16::text::IniDocument;
using win16::text::IniEntry;
using win16::text::IniSection;

constexpr std::string_view kIdentitySection = "InstallOptions";
constexpr std::string_view kMediaSection = "Media";
constexpr std::size_t kMaxLanguageTargetName = 11;

// The names the setup program writes a file under beside its target, and
// the old file under while it steps aside: it refuses entries that name
// them.
bool is_setup_spare_name(std::string_view name) { return name == "~KLNEW.$$$" || name == "~KLOLD.$$$"; }

std::vector<std::string> split_fields(const std::string& value, std::size_t count) {
    // The last field takes the rest of the line: a profile value may
    // itself contain commas.
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() + 1 < count) {
        const std::size_t comma = value.find(',', start);
        if (comma == std::string::npos) break;
        fields.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
    fields.push_back(value.substr(start));
    for (auto& f : fields) {
        while (!f.empty() && f.front() == ' ') f.erase(f.begin());
        while (!f.empty() && f.back() == ' ') f.pop_back();
    }
    return fields;
}

class Reader {
public:
    Reader(const IniDocument& doc, const std::string& path) : doc_(doc), base_(fs::path(path).parent_path()) {}

    Error error(int line, const std::string& message) const { return doc_.error_at(line, message); }

    std::string host_path(const std::string& path) const {
        const fs::path p(path);
        return (p.is_absolute() ? p : base_ / p).lexically_normal().string();
    }

    // A required key of the section.
    win16::Result<const IniEntry*> required(const IniSection& section, std::string_view key) const {
        const IniEntry* entry = section.find(key);
        if (entry == nullptr || entry->value.empty())
            return error(section.line, "[" + section.name + "] needs " + std::string(key) + "=");
        return entry;
    }

    // Refuses keys that the section cannot have.
    win16::Result<void> only_known_keys(const IniSection& section, std::initializer_list<std::string_view> plain,
                                        std::initializer_list<std::string_view> numbered) const {
        for (const IniEntry& entry : section.entries) {
            const bool known =
                std::any_of(plain.begin(), plain.end(),
                            [&](std::string_view k) { return win16::text::equal_ascii_nocase(entry.key, k); }) ||
                std::any_of(numbered.begin(), numbered.end(),
                            [&](std::string_view p) { return has_prefix(entry.key, p); });
            if (!known) return error(entry.line, "[" + section.name + "] has no key '" + entry.key + "'");
        }
        return {};
    }

    win16::Result<FileEntry> file_entry(const IniEntry& entry, const std::string& source, const std::string& method,
                                        const std::string& directory, const std::string& name) const {
        FileEntry file;
        file.line = entry.line;
        file.source = host_path(source);
        if (source.empty()) return error(entry.line, "no source file given");
        if (method.size() != 1 || method[0] < 'A' || method[0] > 'Z')
            return error(entry.line, "method '" + method + "' is not a letter (N: stored; A, B, ...: imploded)");
        file.method = method[0];
        file.directory = upper_ascii(directory);
        if (!is_directory_field(file.directory))
            return error(entry.line, "'" + directory +
                                         "' is not a directory field (WINDOWSDIR, WINDOWSSYSDIR, ., PFB_DIR, "
                                         "PFM_DIR, TEMP_DIR or .\\NAME)");
        file.name = upper_ascii(name.empty() ? fs::path(source).filename().string() : name);
        if (!is_dos_name(file.name)) return error(entry.line, "'" + file.name + "' is not a valid 8.3 file name");
        if (is_setup_spare_name(file.name))
            return error(entry.line, "'" + file.name + "' is a name the setup program keeps for itself");
        return file;
    }

    win16::Result<FileEntry> file_line(const IniEntry& entry) const {
        const auto f = split_fields(entry.value, 4);
        if (f.size() < 3) return error(entry.line, "expected source,method,directory[,name]");
        return file_entry(entry, f[0], f[1], f[2], f.size() > 3 ? f[3] : "");
    }

    win16::Result<LanguageEntry> language_line(const IniEntry& entry, bool installer) const {
        const auto f = split_fields(entry.value, 6);
        if (f.size() < 5) return error(entry.line, "expected language,targetname,source,method,directory[,diskname]");
        LanguageEntry language;
        language.language = f[0];
        if (language.language.empty() ||
            !std::all_of(language.language.begin(), language.language.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            return error(entry.line, "'" + f[0] + "' is not a language name");
        language.target_name = upper_ascii(f[1]);
        if (!is_dos_name(language.target_name))
            return error(entry.line, "'" + f[1] + "' is not a valid 8.3 file name");
        if (is_setup_spare_name(language.target_name))
            return error(entry.line, "'" + f[1] + "' is a name the setup program keeps for itself");
        // The setup program keeps a library's target name in 11 characters
        // and refuses the line of a longer one.
        if (language.target_name.size() > kMaxLanguageTargetName)
            return error(entry.line, "'" + f[1] + "' is longer than the " + std::to_string(kMaxLanguageTargetName) +
                                         " characters the setup program takes for a library's target name");
        auto file = file_entry(entry, f[2], f[3], f[4], f.size() > 5 ? f[5] : "");
        if (!file) return file.error();
        if (installer && !is_installer_directory(file->directory))
            return error(entry.line, "the installer's language library goes to WINDOWSDIR, WINDOWSSYSDIR, . or "
                                     "TEMP_DIR, not '" + f[4] + "'");
        language.file = std::move(*file);
        return language;
    }

    // A line the install script carries as it stands must reach the setup
    // program whole.
    win16::Result<void> fits_script(const IniEntry& entry, const std::string& value) const {
        if (value.size() <= kMaxScriptValue) return {};
        return error(entry.line, "the line is " + std::to_string(value.size()) +
                                     " characters long; the setup program reads at most " +
                                     std::to_string(kMaxScriptValue));
    }

    // "file,section,key,value": the value may hold commas and path variables.
    // The installer writes the section and key as they stand, so a name that
    // would read back as something else is refused, and so is a file outside
    // the Windows directory, which the installer refuses.
    win16::Result<std::string> profile_line(const IniEntry& entry) const {
        const auto f = split_fields(entry.value, 4);
        if (f.size() != 4 || f[0].empty() || f[1].empty() || f[2].empty())
            return error(entry.line, "expected file,section,key,value");
        const auto has_control = [](const std::string& text) {
            return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        };
        const std::string& file = f[0];
        std::string dos_path = "\\" + file + "\\";  // DOS takes / for \ too
        std::replace(dos_path.begin(), dos_path.end(), '/', '\\');
        if (file.find(':') != std::string::npos || dos_path[1] == '\\' || dos_path.find("\\..\\") != std::string::npos)
            return error(entry.line, "profile file '" + file +
                                         "' must lie in the Windows directory: no drive, no leading backslash, no ..");
        if (f[1].find(']') != std::string::npos || has_control(f[1]))
            return error(entry.line, "section '" + f[1] + "' would break the profile: a section name may not hold ]");
        if (f[2].find('=') != std::string::npos || f[2].front() == '[' || f[2].front() == ';' || has_control(f[2]))
            return error(entry.line, "key '" + f[2] +
                                         "' would break the profile: a key may not hold = or begin with [ or ;");
        if (auto fits = fits_script(entry, entry.value); !fits) return fits.error();
        return entry.value;
    }

    win16::Result<std::string> deletion_line(const IniEntry& entry) const {
        const std::size_t slash = entry.value.rfind('\\');
        const std::string base = upper_ascii(entry.value.substr(0, slash == std::string::npos ? 0 : slash));
        const std::string pattern = upper_ascii(entry.value.substr(slash == std::string::npos ? 0 : slash + 1));
        if (slash == std::string::npos || !is_directory_field(base) || !is_dos_pattern(pattern))
            return error(entry.line, "expected a directory, a backslash and a file pattern, as in "
                                     "WINDOWSSYSDIR\\LUMIOLD*.DLL");
        if (auto fits = fits_script(entry, base + "\\" + pattern); !fits) return fits.error();
        return base + "\\" + pattern;
    }

    win16::Result<uint64_t> number(const IniSection& section, std::string_view key, uint64_t fallback,
                                   uint64_t low, uint64_t high) const {
        const IniEntry* entry = section.find(key);
        if (entry == nullptr) return fallback;
        uint64_t value = 0;
        const char* end = entry->value.data() + entry->value.size();
        const auto [ptr, ec] = std::from_chars(entry->value.data(), end, value);
        if (ec != std::errc() || ptr != end || value < low || value > high)
            return error(entry->line, std::string(key) + " must be a number from " + std::to_string(low) + " to " +
                                          std::to_string(high));
        return value;
    }

private:
    const IniDocument& doc_;
    fs::path base_;
};

win16::Result<void> read_identity(const Reader& r, const IniSection& s, Manifest& m) {
    if (auto known = r.only_known_keys(s, {"Product", "Market", "ViewerVersion", "DefAppDir"}, {}); !known)
        return known;
    for (auto [key, field] : {std::pair{"Product", &m.product}, std::pair{"Market", &m.market},
                              std::pair{"ViewerVersion", &m.viewer_version}, std::pair{"DefAppDir", &m.default_directory}}) {
        auto entry = r.required(s, key);
        if (!entry) return entry.error();
        *field = (*entry)->value;
    }
    const IniEntry& product = *s.find("Product");
    if (m.product.find_first_of(",;[]=\\") != std::string::npos)
        return r.error(product.line, "the product id may not hold , ; [ ] = or \\");
    const IniEntry& version = *s.find("ViewerVersion");
    if (m.viewer_version != "Full" && m.viewer_version != "Baseline" && m.viewer_version != "Publish")
        return r.error(version.line, "ViewerVersion must be Full, Baseline or Publish");
    m.default_directory = upper_ascii(m.default_directory);
    if (!is_root_path(m.default_directory))
        return r.error(s.find("DefAppDir")->line, "DefAppDir must be a path without drive, such as \\LUMIVEX");
    return {};
}

std::string format_names() {
    std::string names;
    const auto formats = floppy_formats();
    for (std::size_t i = 0; i < formats.size(); ++i)
        names += (i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ") + std::string(formats[i].name);
    return names;
}

// DiskSize names a floppy format, whose geometry then holds, or a number of
// bytes of file space for disks of the manifest's own, with ClusterSize and
// RootEntries.
win16::Result<void> read_disks(const Reader& r, const IniSection& s, Manifest& m) {
    const IniEntry* size = s.find("DiskSize");
    if (size != nullptr) m.disk_size_line = size->line;
    auto cluster = r.number(s, "ClusterSize", 512, 512, 65536);
    auto entries = r.number(s, "RootEntries", 224, 8, 65535);
    for (auto* result : {&cluster, &entries})
        if (!*result) return result->error();
    if ((*cluster & (*cluster - 1)) != 0)
        return r.error(s.find("ClusterSize")->line, "ClusterSize must be a power of two (512, 1024, ... 65536)");

    m.floppy = size == nullptr ? &default_floppy_format() : find_floppy_format(size->value);
    if (m.floppy == nullptr) {
        uint64_t bytes = 0;
        const char* end = size->value.data() + size->value.size();
        const auto [ptr, ec] = std::from_chars(size->value.data(), end, bytes);
        if (ec != std::errc() || ptr != end || bytes < 4096 || bytes > (uint64_t{1} << 32))
            return r.error(size->line, "DiskSize must be a floppy format (" + format_names() +
                                           ", or its size in bytes) or a number of bytes from 4096 to 4294967296");
        m.disk_size = bytes;
        m.cluster_size = static_cast<unsigned>(*cluster);
        m.root_entries = static_cast<unsigned>(*entries);
        return {};
    }
    // A floppy's clusters and root directory are its format's; a figure
    // that says otherwise would lay files out for a disk FORMAT never made.
    const FloppyFormat& f = *m.floppy;
    for (auto [key, given, own] : {std::tuple{"ClusterSize", *cluster, uint64_t{f.cluster_bytes()}},
                                   std::tuple{"RootEntries", *entries, uint64_t{f.root_entries}}}) {
        const IniEntry* entry = s.find(key);
        if (entry != nullptr && given != own)
            return r.error(entry->line, std::string(key) + " of " + std::string(f.name) + " floppies is " +
                                            std::to_string(own) + "; give " + key +
                                            " only with a DiskSize in bytes, for disks of your own");
    }
    m.disk_size = f.data_bytes();
    m.cluster_size = f.cluster_bytes();
    m.root_entries = f.file_entries();
    return {};
}

win16::Result<void> read_media(const Reader& r, const IniSection& s, Manifest& m) {
    if (auto known = r.only_known_keys(s, {"DiskSize", "ClusterSize", "RootEntries", "Dictionary", "Label",
                                           "SetupProgram", "SetupName", "FontManagerDir"},
                                       {});
        !known)
        return known;
    if (auto disks = read_disks(r, s, m); !disks) return disks;
    auto dictionary = r.number(s, "Dictionary", 4096, 1024, 4096);
    if (!dictionary) return dictionary.error();
    m.dictionary_size = static_cast<int>(*dictionary);
    if (!win16::dcl::is_dictionary_size(m.dictionary_size))
        return r.error(s.find("Dictionary")->line, "Dictionary must be 1024, 2048 or 4096");
    if (const IniEntry* label = s.find("Label")) m.label = label->value;

    auto setup = r.required(s, "SetupProgram");
    if (!setup) return setup.error();
    const IniEntry* setup_name = s.find("SetupName");
    auto file = r.file_entry(**setup, (*setup)->value, "N", ".", setup_name ? setup_name->value : "");
    if (!file) return file.error();
    m.setup = std::move(*file);

    auto fonts = r.required(s, "FontManagerDir");
    if (!fonts) return fonts.error();
    m.font_manager_dir = r.host_path((*fonts)->value);
    m.font_manager_line = (*fonts)->line;
    return {};
}

win16::Result<GroupSection> read_group(const Reader& r, const IniDocument& doc, const IniSection& s,
                                       GroupKind kind) {
    GroupSection group{kind, s.line, {}, {}, {}, {}, {}};
    const bool installer = kind.number == kInstallerGroup;
    if (installer) {
        for (const IniEntry& entry : s.entries)
            if (!has_prefix(entry.key, "Language"))
                return r.error(entry.line, "[" + s.name + "] holds only Language-1, Language-2, ... lines, not '" +
                                               entry.key + "'");
    } else if (auto known = r.only_known_keys(s, {}, {"File", "DelFiles", "INI", "MUL", "Language"}); !known) {
        return known.error();
    }
    const auto each = [&](std::string_view prefix, auto&& take) -> win16::Result<void> {
        auto list = numbered_list(doc, s, prefix);
        if (!list) return list.error();
        for (const IniEntry* entry : *list)
            if (auto taken = take(*entry); !taken) return taken;
        return {};
    };
    auto files = each("File", [&](const IniEntry& e) -> win16::Result<void> {
        auto f = r.file_line(e);
        if (!f) return f.error();
        group.files.push_back(std::move(*f));
        return {};
    });
    if (!files) return files.error();
    for (auto [prefix, lines, read] :
         {std::tuple{"DelFiles", &group.deletions, &Reader::deletion_line},
          std::tuple{"INI", &group.ini_lines, &Reader::profile_line}, std::tuple{"MUL", &group.mul_lines, &Reader::profile_line}}) {
        auto taken = each(prefix, [&, lines = lines, read = read](const IniEntry& e) -> win16::Result<void> {
            auto line = (r.*read)(e);
            if (!line) return line.error();
            lines->push_back(std::move(*line));
            return {};
        });
        if (!taken) return taken.error();
    }
    auto languages = each("Language", [&](const IniEntry& e) -> win16::Result<void> {
        auto l = r.language_line(e, installer);
        if (!l) return l.error();
        group.languages.push_back(std::move(*l));
        return {};
    });
    if (!languages) return languages.error();
    return group;
}

}  // namespace

bool is_compressed(char method) { return method != 'N'; }
bool uses_ascii_literals(char method) { return method == 'B'; }

win16::Result<Manifest> read_manifest(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return win16::make_error(path + ": " + ec.message());
    if (fs::is_directory(status)) return win16::make_error(path + ": is a directory, not a manifest file");
    if (!fs::is_regular_file(status)) return win16::make_error(path + ": is not a plain file");
    auto doc = win16::text::read_ini_file(path);
    if (!doc) return doc.error();
    Reader reader(*doc, path);
    Manifest manifest;
    manifest.path = path;

    const IniSection* identity = doc->find(kIdentitySection);
    const IniSection* media = doc->find(kMediaSection);
    if (identity == nullptr) return doc->error_at(1, "no [InstallOptions] section");
    if (media == nullptr) return doc->error_at(1, "no [Media] section");
    if (auto ok = read_identity(reader, *identity, manifest); !ok) return ok.error();
    if (auto ok = read_media(reader, *media, manifest); !ok) return ok.error();

    for (const IniSection& section : doc->sections) {
        if (&section == identity || &section == media) continue;
        const auto kind = find_group(section.name);
        if (!kind) {
            std::string names;
            for (const GroupKind& g : group_table()) names += (names.empty() ? "" : ", ") + std::string(g.name);
            return doc->error_at(section.line, "[" + section.name + "] is not in the table of groups (" + names + ")");
        }
        auto group = read_group(reader, *doc, section, *kind);
        if (!group) return group.error();
        manifest.groups.push_back(std::move(*group));
    }
    std::sort(manifest.groups.begin(), manifest.groups.end(),
              [](const GroupSection& a, const GroupSection& b) { return a.kind.number < b.kind.number; });
    return manifest;
}

}  // namespace mkdist
