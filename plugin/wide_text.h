// Narrow texts of the plug-in on their way to the host as wide strings, and
// the wide names the host hands back.
#pragma once
#include <stdint.h>

#include "emu/afx/afx.h"

extern "C" {
// Converts the narrow text into the caller's buffer with ProTextWiden and
// returns what that returns. The buffer must hold the whole wide text and
// its terminator. C linkage, but callable from C++ only (the framework's
// string class by value).
char16_t* CStringToWide(CString text, char16_t* buffer);
}

// CStringToWide into a buffer of `units` units, measured before the buffer
// is written: false, with the buffer empty, when the wide text and its
// terminator would not fit.
bool CStringToWideFitting(const CString& text, char16_t* buffer, int32_t units);

// The wide name at the start of a host record (a ProName: at most 31 units,
// whatever the record holds after them) as narrow text.
// Through ProTextNarrow, the running mode's narrow encoding.
CString HostNameNarrowed(const char16_t* name);
// Through the framework string's conversion, the system code page.
CString HostNameInCodePage(const char16_t* name);
