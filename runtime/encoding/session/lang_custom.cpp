// The custom languages: a language that no row knows but the C library
// accepts (or "ALLOW_UNSUPPORTED_LOCALE" lets through).
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/session/lang_custom.h"

namespace {

// Takes the custom language's id and text folder from environment variables, treating a value that
// is empty or longer than 31 characters as unset.
constexpr int32_t kCustomMultibyte = 6;
constexpr int32_t kCustomSingleByte = 11;

// A variable of 1 to 31 characters, or null.
const char* short_value(const char* name) {
  const char* value = btk_getenv(name);
  if (value == nullptr) return nullptr;
  const size_t length = strlen(value);
  return length >= 1 && length <= 31 ? value : nullptr;
}

}  // namespace

extern "C" int32_t lang_custom_language_id(void) {
  static int32_t id = -1;
  // -1 marks the choice as not yet made; later changes to the variable have no effect.
  if (id < 0) {
    const char* value = short_value("CUSTOM_LOCALE_IS_MULTIBYTE");
    bool multibyte = false;
    if (value != nullptr && strlen(value) == 4) {
      char lower[5];
      // The length test above makes five steps cover the four letters and the terminator, so
      // "TRUE" becomes "true".
      for (int i = 0; i < 5; ++i) lower[i] = value[i] >= 'A' && value[i] <= 'Z' ? value[i] + 32 : value[i];
      multibyte = strcmp(lower, "true") == 0;
    }
    id = multibyte ? kCustomMultibyte : kCustomSingleByte;
  }
  return id;
}

extern "C" int32_t lang_get_custom_text_dir(char* destination) {
  if (destination == nullptr || !lang_is_custom_language(lang_get_session_language())) return 0;
  const char* value = short_value("CUSTOM_LOCALE_TEXT_DIR");
  if (value == nullptr) return 0;
  // short_value's limit of 31 characters keeps this copy, terminator included, within 32 bytes.
  memcpy(destination, value, strlen(value) + 1);
  return 1;
}

extern "C" bool lang_is_custom_language(int32_t id) { return id == 6 || id == 11; }
