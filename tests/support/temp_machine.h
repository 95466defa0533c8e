// Fixtures: fresh machines in temporary directories, and sessions on them
// bound to the test's own thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "machine/new_machine.h"
#include "win16/platform.h"

namespace lvtest {

namespace fs = std::filesystem;

// Two host names alike but for the case of their ASCII letters, as DOS
// compares names.
bool same_ignoring_case(const std::string& a, const std::string& b);

// A directory removed with everything in it, read-only files included.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

class TempMachine {
public:
    explicit TempMachine(machine::NewMachineOptions options = {},
                         const std::function<void(win16::MachineSpec&)>& adjust = {});

    win16::Machine& machine() { return *machine_; }
    const fs::path& dir() const { return dir_.path(); }
    // The host file a DOS path names (found without regard to case), whether
    // or not it exists; missing components are taken in upper case.
    fs::path host_path(const std::string& dos_path) const;
    void write(const std::string& dos_path, const std::string& content) const;
    std::string read(const std::string& dos_path) const;
    bool exists(const std::string& dos_path) const;
    // An extra host directory inside the fixture, for disks and shares.
    fs::path make_dir(const std::string& name) const;

private:
    TempDir dir_;
    std::unique_ptr<win16::Machine> machine_;
};

// A machine, a session on it, and the test's thread bound to the session.
class KernelTest : public ::testing::Test {
protected:
    explicit KernelTest(machine::NewMachineOptions options = {},
                        const std::function<void(win16::MachineSpec&)>& adjust = {})
        : machine_(std::move(options), adjust),
          session_(std::make_unique<win16::Session>(machine_.machine())),
          binding_(std::make_unique<win16::SessionBinding>(*session_)) {}

    // Ends the session (flushing WIN.INI) and boots a fresh one.
    void reboot() {
        binding_.reset();
        session_ = std::make_unique<win16::Session>(machine_.machine());
        binding_ = std::make_unique<win16::SessionBinding>(*session_);
    }

    TempMachine machine_;
    std::unique_ptr<win16::Session> session_;
    std::unique_ptr<win16::SessionBinding> binding_;
};

}  // namespace lvtest
