#include "machine/screenshots.h"

#include <cstdio>
#include <filesystem>

#include "machine/script_driver.h"

namespace machine {
namespace {

std::string file_safe(const std::string& s) {
    std::string out;
    for (char c : s) out += (std::isalnum((unsigned char)c) || c == '.' || c == '-') ? c : '_';
    return out.substr(0, 40);
}

}  // namespace

ScreenshotDriver::ScreenshotDriver(win16::Driver& inner, std::string directory)
    : inner_(inner), directory_(std::move(directory)) {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) failure_ = directory_ + ": cannot be made (" + ec.message() + ")";
    else if (!std::filesystem::is_directory(directory_, ec)) failure_ = directory_ + ": is not a directory";
}

void ScreenshotDriver::take(const std::string& what) {
    if (!session_ || failure_) return;
    char name[32];
    std::snprintf(name, sizeof name, "%03d-", ++count_);
    std::string path = (std::filesystem::path(directory_) / (name + file_safe(what) + ".png")).string();
    if (auto written = session_->write_screenshot(path); !written) {
        --count_;
        failure_ = written.error().message;
    }
}

bool ScreenshotDriver::on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) {
    for (const auto& w : snapshot.windows) {
        if (!w.is_dialog && !w.is_message_box) continue;
        std::string key = answer_key(w);
        if (seen_.insert({w.hwnd, key, w.occurrence}).second) take(key + "-" + std::to_string(w.occurrence));
    }
    return inner_.on_idle(snapshot, input);
}

void ScreenshotDriver::final_shot() { take("end"); }

}  // namespace machine
