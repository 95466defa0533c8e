/* The PKWARE Data Compression Library's "implode" format: EXPLODE expands a
 * stream, IMPLODE makes one. Both work through the caller's read and write
 * procedures and the caller's work buffer; neither allocates memory nor keeps
 * state between calls, so any number of them may run at once on different
 * threads, each with its own work buffer. */
#ifndef WIN16_DCL_H
#define WIN16_DCL_H

#include "types.h"

WIN16_BEGIN_DECLS

/* Places at most *size bytes in buff and returns how many it placed; 0 means
 * that there is no more input. */
typedef UINT (*DCL_READ_PROC)(char *buff, UINT *size);
/* Takes the *size bytes at buff. Its result is not looked at: the coder goes
 * on to the end of its data whatever the procedure managed to do. */
typedef UINT (*DCL_WRITE_PROC)(char *buff, UINT *size);

/* Results of EXPLODE and IMPLODE. */
#define DCL_OK 0
#define DCL_INVALID_DICTIONARY 1 /* not 1024, 2048 or 4096 bytes */
#define DCL_INVALID_MODE 2       /* literal mode not 0 (binary) or 1 (ASCII) */
#define DCL_BAD_DATA 3           /* short header, copy before the start, bad code */
#define DCL_INPUT_ENDED 4        /* the input ended before the end-of-stream code */

/* Literal modes of IMPLODE (the first byte of a stream). */
#define DCL_BINARY 0
#define DCL_ASCII 1

#define DCL_WORK_BUFFER_SIZE 35256
#define DCL_IMPLODE_WORK_SIZE 229376

/* work_buff: DCL_WORK_BUFFER_SIZE bytes, any alignment. */
UINT EXPLODE(DCL_READ_PROC read, DCL_WRITE_PROC write, char *work_buff);

/* work_buff: DCL_IMPLODE_WORK_SIZE bytes, any alignment. literal_mode is
 * DCL_BINARY or DCL_ASCII; dict_size is 1024, 2048 or 4096. */
UINT IMPLODE(DCL_READ_PROC read, DCL_WRITE_PROC write, char *work_buff,
             UINT literal_mode, UINT dict_size);

WIN16_END_DECLS

#endif
