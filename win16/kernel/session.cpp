// The machine, the session, and how a thread finds the session it works in.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "kernel/profile_cache.h"
#include "kernel/session_impl.h"

namespace win16 {
namespace kernel {
constinit thread_local Session* t_session = nullptr;
}
using kernel::t_session;

namespace {

thread_local kernel::TaskContext* t_context = nullptr;

std::string environment_block_of(const MachineSpec& spec) {
    std::string block;
    for (const auto& [name, value] : spec.environment) {
        block += name + "=" + value;
        block += '\0';
    }
    block += '\0';
    return block;
}

}  // namespace

const char* cpu_name(Cpu cpu) {
    switch (cpu) {
    case Cpu::i8086: return "8086";
    case Cpu::i186: return "186";
    case Cpu::i286: return "286";
    case Cpu::i386: return "386";
    case Cpu::i486: return "486";
    }
    return "?";
}

const char* drive_kind_name(DriveKind kind) {
    switch (kind) {
    case DriveKind::fixed: return "fixed";
    case DriveKind::removable: return "removable";
    case DriveKind::remote: return "remote";
    case DriveKind::cdrom: return "cdrom";
    }
    return "?";
}

kernel::Drive* Machine::Impl::drive(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 32);
    if (letter < 'A' || letter > 'Z') return nullptr;
    return drives[size_t(letter - 'A')].get();
}

Machine::Machine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Machine::~Machine() = default;

Result<std::unique_ptr<Machine>> Machine::create(MachineSpec spec) {
    auto impl = std::make_unique<Impl>();
    for (const auto& d : spec.drives) {
        if (d.letter < 'A' || d.letter > 'Z') return make_error(std::string("invalid drive letter '") + d.letter + "'");
        auto& slot = impl->drives[size_t(d.letter - 'A')];
        if (slot) return make_error(std::string("drive ") + d.letter + ": is given twice");
        if (d.kind == DriveKind::removable && d.inserted >= int(d.disks.size()))
            return make_error(std::string("drive ") + d.letter + ": has no disk " + std::to_string(d.inserted + 1));
        slot = std::make_unique<kernel::Drive>(d, spec.utc_offset_minutes);
    }
    if (!impl->drive(spec.boot_drive)) return make_error(std::string("boot drive ") + spec.boot_drive + ": does not exist");
    impl->spec = std::move(spec);
    impl->now = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    };
    return std::unique_ptr<Machine>(new Machine(std::move(impl)));
}

const MachineSpec& Machine::spec() const { return impl_->spec; }

Result<void> Machine::insert_disk(char letter, int index) {
    kernel::Drive* d = impl_->drive(letter);
    if (!d) return make_error(std::string("no drive ") + letter + ":");
    auto result = d->insert(index);
    if (result) {
        for (auto& spec_drive : impl_->spec.drives)
            if (spec_drive.letter == d->letter()) spec_drive.inserted = index;
    }
    return result;
}

int Machine::inserted_disk(char letter) const {
    kernel::Drive* d = impl_->drive(letter);
    return d ? d->inserted() : -1;
}

Session::Impl::Impl(Machine& m)
    : machine(m), heap(uint64_t(m.spec().memory_kb) * 1024) {
    heap.set_faults(&m.impl().faults);
    environment_block = environment_block_of(m.spec());
    boot_context = kernel::new_task_context(*this);
}

Session::Session(Machine& machine) : impl_(std::make_unique<Impl>(machine)) { impl_->owner = this; }

Session::~Session() {
    Session* previous_session = t_session;
    kernel::TaskContext* previous_context = t_context;
    kernel::bind_thread(this, &impl_->boot_context);
    // The programs end first, then Windows writes its cached WIN.INI.
    impl_->user.reset();
    kernel::flush_profiles();
    impl_->modules.reset();
    impl_->gdi.reset();
    kernel::bind_thread(previous_session, previous_context);
}

Machine& Session::machine() { return impl_->machine; }
Session* Session::current() { return t_session; }
void Session::fail_allocations_after(std::optional<int> successes) { impl_->heap.fail_after(successes); }
uint64_t Session::global_allocations() { return impl_->heap.allocations(); }

struct SessionBinding::State {
    Session* previous_session;
    kernel::TaskContext* previous_context;
    kernel::TaskContext context;
};

SessionBinding::SessionBinding(Session& session)
    : state_(std::make_unique<State>(State{t_session, t_context, kernel::new_task_context(session.impl())})) {
    kernel::bind_thread(&session, &state_->context);
}

SessionBinding::~SessionBinding() { kernel::bind_thread(state_->previous_session, state_->previous_context); }

namespace kernel {

void bind_thread(Session* session, TaskContext* context) {
    t_session = session;
    t_context = context;
}

void no_session() {
    std::fprintf(stderr, "win16: a Windows function was called from a thread outside any session\n");
    std::abort();
}

TaskContext& task() {
    if (!t_context) return session().boot_context;
    return *t_context;
}

Drive* drive(char letter) { return session().machine.impl().drive(letter); }

TaskContext new_task_context(Session::Impl& s) {
    TaskContext ctx;
    ctx.current_drive = s.machine.spec().boot_drive;
    for (size_t i = 0; i < 26; ++i)
        if (auto* d = s.machine.impl().drives[i].get()) ctx.cwd_generation[i] = d->generation();
    return ctx;
}

void notify(Event event) {
    Session::Impl& s = session();
    event.time_ms = s.clock.now();
    for (Observer* o : s.observers) o->on_event(event);
}

void notify(EventKind kind, const std::string& text) {
    Event e;
    e.kind = kind;
    e.text = text;
    notify(std::move(e));
}

int64_t to_local(int64_t utc) { return utc + int64_t(session().machine.spec().utc_offset_minutes) * 60; }
int64_t to_utc(int64_t local) { return local - int64_t(session().machine.spec().utc_offset_minutes) * 60; }

}  // namespace kernel
}  // namespace win16
