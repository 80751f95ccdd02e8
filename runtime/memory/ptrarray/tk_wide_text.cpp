// Narrow/wide conversions into new memory-manager strings, through the base
// services table or, before the text layer installs it, as UTF-8.
#include "runtime/memory/ptrarray/tk_wide_text.h"

#include "binding/startup/services/tk_services.h"
#include "emu/win32/text/codepage.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// Before the text layer's conversions are installed: narrow text as UTF-8,
// the running mode's default.
char16_t* utf8_to_new_wcs(const char* text) {
  int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (units <= 0) return nullptr;
  char16_t* wide = static_cast<char16_t*>(memmgr_getmem((uint32_t)units * sizeof(char16_t)));
  if (wide != nullptr && MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, units) != units)
    memmgr_freemem_and_null(reinterpret_cast<void**>(&wide));
  return wide;
}

char* wcs_to_new_utf8(const char16_t* text) {
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return nullptr;
  char* narrow = static_cast<char*>(memmgr_getmem((uint32_t)bytes));
  if (narrow != nullptr && WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, bytes, nullptr, nullptr) != bytes)
    memmgr_freemem_and_null(reinterpret_cast<void**>(&narrow));
  return narrow;
}

}  // namespace

extern "C" char16_t* tk_mbs_to_new_wcs(const char* text) {
  const tk_base_services* s = tk_base_services_get();
  return s != nullptr && s->mbs_to_new_wcs != nullptr ? s->mbs_to_new_wcs(text) : utf8_to_new_wcs(text);
}

extern "C" char* tk_wcs_to_new_mbs(const char16_t* text) {
  const tk_base_services* s = tk_base_services_get();
  return s != nullptr && s->wcs_to_new_mbs != nullptr ? s->wcs_to_new_mbs(text) : wcs_to_new_utf8(text);
}
