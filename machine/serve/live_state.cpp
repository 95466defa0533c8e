#include "machine/serve/live_state.h"

#include <cstring>

namespace machine::serve {

const char* phase_name(Phase phase) {
    switch (phase) {
    case Phase::starting: return "starting";
    case Phase::running: return "running";
    case Phase::waiting: return "waiting";
    case Phase::ended: return "ended";
    }
    return "running";
}

void LiveState::publish_screen(const win16::ScreenPixels& screen) {
    if (!screen.pixels || screen.width <= 0 || screen.height <= 0) return;
    const size_t count = size_t(screen.width) * size_t(screen.height);
    // Only this thread writes the pixels, so it may compare without the lock.
    if (screen.width == width_ && screen.height == height_ &&
        std::memcmp(pixels_.data(), screen.pixels, count * sizeof(uint32_t)) == 0)
        return;
    std::lock_guard lock(mutex_);
    width_ = screen.width;
    height_ = screen.height;
    pixels_.assign(screen.pixels, screen.pixels + count);
    ++screen_version_;
    pages_.notify_all();
}

void LiveState::publish_drives(std::vector<DriveView> drives) {
    std::lock_guard lock(mutex_);
    if (drives == drives_ && drives_version_) return;
    drives_ = std::move(drives);
    ++drives_version_;
    pages_.notify_all();
}

void LiveState::publish_state(RunState state) {
    std::lock_guard lock(mutex_);
    if (state == state_) return;
    state_ = std::move(state);
    ++state_version_;
    if (state_.phase == Phase::ended) {
        inputs_.clear();
        has_input_ = false;
    }
    pages_.notify_all();
}

void LiveState::add_transcript(std::string entry) {
    std::lock_guard lock(mutex_);
    transcript_.push_back(std::move(entry));
    pages_.notify_all();
}

RunState LiveState::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<LiveInput> LiveState::take_input() {
    if (!has_input()) return std::nullopt;
    std::lock_guard lock(mutex_);
    while (inputs_.size() > 1 && inputs_[0].kind == LiveInput::Kind::mouse && inputs_[0].action == win16::MouseAction::move &&
           inputs_[1].kind == LiveInput::Kind::mouse && inputs_[1].action == win16::MouseAction::move)
        inputs_.pop_front();
    if (inputs_.empty()) return std::nullopt;
    LiveInput next = inputs_.front();
    inputs_.pop_front();
    has_input_ = !inputs_.empty();
    return next;
}

void LiveState::wait_for_input(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    session_.wait_for(lock, timeout, [&] { return stopping_ || !inputs_.empty(); });
}

Queued LiveState::queue_input(const std::vector<LiveInput>& inputs) {
    std::lock_guard lock(mutex_);
    if (state_.phase == Phase::ended || stopping_) return Queued::ended;
    if (inputs.size() > kMostQueuedInputs - inputs_.size()) return Queued::full;
    inputs_.insert(inputs_.end(), inputs.begin(), inputs.end());
    has_input_ = !inputs_.empty();
    session_.notify_all();
    return Queued::taken;
}

bool LiveState::next_update(PageCursor& cursor, PageUpdate& update, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    pages_.wait_for(lock, timeout, [&] {
        return stopping_ || cursor.screen_version != screen_version_ || cursor.drives_version != drives_version_ ||
               cursor.state_version != state_version_ || cursor.transcript_sent < transcript_.size();
    });
    if (stopping_) return false;
    update = PageUpdate{};
    if (cursor.screen_version != screen_version_) {
        if (cursor.width != width_ || cursor.height != height_) {
            update.width = width_;
            update.height = height_;
            update.patches.push_back(Patch{PixelRect{0, 0, width_, height_}, pixels_});
        } else {
            for (const PixelRect& r : changed_rects(cursor.pixels.data(), pixels_.data(), width_, height_))
                update.patches.push_back(Patch{r, copy_rect(pixels_.data(), width_, r)});
        }
        cursor.pixels = pixels_;
        cursor.width = width_;
        cursor.height = height_;
        cursor.screen_version = screen_version_;
    }
    if (cursor.drives_version != drives_version_) {
        update.drives = drives_;
        cursor.drives_version = drives_version_;
    }
    if (cursor.state_version != state_version_) {
        update.state = state_;
        cursor.state_version = state_version_;
    }
    update.transcript.assign(transcript_.begin() + std::ptrdiff_t(cursor.transcript_sent), transcript_.end());
    cursor.transcript_sent = transcript_.size();
    return true;
}

std::vector<uint8_t> LiveState::screen_png() const {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    {
        std::lock_guard lock(mutex_);
        pixels = pixels_;
        width = width_;
        height = height_;
    }
    return win16::encode_png(pixels.data(), size_t(width), width, height);
}

void LiveState::page_opened() {
    std::lock_guard lock(mutex_);
    ++open_pages_;
    pages_.notify_all();
}

void LiveState::page_closed() {
    std::lock_guard lock(mutex_);
    if (--open_pages_ == 0) last_page_went_ = Clock::now();
    pages_.notify_all();
}

void LiveState::stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    pages_.notify_all();
    session_.notify_all();
}

bool LiveState::stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void LiveState::wait_until_unwatched(std::chrono::milliseconds grace) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return;
        if (open_pages_ > 0) {
            pages_.wait(lock);
            continue;
        }
        if (!last_page_went_) return;
        const Clock::time_point until = *last_page_went_ + grace;
        if (Clock::now() >= until) return;
        pages_.wait_until(lock, until);
    }
}

}  // namespace machine::serve
