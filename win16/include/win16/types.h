/* Basic types of the Win16 API as this platform carries them.
 *
 * Integer widths are those of Windows 3.1: WORD, UINT, BOOL and the 16-bit
 * int of the programs are 16 bits wide, LONG and DWORD 32 bits. Far pointers
 * are host pointers; where Windows carries a far pointer in a 32-bit value
 * (LPARAM, window extra bytes read as a long, a dialog's creation parameter),
 * the value is as wide as a host pointer, as Win32's LONG_PTR is.
 */
#ifndef WIN16_TYPES_H
#define WIN16_TYPES_H

#include <stddef.h>
#include <stdint.h>

#define FAR
#define NEAR
#define PASCAL
#define CDECL
#define WINAPI
#define CALLBACK
#define EXPORT
#define _far
#define _near
#define _pascal
#define __far

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t UINT;
typedef int16_t BOOL;
typedef int16_t INT16;
typedef char CHAR;

typedef char *PSTR, *NPSTR, *LPSTR;
typedef const char *LPCSTR;
typedef BYTE *LPBYTE;
typedef WORD *LPWORD;
typedef DWORD *LPDWORD;
typedef LONG *LPLONG;
typedef UINT *LPUINT;
typedef INT16 *LPINT;
typedef BOOL *LPBOOL;
typedef void *LPVOID;
typedef const void *LPCVOID;

/* Pointer-wide message and window-long values (see above). */
typedef uint16_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t LONG_PTR;

/* Handles: 16-bit values in per-kind tables of the platform; 0 is none. */
typedef uint16_t HANDLE;
typedef HANDLE HGLOBAL, HLOCAL, HINSTANCE, HMODULE, HTASK, HWND, HMENU, HDC,
    HGDIOBJ, HBRUSH, HPEN, HFONT, HBITMAP, HRGN, HPALETTE, HICON, HCURSOR,
    HRSRC, HACCEL, GLOBALHANDLE, LOCALHANDLE, HDRVR, HHOOK;
typedef HANDLE *LPHANDLE;
typedef int16_t HFILE;
typedef uint16_t ATOM;
typedef DWORD COLORREF;

/* void (*)(void): the function type a cast to any other leaves as it is. */
typedef void (*FARPROC)(void);

/* A pointer whose value fits 16 bits is MAKEINTRESOURCE. */
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))

#define TRUE 1
#define FALSE 0
#ifndef NULL
#define NULL 0
#endif

#define LOBYTE(w) ((BYTE)((WORD)(w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | ((WORD)((BYTE)(hi))) << 8))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | ((DWORD)((WORD)(hi))) << 16))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))

/* Shared by GDI and USER. Right and bottom are outside the rectangle. */
typedef struct tagRECT {
    INT16 left, top, right, bottom;
} RECT, *LPRECT;
typedef struct tagPOINT {
    INT16 x, y;
} POINT, *LPPOINT;

#ifdef __cplusplus
#define WIN16_EXTERN_C extern "C"
#define WIN16_BEGIN_DECLS extern "C" {
#define WIN16_END_DECLS }
#else
#define WIN16_EXTERN_C
#define WIN16_BEGIN_DECLS
#define WIN16_END_DECLS
#endif

#endif
