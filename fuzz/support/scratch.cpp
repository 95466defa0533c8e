#include "support/scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "machine/new_machine.h"

namespace fuzz {
namespace {

// What a file of the machine was like when the machine was made.
struct FileState {
    bool directory = false;
    uintmax_t size = 0;
    fs::file_time_type mtime;
};

using Tree = std::map<fs::path, FileState>;

Tree tree_of(const fs::path& root) {
    Tree tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        FileState state;
        state.directory = it->is_directory(ec) && !it->is_symlink(ec);
        if (!state.directory) {
            state.size = it->file_size(ec);
            state.mtime = it->last_write_time(ec);
        }
        tree[it->path()] = state;
    }
    return tree;
}

struct Scratch {
    fs::path dir;
    fs::path machine_dir;
    fs::path pristine_dir;
    std::unique_ptr<win16::Machine> machine;
    Tree tree;

    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "lvfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
        dir = pattern;
    }
    ~Scratch() {
        machine.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void make_machine() {
        machine_dir = dir / "machine";
        pristine_dir = dir / "pristine";
        auto spec = machine::create_machine(machine_dir.string(), {});
        if (!spec) throw std::runtime_error(spec.error().message);
        fs::copy(machine_dir, pristine_dir, fs::copy_options::recursive);
        auto made = win16::Machine::create(spec.value());
        if (!made) throw std::runtime_error(made.error().message);
        machine = std::move(made.value());
        tree = tree_of(machine_dir);
    }

    // Puts the machine back as it was made, and tells whether the input
    // wrote outside drive C: (made, changed or removed anything there).
    bool restore() {
        bool escaped = false;
        const fs::path drive = machine_dir / "drive_c";
        const auto outside_drive = [&](const fs::path& path) {
            auto rel = path.lexically_relative(drive);
            return rel.empty() || *rel.begin() == "..";
        };
        Tree now = tree_of(machine_dir);
        // Deepest first, so that what a new directory holds goes before it.
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
            const auto& [path, state] = *it;
            auto before = tree.find(path);
            if (before == tree.end()) {
                escaped = escaped || outside_drive(path);
                remove_tree(path);
            } else if (state.directory != before->second.directory) {
                escaped = escaped || outside_drive(path);
                remove_tree(path);
                put_back(path, before->second);
            } else if (!state.directory &&
                       (state.size != before->second.size || state.mtime != before->second.mtime)) {
                escaped = escaped || outside_drive(path);
                copy_back(path);
            }
        }
        // Parents first, so that a removed directory is there for its files.
        for (const auto& [path, state] : tree)
            if (!now.count(path)) {
                escaped = escaped || outside_drive(path);
                put_back(path, state);
            }
        return !escaped;
    }

    static void remove_tree(const fs::path& path) {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }

    void put_back(const fs::path& path, const FileState& state) {
        std::error_code ec;
        if (state.directory)
            fs::create_directories(path, ec);
        else
            copy_back(path);
    }

    void copy_back(const fs::path& path) {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::copy_file(pristine_dir / path.lexically_relative(machine_dir), path, fs::copy_options::overwrite_existing,
                      ec);
        // The copy's time is now; the record keeps the one it has.
        tree[path].mtime = fs::last_write_time(path, ec);
        tree[path].size = fs::file_size(path, ec);
    }
};

Scratch& scratch() {
    static Scratch instance;
    return instance;
}

}  // namespace

const fs::path& scratch_dir() { return scratch().dir; }

win16::Machine& scratch_machine() {
    Scratch& s = scratch();
    if (!s.machine) s.make_machine();
    return *s.machine;
}

fs::path drive_c(const std::string& relative) {
    scratch_machine();
    return scratch().machine_dir / "drive_c" / relative;
}

InputSession::InputSession(Lifetime lifetime) {
    if (lifetime == Lifetime::kept) {
        // Made at the first input, ended with the process.
        static win16::Session kept(scratch_machine());
        static win16::SessionBinding binding(kept);
        return;
    }
    session_ = std::make_unique<win16::Session>(scratch_machine());
    binding_ = std::make_unique<win16::SessionBinding>(*session_);
}

void InputSession::end() {
    binding_.reset();
    session_.reset();
}

InputSession::~InputSession() {
    end();
    require(scratch().restore(), "the input wrote outside drive C:");
}

uint8_t InputReader::byte() { return position_ < size_ ? data_[position_++] : 0; }

std::string InputReader::line(size_t limit) {
    std::string text;
    while (position_ < size_ && data_[position_] != '\n' && text.size() < limit)
        text += char(data_[position_++]);
    if (position_ < size_ && data_[position_] == '\n') ++position_;
    return text;
}

std::string InputReader::rest() {
    std::string text(reinterpret_cast<const char*>(data_) + position_, size_ - position_);
    position_ = size_;
    return text;
}

std::vector<char> c_string(std::string_view text, size_t limit) {
    size_t length = 0;
    while (length < text.size() && length < limit && text[length] != 0) ++length;
    std::vector<char> block(length + 1);
    text.copy(block.data(), length);
    block[length] = 0;
    return block;
}

std::vector<char> buffer(size_t size) { return std::vector<char>(size); }

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
