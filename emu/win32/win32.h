/* The Windows API subset the system uses, emulated on Linux. */
#ifndef EMU_WIN32_WIN32_H
#define EMU_WIN32_WIN32_H

#include "emu/win32/types.h"
#include "emu/win32/lasterror.h"
#include "emu/win32/handle.h"
#include "emu/win32/utf.h"
#include "emu/win32/env.h"
#include "emu/win32/console.h"
#include "emu/win32/exception.h"
#include "emu/win32/path.h"
#include "emu/win32/fileattr.h"
#include "emu/win32/library.h"
#include "emu/win32/kernel.h"
#include "emu/win32/codepage.h"
#include "emu/win32/sysinfo.h"
#include "emu/win32/debugger.h"
#include "emu/win32/fileio.h"
#include "emu/win32/event.h"
#include "emu/win32/winsock.h"
#include "emu/win32/registry.h"
#include "emu/win32/account.h"
#include "emu/win32/collate.h"
#include "emu/win32/command_line.h"
#include "emu/win32/winexec.h"

#endif
