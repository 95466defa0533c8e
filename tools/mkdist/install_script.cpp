#include "install_script.h"

#include <numeric>

namespace mkdist {
namespace {

constexpr const char* kLineEnd = "\r\n";

class ScriptText {
public:
    void section(std::string_view name) {
        if (!text_.empty()) text_ += kLineEnd;
        text_ += "[" + std::string(name) + "]" + kLineEnd;
    }
    void key(const std::string& key, const std::string& value) { text_ += key + "=" + value + kLineEnd; }
    // An entry of a group, from the manifest's line `line`.
    void entry(const std::string& key, const std::string& value, int line) {
        if (value.size() > kMaxScriptValue && !overlong_line_) {
            overlong_line_ = line;
            overlong_ = key + " would be " + std::to_string(value.size()) + " characters long";
        }
        this->key(key, value);
    }
    // Lines the manifest's reader has held to kMaxScriptValue already.
    void list(const std::string& prefix, const std::vector<std::string>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) key(prefix + "-" + std::to_string(i + 1), values[i]);
    }
    win16::Result<std::string> take(const std::string& manifest_path) {
        if (overlong_line_)
            return win16::make_error(manifest_path + ":" + std::to_string(overlong_line_) + ": the install script's " +
                                     overlong_ + "; the setup program reads at most " +
                                     std::to_string(kMaxScriptValue));
        return std::move(text_);
    }

private:
    std::string text_;
    int overlong_line_ = 0;
    std::string overlong_;
};

// "disk,name,size,method,directory"
std::string file_fields(int disk, const FileEntry& file, uint64_t size) {
    return std::to_string(disk) + "," + file.name + "," + std::to_string(size) + "," + file.method + "," +
           file.directory;
}

}  // namespace

win16::Result<std::string> render_install_script(const Manifest& manifest, const std::vector<PlacedGroup>& groups) {
    ScriptText script;
    script.section("InstallOptions");
    script.key("Product", manifest.product);
    script.key("Market", manifest.market);
    script.key("ViewerVersion", manifest.viewer_version);
    script.key("DefAppDir", manifest.default_directory);

    for (const PlacedGroup& placed : groups) {
        const GroupSection& group = *placed.group;
        script.section(group.kind.name);
        if (group.kind.number != kInstallerGroup) {
            // The space the group needs: one language library of the group
            // is installed, which one depends on the user's choice, so only
            // the group's own files count.
            script.key("GroupTotalBytes", std::to_string(std::accumulate(placed.file_sizes.begin(),
                                                                          placed.file_sizes.end(), uint64_t{0})));
            script.list("DelFiles", group.deletions);
            for (std::size_t i = 0; i < group.files.size(); ++i)
                script.entry(std::to_string(i + 1), file_fields(placed.file_disks[i], group.files[i], placed.file_sizes[i]),
                             group.files[i].line);
            script.list("INI", group.ini_lines);
            script.list("MUL", group.mul_lines);
        }
        for (std::size_t i = 0; i < group.languages.size(); ++i) {
            const LanguageEntry& language = group.languages[i];
            script.entry("Language-" + std::to_string(i + 1),
                         language.language + "," + language.target_name + "," +
                             file_fields(placed.language_disks[i], language.file, placed.language_sizes[i]),
                         language.file.line);
        }
    }
    return script.take(manifest.path);
}

}  // namespace mkdist
