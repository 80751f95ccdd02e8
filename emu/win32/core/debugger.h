/* The debugger that Windows code may find attached to the process. On Linux
   none is ever reported unless a test attaches one: a sink that receives
   the OutputDebugString texts. */
#ifndef EMU_WIN32_DEBUGGER_H
#define EMU_WIN32_DEBUGGER_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Receives one text handed to OutputDebugString (UTF-8 for the wide form). */
typedef void (*emu_debugger_sink)(void* ctx, const char* text);

/* TRUE while a debugger sink is attached. */
BOOL IsDebuggerPresent(void);

/* Hands the text to the attached debugger; without one it goes nowhere. */
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);

/* Attaches a sink (null detaches) and returns the previous one. */
emu_debugger_sink emu_debugger_attach(emu_debugger_sink sink, void* ctx);

#ifdef __cplusplus
}
#endif

#endif
