// Runs of `lvsetup install` on a machine in a temporary directory, and what
// they left: the exit status, the summary, the JSON report and the files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_machine.h"

namespace installtest {

namespace fs = std::filesystem;

struct InstallRun {
    int status = -1;
    std::string out;     // the summary
    std::string err;     // the complaints
    std::string report;  // the JSON report
    nlohmann::json json;  // the report read (null when there is none)
};

// Checks reports against docs/report.schema.json: nothing when they are
// valid (or no report was written), else what is wrong; nullopt when the
// validator (Debian's python3-jsonschema) is not installed.
std::optional<std::string> report_schema_faults(const std::vector<fs::path>& reports);

class Install : public ::testing::Test {
public:
    Install();

    // lvsetup install of `media` ("floppy" or "network", of the sample
    // distribution, or a directory) with the answers file `answers` (its
    // text; empty: none) and more arguments. The report it wrote is read,
    // and checked against its schema (a report that is no valid one fails
    // the test).
    InstallRun install(const std::string& answers, const std::string& media = "floppy", const std::string& more = "");
    // lvsetup run on the machine, unattended, with these arguments (options
    // and the program); `report` stays empty.
    InstallRun run(const std::string& args);
    // lvsetup machine new with these arguments, before the first install.
    void make_machine(const std::string& args = "");
    // Sets a key of machine.ini (adding the section when it is missing).
    void set_machine_key(const std::string& section, const std::string& key, const std::string& value);
    // Adds a fixed drive D: of `capacity` bytes (with K or M).
    void add_drive_d(const std::string& capacity);

    // The host file of a DOS path on drive C: or D: (found without regard
    // to case), its text, and whether it is there.
    fs::path host(const std::string& dos_path) const;
    std::string read(const std::string& dos_path) const;
    bool exists(const std::string& dos_path) const;
    // A copy of the sample distribution's layout to spoil, by its root.
    fs::path copy_media(const std::string& layout);

    lvtest::TempDir dir_;
    fs::path machine_;
};

// A screenshot's pixels, 0xRRGGBB row by row; empty when it cannot be read.
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(unsigned x, unsigned y) const { return pixels[size_t(y) * width + x]; }
};
Picture read_png(const fs::path& file);

// The bytes of a built file below the build directory.
std::string built_bytes(const std::string& relative);
// The text holds the fragment.
bool has(const std::string& text, const std::string& fragment);
// How often the text holds the fragment.
size_t occurrences(const std::string& text, const std::string& fragment);
// The first object of a report's list whose `key` is `value`; null when none is.
const nlohmann::json* entry(const nlohmann::json& list, const std::string& key, const std::string& value);

}  // namespace installtest
