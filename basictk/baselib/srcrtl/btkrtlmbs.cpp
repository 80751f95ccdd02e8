// The multibyte slots that no fill changes (25, 77, 78, 81, 82): each runs
// the port's initialiser, then the C runtime's restartable conversion.
#include "basictk/baselib/srcrtl/btkrtlmbs.h"

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_abort.h"
#include "emu/crt/crt_mbcs.h"

// The report comes before the conversion, so it is raised whatever the text or count, and
// crt_mbrlen runs only if btk_abort returns.
extern "C" size_t btk_port_mbrlen(const char* text, size_t count, crt_mbstate_t* state) {
  btk_port_table.init();
  btk_abort("NOT IMPLEMENTED!", "basictk/baselib/srcrtl/btkrtlmbs", 72);
  return crt_mbrlen(text, count, state);
}

// Nothing is kept here between calls: a character split across two buffers is resumed only if the
// caller passes the same state again.
extern "C" size_t btk_port_mbrtowc(char16_t* target, const char* text, size_t count, crt_mbstate_t* state) {
  btk_port_table.init();
  return crt_mbrtowc(target, text, count, state);
}

// No size is passed for buffer, so the caller must leave room for the longest multibyte character.
extern "C" size_t btk_port_wcrtomb(char* buffer, char16_t unit, crt_mbstate_t* state) {
  btk_port_table.init();
  return crt_wcrtomb(buffer, unit, state);
}

extern "C" size_t btk_port_mbsrtowcs(char16_t* target, const char** text, size_t count, crt_mbstate_t* state) {
  btk_port_table.init();
  return crt_mbsrtowcs(target, text, count, state);
}

// Here count limits the bytes written to target, not the 16-bit units read.
extern "C" size_t btk_port_wcsrtombs(char* target, const char16_t** text, size_t count, crt_mbstate_t* state) {
  btk_port_table.init();
  return crt_wcsrtombs(target, text, count, state);
}
