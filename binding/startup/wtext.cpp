// Wide text for applications: length, comparison, copy, concatenation and
// the session language's case mapping.
#include "binding/startup/tk_local_api.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/pro_wstring.h"

namespace {

constexpr int32_t kBadInputs = -2;

// A count is -1 (the whole source) or 0 up to the source's length.
bool count_fits(const char16_t* source, int32_t count) {
  // Testing for -1 first spares the whole-source case a length scan, and count >= 0 has to precede
  // the cast, which would turn a negative count into a huge size. For "abc", -1 and 0 to 3 pass; 4
  // and -2 fail.
  return count == -1 || (count >= 0 && static_cast<size_t>(count) <= pro_wcslen(source));
}

}  // namespace

extern "C" int32_t ProWtextLengthGet(const char16_t* text, int32_t* out) {
  if (text == nullptr || out == nullptr) return kBadInputs;
  *out = static_cast<int32_t>(pro_wcslen(text));
  return 0;
}

extern "C" int32_t ProWtextCompare(const char16_t* a, const char16_t* b, int32_t count, int32_t* out) {
  // Unlike copying, comparing accepts a count beyond either text's length; refusing values below
  // -1 keeps negatives out of the cast.
  if (a == nullptr || b == nullptr || out == nullptr || count < -1) return kBadInputs;
  *out = count == -1 ? pro_wcscmp(a, b) : pro_wcsncmp(a, b, static_cast<size_t>(count));
  // Success only means the inputs were usable; whether the texts match is in *out.
  return 0;
}

extern "C" int32_t ProWtextCopy(const char16_t* source, char16_t* destination, int32_t count) {
  // The null tests must come first, since count_fits may read the source.
  if (source == nullptr || destination == nullptr || !count_fits(source, count)) return kBadInputs;
  if (count == -1)
    pro_wcscpy(destination, source);
  else
    pro_wcsncpy(destination, source, static_cast<size_t>(count));
  return 0;
}

extern "C" int32_t ProWtextConcatenate(const char16_t* source, char16_t* destination, int32_t count) {
  // The count limits what is taken from the source, not the joined length.
  if (source == nullptr || destination == nullptr || !count_fits(source, count)) return kBadInputs;
  if (count == -1)
    pro_wcscat(destination, source);
  else
    pro_wcsncat(destination, source, static_cast<size_t>(count));
  return 0;
}

extern "C" int32_t ProWtextToUpper(const char16_t* source, char16_t* destination) {
  // An empty source is not refused; it goes on to the mapping.
  if (source == nullptr || destination == nullptr) return kBadInputs;
  btk_lang_wcs_toupper(source, destination);
  return 0;
}

extern "C" int32_t ProWtextToLower(const char16_t* source, char16_t* destination) {
  if (source == nullptr || destination == nullptr) return kBadInputs;
  btk_lang_wcs_tolower(source, destination);
  return 0;
}
