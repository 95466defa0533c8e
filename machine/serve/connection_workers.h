// The server's threads: one for each connection, at most `most` of them.
// A connection beyond waits to be started until one ends, and asks
// make_room() to end one (the server closes the connection idle longest),
// so that a client that holds connections open keeps no one else out.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace machine::serve {

class ConnectionWorkers : public httplib::TaskQueue {
public:
    // make_room() returns false once no room will be made (serving stops):
    // the connection is then started at once, to be closed at once.
    ConnectionWorkers(size_t most, std::function<bool()> make_room);
    ~ConnectionWorkers() override;
    ConnectionWorkers(const ConnectionWorkers&) = delete;
    ConnectionWorkers& operator=(const ConnectionWorkers&) = delete;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;

private:
    void work();

    const size_t most_;
    std::function<bool()> make_room_;
    std::mutex mutex_;
    std::condition_variable jobs_ready_;
    std::condition_variable room_;
    std::deque<std::function<void()>> jobs_;
    size_t taken_ = 0;       // jobs waiting or running
    size_t idle_threads_ = 0;
    bool shutting_down_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace machine::serve
