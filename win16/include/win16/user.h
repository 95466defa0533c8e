/* USER: windows, messages, dialogs, controls, message boxes, timers, tasks
 * and DDE, with the behaviour of Windows 3.1. */
#ifndef WIN16_USER_H
#define WIN16_USER_H

#include "types.h"

WIN16_BEGIN_DECLS

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    INT16 cbClsExtra;
    INT16 cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS, *LPWNDCLASS;

typedef struct tagCREATESTRUCT {
    void *lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    INT16 cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;


/* ---- Window styles ---------------------------------------------------- */
#include "styles.h"

#ifndef WS_EX_DLGMODALFRAME
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#endif

#define CW_USEDEFAULT ((INT16)0x8000)
#define HWND_DESKTOP ((HWND)0)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

/* ---- Messages ---------------------------------------------------------- */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_WININICHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_CHILDACTIVATE 0x0022
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230
#define WM_DDE_FIRST 0x03E0
#define WM_DDE_INITIATE 0x03E0
#define WM_DDE_TERMINATE 0x03E1
#define WM_DDE_ADVISE 0x03E2
#define WM_DDE_UNADVISE 0x03E3
#define WM_DDE_ACK 0x03E4
#define WM_DDE_DATA 0x03E5
#define WM_DDE_REQUEST 0x03E6
#define WM_DDE_POKE 0x03E7
#define WM_DDE_EXECUTE 0x03E8
#define WM_DDE_LAST 0x03E8
/* The status word of WM_DDE_ACK: the request was carried out (dde.h). */
#define DDE_FACK 0x8000
#define DDE_FBUSY 0x4000
#define WM_USER 0x0400

/* WM_ACTIVATE */
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

/* WM_SYSCOMMAND: the low four bits of wParam are the system's own (the
 * hit-test code of a mouse command, as SC_MOVE + HTCAPTION). */
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE

/* WM_NCHITTEST */
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTREDUCE HTMINBUTTON
#define HTMAXBUTTON 9
#define HTZOOM HTMAXBUTTON
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTSIZEFIRST HTLEFT
#define HTSIZELAST HTBOTTOMRIGHT

/* Scroll bars: which bar, and the WM_VSCROLL / WM_HSCROLL codes (wParam;
 * the position is the low word of lParam, the scroll bar control's handle
 * the high word) */
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

/* Menus */
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000
#define MF_END 0x0080 /* the last item of a level, in a menu template */
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
/* WM_MENUCHAR answers, in the high word */
#define MNC_IGNORE 0
#define MNC_CLOSE 1
#define MNC_EXECUTE 2
#define MNC_SELECT 3

/* Mouse key states */
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

/* Virtual keys */
#define VK_LBUTTON 0x01
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B

/* PeekMessage */
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

/* ShowWindow */
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

/* WM_SIZE */
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

/* SetWindowPos */
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)

/* GetWindow */
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

/* Window words and longs */
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GCW_HBRBACKGROUND (-10)
#define GCW_HICON (-14)
#define GCL_WNDPROC (-24)

/* GetSystemMetrics */
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39

/* ---- Dialogs, buttons, edits, statics ----------------------------------- */
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B
#define DWL_MSGRESULT 0

#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5

#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETRECT (WM_USER + 2)
#define EM_LINESCROLL (WM_USER + 6)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_LINEINDEX (WM_USER + 11)
#define EM_LINELENGTH (WM_USER + 17)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_GETLINE (WM_USER + 20)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_LINEFROMCHAR (WM_USER + 25)
#define EM_GETFIRSTVISIBLELINE (WM_USER + 30)
#define EM_SETREADONLY (WM_USER + 31)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

/* ---- Message boxes ----------------------------------------------------- */
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000

/* ---- Windows exit codes ------------------------------------------------ */
#define EW_RESTARTWINDOWS 0x42
#define EW_REBOOTSYSTEM 0x43

/* ---- Classes and windows ----------------------------------------------- */
ATOM RegisterClass(const WNDCLASS *lpwc);
BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE hinst);
BOOL GetClassInfo(HINSTANCE hinst, LPCSTR lpszClassName, WNDCLASS *lpwc);
INT16 GetClassName(HWND hwnd, LPSTR lpszClassName, INT16 cchClassName);
WORD GetClassWord(HWND hwnd, INT16 offset);
WORD SetClassWord(HWND hwnd, INT16 offset, WORD value);
LONG_PTR GetClassLong(HWND hwnd, INT16 offset);

HWND CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, INT16 x, INT16 y,
                  INT16 nWidth, INT16 nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst,
                  void *lpvParam);
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    INT16 x, INT16 y, INT16 nWidth, INT16 nHeight, HWND hwndParent, HMENU hmenu,
                    HINSTANCE hinst, void *lpvParam);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsChild(HWND hwndParent, HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL ShowWindow(HWND hwnd, INT16 nCmdShow);
BOOL MoveWindow(HWND hwnd, INT16 x, INT16 y, INT16 cx, INT16 cy, BOOL fRepaint);
BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, INT16 x, INT16 y, INT16 cx, INT16 cy, UINT fuFlags);
void BringWindowToTop(HWND hwnd);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow(void);
HWND SetFocus(HWND hwnd);
HWND GetFocus(void);
HWND SetCapture(HWND hwnd);
void ReleaseCapture(void);
HWND GetCapture(void);
BOOL EnableWindow(HWND hwnd, BOOL fEnable);
INT16 GetWindowText(HWND hwnd, LPSTR lpsz, INT16 cbMax);
INT16 GetWindowTextLength(HWND hwnd);
void SetWindowText(HWND hwnd, LPCSTR lpsz);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwndChild, HWND hwndNewParent);
HWND GetWindow(HWND hwnd, UINT fuRel);
HWND GetDesktopWindow(void);
HWND GetTopWindow(HWND hwnd);
HWND FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindow);
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumChildWindows(HWND hwndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumTaskWindows(HTASK htask, WNDENUMPROC lpEnumFunc, LPARAM lParam);
void GetClientRect(HWND hwnd, LPRECT lprc);
void GetWindowRect(HWND hwnd, LPRECT lprc);
void ClientToScreen(HWND hwnd, LPPOINT lppt);
void ScreenToClient(HWND hwnd, LPPOINT lppt);
HWND WindowFromPoint(POINT pt);
INT16 GetSystemMetrics(INT16 nIndex);
WORD GetWindowWord(HWND hwnd, INT16 nOffset);
WORD SetWindowWord(HWND hwnd, INT16 nOffset, WORD nVal);
LONG_PTR GetWindowLong(HWND hwnd, INT16 nOffset);
LONG_PTR SetWindowLong(HWND hwnd, INT16 nOffset, LONG_PTR nVal);
HTASK GetWindowTask(HWND hwnd);

void UpdateWindow(HWND hwnd);
void InvalidateRect(HWND hwnd, const RECT *lprc, BOOL fErase);
void ValidateRect(HWND hwnd, const RECT *lprc);
BOOL GetUpdateRect(HWND hwnd, LPRECT lprc, BOOL fErase);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT lpps);
void EndPaint(HWND hwnd, const PAINTSTRUCT *lpps);
HDC GetDC(HWND hwnd);
INT16 ReleaseDC(HWND hwnd, HDC hdc);
HDC GetWindowDC(HWND hwnd);

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC wndprcPrev, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hinst);
void FreeProcInstance(FARPROC lpProc);

/* ---- Messages ---------------------------------------------------------- */
BOOL PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL PostAppMessage(HTASK htask, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(INT16 nExitCode);
BOOL GetMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax);
BOOL PeekMessage(LPMSG lpmsg, HWND hwnd, UINT uFilterFirst, UINT uFilterLast, UINT fuRemove);
BOOL TranslateMessage(const MSG *lpmsg);
LRESULT DispatchMessage(const MSG *lpmsg);
void WaitMessage(void);
BOOL InSendMessage(void);
void ReplyMessage(LRESULT lResult);
DWORD GetMessageTime(void);
LONG GetMessagePos(void);
UINT RegisterWindowMessage(LPCSTR lpsz);
BOOL Yield(void);
DWORD GetTickCount(void);
DWORD GetCurrentTime(void);
HTASK GetCurrentTask(void);
INT16 GetKeyState(INT16 nVirtKey);
/* The longest time between the two presses of a double-click (WIN.INI
 * [windows] DoubleClickSpeed, 500 when it says nothing); 0 sets 500. */
UINT GetDoubleClickTime(void);
void SetDoubleClickTime(UINT uInterval);
UINT SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc);
BOOL KillTimer(HWND hwnd, UINT idTimer);

/* ---- Dialogs ----------------------------------------------------------- */
INT16 DialogBoxIndirect(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc);
INT16 DialogBoxIndirectParam(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc,
                             LPARAM lParamInit);
HWND CreateDialogIndirect(HINSTANCE hinst, const void *lpvDlgTmp, HWND hwndOwner, DLGPROC dlgprc);
HWND CreateDialogIndirectParam(HINSTANCE hinst, const void *lpvDlgTmp, HWND hwndOwner, DLGPROC dlgprc,
                               LPARAM lParamInit);
void EndDialog(HWND hwndDlg, INT16 nResult);
LRESULT DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessage(HWND hwndDlg, LPMSG lpmsg);
HWND GetDlgItem(HWND hwndDlg, INT16 idControl);
INT16 GetDlgCtrlID(HWND hwnd);
void SetDlgItemText(HWND hwndDlg, INT16 idControl, LPCSTR lpsz);
INT16 GetDlgItemText(HWND hwndDlg, INT16 idControl, LPSTR lpsz, INT16 cbMax);
void SetDlgItemInt(HWND hwndDlg, INT16 idControl, UINT uValue, BOOL fSigned);
UINT GetDlgItemInt(HWND hwndDlg, INT16 idControl, BOOL *lpfTranslated, BOOL fSigned);
void CheckDlgButton(HWND hwndDlg, INT16 idButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hwndDlg, INT16 idButton);
void CheckRadioButton(HWND hwndDlg, INT16 idFirstButton, INT16 idLastButton, INT16 idCheckButton);
LRESULT SendDlgItemMessage(HWND hwndDlg, INT16 idDlgItem, UINT uMsg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
HWND GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
LONG GetDialogBaseUnits(void);
void MapDialogRect(HWND hwndDlg, LPRECT lprc);

/* ---- Message boxes ----------------------------------------------------- */
INT16 MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle);
void MessageBeep(UINT uAlert);

/* ---- Scroll bars -------------------------------------------------------- */
/* The bar of a window (SB_VERT, SB_HORZ) or a scroll bar control (SB_CTL).
 * A window's bar ranges over 0 to 100 until told otherwise; a range whose
 * ends are equal hides a window's bar, and a range shows it again. */
INT16 SetScrollPos(HWND hwnd, INT16 fnBar, INT16 nPos, BOOL fRedraw);
INT16 GetScrollPos(HWND hwnd, INT16 fnBar);
void SetScrollRange(HWND hwnd, INT16 fnBar, INT16 nMin, INT16 nMax, BOOL fRedraw);
void GetScrollRange(HWND hwnd, INT16 fnBar, LPINT lpnMinPos, LPINT lpnMaxPos);
void ShowScrollBar(HWND hwnd, UINT fnBar, BOOL fShow);

/* ---- Menus ------------------------------------------------------------- */
HMENU CreateMenu(void);
HMENU CreatePopupMenu(void);
BOOL DestroyMenu(HMENU hmenu);
BOOL IsMenu(HMENU hmenu);
/* MF_STRING items carry their text, MF_SEPARATOR none; MF_POPUP items give
 * the popup's handle in idNewItem. Bitmap and owner-drawn items are not
 * taken (FALSE). */
BOOL AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem);
BOOL InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem);
BOOL ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem);
BOOL DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags);
BOOL RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags);
BOOL SetMenu(HWND hwnd, HMENU hmenu);
HMENU GetMenu(HWND hwnd);
HMENU GetSubMenu(HMENU hmenu, INT16 nPos);
INT16 GetMenuItemCount(HMENU hmenu);
UINT GetMenuItemID(HMENU hmenu, INT16 pos);
UINT GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags);
INT16 GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, INT16 cbMax, UINT fuFlags);
/* The item's previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED; MF_CHECKED
 * or MF_UNCHECKED), or -1 when the menu has no such item. */
BOOL EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable);
BOOL CheckMenuItem(HMENU hmenu, UINT idCheckItem, UINT fuCheck);
BOOL HiliteMenuItem(HWND hwnd, HMENU hmenu, UINT idHiliteItem, UINT fuHilite);
void DrawMenuBar(HWND hwnd);
/* FALSE: the window's own copy of the system menu, made on first use;
 * TRUE: back to the standard one (the copy is destroyed; returns 0). */
HMENU GetSystemMenu(HWND hwnd, BOOL fRevert);
/* Runs the popup at (x, y) of the screen until an item is chosen or the
 * menu is left; a chosen item's WM_COMMAND is posted to hwnd. */
BOOL TrackPopupMenu(HMENU hmenu, UINT fuFlags, INT16 x, INT16 y, INT16 nReserved, HWND hwnd, const RECT *lprc);
HMENU LoadMenu(HINSTANCE hinst, LPCSTR lpszMenuName);
/* A menu template: MENUITEMTEMPLATEHEADER, then the items. */
HMENU LoadMenuIndirect(const void *lpmith);

/* ---- Resources of USER ------------------------------------------------- */
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDC_ARROW MAKEINTRESOURCE(32512)
HBITMAP LoadBitmap(HINSTANCE hinst, LPCSTR lpszBitmap);
HICON LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon);
HCURSOR LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor);

/* ---- Window placement --------------------------------------------------- */
/* A window's show state, its normal rectangle and where its icon goes when
 * minimized: the parent's client coordinates for a child window, the
 * screen's for a top-level one. The platform minimizes and restores child
 * windows only; ptMinPosition (-1, -1) is no place of its own (the next free
 * one at the bottom of the parent). */
typedef struct tagWINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT *lpwndpl);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT *lpwndpl);
/* Puts the minimized children of hwnd in rows at the bottom of its client
 * area, from the left; the height of a row of icons. */
UINT ArrangeIconicWindows(HWND hwnd);

/* ---- The multiple document interface ----------------------------------- */
/* The system class "MDICLIENT" fills the client area of a frame window and
 * holds its document windows. It is made with a CLIENTCREATESTRUCT as the
 * creation parameter (the frame's Window menu, to which the names of the
 * documents are added, and the id of the first of them). WM_MDICREATE
 * makes a document window from an MDICREATESTRUCT (CW_USEDEFAULT places it
 * one step down and right of the last), with a caption, the system menu
 * box, a thick frame and the minimize and maximize boxes; it comes up
 * visible and active, or minimized with WS_MINIMIZE. The platform carries
 * out minimizing and restoring, not maximizing (WM_MDIMAXIMIZE does
 * nothing). A press in a document window, its frame or its icon activates
 * it (the client hears WM_PARENTNOTIFY). */
typedef struct tagCLIENTCREATESTRUCT {
    HMENU hWindowMenu;
    UINT idFirstChild;
} CLIENTCREATESTRUCT, *LPCLIENTCREATESTRUCT;
typedef struct tagMDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HINSTANCE hOwner;
    INT16 x, y, cx, cy;
    DWORD style;
    LPARAM lParam;
} MDICREATESTRUCT, *LPMDICREATESTRUCT;
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
/* What a frame window's procedure leaves alone: the Window menu's
 * documents, its client sized to its client area, the focus and the
 * activation passed on. */
LRESULT DefFrameProc(HWND hwnd, HWND hwndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
/* What a document window's procedure leaves alone: its system commands
 * (Minimize, Restore, Close, Next), WM_CLOSE (WM_MDIDESTROY) and its
 * activation. */
LRESULT DefMDIChildProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
/* Ctrl+F4 closes the active document window, Ctrl+F5 restores it, Ctrl+F6
 * (Ctrl+Tab) goes to the next, with Shift to the one before; TRUE when the
 * message was one. */
BOOL TranslateMDISysAccel(HWND hwndClient, LPMSG lpmsg);

/* ---- Programs and Windows itself --------------------------------------- */
UINT WinExec(LPCSTR lpszCmdLine, UINT fuCmdShow);
BOOL ExitWindows(DWORD dwReturnCode, UINT reserved);

WIN16_END_DECLS

#endif
