#include "machine/serve/page_events.h"

#include "machine/serve/encoding.h"

namespace machine::serve {
namespace {

std::string event(const char* name, const std::string& json) { return std::string("event: ") + name + "\ndata: " + json + "\n\n"; }

std::string screen_json(const std::vector<Patch>& patches) {
    std::string json = "{\"rects\":[";
    for (size_t i = 0; i < patches.size(); ++i) {
        const PixelRect& r = patches[i].rect;
        std::vector<uint8_t> png = win16::encode_png(patches[i].pixels.data(), size_t(r.width), r.width, r.height);
        if (i) json += ",";
        json += "{\"x\":" + std::to_string(r.x) + ",\"y\":" + std::to_string(r.y) + ",\"w\":" + std::to_string(r.width) +
                ",\"h\":" + std::to_string(r.height) + ",\"png\":\"" + base64(png) + "\"}";
    }
    return json + "]}";
}

std::string drives_json(const std::vector<DriveView>& drives) {
    std::string json = "{\"drives\":[";
    for (size_t i = 0; i < drives.size(); ++i) {
        const DriveView& d = drives[i];
        if (i) json += ",";
        json += "{\"letter\":" + json_string(std::string(1, d.letter)) + ",\"kind\":" + json_string(d.kind) +
                ",\"label\":" + json_string(d.label) + ",\"disks\":[";
        for (size_t k = 0; k < d.disks.size(); ++k) json += (k ? "," : "") + json_string(d.disks[k]);
        json += "],\"inserted\":" + std::to_string(d.inserted) + "}";
    }
    return json + "]}";
}

}  // namespace

std::string page_events(const PageUpdate& update) {
    std::string text;
    if (update.width > 0)
        text += event("hello", "{\"width\":" + std::to_string(update.width) + ",\"height\":" + std::to_string(update.height) + "}");
    if (!update.patches.empty()) text += event("screen", screen_json(update.patches));
    if (!update.transcript.empty()) {
        std::string json = "{\"lines\":[";
        for (size_t i = 0; i < update.transcript.size(); ++i) json += (i ? "," : "") + json_string(update.transcript[i]);
        text += event("transcript", json + "]}");
    }
    if (update.drives) text += event("drives", drives_json(*update.drives));
    if (update.state)
        text += event("state", "{\"phase\":" + json_string(phase_name(update.state->phase)) +
                                   ",\"detail\":" + json_string(update.state->detail) +
                                   ",\"ok\":" + (update.state->ok ? "true" : "false") +
                                   ",\"outcome\":" + json_string(update.state->outcome) + "}");
    return text;
}

}  // namespace machine::serve
