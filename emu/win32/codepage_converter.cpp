// ICU converters for Windows code pages, kept per thread, and the facts of a
// code page.
#include <stdio.h>
#include <string.h>

#include "emu/win32/codepage_internal.h"
#include "emu/win32/lasterror.h"

namespace {

// A few converters per thread, the most recently used first.
struct ConverterCache {
  static constexpr int kSlots = 4;
  UINT code_page[kSlots] = {};
  UConverter* converter[kSlots] = {};
  ~ConverterCache() {
    for (UConverter* c : converter)
      if (c != nullptr) ucnv_close(c);
  }
};

thread_local ConverterCache t_cache;

UConverter* open_code_page(UINT code_page) {
  if (code_page == CP_UTF8) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* c = ucnv_open("UTF-8", &status);
    return U_SUCCESS(status) ? c : nullptr;
  }
  // Tried in order until ICU knows one: 936 asks for windows-936, then cp936, then ibm-936.
  static const char* const kForms[] = {"windows-%u", "cp%u", "ibm-%u"};
  for (const char* form : kForms) {
    char name[32];
    snprintf(name, sizeof name, form, code_page);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name, &status);
    if (U_SUCCESS(status)) return c;
  }
  return nullptr;
}

}  // namespace

// The cache owns the converter, so callers must not close it. It stays valid until this thread's
// requests for other code pages push it out of the last slot. Null when ICU has no such converter.
extern "C" UConverter* emu_cp_converter(UINT code_page) {
  code_page = emu_cp_resolve(code_page);
  ConverterCache& cache = t_cache;
  int found = -1;
  for (int i = 0; i < ConverterCache::kSlots; ++i)
    if (cache.converter[i] != nullptr && cache.code_page[i] == code_page) found = i;
  UConverter* c = nullptr;
  if (found >= 0) {
    c = cache.converter[found];
  } else {
    // Opened before anything is evicted, so a failure leaves the cache as it was.
    c = open_code_page(code_page);
    if (c == nullptr) return nullptr;
    // A miss takes the last slot, the least recently used one; the shift below overwrites its
    // closed pointer.
    found = ConverterCache::kSlots - 1;
    if (cache.converter[found] != nullptr) ucnv_close(cache.converter[found]);
  }
  // Move to the front.
  for (int i = found; i > 0; --i) {
    cache.converter[i] = cache.converter[i - 1];
    cache.code_page[i] = cache.code_page[i - 1];
  }
  // With 936, 1252, 65001, 932 cached, a request for 65001 leaves 65001, 936, 1252, 932.
  cache.converter[0] = c;
  cache.code_page[0] = code_page;

  // A cached converter may still hold state from an unfinished conversion.
  ucnv_reset(c);
  UErrorCode status = U_ZERO_ERROR;
  // STOP makes ICU report malformed or unmappable input as an error instead of substituting a
  // character.
  ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFallback(c, false);
  return c;
}

extern "C" int emu_cp_lead_bytes(UINT code_page, UBool starters[256]) {
  UConverter* c = emu_cp_converter(code_page);
  if (c == nullptr) return 0;
  memset(starters, 0, 256 * sizeof starters[0]);
  const UConverterType type = ucnv_getType(c);
  // Other converter types, UTF-8 among them, keep the all-zero table and still count as success.
  if ((type == UCNV_MBCS || type == UCNV_DBCS) && ucnv_getMaxCharSize(c) > 1) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getStarters(c, starters, &status);
    if (U_FAILURE(status)) memset(starters, 0, 256 * sizeof starters[0]);
  }
  return 1;
}

extern "C" BOOL IsValidCodePage(UINT code_page) {
  // The pseudo code pages up to CP_THREAD_ACP are refused before emu_cp_converter could resolve
  // them to a real one.
  return code_page > CP_THREAD_ACP && emu_cp_converter(code_page) != nullptr;
}

extern "C" BOOL GetCPInfo(UINT code_page, LPCPINFO info) {
  UBool starters[256];
  if (info == nullptr || !emu_cp_lead_bytes(code_page, starters)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Cannot be null: emu_cp_lead_bytes has just put this converter in the front slot.
  UConverter* c = emu_cp_converter(code_page);
  memset(info, 0, sizeof *info);
  // Windows counts a UTF-8 character as up to four bytes; ICU counts bytes
  // per UTF-16 unit.
  info->MaxCharSize = emu_cp_resolve(code_page) == CP_UTF8 ? 4u : static_cast<UINT>(ucnv_getMaxCharSize(c));
  info->DefaultChar[0] = '?';
  int pair = 0;
  // Each run of lead bytes becomes a first and last pair: 0x81 to 0x9F and 0xE0 to 0xFC give 81 9F
  // E0 FC. Stopping one pair short keeps the closing zeros.
  for (int b = 0x80; b < 256 && pair < MAX_LEADBYTES / 2 - 1; ++b) {
    if (!starters[b]) continue;
    int last = b;
    while (last + 1 < 256 && starters[last + 1]) ++last;
    info->LeadByte[2 * pair] = static_cast<BYTE>(b);
    info->LeadByte[2 * pair + 1] = static_cast<BYTE>(last);
    ++pair;
    b = last;
  }
  return TRUE;
}

extern "C" BOOL IsDBCSLeadByteEx(UINT code_page, BYTE test_char) {
  UBool starters[256];
  if (!emu_cp_lead_bytes(code_page, starters)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return starters[test_char] ? TRUE : FALSE;
}
