/*
 * Keeps a register of open connections so that the one idle longest, or all of them, can be shut
 * down from another thread. Each Tracked owns one entry, marks it idle or busy and erases it when
 * destroyed; one mutex guards everything.
 */
#include "machine/serve/connections.h"

#include <sys/socket.h>

namespace machine::serve {

Connections::Tracked::~Tracked() {
    std::lock_guard lock(owner_.mutex_);
    owner_.entries_.erase(entry_);
}

void Connections::Tracked::idle() {
    std::lock_guard lock(owner_.mutex_);
    entry_->idle = true;
    entry_->idle_since = std::chrono::steady_clock::now();
}

void Connections::Tracked::busy() {
    std::lock_guard lock(owner_.mutex_);
    entry_->idle = false;
}

std::unique_ptr<Connections::Tracked> Connections::track(int socket) {
    std::lock_guard lock(mutex_);
    // After close_all a new connection gets null, since nothing would shut it down any more.
    if (closing_all_) return nullptr;
    entries_.push_back(Entry{socket, true, false, std::chrono::steady_clock::now()});
    return std::make_unique<Tracked>(*this, std::prev(entries_.end()));
}

bool Connections::close_oldest_idle() {
    std::lock_guard lock(mutex_);
    if (closing_all_) return false;
    Entry* oldest = nullptr;
    for (Entry& e : entries_)
        if (e.idle && !e.closed && (!oldest || e.idle_since < oldest->idle_since)) oldest = &e;
    if (oldest) {
        // Under the lock its owner cannot have closed the socket yet: the
        // descriptor is still this connection's.
        ::shutdown(oldest->socket, SHUT_RDWR);
        // The entry stays until its Tracked goes; the mark makes the next call choose another.
        oldest->closed = true;
    }
    // True even when none was idle: false means only that close_all has run.
    return true;
}

void Connections::close_all() {
    std::lock_guard lock(mutex_);
    closing_all_ = true;
    for (Entry& e : entries_) {
        if (!e.closed) ::shutdown(e.socket, SHUT_RDWR);
        e.closed = true;
    }
}

size_t Connections::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace machine::serve
