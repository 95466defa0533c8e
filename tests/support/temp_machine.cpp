#include "support/temp_machine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "machine/machine_file.h"

namespace lvtest {
namespace {

void make_writable(const fs::path& root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    if (!fs::is_directory(fs::symlink_status(root, ec))) return;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
}


}  // namespace

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i])) return false;
    return true;
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "lvtest-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("cannot make a temporary directory");
    path_ = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    make_writable(path_);
    fs::remove_all(path_, ec);
}

TempMachine::TempMachine(machine::NewMachineOptions options, const std::function<void(win16::MachineSpec&)>& adjust) {
    fs::path dir = dir_.path() / "machine";
    auto created = machine::create_machine(dir.string(), options);
    if (!created) throw std::runtime_error(created.error().message);
    win16::MachineSpec spec = created.value();
    if (adjust) adjust(spec);
    auto m = win16::Machine::create(spec);
    if (!m) throw std::runtime_error(m.error().message);
    machine_ = std::move(m.value());
}

fs::path TempMachine::host_path(const std::string& dos_path) const {
    char letter = char(std::toupper((unsigned char)dos_path.at(0)));
    fs::path p;
    for (const auto& d : machine_->spec().drives) {
        if (d.letter != letter) continue;
        p = d.kind == win16::DriveKind::removable ? d.disks.at(size_t(d.inserted)).host_dir : d.host_dir;
    }
    std::string rest = dos_path.substr(2);
    std::stringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, '\\')) {
        if (part.empty()) continue;
        fs::path next = p / part;
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const auto& e : fs::directory_iterator(p, ec))
                if (same_ignoring_case(e.path().filename().string(), part)) next = e.path();
        }
        if (next == p / part) {
            std::string upper = part;
            for (char& c : upper) c = char(std::toupper((unsigned char)c));
            next = p / upper;
        }
        p = next;
    }
    return p;
}

void TempMachine::write(const std::string& dos_path, const std::string& content) const {
    fs::path p = host_path(dos_path);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
}

std::string TempMachine::read(const std::string& dos_path) const {
    std::ifstream in(host_path(dos_path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempMachine::exists(const std::string& dos_path) const { return fs::exists(host_path(dos_path)); }

fs::path TempMachine::make_dir(const std::string& name) const {
    fs::path p = dir_.path() / name;
    fs::create_directories(p);
    return p;
}

}  // namespace lvtest
