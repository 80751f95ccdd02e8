// ICU converters for Windows code pages, lent out of a small process-wide
// cache, and the facts of a code page.
#include <stdio.h>
#include <string.h>

#include <mutex>

#include "emu/win32/text/codepage_locale.h"
#include "emu/win32/core/lasterror.h"

namespace {

// Idle converters, the most recently returned first. Process-wide rather
// than per thread: on glibc a thread_local with a destructor keeps a
// dlopen'ed module that links this library mapped after dlclose until the
// calling thread ends. Nothing here has a destructor, so threads that
// convert after the closer below has run stay safe.
struct Idle {
  UINT code_page;
  UConverter* converter;  // null: free slot
};
constexpr int kSlots = 8;
std::mutex g_lock;
Idle g_idle[kSlots];
bool g_closed = false;  // after the closer ran: converters are closed on return

// Closes the idle converters at exit or when the module holding this copy
// unloads.
struct CacheCloser {
  ~CacheCloser() {
    std::lock_guard<std::mutex> hold(g_lock);
    for (Idle& idle : g_idle) {
      if (idle.converter != nullptr) ucnv_close(idle.converter);
      idle.converter = nullptr;
    }
    g_closed = true;
  }
} g_closer;

// An idle converter for the page, now the caller's; null if none.
UConverter* take_idle(UINT code_page) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (int i = 0; i < kSlots && g_idle[i].converter != nullptr; ++i) {
    if (g_idle[i].code_page != code_page) continue;
    UConverter* c = g_idle[i].converter;
    for (int k = i; k + 1 < kSlots; ++k) g_idle[k] = g_idle[k + 1];
    g_idle[kSlots - 1] = Idle{0, nullptr};
    return c;
  }
  return nullptr;
}

// Puts a converter back at the front; the least recently used one falls out.
void give_back(UINT code_page, UConverter* c) {
  UConverter* dropped = c;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_closed) {
      dropped = g_idle[kSlots - 1].converter;
      for (int k = kSlots - 1; k > 0; --k) g_idle[k] = g_idle[k - 1];
      g_idle[0] = Idle{code_page, c};
    }
  }
  if (dropped != nullptr) ucnv_close(dropped);
}

UConverter* open_code_page(UINT code_page) {
  if (code_page == CP_UTF8) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* c = ucnv_open("UTF-8", &status);
    return U_SUCCESS(status) ? c : nullptr;
  }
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

// The lead-byte flags of an open converter.
void lead_bytes(UConverter* c, UBool starters[256]) {
  memset(starters, 0, 256 * sizeof starters[0]);
  const UConverterType type = ucnv_getType(c);
  if ((type == UCNV_MBCS || type == UCNV_DBCS) && ucnv_getMaxCharSize(c) > 1) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getStarters(c, starters, &status);
    if (U_FAILURE(status)) memset(starters, 0, 256 * sizeof starters[0]);
  }
}

}  // namespace

namespace emu_cp {

Converter::Converter(UINT code_page) : code_page_(emu_cp_resolve(code_page)) {
  converter_ = take_idle(code_page_);
  if (converter_ == nullptr) converter_ = open_code_page(code_page_);
  if (converter_ == nullptr) return;
  ucnv_reset(converter_);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFallback(converter_, false);
}

Converter::~Converter() {
  if (converter_ != nullptr) give_back(code_page_, converter_);
}

}  // namespace emu_cp

extern "C" int emu_cp_lead_bytes(UINT code_page, UBool starters[256]) {
  emu_cp::Converter c(code_page);
  if (c.get() == nullptr) return 0;
  lead_bytes(c.get(), starters);
  return 1;
}

extern "C" BOOL IsValidCodePage(UINT code_page) {
  return code_page > CP_THREAD_ACP && emu_cp::Converter(code_page).get() != nullptr;
}

extern "C" BOOL GetCPInfo(UINT code_page, LPCPINFO info) {
  emu_cp::Converter c(code_page);
  if (info == nullptr || c.get() == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  UBool starters[256];
  lead_bytes(c.get(), starters);
  memset(info, 0, sizeof *info);
  // Windows counts a UTF-8 character as up to four bytes; ICU counts bytes
  // per UTF-16 unit.
  info->MaxCharSize = emu_cp_resolve(code_page) == CP_UTF8 ? 4u : static_cast<UINT>(ucnv_getMaxCharSize(c.get()));
  info->DefaultChar[0] = '?';
  int pair = 0;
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
