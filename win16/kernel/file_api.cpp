// OpenFile and the _l file functions. Their names arrive in the Windows (ANSI)
// character set and are turned into OEM for MS-DOS, as Windows does.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/dos_files.h"
#include "kernel/search_path.h"
#include "kernel/session_impl.h"
#include "win16/dosrt.h"
#include "win16/kernel.h"

using namespace win16::kernel;

namespace {

std::string oem_of_ansi(LPCSTR name) {
    std::string oem(name ? name : "");
    AnsiToOemBuff(oem.data(), oem.data(), UINT(oem.size()));
    return oem;
}

HFILE fail(uint16_t error) {
    task().doserrno = int16_t(error);
    return HFILE_ERROR;
}

void fill_record(OFSTRUCT* of, const DosPath& path, uint16_t error) {
    of->cBytes = sizeof(OFSTRUCT);
    Drive* d = drive(path.drive);
    of->fFixedDisk = (d && !d->removable()) ? 1 : 0;
    of->nErrCode = error;
    std::string text = path.text();
    size_t n = std::min(text.size(), sizeof(of->szPathName) - 1);
    std::memcpy(of->szPathName, text.data(), n);
    of->szPathName[n] = 0;
}

OpenRequest request_of_mode(UINT mode) {
    OpenRequest r;
    UINT access = mode & 3;
    r.read = access != OF_WRITE;
    r.write = access == OF_WRITE || access == OF_READWRITE;
    r.share = uint16_t(mode & 0x70);
    return r;
}

}  // namespace

extern "C" {

int16_t* _doserrno_location(void) { return &task().doserrno; }

HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT of, UINT wStyle) {
    std::string name = (wStyle & OF_REOPEN) ? std::string(of->szPathName) : oem_of_ansi(lpFileName);
    bool searching = is_bare_name(name) && !(wStyle & (OF_CREATE | OF_PARSE | OF_REOPEN));
    ParsedPath parsed = searching ? find_on_search_path(name) : parse_dos_path(name, task(), PathUse::file);
    if (!parsed.path) {
        of->cBytes = sizeof(OFSTRUCT);
        of->nErrCode = parsed.error;
        of->szPathName[0] = 0;
        return fail(parsed.error);
    }
    const DosPath& path = *parsed.path;
    fill_record(of, path, 0);
    if (wStyle & OF_PARSE) return 0;

    if (wStyle & OF_DELETE) {
        uint16_t err = dos_delete(path);
        of->nErrCode = err;
        return err ? fail(err) : 1;
    }

    OpenRequest request = request_of_mode(wStyle);
    if (wStyle & OF_CREATE) {
        // Creating always opens for reading and writing, as MS-DOS does.
        request.read = request.write = true;
        request.create = request.truncate = true;
    }
    OpenResult opened = dos_open(path, request);
    if (opened.error) {
        of->nErrCode = opened.error;
        return fail(opened.error);
    }
    const DosDateTime stamp = dos_time_of_utc(opened.mtime);
    uint8_t previous[4];
    std::memcpy(previous, of->reserved, 4);
    of->reserved[0] = LOBYTE(stamp.date);
    of->reserved[1] = HIBYTE(stamp.date);
    of->reserved[2] = LOBYTE(stamp.time);
    of->reserved[3] = HIBYTE(stamp.time);
    if ((wStyle & OF_VERIFY) && std::memcmp(previous, of->reserved, 4) != 0) {
        dos_close(opened.handle);
        of->nErrCode = ERROR_FILE_NOT_FOUND;
        return fail(ERROR_FILE_NOT_FOUND);
    }
    if (wStyle & OF_EXIST) {
        dos_close(opened.handle);
        return opened.handle;
    }
    return opened.handle;
}

HFILE _lopen(LPCSTR lpPathName, INT16 iReadWrite) {
    ParsedPath parsed = parse_dos_path(oem_of_ansi(lpPathName), task(), PathUse::file);
    if (!parsed.path) return fail(parsed.error);
    OpenResult opened = dos_open(*parsed.path, request_of_mode(UINT(iReadWrite)));
    return opened.error ? fail(opened.error) : opened.handle;
}

HFILE _lcreat(LPCSTR lpPathName, INT16 iAttribute) {
    ParsedPath parsed = parse_dos_path(oem_of_ansi(lpPathName), task(), PathUse::file);
    if (!parsed.path) return fail(parsed.error);
    OpenRequest request;
    request.read = request.write = request.create = request.truncate = true;
    request.attributes = uint8_t(iAttribute & (_A_RDONLY | _A_HIDDEN | _A_SYSTEM));
    OpenResult opened = dos_open(*parsed.path, request);
    return opened.error ? fail(opened.error) : opened.handle;
}

LONG _hread(HFILE hFile, void* lpBuffer, LONG lBytes) {
    if (lBytes < 0) return fail(ERROR_INVALID_PARAMETER);
    uint32_t done = 0;
    uint16_t err = dos_read(hFile, lpBuffer, uint32_t(lBytes), done);
    return err ? LONG(fail(err)) : LONG(done);
}

LONG _hwrite(HFILE hFile, const void* lpBuffer, LONG lBytes) {
    if (lBytes < 0) return fail(ERROR_INVALID_PARAMETER);
    uint32_t done = 0;
    uint16_t err = dos_write(hFile, lpBuffer, uint32_t(lBytes), done);
    if (err) return fail(err);
    if (done < uint32_t(lBytes)) task().doserrno = 0;  // a full disk is no DOS error
    return LONG(done);
}

UINT _lread(HFILE hFile, void* lpBuffer, UINT uBytes) {
    LONG n = _hread(hFile, lpBuffer, uBytes);
    return n < 0 ? UINT(HFILE_ERROR) : UINT(n);
}

UINT _lwrite(HFILE hFile, const void* lpBuffer, UINT uBytes) {
    LONG n = _hwrite(hFile, lpBuffer, uBytes);
    return n < 0 ? UINT(HFILE_ERROR) : UINT(n);
}

LONG _llseek(HFILE hFile, LONG lOffset, INT16 iOrigin) {
    int64_t position = 0;
    uint16_t err = dos_seek(hFile, lOffset, iOrigin, position);
    return err ? LONG(fail(err)) : LONG(position);
}

HFILE _lclose(HFILE hFile) {
    uint16_t err = dos_close(hFile);
    return err ? fail(err) : 0;
}

}  // extern "C"
