// The profile editor's image of a profile file: a file of any bytes opened,
// searched and edited by a sequence of operations, written back, then the
// multi-value writes that open it themselves. The input is the number of
// operations (first byte, low four bits), each an operation byte and three
// lines (section, key, value), then the file's text.
//
// Operation byte: low three bits the operation; bits 3 to 5 pass a null
// section, key or value instead of the line; bits 6 and 7 the flags of the
// multi-value writes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "profile/inifile.h"
#include "profile/profilex.h"
#include "support/scratch.h"

using fuzz::require;

namespace {

const char* const kFile = "C:\\WINDOWS\\FUZZ.INI";

struct Operation {
    uint8_t code = 0;
    std::vector<char> section, key, value;
    const char* section_or_null() const { return code & 8 ? nullptr : section.data(); }
    const char* key_or_null() const { return code & 16 ? nullptr : key.data(); }
    const char* value_or_null() const { return code & 32 ? nullptr : value.data(); }
    UINT flags() const { return UINT((code >> 6) & 3) | (code & 8 ? ILF_ANYSECTION : 0) | (code & 32 ? ILF_ANYVALUE : 0); }
};

// The text of the image, as the record holds it.
std::string image_text(HANDLE file) {
    auto* info = static_cast<LPIFINFO>(GlobalLock(file));
    require(info != nullptr, "an open image can be locked");
    require(info->uiFileSize <= IL_MAXFILESIZE && info->lpMemFile[info->uiFileSize] == 0,
            "the image stays within its block and ends in a zero byte");
    std::string text(info->lpMemFile, info->uiFileSize);
    GlobalUnlock(file);
    return text;
}

// Reads the line at an offset of the image, as a caller of the editor does
// with the offset a search gave.
UINT read_line_at(HANDLE file, UINT offset) {
    auto* info = static_cast<LPIFINFO>(GlobalLock(file));
    UINT kind = ILHReadLine(file, offset <= info->uiFileSize ? info->lpMemFile + offset : nullptr);
    GlobalUnlock(file);
    return kind;
}

void every_line(HANDLE file) {
    const std::string text = image_text(file);
    for (size_t at = 0; at < text.size();) {
        read_line_at(file, UINT(at));
        const size_t cr = text.find('\r', at);
        if (cr == std::string::npos) break;
        at = cr + 2;
    }
}

void run_on_image(HANDLE file, const Operation& op) {
    UINT index = 0;
    switch (op.code & 7) {
    case 0:
        if (ILIsExistSection(file, op.section_or_null(), &index))
            require(read_line_at(file, index) == ILRL_SECTION, "a section found is a header");
        break;
    case 1:
        if (ILIsExistKey(file, op.section_or_null(), op.key_or_null(), op.value_or_null(), &index))
            require(read_line_at(file, index) == (ILRL_KEY | ILRL_VALUE), "a key found is a key line");
        break;
    case 2: ILDeleteKey(file, op.section_or_null(), op.key_or_null(), op.value_or_null(), 0); break;
    case 3: ILAddSection(file, op.section_or_null()); break;
    case 4: ILAddKeyString(file, op.section_or_null(), op.key_or_null(), op.value_or_null()); break;
    case 5: every_line(file); break;
    default: break;  // the multi-value writes, after the image
    }
}

void run_on_file(const Operation& op) {
    char name[IL_FILENAMESIZE];
    lstrcpy(name, kFile);
    if ((op.code & 7) == 6)
        WritePrivateProfileStringEx(name, op.section_or_null(), op.key_or_null(), op.value_or_null(), op.flags());
    else if ((op.code & 7) == 7)
        DeletePrivateProfile(name, op.section_or_null(), op.key_or_null(), op.value_or_null(), op.flags());
}

std::string host_text() {
    std::ifstream in(fuzz::drive_c("WINDOWS/FUZZ.INI"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputReader input(data, size);
    std::vector<Operation> ops(input.byte() & 15);
    for (auto& op : ops) {
        op.code = input.byte();
        op.section = fuzz::c_string(input.line(300), 300);
        op.key = fuzz::c_string(input.line(300), 300);
        op.value = fuzz::c_string(input.line(300), 300);
    }
    const std::string text = input.rest();

    fuzz::InputSession session;
    std::ofstream(fuzz::drive_c("WINDOWS/FUZZ.INI"), std::ios::binary) << text;
    HANDLE file = ILOpenINIFile(kFile);
    require((file != 0) == (text.size() <= IL_MAXFILESIZE), "a file that fits the image opens");
    if (file) {
        require(image_text(file) == text, "the image holds the file's text");
        for (const auto& op : ops) run_on_image(file, op);
        const std::string edited = image_text(file);
        if (ILCloseINIFile(file)) require(host_text() == edited, "the file holds the image's text");
    }
    for (const auto& op : ops) run_on_file(op);
    return 0;
}
