// WRITE, Windows Write as far as an installation's read-me needs it: it
// shows the file it was started with ("write.exe C:\LUMIVEX\README.WRI"),
// its name in the caption and its text in the window. A file that is not
// there is told in a message box, and Write comes up untitled, as it did.
// It stays until it is closed or Windows ends.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/programs.h"
#include "win16/platform.h"

namespace machine {
namespace {

constexpr const char* kClass = "MSWRITE_MENU";
constexpr const char* kTitle = "Write";
constexpr UINT kPathRoom = 128;  // a DOS path, as OFSTRUCT holds one
// What the window shows of a long file: its first pages.
constexpr UINT kMostShown = 16384;
// A Write document: its first word, then (at byte 14) the end of its text,
// which begins after the 128-byte header.
constexpr uint8_t kWriteMagic[] = {0x31, 0xBE};
constexpr UINT kWriteHeader = 128;

thread_local std::string t_text;  // each Write has its own

// The document's text: a Write document's text part, or a plain text file
// as it is.
std::string text_of(HFILE file) {
    std::vector<char> bytes(kWriteHeader + kMostShown);
    const UINT read = _lread(file, bytes.data(), UINT(bytes.size()));
    if (read == UINT(HFILE_ERROR)) return {};
    bytes.resize(read);
    if (read >= kWriteHeader && std::memcmp(bytes.data(), kWriteMagic, sizeof kWriteMagic) == 0) {
        uint32_t end = 0;
        for (int i = 3; i >= 0; --i) end = (end << 8) | uint8_t(bytes[size_t(14 + i)]);
        if (end > read) end = read;
        if (end < kWriteHeader) end = kWriteHeader;
        return std::string(bytes.begin() + kWriteHeader, bytes.begin() + end);
    }
    return std::string(bytes.begin(), bytes.begin() + std::min<size_t>(read, kMostShown));
}

std::string file_name_of(const std::string& path) {
    const size_t slash = path.find_last_of("\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

LRESULT write_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT area;
        GetClientRect(hwnd, &area);
        area.left = INT16(area.left + 8);
        area.top = INT16(area.top + 6);
        area.right = INT16(area.right - 8);
        SetBkMode(hdc, TRANSPARENT);
        DrawText(hdc, t_text.c_str(), INT16(t_text.size()), &area, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

int16_t write_main(uint16_t instance, uint16_t, char* command_line, int16_t show) {
    std::string word(command_line ? command_line : "");
    word.erase(0, word.find_first_not_of(' '));
    word = word.substr(0, word.find(' '));
    std::string caption = std::string(kTitle) + " - (Untitled)";
    if (!word.empty()) {
        OFSTRUCT of;
        HFILE file = OpenFile(word.c_str(), &of, OF_READ);
        if (file == HFILE_ERROR) {
            if (OpenFile(word.c_str(), &of, OF_PARSE) != HFILE_ERROR) word = of.szPathName;
            OemToAnsi(word.c_str(), word.data());
            const std::string text = "Cannot find file " + word + ".";
            MessageBox(0, text.c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
        } else {
            t_text = text_of(file);
            _lclose(file);
            std::string name = of.szPathName;
            OemToAnsi(name.c_str(), name.data());  // the file system's names are OEM
            caption = std::string(kTitle) + " - " + file_name_of(name);
        }
    }

    WNDCLASS wc{};
    wc.lpfnWndProc = write_proc;
    wc.hInstance = instance;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClass;
    RegisterClass(&wc);  // a second Write finds it made by the first
    HWND hwnd = CreateWindow(kClass, caption.c_str(), WS_OVERLAPPEDWINDOW, 80, 50, 480, 360, 0, 0, instance, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

}  // namespace

void register_write_program() { win16::register_program("WRITE", write_main); }

}  // namespace machine
