// Fonts and text: creating fonts, measuring and drawing text.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "gdi/text.h"

using namespace win16::gdi;

namespace win16::gdi {

HFONT font_for(const char* face, int points, bool bold) {
    std::string name = face ? face : "";
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    points = std::clamp(points, 1, 0x7FFF * 72 / 96);
    GdiState& s = state();
    auto key = std::make_tuple(name, points, bold);
    if (auto it = s.dialog_fonts.find(key); it != s.dialog_fonts.end()) return it->second;
    LOGFONT lf{};
    lf.lfHeight = INT16(-pixels_for_points(points));
    lf.lfWeight = INT16(bold ? FW_BOLD : FW_NORMAL);
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    const HFONT font = s.add_font(lf, true);
    s.dialog_fonts[key] = font;
    return font;
}

bool font_metrics(HFONT font, TEXTMETRIC* metrics) {
    const Font* f = object<Font>(font);
    if (!f || !metrics) return false;
    *metrics = f->metrics;
    return true;
}

SIZE text_extent(HFONT font, const char* text, int count) {
    const Font& f = font_or_system(font);
    SIZE size{};
    if (text && count > 0) size.cx = INT16(std::min(0x7FFF, f.rendered->width(text, count)));
    size.cy = f.metrics.tmHeight;
    return size;
}

}  // namespace win16::gdi

extern "C" {

HFONT CreateFontIndirect(const LOGFONT* lplf) {
    if (!lplf) return 0;
    LOGFONT lf = *lplf;
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return state().add_font(lf);
}

HFONT CreateFont(INT16 nHeight, INT16 nWidth, INT16 nEscapement, INT16 nOrientation, INT16 fnWeight,
                 BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet, BYTE fbOutputPrecision,
                 BYTE fbClipPrecision, BYTE fbQuality, BYTE fbPitchAndFamily, LPCSTR lpszFace) {
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = fnWeight;
    lf.lfItalic = fbItalic;
    lf.lfUnderline = fbUnderline;
    lf.lfStrikeOut = fbStrikeOut;
    lf.lfCharSet = fbCharSet;
    lf.lfOutPrecision = fbOutputPrecision;
    lf.lfClipPrecision = fbClipPrecision;
    lf.lfQuality = fbQuality;
    lf.lfPitchAndFamily = fbPitchAndFamily;
    if (lpszFace) std::strncpy(lf.lfFaceName, lpszFace, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL TextOut(HDC hdc, INT16 nXStart, INT16 nYStart, LPCSTR lpszString, INT16 cbString) {
    auto target = target_of(hdc);
    if (!target) return FALSE;
    if (!lpszString || cbString <= 0) return TRUE;
    draw_text_run(*target, selected_font(*target), nXStart, nYStart, lpszString, cbString);
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR lpszString, INT16 cbString, LPSIZE lpSize) {
    DeviceContext* dc = device_context(hdc);
    if (!dc || !lpSize) return FALSE;
    *lpSize = text_extent(dc->state.font, lpszString, cbString);
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR lpszString, INT16 cbString) {
    SIZE size{};
    if (!GetTextExtentPoint(hdc, lpszString, cbString, &size)) return 0;
    return DWORD(MAKELONG(size.cx, size.cy));
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm) {
    DeviceContext* dc = device_context(hdc);
    if (!dc || !lptm) return FALSE;
    *lptm = selected_font(*dc).metrics;
    return TRUE;
}

INT16 GetTextFace(HDC hdc, INT16 cbBuffer, LPSTR lpszFace) {
    DeviceContext* dc = device_context(hdc);
    if (!dc || !lpszFace || cbBuffer <= 0) return 0;
    const char* face = selected_font(*dc).logfont.lfFaceName;
    const size_t length = std::min(std::strlen(face), size_t(cbBuffer - 1));
    std::memcpy(lpszFace, face, length);
    lpszFace[length] = '\0';
    return INT16(length);
}

}  // extern "C"
