// The connections a server holds open, so that a new one can have the room
// of the one idle longest, and so that every one of them ends when serving
// stops, whatever its client does. A connection is idle while it waits for
// a request or reads one; busy while it is answered (a page's stream of
// updates is busy for as long as it lasts).
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

namespace machine::serve {

class Connections {
    struct Entry {
        int socket;
        bool idle = true;
        bool closed = false;  // shut down by us: its owner ends it
        std::chrono::steady_clock::time_point idle_since;
    };

public:
    // One connection, tracked for as long as this lives; its owner closes
    // the socket after this is gone.
    class Tracked {
    public:
        Tracked(Connections& owner, std::list<Entry>::iterator entry) : owner_(owner), entry_(entry) {}
        ~Tracked();
        Tracked(const Tracked&) = delete;
        Tracked& operator=(const Tracked&) = delete;
        void idle();
        void busy();

    private:
        Connections& owner_;
        std::list<Entry>::iterator entry_;
    };

    // None once serving stops: the owner closes the socket at once.
    std::unique_ptr<Tracked> track(int socket);
    // Shuts down the connection idle longest that is not shut down yet, which
    // makes its thread end it soon. False once serving stops (no room will
    // be made then).
    bool close_oldest_idle();
    // Shuts down every connection and tracks no new one.
    void close_all();
    size_t count() const;

private:
    mutable std::mutex mutex_;
    std::list<Entry> entries_;
    bool closing_all_ = false;
};

}  // namespace machine::serve
