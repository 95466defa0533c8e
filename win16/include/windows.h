/* The Win16 API of this platform: what a Windows 3.1 program includes. */
#ifndef WIN16_WINDOWS_H
#define WIN16_WINDOWS_H

#include "win16/types.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "win16/gdi.h"

#endif
