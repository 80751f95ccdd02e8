// lstrcmpA/W over one ICU root collator shared by the process.
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include <unicode/ucol.h>

#include "emu/win32/text/codepage.h"
#include "emu/win32/text/collate.h"

namespace {

// The collator, opened at the first comparison. Not one per thread: on glibc
// a thread_local with a destructor keeps a dlopen'ed module that links this
// library mapped after dlclose until the calling thread ends. The lock and
// the pointer have no destructors, so threads that compare after the closer
// below has run stay safe.
std::mutex g_lock;
UCollator* g_collator = nullptr;
bool g_closed = false;  // after the closer ran: compare by units, open nothing

// Closes the collator at exit or when the module holding this copy unloads.
struct CollatorCloser {
  ~CollatorCloser() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_collator != nullptr) ucol_close(g_collator);
    g_collator = nullptr;
    g_closed = true;
  }
} g_closer;

// The shared collator, opened if need be; call with g_lock held. Null when
// ICU cannot open it.
UCollator* collator_locked() {
  if (g_collator == nullptr && !g_closed) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("", &status);
    if (U_SUCCESS(status)) {
      ucol_setStrength(c, UCOL_TERTIARY);
      // Precomposed and decomposed accents compare equal, whatever the input.
      ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    }
    if (U_FAILURE(status)) {
      if (c != nullptr) ucol_close(c);
      return nullptr;
    }
    g_collator = c;
  }
  return g_collator;
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The order of null arguments; false when both are strings.
bool compare_nulls(const void* a, const void* b, int* result) {
  if (a != nullptr && b != nullptr) return false;
  *result = a == b ? 0 : a == nullptr ? -1 : 1;
  return true;
}

// Unit order, the last resort when ICU cannot collate.
int compare_units(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b ? 0 : *a < *b ? -1 : 1;
}

// ANSI text made UTF-16; short texts stay on the stack.
class WideText {
 public:
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;
  explicit WideText(const char* text) {
    int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0) return;
    char16_t* out = small_;
    if (static_cast<size_t>(units) > sizeof small_ / sizeof small_[0]) {
      out = static_cast<char16_t*>(malloc(static_cast<size_t>(units) * sizeof(char16_t)));
      if (out == nullptr) return;
    }
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, out, units) == units) {
      text_ = out;
    } else if (out != small_) {
      free(out);
    }
  }
  ~WideText() {
    if (text_ != small_) free(text_);
  }
  const char16_t* get() const { return text_; }  // null when the conversion failed

 private:
  char16_t small_[128];
  char16_t* text_ = nullptr;
};

}  // namespace

extern "C" int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  int result;
  if (compare_nulls(a, b, &result)) return result;
  {
    // Comparing does not change an ICU collator, but the lock also keeps it
    // from being closed under a comparison at unload.
    std::lock_guard<std::mutex> hold(g_lock);
    if (UCollator* c = collator_locked()) return sign(static_cast<int>(ucol_strcoll(c, a, -1, b, -1)));
  }
  return compare_units(a, b);
}

extern "C" int lstrcmpA(LPCSTR a, LPCSTR b) {
  int result;
  if (compare_nulls(a, b, &result)) return result;
  if (GetACP() == CP_UTF8) {
    // ICU reads UTF-8 itself, ill-formed bytes as U+FFFD like the converter.
    std::lock_guard<std::mutex> hold(g_lock);
    if (UCollator* c = collator_locked()) {
      UErrorCode status = U_ZERO_ERROR;
      UCollationResult r = ucol_strcollUTF8(c, a, -1, b, -1, &status);
      if (U_SUCCESS(status)) return sign(static_cast<int>(r));
    }
  }
  WideText wa(a), wb(b);
  if (wa.get() == nullptr || wb.get() == nullptr) return sign(strcmp(a, b));  // out of memory
  return lstrcmpW(wa.get(), wb.get());
}
