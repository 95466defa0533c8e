// SHELL's ShellExecute and FindExecutable, as Windows 3.1 has them: a
// program is started as it is; a document is opened by the program that
// WIN.INI [Extensions] associates with its extension ("txt=notepad.exe
// ^.txt"), the caret standing for the document's full name without its
// extension. Windows 3.1 asks its registration database (REG.DAT) first;
// this machine has none, and WIN.INI is where programs of the time, the
// setup program among them, put their associations.
#include <shellapi.h>
#include <windows.h>
#include <win16/dosrt.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The room of a DOS path, as OFSTRUCT has it; FindExecutable's result too.
constexpr size_t kPathRoom = 128;
constexpr size_t kValueRoom = 256;

std::string upper(std::string s) {
    AnsiUpperBuff(s.data(), UINT(s.size()));
    return s;
}

// The extension of a file name's last component, without its dot, in upper
// case; "" when it has none.
std::string extension_of(const std::string& file) {
    const size_t name = file.find_last_of("\\/:");
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || (name != std::string::npos && dot < name)) return "";
    return upper(file.substr(dot + 1));
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + ' ') {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// Whether WIN.INI [windows] Programs= counts the file as a program.
bool is_program(const std::string& file) {
    char programs[kValueRoom];
    GetProfileString("windows", "Programs", "com exe bat pif", programs, sizeof programs);
    const std::string extension = extension_of(file);
    for (const std::string& word : words_of(programs))
        if (!extension.empty() && upper(word) == extension) return true;
    return false;
}

// The calling task stands in lpDirectory while the file is opened, so that
// a relative name is found there and the program starts there; it is put
// back where it stood afterwards.
class CurrentDirectory {
public:
    // An error below 32 when the directory is not there.
    UINT enter(LPCSTR directory) {
        if (!directory || !*directory) return 0;
        old_drive_ = _getdrive();
        char here[kPathRoom];
        if (!_getcwd(here, INT16(sizeof here))) return SE_ERR_PNF;
        old_dir_ = here;
        const std::string target = directory;
        const bool has_drive = target.size() >= 2 && target[1] == ':';
        const INT16 drive = has_drive ? INT16(upper(target.substr(0, 1))[0] - 'A' + 1) : old_drive_;
        if (has_drive && drive != old_drive_) {
            char there[kPathRoom];
            if (!_getdcwd(drive, there, INT16(sizeof there))) return SE_ERR_PNF;
            other_dir_ = there;
            if (_chdrive(drive) != 0) return SE_ERR_PNF;
        }
        entered_ = true;
        if (_chdir(directory) != 0) return SE_ERR_PNF;
        return 0;
    }
    ~CurrentDirectory() {
        if (!entered_) return;
        if (other_dir_) _chdir(other_dir_->c_str());
        _chdrive(old_drive_);
        _chdir(old_dir_.c_str());
    }

private:
    bool entered_ = false;
    INT16 old_drive_ = 0;
    std::string old_dir_;
    std::optional<std::string> other_dir_;  // the directory's drive, as it stood
};

struct Opening {
    UINT error = 0;        // below 32, or 0
    std::string program;   // the program that opens the file
    std::string command;   // the command line that opens it
};

// How a document is opened: its full name, then its extension's association.
Opening document_opening(const std::string& file) {
    Opening o;
    OFSTRUCT of;
    if (OpenFile(file.c_str(), &of, OF_EXIST) == HFILE_ERROR) {
        o.error = of.nErrCode == SE_ERR_PNF ? SE_ERR_PNF : SE_ERR_FNF;
        return o;
    }
    char full[kPathRoom];
    if (!_fullpath(full, file.c_str(), sizeof full)) {
        o.error = SE_ERR_PNF;
        return o;
    }
    const std::string extension = extension_of(full);
    char association[kValueRoom] = "";
    if (!extension.empty()) GetProfileString("Extensions", extension.c_str(), "", association, sizeof association);
    const std::vector<std::string> words = words_of(association);
    if (words.empty()) {
        o.error = SE_ERR_NOASSOC;
        return o;
    }
    o.program = words.front();
    const std::string name(full);
    const std::string stem = name.substr(0, name.size() - extension.size() - 1);
    const std::string text = association;
    if (text.find('^') == std::string::npos) {
        o.command = text + " " + name;
    } else {
        for (char c : text) {
            if (c == '^') o.command += stem;
            else o.command += c;
        }
    }
    return o;
}

}  // namespace

extern "C" {

HINSTANCE FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult) {
    if (lpResult) *lpResult = 0;
    if (!lpFile || !*lpFile) return SE_ERR_FNF;
    CurrentDirectory where;
    if (UINT error = where.enter(lpDirectory)) return HINSTANCE(error);
    std::string program;
    if (is_program(lpFile)) {
        // Where the search path finds it.
        OFSTRUCT of;
        if (OpenFile(lpFile, &of, OF_EXIST) == HFILE_ERROR) return HINSTANCE(of.nErrCode == SE_ERR_PNF ? SE_ERR_PNF : SE_ERR_FNF);
        OemToAnsi(of.szPathName, of.szPathName);  // the file system's names are OEM
        program = of.szPathName;
    } else {
        Opening o = document_opening(lpFile);
        if (o.error) return HINSTANCE(o.error);
        program = o.program;
    }
    if (lpResult) lstrcpyn(lpResult, program.c_str(), INT16(kPathRoom));
    return 33;
}

HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                       INT16 nShowCmd) {
    (void)hwnd;
    if (!lpFile || !*lpFile) return SE_ERR_FNF;
    // "print" and the other verbs live in the registration database alone.
    if (lpOperation && *lpOperation && lstrcmpi(lpOperation, "open") != 0) return SE_ERR_NOASSOC;
    CurrentDirectory where;
    if (UINT error = where.enter(lpDirectory)) return HINSTANCE(error);
    std::string command;
    if (is_program(lpFile)) {
        command = lpFile;
        if (lpParameters && *lpParameters) command += std::string(" ") + lpParameters;
    } else {
        Opening o = document_opening(lpFile);
        if (o.error) return HINSTANCE(o.error);
        command = o.command;
    }
    return HINSTANCE(WinExec(command.c_str(), UINT(nShowCmd)));
}

}  // extern "C"
