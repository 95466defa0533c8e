// The programs of others that read the images back: mtools, dosfstools'
// fsck.fat and DOSBox, run as a shell runs them.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace mkdist_test {

struct Ran {
    int status = -1;  // the exit status; -1: it did not exit
    std::string output;  // standard output and error
};

Ran run_command(const std::string& command);
// The first of `tools` that is not on PATH; "" when all are.
std::string missing_tool(std::initializer_list<const char*> tools);
// A path as one word for sh.
std::string shell_word(const std::filesystem::path& path);

// The names in an image's root directory, as `mdir -b` lists them.
std::vector<std::string> image_names(const std::filesystem::path& image);
// A file of an image as `mcopy` gives it back; nullopt when it gives none.
std::optional<std::vector<uint8_t>> image_file(const std::filesystem::path& image, const std::string& name,
                                const std::filesystem::path& scratch);

}  // namespace mkdist_test
