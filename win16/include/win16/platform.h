// The platform seen from the host: the simulated PC and a boot of Windows on
// it. Used by machine/, the tools and the tests; the program itself only sees
// the Win16 API of <windows.h>.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win16/result.h"

namespace win16 {

class Driver;
class Observer;
struct FaultPlan;
struct FaultCounts;

// A native program: its WinMain (instance, previous instance, command line,
// show command).
using ProgramEntry = std::function<int16_t(uint16_t, uint16_t, char*, int16_t)>;

// The programs the platform can start, by module name (the registry of
// native programs that a program file's module name leads to). Process-wide.
void register_program(const std::string& module, ProgramEntry entry);
const ProgramEntry* find_program(const std::string& module);
// Whether the calling task was started as the shell or a driver of the
// boot, a program the session does not wait for. A native program that
// behaves differently as the shell (Program Manager) asks this.
bool current_task_is_resident();

// A native driver: a module whose exported functions the platform supplies,
// found by GetProcAddress. Drivers named in machine.ini load at boot.
using DriverExports = std::vector<std::pair<std::string, void (*)()>>;
void register_driver(const std::string& module, DriverExports exports);
const DriverExports* find_driver(const std::string& module);

enum class Cpu { i8086, i186, i286, i386, i486 };
enum class DriveKind { fixed, removable, remote, cdrom };

const char* cpu_name(Cpu cpu);          // "8086" ... "486"
const char* drive_kind_name(DriveKind kind);  // "fixed", "removable", ...

struct DiskSpec {
    std::string host_dir;  // the disk's contents
    std::string label;
    bool write_protected = false;  // as a distribution's disks are
};

struct DriveSpec {
    char letter = 'C';  // 'A' to 'Z'
    DriveKind kind = DriveKind::fixed;
    std::string host_dir;  // what the drive holds; unused for removable drives
    uint64_t capacity = 0;  // bytes
    std::string label;
    std::vector<DiskSpec> disks;  // removable drives: the disks at hand
    int inserted = -1;            // index into disks; -1: no disk in the drive
    bool read_only = false;       // a share mounted read-only (CD-ROMs always are)
};

// The settings of one of the machine's outside programs or drivers, a
// [driver.NAME] or [program.NAME] section of machine.ini: the platform only
// keeps them for the programs that read them.
struct ProgramSettings {
    std::string section;                                     // "driver.QFM", as written
    std::vector<std::pair<std::string, std::string>> values;  // keys in lower case, in order
};

struct MachineSpec {
    Cpu cpu = Cpu::i486;
    uint32_t memory_kb = 8192;  // what the global heap can hand out
    int screen_width = 640;
    int screen_height = 480;
    std::vector<std::pair<std::string, std::string>> environment;  // in order
    std::vector<DriveSpec> drives;
    std::vector<std::string> drivers;  // modules loaded at boot
    std::string windows_dir = "C:\\WINDOWS";
    std::string system_dir = "C:\\WINDOWS\\SYSTEM";
    int utc_offset_minutes = 0;  // the machine's local time
    char boot_drive = 'C';       // current drive at boot
    std::vector<ProgramSettings> program_settings;
};

// The PC: its hardware and the state of its drives, which outlives a boot.
class Machine {
public:
    static Result<std::unique_ptr<Machine>> create(MachineSpec spec);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const MachineSpec& spec() const;
    // Puts disk `index` of a removable drive into it; -1 takes the disk out.
    Result<void> insert_disk(char letter, int index);
    int inserted_disk(char letter) const;

    // Fault injection, for tests only (win16/faults.h): replaces the plan
    // and starts its counts afresh.
    void set_fault_plan(FaultPlan plan);
    FaultCounts fault_counts() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    explicit Machine(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A picture of the screen as the framebuffer holds it: palette indices,
// row by row, with the system palette (0x00RRGGBB) they index.
struct ScreenCapture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
};
// Writes a capture as an 8-bit palette PNG file; touches no session.
Result<void> write_capture(const ScreenCapture& capture, const std::string& host_path);

// The screen's pixels, 0x00RRGGBB row by row from the top.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    const uint32_t* pixels = nullptr;
};

// An RGB PNG of `width` x `height` pixels (0x00RRGGBB, rows `stride` pixels
// apart); empty when it cannot be made.
std::vector<uint8_t> encode_png(const uint32_t* pixels, size_t stride, int width, int height);

// One boot of Windows on a machine: its file handles, memory, atoms, profile
// cache and everything else that a restart starts afresh.
class Session {
public:
    explicit Session(Machine& machine);
    ~Session();  // writes WIN.INI back, as Windows does at shutdown
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Machine& machine();
    // The session the calling thread works in, or null.
    static Session* current();

    // Makes global allocations fail after `successes` more have succeeded;
    // nullopt lets them succeed again. Reaches the out-of-memory paths.
    void fail_allocations_after(std::optional<int> successes);
    // Global memory blocks allocated in this session so far (GlobalAlloc and
    // the platform's own, such as loaded resources).
    uint64_t global_allocations();

    // Starts a program from its file on a drive, as WinExec does (the
    // native program registered under the file's module name); the handle
    // of its task, or the WinExec error below 32.
    // A resident program (the shell, say) does not keep a run going.
    Result<uint16_t> start_program_file(const std::string& command_line, int16_t show = 1, bool resident = false);
    // Starts a registered program as a new task; the handle of its task.
    Result<uint16_t> start_program(const std::string& module, const std::string& command_line,
                                   int16_t show = 1, bool resident = false);

    enum class End { finished, restart, exit, stuck, limit };
    struct RunResult {
        End end = End::finished;
        std::string message;  // why it stopped, for stuck and limit
    };
    // Runs the tasks on the calling thread until only resident programs are
    // left and at rest (the driver's on_rest gave nothing more to do),
    // Windows exits or restarts, nothing can make progress, or the session's
    // clock passes `time_limit_ms`.
    RunResult run(uint64_t time_limit_ms = 24ull * 3600 * 1000);

    void set_driver(Driver* driver);
    void add_observer(Observer* observer);
    void remove_observer(Observer* observer);
    // Simulated time (the default) jumps to the next due timer when every
    // task waits; real time follows the wall clock.
    void set_simulated_time(bool simulated);
    uint64_t now_ms();
    // The screen as it is now; good until a task of the session next runs,
    // so read it from the driver's calls.
    ScreenPixels screen();
    // One pixel of the screen, 0x00RRGGBB (0 off the screen): cheap, for a
    // driver that looks at one place.
    uint32_t screen_pixel(int x, int y);
    // The screen (or one window of it, by handle) as a PNG file.
    Result<void> write_screenshot(const std::string& host_path, uint16_t window = 0);
    // The screen (or one window of it) as it is now, to be written later,
    // on any thread, by write_capture: taking it costs a copy of the bytes.
    Result<ScreenCapture> capture_screen(uint16_t window = 0);
    // A remark for the observers (a driver's note, say), stamped with the clock.
    void note(const std::string& text);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Binds the calling thread to a session for its lifetime, with a task
// context of its own (current drive and directories), as the first task of
// a boot has. Tests of the kernel alone use it on their own thread.
class SessionBinding {
public:
    explicit SessionBinding(Session& session);
    ~SessionBinding();
    SessionBinding(const SessionBinding&) = delete;
    SessionBinding& operator=(const SessionBinding&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace win16
