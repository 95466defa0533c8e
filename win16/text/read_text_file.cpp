#include "text/read_text_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace win16::text {

Result<std::string> read_text_file(const std::string& host_path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status status = fs::status(host_path, ec);
    if (status.type() == fs::file_type::not_found) return make_error(host_path + ": no such file");
    // A directory opens as a stream that reads nothing, which would pass for an empty file.
    if (status.type() == fs::file_type::directory) return make_error(host_path + ": is a directory, not a file");
    std::ifstream in(host_path, std::ios::binary);
    if (!in) return make_error(host_path + ": cannot be read (" + std::strerror(errno) + ")");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return make_error(host_path + ": cannot be read");
    return text;
}

}  // namespace win16::text
