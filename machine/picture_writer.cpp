#include "machine/picture_writer.h"

namespace machine {

// Made before the session runs, the writer's thread may use every processor
// the run may: a session in simulated time keeps its own threads to one.
PictureWriter::PictureWriter() : thread_([this] { work(); }) {}

PictureWriter::~PictureWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PictureWriter::write(win16::ScreenCapture capture, std::string host_path) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(capture), std::move(host_path));
    }
    wake_.notify_one();
}

std::optional<std::string> PictureWriter::finish() {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return queue_.empty() && !busy_; });
    return failure_;
}

void PictureWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left
        auto [capture, path] = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        auto written = win16::write_capture(capture, path);
        lock.lock();
        busy_ = false;
        if (!written && !failure_) failure_ = written.error().message;
        if (queue_.empty()) drained_.notify_all();
    }
}

}  // namespace machine
