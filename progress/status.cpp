// The status window: a modeless dialog with the group line, the action line
// and the progress bar, which this module paints itself.
#include "status.h"

#include <string.h>

#include "dlgutil.h"

#define IDD_STATUS 7
#define IDC_STATUS_ACTION 102
#define IDC_STATUS_BAR 103
#define IDC_STATUS_GROUP 202

static thread_local HGLOBAL s_hDialogTemplate;

// What the bar shows now, as last painted: painted again only when its
// pixels would change, or when the control's own painting (a window that
// covered it went away) has wiped it.
static thread_local HWND s_hBarPainted;
static thread_local LONG s_lPercentPainted;
static thread_local INT16 s_xBarPainted;
static thread_local INT16 s_cxBarPainted;
static thread_local WNDPROC s_lpfnStaticProc;

extern "C" {

// The bar control's own painting draws the control as the static text it
// is, over the bar: the next setStatus paints the bar again.
static LRESULT barProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT || message == WM_ERASEBKGND || message == WM_SETTEXT) s_hBarPainted = 0;
    return CallWindowProc(s_lpfnStaticProc, hWnd, message, wParam, lParam);
}

// Where the bar ends, by the bytes done, in the control's width.
static INT16 barEnd(INT16 cxBar) {
    if (g_ltotalbytes == 0) return 0;
    int64_t lBar = (int64_t)g_ldone * cxBar / g_ltotalbytes;
    return (INT16)(lBar > cxBar ? cxBar : lBar);
}

DLGPROC putStatUp(LPKVINSTALL ped) {
    DLGPROC lpproc = (DLGPROC)MakeProcInstance((FARPROC)ShowStatus, ped->hInst);
    g_hWndStatus = 0;
    s_hDialogTemplate = getDialogTemplete(g_hLibrary, IDD_STATUS);
    if (!s_hDialogTemplate) return lpproc;
    LPCSTR lpTemplate = (LPCSTR)GlobalLock(s_hDialogTemplate);
    g_hWndStatus = CreateDialogIndirect(ped->hInst, lpTemplate, ped->hWnd, lpproc);
    if (g_hWndStatus) {
        BringWindowToTop(g_hWndStatus);
        ShowWindow(g_hWndStatus, SW_SHOWNORMAL);
        UpdateWindow(g_hWndStatus);
    }
    return lpproc;
}

BOOL dropStat(DLGPROC lpproc, BOOL bReturn) {
    if (g_hWndStatus) DestroyWindow(g_hWndStatus);
    g_hWndStatus = 0;
    FreeProcInstance((FARPROC)lpproc);
    if (s_hDialogTemplate) {
        GlobalUnlock(s_hDialogTemplate);
        GlobalFree(s_hDialogTemplate);
        s_hDialogTemplate = 0;
    }
    UpdateAllWindows();
    return bReturn;
}

BOOL ShowStatus(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        g_bUserCancelled = FALSE;
        SetDlgItemText(hDlg, IDC_STATUS_ACTION, "");
        SetDlgItemText(hDlg, IDC_STATUS_BAR, "");
        SetDlgItemText(hDlg, IDC_STATUS_GROUP, "");
        s_hBarPainted = 0;
        if (HWND hBar = GetDlgItem(hDlg, IDC_STATUS_BAR))
            s_lpfnStaticProc = (WNDPROC)SetWindowLong(hBar, GWL_WNDPROC, (LONG_PTR)barProc);
        cntrDlgBox(hDlg, FALSE);
        return TRUE;
    case WM_COMMAND:
        // Any button of the window cancels; it hides, and stays until dropped.
        g_bUserCancelled = TRUE;
        ShowWindow(hDlg, SW_HIDE);
        return FALSE;
    default:
        return FALSE;
    }
}

void setStatus(LONG lmoved, LONG ltotaltodo) {
    if (!g_hWndStatus) return;
    // Wide enough for any byte count: the product does not overflow.
    int64_t lPercent = ltotaltodo == 0 ? 0 : (int64_t)lmoved * 100 / ltotaltodo;
    if (lPercent >= 100) lPercent = 100;
    // After a block most often nothing on the screen changes: the bar is
    // painted only when its length, its text or its control would differ.
    HWND hBar = GetDlgItem(g_hWndStatus, IDC_STATUS_BAR);
    RECT rc;
    GetClientRect(hBar, &rc);
    INT16 cxBar = (INT16)(rc.right - rc.left);
    INT16 xBar = barEnd(cxBar);
    if (hBar && hBar == s_hBarPainted && (LONG)lPercent == s_lPercentPainted && xBar == s_xBarPainted &&
        cxBar == s_cxBarPainted)
        return;
    paintBar(g_hWndStatus, (LONG)lPercent);
    s_hBarPainted = hBar;
    s_lPercentPainted = (LONG)lPercent;
    s_xBarPainted = xBar;
    s_cxBarPainted = cxBar;
}

void paintBar(HWND hDlg, LONG lpercent) {
    char cText[16];
    INT16 nLen = wsprintf(cText, "%ld%%", lpercent);
    HWND hBar = GetDlgItem(hDlg, IDC_STATUS_BAR);
    HDC hdc = GetDC(hBar);
    DWORD dwExtent = GetTextExtent(hdc, cText, nLen);
    INT16 w = (INT16)LOWORD(dwExtent);
    INT16 h = (INT16)HIWORD(dwExtent);
    RECT rc;
    GetClientRect(hBar, &rc);
    INT16 x = (INT16)(((rc.right - rc.left) - w) / 2);
    INT16 y = (INT16)(h > (rc.bottom - rc.top) ? 2 : ((rc.bottom - rc.top) - h) / 2);

    FrameRect(hdc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));

    INT16 xbar = barEnd((INT16)(rc.right - rc.left));
    HBRUSH hBlue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ hOldBrush = SelectObject(hdc, hBlue);
    Rectangle(hdc, rc.left, rc.top, xbar, rc.bottom);
    PatBlt(hdc, (INT16)(xbar + 1), (INT16)(rc.top + 1), (INT16)(rc.right - xbar - 2),
           (INT16)((rc.bottom - rc.top) - 2), WHITENESS);
    SelectObject(hdc, hOldBrush);
    DeleteObject(hBlue);

    if (xbar >= x) {
        // The part of the text over the bar, in white.
        SetBkMode(hdc, TRANSPARENT);
        ExcludeClipRect(hdc, xbar, rc.top, rc.right, rc.bottom);
        COLORREF crOld = SetTextColor(hdc, RGB(255, 255, 255));
        TextOut(hdc, x, y, cText, nLen);
        SetTextColor(hdc, crOld);
        ReleaseDC(hBar, hdc);
        hdc = GetDC(hBar);
    }
    if (x + w >= xbar) {
        // The part beside it, in blue.
        SetBkMode(hdc, TRANSPARENT);
        ExcludeClipRect(hdc, rc.left, rc.top, xbar, rc.bottom);
        COLORREF crOld = SetTextColor(hdc, RGB(0, 0, 255));
        TextOut(hdc, x, y, cText, nLen);
        SetTextColor(hdc, crOld);
    }
    ReleaseDC(hBar, hdc);
}

void setAction(LPCSTR lpmsg) {
    if (g_hWndStatus) SetDlgItemText(g_hWndStatus, IDC_STATUS_ACTION, lpmsg);
}

void setGroup(LPCSTR lpmsg) {
    if (g_hWndStatus) SetDlgItemText(g_hWndStatus, IDC_STATUS_GROUP, lpmsg);
}

BOOL checkForAborts(void) {
    MSG msg;
    while (!g_bUserCancelled && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (g_hWndStatus && IsWindow(g_hWndStatus) && IsDialogMessage(g_hWndStatus, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return g_bUserCancelled;
}

}  // extern "C"
