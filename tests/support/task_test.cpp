#include "support/task_test.h"

#include <atomic>
#include <span>

#include "ne/ne_reader.h"

namespace lvtest {

void EventLog::on_event(const win16::Event& e) {
    LoggedEvent l{e.kind, e.time_ms, e.text, std::nullopt, e.result, e.command};
    if (e.window) l.window = *e.window;
    events.push_back(std::move(l));
}

std::vector<const LoggedEvent*> EventLog::of(win16::EventKind kind) const {
    std::vector<const LoggedEvent*> out;
    for (const auto& e : events)
        if (e.kind == kind) out.push_back(&e);
    return out;
}

bool EventLog::contains(win16::EventKind kind, const std::string& text_part) const {
    for (const auto& e : events)
        if (e.kind == kind && e.text.find(text_part) != std::string::npos) return true;
    return false;
}

TaskTest::TaskTest(machine::NewMachineOptions options, const std::function<void(win16::MachineSpec&)>& adjust)
    : machine_(std::move(options), adjust), session_(std::make_unique<win16::Session>(machine_.machine())) {
    session_->set_driver(&driver_);
    session_->add_observer(&log_);
}

TaskTest::~TaskTest() { session_.reset(); }

void TaskTest::register_body(const std::string& module, std::function<void()> body) {
    win16::register_program(module, [body](uint16_t, uint16_t, char*, int16_t) -> int16_t {
        body();
        return 0;
    });
}

uint16_t TaskTest::start_program(std::function<void()> body, const std::string& module, bool resident) {
    register_body(module, std::move(body));
    auto started = session_->start_program(module, "", 1, resident);
    EXPECT_TRUE(started) << (started ? "" : started.error().message);
    return started ? started.value() : 0;
}

win16::Session::RunResult TaskTest::run_program(std::function<void()> body, const std::string& module) {
    static std::atomic<int> counter{0};
    std::string name = module.empty() ? "TEST" + std::to_string(++counter) : module;
    start_program(std::move(body), name);
    return session_->run();
}

win16::Session::RunResult TaskTest::run_program_file(const std::string& dos_command_line, std::function<void()> body) {
    std::string path = dos_command_line.substr(0, dos_command_line.find(' '));
    std::string bytes = machine_.read(path);
    auto module = win16::ne::read_ne_module(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(module) << path << ": " << (module ? "" : module.error().message);
    if (!module) return {win16::Session::End::stuck, "no module"};
    register_body(module.value().module_name, std::move(body));
    auto started = session_->start_program_file(dos_command_line);
    EXPECT_TRUE(started) << (started ? "" : started.error().message);
    return session_->run();
}

const win16::WindowView* find_window(const win16::Snapshot& s, const std::string& caption) {
    for (const auto& w : s.windows)
        if (w.caption == caption) return &w;
    return nullptr;
}

void TaskTest::play(std::vector<IdleStep> steps) {
    auto queue = std::make_shared<std::vector<IdleStep>>(std::move(steps));
    auto next = std::make_shared<size_t>(0);
    driver_.idle = [queue, next](const win16::Snapshot& s, win16::UserInput& in) {
        if (*next >= queue->size()) return false;
        return (*queue)[(*next)++](s, in);
    };
}

}  // namespace lvtest
