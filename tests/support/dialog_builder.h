// Builds Windows 3.x dialog templates in global memory, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

namespace lvtest {

class DialogBuilder {
public:
    DialogBuilder(const std::string& caption, int cx, int cy,
                  uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    DialogBuilder& font(const std::string& face, int points);
    DialogBuilder& control(uint8_t predefined_class, WORD id, const std::string& text, uint32_t style, int x, int y,
                           int cx, int cy);
    DialogBuilder& control(const std::string& class_name, WORD id, const std::string& text, uint32_t style, int x,
                           int y, int cx, int cy);
    DialogBuilder& button(WORD id, const std::string& text, int x, int y, bool is_default = false);
    DialogBuilder& check_box(WORD id, const std::string& text, int x, int y);
    DialogBuilder& edit(WORD id, int x, int y, int cx, uint32_t extra_style = 0);
    DialogBuilder& text(WORD id, const std::string& text, int x, int y, int cx);

    std::vector<uint8_t> bytes() const;
    HGLOBAL global() const;  // a moveable block holding the template

private:
    struct Item {
        std::vector<uint8_t> bytes;
    };
    std::string caption_;
    int cx_, cy_;
    uint32_t style_;
    std::string face_;
    int points_ = 0;
    std::vector<Item> items_;
};

}  // namespace lvtest
