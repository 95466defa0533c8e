#include "machine/serve/connection_workers.h"

namespace machine::serve {

// How long a connection waits for the room asked for before asking again
// (the connection closed for it may have turned busy meanwhile).
constexpr auto kRoomRetry = std::chrono::milliseconds(50);

ConnectionWorkers::ConnectionWorkers(size_t most, std::function<bool()> make_room)
    : most_(most), make_room_(std::move(make_room)) {}

ConnectionWorkers::~ConnectionWorkers() { shutdown(); }

void ConnectionWorkers::enqueue(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    while (taken_ >= most_ && !shutting_down_) {
        lock.unlock();
        bool room_coming = make_room_();
        lock.lock();
        if (!room_coming) break;
        room_.wait_for(lock, kRoomRetry, [&] { return taken_ < most_ || shutting_down_; });
    }
    ++taken_;
    jobs_.push_back(std::move(job));
    // Threads are made as connections need them, and stay for the next.
    if (idle_threads_ < jobs_.size() && threads_.size() < most_)
        threads_.emplace_back([this] { work(); });
    jobs_ready_.notify_one();
}

void ConnectionWorkers::shutdown() {
    {
        std::lock_guard lock(mutex_);
        shutting_down_ = true;
    }
    jobs_ready_.notify_all();
    room_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void ConnectionWorkers::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_threads_;
        jobs_ready_.wait(lock, [&] { return !jobs_.empty() || shutting_down_; });
        --idle_threads_;
        // The jobs left at shutdown still run: each closes its socket.
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
        --taken_;
        room_.notify_all();
    }
}

}  // namespace machine::serve
