// The input a driver gives, as a person's mouse and keyboard would give it.
#pragma once

#include "user/user_state.h"

namespace win16::user {

class InputActions : public UserInput {
public:
    bool click(HWND control) override;
    bool press_key(uint8_t virtual_key, bool shift = false, bool ctrl = false) override;
    bool press_alt_key(uint8_t virtual_key) override;
    bool type_char(uint8_t ch) override;
    bool mouse(MouseAction action, int x, int y) override;
    bool type_text(HWND edit, const std::string& text) override;
    bool close(HWND window) override;
    bool insert_disk(char drive, int index) override;

private:
    static void set_button(MouseAction action);
    static WPARAM buttons();
};

}  // namespace win16::user
