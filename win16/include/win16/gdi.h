/* GDI: device contexts on the screen's framebuffer and on bitmaps, drawing
 * objects, raster operations, text, and the drawing functions that Windows
 * keeps in USER (FillRect, DrawText, the rectangle helpers, system colours,
 * DrawIcon).
 *
 * The display: 256 colours, 8 bits per pixel in one plane, 96 logical
 * pixels per inch. A pixel is an index into the system palette, whose first
 * and last ten entries hold Windows 3.1's twenty static colours (black, the
 * dark and bright primaries and their mixtures, light, medium and dark grey,
 * money green, sky blue, cream, white) in Windows' places, so that an index
 * inverted is the opposite colour; the other entries are unused and black.
 * There are no palette functions: every colour a program asks for (brushes,
 * pens, text, pixels, the colours of a DIB) is drawn in the nearest static
 * colour, as Windows draws for a program that realizes no palette, without
 * dithering; GetPixel and SetPixel report the colour drawn. Raster
 * operations combine palette indices, as on any palette display.
 * Device bitmaps come in two formats, both in one plane, and GetBitmapBits /
 * SetBitmapBits use exactly the layout that GetObject's BITMAP describes,
 * bmWidthBytes x bmHeight x bmPlanes bytes, top row first, every row padded
 * to an even number of bytes as Windows 3.1 pads device bitmaps:
 *   - colour: bmBitsPixel 8, a byte a pixel holding its palette index;
 *   - monochrome: bmBitsPixel 1, eight pixels a byte, the leftmost in the
 *     high bit, 1 white and 0 black.
 * CreateBitmap accepts these two formats only. Drawing into a monochrome
 * bitmap turns each colour into black or white, whichever is nearer; BitBlt
 * between the formats converts as Windows does (see BitBlt below).
 */
#ifndef WIN16_GDI_H
#define WIN16_GDI_H

#include "types.h"

WIN16_BEGIN_DECLS

/* ---- Points, sizes and rectangles ------------------------------------- */

typedef RECT *PRECT, *NPRECT;
typedef POINT *PPOINT, *NPPOINT;

typedef struct tagSIZE {
    INT16 cx;
    INT16 cy;
} SIZE, *PSIZE, *LPSIZE;

void SetRect(LPRECT lprc, INT16 left, INT16 top, INT16 right, INT16 bottom);
void SetRectEmpty(LPRECT lprc);
void CopyRect(LPRECT lprcDst, const RECT *lprcSrc);
void OffsetRect(LPRECT lprc, INT16 dx, INT16 dy);
void InflateRect(LPRECT lprc, INT16 dx, INT16 dy);
/* Nonzero when the intersection is not empty; an empty result is all 0. */
BOOL IntersectRect(LPRECT lprcDst, const RECT *lprcSrc1, const RECT *lprcSrc2);
BOOL UnionRect(LPRECT lprcDst, const RECT *lprcSrc1, const RECT *lprcSrc2);
BOOL SubtractRect(LPRECT lprcDst, const RECT *lprcSrc1, const RECT *lprcSrc2);
BOOL IsRectEmpty(const RECT *lprc);
BOOL EqualRect(const RECT *lprc1, const RECT *lprc2);
BOOL PtInRect(const RECT *lprc, POINT pt);

/* ---- Colours ----------------------------------------------------------- */

#define RGB(r, g, b) \
    ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
/* Palette-relative forms: on this true-colour display they are the RGB
 * value in the low three bytes. */
#define PALETTERGB(r, g, b) (0x02000000UL | RGB(r, g, b))
#define CLR_INVALID 0xFFFFFFFFUL

/* System colours: GetSysColor(COLOR_...). The values are WIN.INI's [colors]
 * when the session starts, else Windows 3.1's default scheme. */
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

COLORREF GetSysColor(INT16 nIndex);

/* ---- Device contexts ---------------------------------------------------- */

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
/* SaveDC keeps the selected objects, colours, modes, current position and
 * clipping; RestoreDC(hdc, -1) returns to the latest saved state. */
INT16 SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, INT16 nSavedDC);

/* GetDeviceCaps indexes */
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

#define CP_NONE 0
#define CP_RECTANGLE 1

#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

INT16 GetDeviceCaps(HDC hdc, INT16 nIndex);

/* ---- Clipping ----------------------------------------------------------- */

/* Results of the clipping functions: the kind of region left. */
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

INT16 ExcludeClipRect(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom);
INT16 IntersectClipRect(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom);
/* The smallest rectangle around what can be drawn, in logical coordinates. */
INT16 GetClipBox(HDC hdc, LPRECT lprc);

/* ---- Drawing objects ------------------------------------------------------ */

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

/* Brush styles */
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    INT16 lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

/* Pen styles. Dashed and dotted pens draw solid here. */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; /* x is the width; y is not used */
    COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

/* The default objects of a new device context are the white brush, the
 * black pen, the system font and, in a memory context, a 1 x 1 monochrome
 * bitmap. */
HGDIOBJ GetStockObject(INT16 fnObject);
/* A bitmap goes into memory contexts only, and into one at a time. */
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hgdiobj);
/* Refused (FALSE) for an object selected into a device context. Stock
 * objects are not deleted; the call succeeds. */
BOOL DeleteObject(HGDIOBJ hgdiobj);
/* Copies at most cbBuffer bytes of the object's description (BITMAP,
 * LOGBRUSH, LOGPEN or LOGFONT) and returns how many it copied; with a null
 * buffer, returns the size of the description. */
INT16 GetObject(HGDIOBJ hgdiobj, INT16 cbBuffer, void *lpvObject);

HBRUSH CreateSolidBrush(COLORREF crColor);
/* BS_SOLID and BS_NULL; other styles fail. */
HBRUSH CreateBrushIndirect(const LOGBRUSH *lplb);
HPEN CreatePen(INT16 fnPenStyle, INT16 nWidth, COLORREF crColor);
HPEN CreatePenIndirect(const LOGPEN *lplgpn);

/* ---- Colours and modes of a context ------------------------------------- */

#define TRANSPARENT 1
#define OPAQUE 2

COLORREF SetTextColor(HDC hdc, COLORREF crColor);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF crColor);
COLORREF GetBkColor(HDC hdc);
INT16 SetBkMode(HDC hdc, INT16 fnBkMode);
INT16 GetBkMode(HDC hdc);

/* ---- Raster operations ------------------------------------------------------ */

#define SRCCOPY 0x00CC0020UL
#define SRCPAINT 0x00EE0086UL
#define SRCAND 0x008800C6UL
#define SRCINVERT 0x00660046UL
#define SRCERASE 0x00440328UL
#define NOTSRCCOPY 0x00330008UL
#define NOTSRCERASE 0x001100A6UL
#define MERGECOPY 0x00C000CAUL
#define MERGEPAINT 0x00BB0226UL
#define PATCOPY 0x00F00021UL
#define PATPAINT 0x00FB0A09UL
#define PATINVERT 0x005A0049UL
#define DSTINVERT 0x00550009UL
#define BLACKNESS 0x00000042UL
#define WHITENESS 0x00FF0062UL

/* ---- Lines, rectangles, pixels -------------------------------------------- */

/* The previous position: x in the low word, y in the high word. */
DWORD MoveTo(HDC hdc, INT16 x, INT16 y);
DWORD GetCurrentPosition(HDC hdc);
/* Draws with the pen up to, not including, (x, y). */
BOOL LineTo(HDC hdc, INT16 x, INT16 y);
/* Outline with the pen, inside with the brush; right and bottom excluded. */
BOOL Rectangle(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom);
COLORREF SetPixel(HDC hdc, INT16 x, INT16 y, COLORREF crColor);
/* CLR_INVALID outside the clipping region. */
COLORREF GetPixel(HDC hdc, INT16 x, INT16 y);

/* FillRect, FrameRect: hbr may also be a system colour index plus one,
 * (HBRUSH)(COLOR_WINDOW + 1), as for a window class background. */
INT16 FillRect(HDC hdc, const RECT *lprc, HBRUSH hbr);
/* A one-pixel frame drawn with the brush. */
INT16 FrameRect(HDC hdc, const RECT *lprc, HBRUSH hbr);
void InvertRect(HDC hdc, const RECT *lprc);
/* The dotted rectangle of the focus; a second call removes it. */
void DrawFocusRect(HDC hdc, const RECT *lprc);

/* ---- Block transfers ----------------------------------------------------------- */

/* The rectangle between the corners (x, y) and (x + width, y + height),
 * whatever the signs: its top left corner is inside and its bottom right
 * corner outside, so a negative width paints x + width up to x - 1. */
BOOL PatBlt(HDC hdc, INT16 x, INT16 y, INT16 nWidth, INT16 nHeight, DWORD dwRop);
/* Any of the 256 ternary raster operations. From a monochrome source into
 * colour, 0 bits take the destination's text colour and 1 bits its
 * background colour; from colour into monochrome, pixels of the source's
 * background colour become white and all others black. Pixels whose source
 * lies outside the source surface are left as they are. */
BOOL BitBlt(HDC hdcDest, INT16 nXDest, INT16 nYDest, INT16 nWidth, INT16 nHeight,
            HDC hdcSrc, INT16 nXSrc, INT16 nYSrc, DWORD dwRop);

/* ---- Bitmaps ---------------------------------------------------------------------- */

typedef struct tagBITMAP {
    INT16 bmType; /* 0 */
    INT16 bmWidth;
    INT16 bmHeight;
    INT16 bmWidthBytes; /* bytes a row, even */
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void *bmBits; /* null in what GetObject returns */
} BITMAP, *PBITMAP, *NPBITMAP, *LPBITMAP;

/* cPlanes 1 and cBitsPerPel 1 or 24 (see the top of this file); lpvBits,
 * when not null, holds bmWidthBytes x nHeight bytes in that layout. A new
 * bitmap without bits is black. */
HBITMAP CreateBitmap(INT16 nWidth, INT16 nHeight, UINT cPlanes, UINT cBitsPerPel,
                     const void *lpvBits);
/* bmBits, when not null, is read with the row length bmWidthBytes, which
 * must be at least the format's own. */
HBITMAP CreateBitmapIndirect(const BITMAP *lpbm);
/* In the display's format; a monochrome one when hdc is a memory context
 * holding a monochrome bitmap, as in Windows. */
HBITMAP CreateCompatibleBitmap(HDC hdc, INT16 nWidth, INT16 nHeight);
/* Both copy at most cbBuffer bytes from the start of the bitmap's bits and
 * return how many they copied. */
LONG GetBitmapBits(HBITMAP hbm, LONG cbBuffer, void *lpvBits);
LONG SetBitmapBits(HBITMAP hbm, DWORD cBits, const void *lpvBits);

/* ---- Fonts and text ------------------------------------------------------------------- */

#define LF_FACESIZE 32

typedef struct tagLOGFONT {
    INT16 lfHeight; /* < 0: character height; > 0: cell height; 0: default;
                       characters are at most 160 pixels high */
    INT16 lfWidth;  /* not used: characters keep their own proportions */
    INT16 lfEscapement;
    INT16 lfOrientation;
    INT16 lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
} LOGFONT, *PLOGFONT, *LPLOGFONT;

typedef struct tagTEXTMETRIC {
    INT16 tmHeight;
    INT16 tmAscent;
    INT16 tmDescent;
    INT16 tmInternalLeading;
    INT16 tmExternalLeading;
    INT16 tmAveCharWidth;
    INT16 tmMaxCharWidth;
    INT16 tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    INT16 tmOverhang;
    INT16 tmDigitizedAspectX;
    INT16 tmDigitizedAspectY;
} TEXTMETRIC, *PTEXTMETRIC, *LPTEXTMETRIC;

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

/* tmPitchAndFamily: this bit set means a variable-pitch font. */
#define TMPF_FIXED_PITCH 0x01

/* Every face is drawn with DejaVu Sans Condensed, fixed-pitch faces
 * (Courier, Terminal, FIXED_PITCH, FF_MODERN) with DejaVu Sans Mono; weights
 * from FW_SEMIBOLD up are bold. */
HFONT CreateFont(INT16 nHeight, INT16 nWidth, INT16 nEscapement, INT16 nOrientation,
                 INT16 fnWeight, BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut,
                 BYTE fbCharSet, BYTE fbOutputPrecision, BYTE fbClipPrecision,
                 BYTE fbQuality, BYTE fbPitchAndFamily, LPCSTR lpszFace);
HFONT CreateFontIndirect(const LOGFONT *lplf);

/* Text is drawn with its cell's top left at (x, y); in OPAQUE mode the
 * cells are filled with the background colour first. */
BOOL TextOut(HDC hdc, INT16 nXStart, INT16 nYStart, LPCSTR lpszString, INT16 cbString);
/* Width in the low word, height in the high word. */
DWORD GetTextExtent(HDC hdc, LPCSTR lpszString, INT16 cbString);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR lpszString, INT16 cbString, LPSIZE lpSize);
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm);
INT16 GetTextFace(HDC hdc, INT16 cbBuffer, LPSTR lpszFace);

/* DrawText formats */
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_INTERNAL 0x1000

/* Returns the height of the text. nCount -1: up to the terminating zero.
 * Lines break at "\r\n" and "\n" (unless DT_SINGLELINE) and, with
 * DT_WORDBREAK, between words; a word wider than the rectangle keeps a line
 * of its own. '&' underlines the next character and "&&" is one '&', unless
 * DT_NOPREFIX. DT_VCENTER and DT_BOTTOM need DT_SINGLELINE. DT_CALCRECT
 * draws nothing and sets the rectangle's right (to the widest line) and
 * bottom. Tabs expand to every eighth average character width. */
INT16 DrawText(HDC hdc, LPCSTR lpsz, INT16 cb, LPRECT lprc, UINT fuFormat);

/* ---- Icons ------------------------------------------------------------------------------ */

/* Draws a 32 x 32 icon with its top left at (x, y). The standard icons'
 * handles come from LoadIcon(NULL, IDI_...). */
BOOL DrawIcon(HDC hdc, INT16 x, INT16 y, HICON hicon);
/* An icon of 32 x 32 from its masks, rows from the top, each padded to an
 * even number of bytes: the AND mask one bit a pixel (the leftmost in the
 * high bit), the XOR mask in the format bPlanes (1) and bBitsPixel say:
 * 1 (0 black, 1 white), 4 (the sixteen colours of VGA, in Windows' order:
 * black, dark red, dark green, dark yellow, dark blue, dark magenta, dark
 * cyan, light grey, dark grey, red, green, yellow, blue, magenta, cyan,
 * white; the high nibble the left pixel) or 8 (indices of the system
 * palette). Where the AND mask is 0 the XOR colour is drawn; where it is 1
 * the screen shows through, inverted by the XOR colour's index. 0 for
 * another size or format. */
HICON CreateIcon(HINSTANCE hinst, INT16 nWidth, INT16 nHeight, BYTE bPlanes, BYTE bBitsPixel, const void *lpvANDbits,
                 const void *lpvXORbits);
BOOL DestroyIcon(HICON hicon);

WIN16_END_DECLS

#endif
