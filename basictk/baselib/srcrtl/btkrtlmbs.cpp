// The never-filled multibyte slots and the mode-dependent multibyte string
// functions.
#include "basictk/baselib/srcrtl/btkrtlmbs.h"

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_abort.h"
#include "emu/crt/crt_mbcs.h"
#include "runtime/text/btk_utf8_rtl.h"

extern "C" size_t btk_port_mbrlen(const char* text, size_t count, crt_mbstate_t* state) {
  btk_port_table.init();
  btk_abort("NOT IMPLEMENTED!", "basictk/baselib/srcrtl/btkrtlmbs", 72);
  return crt_mbrlen(text, count, state);
}

extern "C" size_t btk_port_mbrtowc(char16_t* target, const char* text, size_t count, crt_mbstate_t* state) {
  btk_port_table.init();
  return crt_mbrtowc(target, text, count, state);
}

extern "C" size_t btk_port_wcrtomb(char* buffer, char16_t unit, crt_mbstate_t* state) {
  btk_port_table.init();
  return crt_wcrtomb(buffer, unit, state);
}

extern "C" size_t btk_port_mbsrtowcs(char16_t* target, const char** text, size_t count, crt_mbstate_t* state) {
  btk_port_table.init();
  return crt_mbsrtowcs(target, text, count, state);
}

extern "C" size_t btk_port_wcsrtombs(char* target, const char16_t** text, size_t count, crt_mbstate_t* state) {
  btk_port_table.init();
  return crt_wcsrtombs(target, text, count, state);
}

namespace {
unsigned char* bytes(char* text) { return reinterpret_cast<unsigned char*>(text); }
const unsigned char* bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }
}  // namespace

extern "C" char* btk_mbslwr(char* text) {
  if (btk_is_unicode_mode()) return btk_utf8_mbslwr(text);
  _mbslwr(bytes(text));
  return text;
}

extern "C" char* btk_mbsupr(char* text) {
  if (btk_is_unicode_mode()) return btk_utf8_mbsupr(text);
  _mbsupr(bytes(text));
  return text;
}

extern "C" size_t btk_mbsnbcnt(const char* text, size_t count) {
  return btk_is_unicode_mode() ? btk_utf8_mbsnbcnt(text, count) : _mbsnbcnt(bytes(text), count);
}

extern "C" size_t btk_mbsnccnt(const char* text, size_t count) {
  return btk_is_unicode_mode() ? btk_utf8_mbsnccnt(text, count) : _mbsnccnt(bytes(text), count);
}

extern "C" size_t btk_mbsspn(const char* text, const char* set) {
  return btk_is_unicode_mode() ? btk_utf8_mbsspn(text, set) : _mbsspn(bytes(text), bytes(set));
}

extern "C" size_t btk_mbscspn(const char* text, const char* set) {
  return btk_is_unicode_mode() ? btk_utf8_mbscspn(text, set) : _mbscspn(bytes(text), bytes(set));
}

extern "C" char* btk_mbsstr(const char* text, const char* pattern) {
  if (btk_is_unicode_mode()) return btk_utf8_mbsstr(text, pattern);
  return reinterpret_cast<char*>(_mbsstr(bytes(text), bytes(pattern)));
}
