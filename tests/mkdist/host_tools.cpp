/*
 * Runs host programs through sh and turns what they print or copy into values a test can compare.
 * The image functions quote their paths with shell_word and start mdir or mcopy through
 * run_command. A failed mcopy comes back as nullopt, and lines of mdir that name no file are
 * dropped.
 */
#include "host_tools.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace mkdist_test {

Ran run_command(const std::string& command) {
    Ran ran;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return ran;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A command ended by a signal has no exit status and counts as -1, as does a failed pclose.
    ran.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

std::string missing_tool(std::initializer_list<const char*> tools) {
    for (const char* tool : tools)
        if (run_command(std::string("command -v ") + tool + " >/dev/null").status != 0) return tool;
    return "";
}

std::string shell_word(const std::filesystem::path& path) {
    std::string word = "'";
    // Nothing can be escaped inside single quotes, so the word is closed, given an escaped quote
    // and opened again: a'b becomes 'a'\''b'.
    for (char c : path.string()) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::vector<std::string> image_names(const std::filesystem::path& image) {
    const Ran ran = run_command("mdir -b -i " + shell_word(image) + " ::");
    std::vector<std::string> names;
    std::istringstream lines(ran.output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("::/")) names.push_back(line.substr(3));
    return names;
}

std::optional<std::vector<uint8_t>> image_file(const std::filesystem::path& image, const std::string& name,
                                const std::filesystem::path& scratch) {
    const std::filesystem::path copy = scratch / "mcopy.out";
    // The copy has the same name on every call; with the old one gone, a file found afterwards is
    // this call's.
    std::filesystem::remove(copy);
    if (run_command("mcopy -n -i " + shell_word(image) + " " + shell_word("::/" + name) + " " + shell_word(copy)).status != 0 ||
        !std::filesystem::is_regular_file(copy))
        return std::nullopt;
    std::ifstream in(copy, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace mkdist_test
