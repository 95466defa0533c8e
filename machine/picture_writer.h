// Writes the screenshots of a run on a thread of its own, so that the run
// does not wait for their compression: each is a copy of the screen taken
// when it was asked for, written in the order given.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "win16/platform.h"

namespace machine {

class PictureWriter {
public:
    PictureWriter();
    ~PictureWriter();  // writes what is still to be written
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    void write(win16::ScreenCapture capture, std::string host_path);
    // Waits until every picture given so far is written; the first one that
    // could not be, if any.
    std::optional<std::string> finish();

private:
    void work();
    std::mutex mutex_;
    std::condition_variable wake_, drained_;
    std::deque<std::pair<win16::ScreenCapture, std::string>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::optional<std::string> failure_;
    std::thread thread_;
};

}  // namespace machine
