// Case conversion of narrow text in either running mode: byte by byte where
// the bytes are single-byte text, through wide text and the session's wide
// case mapping where they are UTF-8.
#include <ctype.h>
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/text/pro_case.h"
#include "runtime/text/pro_wstring.h"

namespace {

using wide_op = void (*)(const char16_t* source, char16_t* destination);

void wide_upper(const char16_t* source, char16_t* destination) { btk_lang_wcs_toupper(source, destination); }
void wide_lower(const char16_t* source, char16_t* destination) { btk_lang_wcs_tolower(source, destination); }
void wide_title(const char16_t* source, char16_t* destination) { pro_wcs_to_title(source, destination); }

// The UTF-8 source widened, mapped by the operation into a second wide
// string and written back as UTF-8. true when done; on false the destination
// is untouched, so that a source it overlaps is still whole. The result must
// take no more bytes than the source: the destination is only known to hold
// the source's length plus one.
bool through_wide(const char* source, char* destination, wide_op op) {
  char16_t* wide = nullptr;
  int32_t units = 0;
  if (btk_mbs_to_wcs_alloc(&wide, &units, source, -1) != BTK_CONV_OK) {
    memmgr_free(wide);
    return false;
  }
  bool done = false;
  auto* mapped = static_cast<char16_t*>(memmgr_getmem((uint32_t)(units + 1) * sizeof(char16_t)));
  if (mapped != nullptr) {
    op(wide, mapped);
    const size_t room = strlen(source) + 1;
    int32_t needed = 0;
    // Counted first: a conversion that stops half-way would have written
    // over an overlapping source.
    done = btk_utf16_to_utf8_str(nullptr, 0, &needed, mapped, -1) == BTK_CONV_OK && (size_t)needed < room &&
           btk_utf16_to_utf8_str(destination, (int32_t)room, nullptr, mapped, -1) == BTK_CONV_OK;
    memmgr_freemem(mapped);
  }
  memmgr_free(wide);
  return done;
}

// A failed conversion leaves a plain copy of the source and reports.
int32_t copy_and_report(const char* source, char* destination, const char* name) {
  memmove(destination, source, strlen(source) + 1);
  return dbg_err_crash_fmt(name, "conversion failed");
}

}  // namespace

extern "C" int32_t ConvertCase_BothEncodings(const char* source, char* destination, int32_t direction) {
  if (source == nullptr || destination == nullptr) return 0;
  if (btk_running_mode_is_legacy() || !pro_str_has_high_byte(source)) {
    if (direction == PRO_CASE_UPPER)
      pro_str_toupper_bytes(source, destination);
    else
      pro_str_tolower_bytes(source, destination);
    return 0;
  }
  if (through_wide(source, destination, direction == PRO_CASE_UPPER ? wide_upper : wide_lower)) return 0;
  return copy_and_report(source, destination, "ConvertCase_BothEncodings");
}

extern "C" int32_t pro_str_toupper(const char* source, char* destination) {
  return ConvertCase_BothEncodings(source, destination, PRO_CASE_UPPER);
}

extern "C" int32_t pro_str_tolower(const char* source, char* destination) {
  return ConvertCase_BothEncodings(source, destination, PRO_CASE_LOWER);
}

extern "C" int32_t pro_cnvrt_to_title(const char* source, char* destination) {
  if (source == nullptr || destination == nullptr) return 0;
  if (!btk_running_mode_is_legacy() && pro_str_has_high_byte(source)) {
    if (through_wide(source, destination, wide_title)) return 0;
    return copy_and_report(source, destination, "pro_cnvrt_to_title");
  }
  bool in_run = false;
  size_t i = 0;
  for (; source[i] != '\0'; ++i) {
    const unsigned char b = (unsigned char)source[i];
    if (isalnum(b)) {
      destination[i] = (char)(in_run ? pro_tolower_char(b) : pro_toupper_char(b));
      in_run = true;
    } else {
      destination[i] = (char)b;
      in_run = false;
    }
  }
  destination[i] = '\0';
  return 0;
}

extern "C" int32_t pro_str_has_upper(const char* text) {
  if (text == nullptr) return 0;
  if (!btk_running_mode_is_legacy() && pro_str_has_high_byte(text)) {
    char16_t* wide = nullptr;
    int32_t units = 0;
    if (btk_mbs_to_wcs_alloc(&wide, &units, text, -1) == BTK_CONV_OK) {
      int32_t changed = 0;
      for (int32_t i = 0; i < units && !changed; ++i) changed = btk_lang_towlower(wide[i]) != wide[i];
      memmgr_free(wide);
      return changed;
    }
    memmgr_free(wide);
    // Not UTF-8 after all: judged byte by byte below.
  }
  for (const char* p = text; *p != '\0'; ++p)
    if (pro_tolower_char((unsigned char)*p) != (unsigned char)*p) return 1;
  return 0;
}
