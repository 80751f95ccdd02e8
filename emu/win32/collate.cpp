// lstrcmpA/W over an ICU root collator kept per thread.
#include <stdlib.h>
#include <string.h>

#include <unicode/ucol.h>

#include "emu/win32/codepage.h"
#include "emu/win32/collate.h"

namespace {

// The thread's collator: opened at its first comparison, closed when the
// thread (or the process) ends. A collator per thread needs no lock; ICU
// shares the root data among them.
struct CollatorSlot {
  UCollator* collator = nullptr;
  ~CollatorSlot() {
    if (collator != nullptr) ucol_close(collator);
  }
};

thread_local CollatorSlot t_slot;

UCollator* thread_collator() {
  CollatorSlot& slot = t_slot;
  if (slot.collator == nullptr) {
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
    slot.collator = c;
  }
  return slot.collator;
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
  UCollator* c = thread_collator();
  if (c == nullptr) return compare_units(a, b);
  return sign(static_cast<int>(ucol_strcoll(c, a, -1, b, -1)));
}

extern "C" int lstrcmpA(LPCSTR a, LPCSTR b) {
  int result;
  if (compare_nulls(a, b, &result)) return result;
  UCollator* c = thread_collator();
  if (c != nullptr && GetACP() == CP_UTF8) {
    // ICU reads UTF-8 itself, ill-formed bytes as U+FFFD like the converter.
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = ucol_strcollUTF8(c, a, -1, b, -1, &status);
    if (U_SUCCESS(status)) return sign(static_cast<int>(r));
  }
  WideText wa(a), wb(b);
  if (wa.get() == nullptr || wb.get() == nullptr) return sign(strcmp(a, b));  // out of memory
  return lstrcmpW(wa.get(), wb.get());
}
