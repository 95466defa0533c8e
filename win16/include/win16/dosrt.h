/* The MS-DOS services of the C runtime, named as the Microsoft C runtime of
 * Windows 3.1's time named them. Paths are DOS paths in the OEM character
 * set; results are 0 or a DOS error code where the runtime returned one. */
#ifndef WIN16_DOSRT_H
#define WIN16_DOSRT_H

#include "types.h"

/* The host's <sys/stat.h> defines st_atime, st_mtime and st_ctime as macros
 * for its own struct; included first so that the names can be taken back for
 * the runtime's struct _stat below. */
#if defined(__linux__)
#include <sys/stat.h>
#undef st_atime
#undef st_mtime
#undef st_ctime
#endif

WIN16_BEGIN_DECLS

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID 0x08
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

struct find_t {
    char reserved[21]; /* search state of the runtime */
    char attrib;
    uint16_t wr_time;
    uint16_t wr_date;
    int32_t size;
    char name[13];
};

struct diskfree_t {
    uint16_t total_clusters;
    uint16_t avail_clusters;
    uint16_t sectors_per_cluster;
    uint16_t bytes_per_sector;
};

/* Mode bits of _stat, as the runtime defines them. */
#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFREG 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080
#define _S_IEXEC 0x0040

struct _stat {
    uint16_t st_dev;   /* drive number, 0 = A */
    uint16_t st_ino;
    uint16_t st_mode;
    int16_t st_nlink;
    int16_t st_uid;
    int16_t st_gid;
    uint16_t st_rdev;
    int32_t st_size;
    int32_t st_atime; /* seconds since 1970-01-01 00:00 UTC */
    int32_t st_mtime;
    int32_t st_ctime;
};

struct tm16 {
    int16_t tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year, tm_wday, tm_yday,
        tm_isdst;
};

/* Registers for intdos(). Only the MS-DOS functions the platform knows are
 * answered; any other sets the carry flag with error 1. */
struct WORDREGS {
    uint16_t ax, bx, cx, dx, si, di, cflag;
};
struct BYTEREGS {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
    struct WORDREGS x;
    struct BYTEREGS h;
};

/* The runtime's DOS error of the last failing call, as _doserrno. */
int16_t *_doserrno_location(void);
#define _doserrno (*_doserrno_location())

UINT _dos_findfirst(LPCSTR path, UINT attrib, struct find_t *fileinfo);
UINT _dos_findnext(struct find_t *fileinfo);
UINT _dos_getfileattr(LPCSTR path, UINT *attrib);
UINT _dos_setfileattr(LPCSTR path, UINT attrib);
UINT _dos_getftime(INT16 handle, UINT *date, UINT *time);
UINT _dos_setftime(INT16 handle, UINT date, UINT time);
UINT _dos_getdiskfree(UINT drive, struct diskfree_t *diskspace);
void _dos_getdrive(UINT *drive);
void _dos_setdrive(UINT drive, UINT *numdrives);
INT16 intdos(const union REGS *inregs, union REGS *outregs);

/* Drives are numbered 1 = A:, 2 = B:, ... ; 0 means the current drive where
 * the runtime allows it. Failures return -1 (NULL for the string results). */
INT16 _getdrive(void);
INT16 _chdrive(INT16 drive);
char *_getcwd(char *buffer, INT16 maxlen);
char *_getdcwd(INT16 drive, char *buffer, INT16 maxlen);
INT16 _chdir(LPCSTR dirname);
INT16 _mkdir(LPCSTR dirname);
INT16 _rmdir(LPCSTR dirname);
INT16 _unlink(LPCSTR filename);
INT16 _rename(LPCSTR oldname, LPCSTR newname);
/* mode 0: exists, 2: writable, 4: readable, 6: both. */
INT16 _access(LPCSTR path, INT16 mode);
INT16 _stat(LPCSTR path, struct _stat *buffer);
INT16 _fstat(INT16 handle, struct _stat *buffer);

void _splitpath(LPCSTR path, char *drive, char *dir, char *fname, char *ext);
void _makepath(char *path, LPCSTR drive, LPCSTR dir, LPCSTR fname,
               LPCSTR ext);
char *_fullpath(char *buffer, LPCSTR path, size_t maxlen);

/* The machine's clock and its local time (the machine's time zone). */
int32_t _time(int32_t *timer);
struct tm16 *_localtime(const int32_t *timer);
/* "Sun Jan 01 12:00:00 1995\n", as the runtime's ctime wrote it. */
char *_ctime(const int32_t *timer);

WIN16_END_DECLS

#endif
