#include "byte_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace dcl_tool {
namespace {

win16::Error failure(const std::string& path, const char* what) {
    return win16::make_error((path == "-" ? std::string("standard ") + what : path) + ": " + std::strerror(errno));
}

}  // namespace

win16::Result<std::vector<uint8_t>> read_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (path == "-") {
        char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) != 0) bytes.insert(bytes.end(), buffer, buffer + got);
        if (std::ferror(stdin)) return failure(path, "input");
        return bytes;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure(path, "input");
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return failure(path, "input");
    return bytes;
}

win16::Result<void> write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            return failure(path, "output");
        return {};
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return failure(path, "output");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return failure(path, "output");
    return {};
}

}  // namespace dcl_tool
