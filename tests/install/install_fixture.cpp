#include "install/install_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <png.h>

namespace installtest {
namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string lvsetup() { return std::string(LV_BUILD_BIN_DIR) + "/lvsetup"; }


}  // namespace

std::string built_bytes(const std::string& relative) { return slurp(fs::path(LV_BUILD_BIN_DIR) / ".." / relative); }

bool has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

size_t occurrences(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + fragment.size())) ++n;
    return n;
}

const nlohmann::json* entry(const nlohmann::json& list, const std::string& key, const std::string& value) {
    if (!list.is_array()) return nullptr;
    for (const auto& e : list)
        if (e.is_object() && e.contains(key) && e[key] == value) return &e;
    return nullptr;
}

std::optional<std::string> report_schema_faults(const std::vector<fs::path>& reports) {
#ifdef LV_DEBIAN_PYTHON
    std::string command = std::string(LV_DEBIAN_PYTHON) + " " + quoted(LV_SOURCE_TREE "/tests/install/validate_report.py") +
                          " " + quoted(LV_SOURCE_TREE "/docs/report.schema.json");
    for (const auto& r : reports) command += " " + quoted(r.string());
    const fs::path told = fs::path(reports.front()).replace_extension(".schema.txt");
    const int status = std::system((command + " >" + quoted(told.string()) + " 2>&1").c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 77) return std::nullopt;
    return code == 0 ? "" : "exit status " + std::to_string(code) + ": " + slurp(told);
#else
    (void)reports;
    return std::nullopt;
#endif
}

Install::Install() : machine_(dir_.path() / "machine") {}

void Install::make_machine(const std::string& args) {
    std::string command = lvsetup() + " machine new " + quoted(machine_.string()) + " " + args + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void Install::set_machine_key(const std::string& section, const std::string& key, const std::string& value) {
    fs::path file = machine_ / "machine.ini";
    std::string text = slurp(file);
    std::string header = "[" + section + "]\r\n";
    size_t at = text.find(header);
    if (at == std::string::npos) {
        text += "\r\n" + header + key + "=" + value + "\r\n";
    } else {
        text.insert(at + header.size(), key + "=" + value + "\r\n");
    }
    std::ofstream(file, std::ios::binary) << text;
}

void Install::add_drive_d(const std::string& capacity) {
    fs::create_directories(machine_ / "drive_d");
    std::ofstream(machine_ / "machine.ini", std::ios::binary | std::ios::app)
        << "\r\n[drive.D]\r\nkind=fixed\r\npath=drive_d\r\ncapacity=" << capacity << "\r\nlabel=DATA\r\n";
}

fs::path Install::copy_media(const std::string& layout) {
    fs::path to = dir_.path() / ("media-" + layout);
    fs::copy(fs::path(LV_BUILD_BIN_DIR) / ".." / "dist" / layout, to, fs::copy_options::recursive);
    return to;
}

InstallRun Install::install(const std::string& answers, const std::string& media, const std::string& more) {
    fs::path media_dir = media == "floppy" || media == "network" ? fs::path(LV_BUILD_BIN_DIR) / ".." / "dist" / media
                                                                  : fs::path(media);
    fs::path answers_file = dir_.path() / "answers.ini";
    fs::path report = dir_.path() / "report.json";
    fs::path out = dir_.path() / "out.txt";
    fs::path err = dir_.path() / "err.txt";
    fs::remove(report);
    std::string command = lvsetup() + " install --machine " + quoted(machine_.string()) + " --media " +
                          quoted(media_dir.string()) + " --report " + quoted(report.string());
    if (!answers.empty()) {
        std::ofstream(answers_file, std::ios::binary) << answers;
        command += " --answers " + quoted(answers_file.string());
    } else {
        command += " --unattended";
    }
    command += " " + more + " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    int status = std::system(command.c_str());
    InstallRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    r.report = slurp(report);
    if (!r.report.empty()) {
        r.json = nlohmann::json::parse(r.report, nullptr, false);
        if (r.json.is_discarded()) ADD_FAILURE() << "the report is not JSON:\n" << r.report;
        if (auto faults = report_schema_faults({report}); faults && !faults->empty())
            ADD_FAILURE() << "the report breaks docs/report.schema.json: " << *faults;
    }
    return r;
}

InstallRun Install::run(const std::string& args) {
    fs::path out = dir_.path() / "run-out.txt";
    fs::path err = dir_.path() / "run-err.txt";
    std::string command = lvsetup() + " run --machine " + quoted(machine_.string()) + " --unattended " + args + " >" +
                          quoted(out.string()) + " 2>" + quoted(err.string());
    int status = std::system(command.c_str());
    InstallRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

Picture read_png(const fs::path& file) {
    const std::string bytes = slurp(file);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
    picture.width = image.width;
    picture.height = image.height;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        picture.pixels.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
    return picture;
}

fs::path Install::host(const std::string& dos_path) const {
    fs::path p = machine_ / (std::toupper((unsigned char)dos_path[0]) == 'D' ? "drive_d" : "drive_c");
    std::stringstream parts(dos_path.substr(3));
    for (std::string part; std::getline(parts, part, '\\');) {
        fs::path next = p / part;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(p, ec))
            if (lvtest::same_ignoring_case(e.path().filename().string(), part)) next = e.path();
        p = next;
    }
    return p;
}

std::string Install::read(const std::string& dos_path) const { return slurp(host(dos_path)); }

bool Install::exists(const std::string& dos_path) const { return fs::exists(host(dos_path)); }

}  // namespace installtest
