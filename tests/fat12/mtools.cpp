/*
 * Runs mtools commands as child processes and supplies the files they work on. A command's output
 * goes to a file in a TempDir and is read back once the child has ended; mdir_free_bytes then
 * picks its number out of such a text. A command that cannot run or that fails is recorded as a
 * test failure and the caller goes on with what was printed, while a temporary directory that
 * cannot be made throws.
 */
#include "mtools.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace fat12_test {

bool have_mtools() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // The bound is inclusive so that an empty last element is tried too: for "a:" the second round
    // starts at 2, the size, and looks for mformat in the current directory, as a shell does.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / "mformat";
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string mtools(const std::vector<std::string>& arguments) {
    TempDir out;
    const fs::path output = out / "output";
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The caller's own settings are dropped first, since a name that stood twice in the
        // environment could be read either way.
        if (entry.rfind("TZ=", 0) != 0 && entry.rfind("MTOOLS", 0) != 0) environment.push_back(entry);
    }
    // Times as DOS keeps them, in UTC; and no complaint about an image's
    // geometry, which is a file's and no drive's.
    environment.push_back("TZ=UTC");
    environment.push_back("MTOOLS_SKIP_CHECK=1");
    // These arrays point into the strings of arguments and environment, so neither may change
    // until the child is spawned.
    std::vector<char*> argv, envp;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the opening of descriptor 1, which it duplicates; errors then land in the same
    // file, in order with the output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    std::string printed;
    // posix_spawnp returns the error number itself and does not report through errno.
    if (spawned != 0) {
        ADD_FAILURE() << arguments[0] << " cannot be run";
        return printed;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Read after the wait, when the output is complete. A file, unlike a pipe, cannot fill up and
    // block the child meanwhile.
    const auto bytes = read_bytes(output);
    printed.assign(bytes.begin(), bytes.end());
    std::string command;
    for (const auto& a : arguments) command += a + " ";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "failed:\n" << printed;
    return printed;
}

uint64_t mdir_free_bytes(const fs::path& image) {
    const std::string listing = mtools({"mdir", "-i", image.string(), "::"});
    const size_t end = listing.find(" bytes free");
    if (end == std::string::npos) {
        ADD_FAILURE() << "mdir tells no free space:\n" << listing;
        return 0;
    }
    // "    1 450 496 bytes free": digits in groups of three.
    size_t start = listing.rfind('\n', end);
    // Without a line break before the match, the number's line is the first one.
    start = start == std::string::npos ? 0 : start + 1;
    uint64_t value = 0;
    for (size_t i = start; i < end; ++i)
        if (listing[i] >= '0' && listing[i] <= '9') value = value * 10 + uint64_t(listing[i] - '0');
    return value;
}

std::vector<uint8_t> read_bytes(const fs::path& file) {
    // A file that cannot be opened reads as no bytes, with no error.
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    // The temporary stream is flushed and closed at the end of the statement, so a command run
    // next finds the whole file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The same size and seed give the same bytes, so a test can make the expected contents again
// instead of keeping them. The unsigned arithmetic wraps by design, and each byte comes from bits
// 16 to 23, as the lowest bits of such a generator repeat after a few steps.
std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = uint8_t(state >> 16);
    }
    return bytes;
}

TempDir::TempDir() {
    // mkdtemp replaces the six X in place, so the path is taken from the string after the call.
    std::string name = (fs::temp_directory_path() / "fat12-test-XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("no temporary directory");
    path_ = name;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
}

}  // namespace fat12_test
