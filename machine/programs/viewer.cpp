// RUZIZEDU, the Lumivex viewer as the machine runs it: a main window of
// class "LumivexClass" (Setup checks for it to know that the viewer is not
// running), titled with the document it was started with, showing that
// document's name and the registration Setup stamped into the program file.
// A library of its installation that is missing stops it with a message, as
// the viewer of the time stopped; a document that is not there is told, and
// the viewer comes up without one. Started by its name alone, with no
// program file (WIN.INI load=RUZIZEDU on a machine without Lumivex), it has
// no installation to look at: it comes up unregistered. It stays until it
// is closed or Windows ends.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/programs.h"
#include "machine/programs/viewer_file.h"
#include "win16/platform.h"

namespace machine {
namespace {

namespace vf = viewer_file;

constexpr const char* kClass = "LumivexClass";
constexpr const char* kTitle = "Lumivex";
constexpr UINT kChunkSize = 16384;
constexpr UINT kPathRoom = 128;  // a DOS path, as OFSTRUCT holds one
enum { ID_DOCUMENT = 101, ID_REGISTERED = 102, ID_ORGANIZATION = 103 };

struct Registration {
    bool registered = false;
    std::string name, organization;
};

std::string without_trailing_blanks(std::string_view field) {
    size_t end = field.find_last_not_of(' ');
    return std::string(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// The file closes with the object that opened it.
class ReadFile {
public:
    explicit ReadFile(const char* path) : file_(OpenFile(path, &of_, OF_READ)) {}
    ~ReadFile() {
        if (file_ != HFILE_ERROR) _lclose(file_);
    }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;
    bool open() const { return file_ != HFILE_ERROR; }
    HFILE handle() const { return file_; }

private:
    OFSTRUCT of_{};
    HFILE file_;
};

// Read back from the program file where Setup wrote it: from byte 500000
// on, a chunk at a time, each beginning early enough that the label and
// its fields across the end of one are seen whole in the next.
Registration read_registration(HINSTANCE instance) {
    char path[kPathRoom];
    if (!GetModuleFileName(instance, path, sizeof path)) return {};
    ReadFile file(path);
    if (!file.open() || _llseek(file.handle(), vf::kSearchStart, 0) != vf::kSearchStart) return {};
    const std::string label = std::string(vf::kRegistrationLabel, sizeof vf::kRegistrationLabel) + "(";
    const size_t record = label.size() + 2 * vf::kFieldSize;
    std::vector<char> chunk(kChunkSize);
    LONG position = vf::kSearchStart;
    for (;;) {
        const UINT read = _lread(file.handle(), chunk.data(), kChunkSize);
        if (read == UINT(HFILE_ERROR) || read < record) return {};
        const std::string_view bytes(chunk.data(), read);
        const size_t at = bytes.find(label);
        if (at != std::string_view::npos && at + record <= read) {
            const std::string_view user = bytes.substr(at + label.size(), vf::kFieldSize);
            const std::string_view corp = bytes.substr(at + label.size() + vf::kFieldSize, vf::kFieldSize);
            // The fields as the distribution has them: nobody's name went in.
            if (user == "USERUSERUSERUSERUSERUSERUSERUSERUSERUSER") return {};
            return {true, without_trailing_blanks(user), without_trailing_blanks(corp)};
        }
        if (read < kChunkSize) return {};
        position += LONG(read - (record - 1));
        if (_llseek(file.handle(), position, 0) != position) return {};
    }
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool exists(const std::string& path) {
    OFSTRUCT of;
    return OpenFile(path.c_str(), &of, OF_EXIST) != HFILE_ERROR;
}

// The libraries the installation put where the viewer looks for them: the
// viewing library in the system directory (or where LUMIVEX.INI says) and
// the filters beside the program. The first that is not there.
std::optional<std::string> missing_library(HINSTANCE instance) {
    char system[kPathRoom];
    GetSystemDirectory(system, sizeof system);
    const std::string standard = std::string(system) + "\\LUMIVIEW.DLL";
    char library[kPathRoom];
    GetPrivateProfileString("Options", "Library", standard.c_str(), library, sizeof library, "LUMIVEX.INI");
    char program[kPathRoom];
    GetModuleFileName(instance, program, sizeof program);
    for (const std::string& needed : {std::string(library), directory_of(program) + "\\LVFILTER.DLL"})
        if (!exists(needed)) return needed;
    return std::nullopt;
}

// The document of the command line (its first word), as a full name.
std::string document_of(const char* command_line) {
    std::string word(command_line ? command_line : "");
    word.erase(0, word.find_first_not_of(' '));
    word = word.substr(0, word.find(' '));
    if (word.empty()) return word;
    OFSTRUCT of;
    if (OpenFile(word.c_str(), &of, OF_PARSE) == HFILE_ERROR) return word;
    // The file system's names are OEM; the window shows ANSI.
    OemToAnsi(of.szPathName, of.szPathName);
    return of.szPathName;
}

std::string file_name_of(const std::string& path) {
    const size_t slash = path.find_last_of("\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void tell(const std::string& text, UINT icon) { MessageBox(0, text.c_str(), kTitle, MB_OK | icon); }

LRESULT viewer_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

void add_line(HWND parent, INT16 y, int id, const std::string& text, HINSTANCE instance) {
    CreateWindow("static", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 16, y, 360, 18, parent,
                 HMENU(id), instance, nullptr);
}

bool has_program_file(HINSTANCE instance) {
    char program[kPathRoom];
    return GetModuleFileName(instance, program, sizeof program) && exists(program);
}

int16_t viewer_main(uint16_t instance, uint16_t, char* command_line, int16_t show) {
    const bool installed = has_program_file(instance);
    if (auto missing = installed ? missing_library(instance) : std::nullopt) {
        tell("Cannot find " + *missing + ", which Lumivex needs to run.\n\nRun Lumivex Setup again to install it.",
             MB_ICONSTOP);
        return 1;
    }
    std::string document = document_of(command_line);
    if (!document.empty() && !exists(document)) {
        tell("Cannot find the document " + document + ".\n\nCheck the document's name and directory.",
             MB_ICONEXCLAMATION);
        document.clear();
    }
    const Registration registration = installed ? read_registration(instance) : Registration{};

    WNDCLASS wc{};
    wc.lpfnWndProc = viewer_proc;
    wc.hInstance = instance;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClass;
    RegisterClass(&wc);  // a second viewer finds it made by the first
    const std::string caption = document.empty() ? kTitle : std::string(kTitle) + " - " + file_name_of(document);
    HWND hwnd = CreateWindow(kClass, caption.c_str(), WS_OVERLAPPEDWINDOW, 40, 30, 400, 300, 0, 0, instance, nullptr);
    if (!hwnd) return 1;
    add_line(hwnd, 16, ID_DOCUMENT, document.empty() ? "No document is open." : "Document: " + document, instance);
    add_line(hwnd, 52, ID_REGISTERED, registration.registered ? "Registered to " + registration.name : "Not registered",
             instance);
    if (!registration.organization.empty()) add_line(hwnd, 70, ID_ORGANIZATION, registration.organization, instance);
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

void register_viewer_program() { win16::register_program("RUZIZEDU", viewer_main); }

}  // namespace machine
