#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rc16_test {

namespace fs = std::filesystem;

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_text(const fs::path& path, const std::string& text) {
    write_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "rc16-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

CommandResult run_command(const std::vector<std::string>& argv, uint64_t file_size_limit) {
    TempDir dir;
    const fs::path out_path = dir / "out", err_path = dir / "err";
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        if (file_size_limit != 0) {
            signal(SIGXFSZ, SIG_IGN);  // ignored signals stay ignored across exec
            const rlimit limit{file_size_limit, file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    CommandResult result;
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_bytes(out_path);
    auto err = read_bytes(err_path);
    result.err.assign(err.begin(), err.end());
    return result;
}

bool program_exists(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (access((fs::path(dirs.substr(start, end - start)) / name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

fs::path built_tool(const std::string& name) {
    const char* dir = std::getenv("LV_BIN_DIR");
    return fs::path(dir ? dir : ".") / name;
}

fs::path source_dir() {
    const char* dir = std::getenv("LV_SOURCE_DIR");
    return fs::path(dir ? dir : LV_SOURCE_TREE);
}

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// BITMAPINFOHEADER, 16-colour palette and a diagonal pattern of 4-bit pixels.
std::vector<uint8_t> dib4(int width, int stored_height, int rows, int mask_bytes) {
    const int stride = (width * 4 + 31) / 32 * 4;
    std::vector<uint8_t> dib;
    put32(dib, 40);
    put32(dib, static_cast<uint32_t>(width));
    put32(dib, static_cast<uint32_t>(stored_height));
    put16(dib, 1);
    put16(dib, 4);
    put32(dib, 0);
    put32(dib, static_cast<uint32_t>(stride * rows + mask_bytes));
    for (int i = 0; i < 4; ++i) put32(dib, 0);
    for (int i = 0; i < 16; ++i) put32(dib, static_cast<uint32_t>(i * 0x111111));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < stride; ++x) dib.push_back(static_cast<uint8_t>((x + y) * 0x11));
    dib.insert(dib.end(), static_cast<size_t>(mask_bytes), 0);
    return dib;
}

}  // namespace

std::vector<uint8_t> make_bmp(int width, int height) {
    std::vector<uint8_t> dib = dib4(width, height, height, 0);
    std::vector<uint8_t> file{'B', 'M'};
    put32(file, static_cast<uint32_t>(14 + dib.size()));
    put32(file, 0);
    put32(file, 14 + 40 + 64);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::vector<uint8_t> make_ico(int size) {
    const int mask_stride = (size + 31) / 32 * 4;
    std::vector<uint8_t> image = dib4(size, size * 2, size, mask_stride * size);
    std::vector<uint8_t> file;
    put16(file, 0);
    put16(file, 1);
    put16(file, 1);
    file.push_back(static_cast<uint8_t>(size));
    file.push_back(static_cast<uint8_t>(size));
    file.push_back(16);
    file.push_back(0);
    put16(file, 1);
    put16(file, 4);
    put32(file, static_cast<uint32_t>(image.size()));
    put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace rc16_test
