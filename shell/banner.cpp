// The banner control.
#include "banner.h"

#include "res/resource_ids.h"

extern "C" {

const char* const lpbmpnames[BANNER_PICTURE_COUNT] = {"", IDB_BANNER, ""};

static HGLOBAL allocSplat(void) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SPLAT));
    if (h) return h;
    GlobalCompact(sizeof(SPLAT));
    h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SPLAT));
    if (h) return h;
    GlobalCompact(GlobalCompact(0));
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SPLAT));
}

// The session record of the main window that owns the banner's dialog; null
// when the dialog has no such owner (a banner placed elsewhere stays white).
static LPKVINSTALL bannerRecord(HWND hWnd) {
    HWND hDlg = GetParent(hWnd);
    HWND hMain = hDlg ? GetParent(hDlg) : 0;
    char cClass[32];
    if (!hMain || !GetClassName(hMain, cClass, sizeof cClass) || lstrcmpi(cClass, "ZQ:Shell:Class") != 0) return NULL;
    return (LPKVINSTALL)GetWindowLong(hMain, 0);
}

void paintSplat(HWND hWnd, PAINTSTRUCT* pps, LPSPLAT ped) {
    LPKVINSTALL lpRecord = bannerRecord(hWnd);
    if (!lpRecord || lpRecord->nWhichBMP < 0 || lpRecord->nWhichBMP >= BANNER_PICTURE_COUNT) return;
    LPCSTR lpszName = lpbmpnames[lpRecord->nWhichBMP];
    if (!lpszName[0]) return;
    HBITMAP hbmLoaded = LoadBitmap(g_hLibrary, lpszName);
    if (!hbmLoaded) return;

    BITMAP bm;
    GetObject(hbmLoaded, sizeof bm, &bm);
    DWORD dwBytes = (DWORD)bm.bmWidthBytes * (DWORD)bm.bmHeight * (DWORD)bm.bmPlanes;
    HGLOBAL hBits = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, dwBytes);
    if (!hBits) {
        GlobalCompact(dwBytes);
        hBits = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, dwBytes);
    }
    if (!hBits) {
        DeleteObject(hbmLoaded);
        return;
    }
    LPSTR lpBits = (LPSTR)GlobalLock(hBits);
    GetBitmapBits(hbmLoaded, dwBytes, lpBits);
    BITMAP bmNew = bm;
    bmNew.bmBits = NULL;
    HBITMAP hbmNew = CreateBitmapIndirect(&bmNew);
    if (hbmNew) {
        SetBitmapBits(hbmNew, dwBytes, lpBits);
        HDC hdcMem = CreateCompatibleDC(0);
        HBITMAP hbmOld = (HBITMAP)SelectObject(hdcMem, hbmNew);
        BitBlt(pps->hdc, (INT16)((ped->ndx - bm.bmWidth) / 2), (INT16)((ped->ndy - bm.bmHeight) / 2), bm.bmWidth,
               bm.bmHeight, hdcMem, 0, 0, SRCCOPY);
        SelectObject(hdcMem, hbmOld);
        DeleteDC(hdcMem);
        DeleteObject(hbmNew);
    }
    GlobalUnlock(hBits);
    GlobalFree(hBits);
    DeleteObject(hbmLoaded);
}

LRESULT BannerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HGLOBAL hSplat = (HGLOBAL)GetWindowWord(hWnd, 0);
    switch (message) {
    case WM_CREATE:
        SetWindowWord(hWnd, 0, (WORD)allocSplat());
        return 0;
    case WM_SIZE:
        if (hSplat) {
            LPSPLAT lp = (LPSPLAT)GlobalLock(hSplat);
            lp->ndx = (INT16)LOWORD(lParam);
            lp->ndy = (INT16)HIWORD(lParam);
            GlobalUnlock(hSplat);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        if (hSplat) {
            LPSPLAT lp = (LPSPLAT)GlobalLock(hSplat);
            paintSplat(hWnd, &ps, lp);
            GlobalUnlock(hSplat);
        }
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        if (hSplat) GlobalFree(hSplat);
        SetWindowWord(hWnd, 0, 0);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

}  // extern "C"
