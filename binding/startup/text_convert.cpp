// Text conversion for host arguments and the revision query.
#include "binding/startup/tk_text.h"

#include "runtime/encoding/strings/btk_conv.h"

namespace {

// The one revision of the toolkit's API that this toolkit implements.
constexpr int32_t kRevision = 2;

}  // namespace

extern "C" char16_t* ProTextWiden(char16_t* destination, const char* source) {
  if (destination == nullptr) return nullptr;
  return btk_str_to_wstr(destination, source);
}

extern "C" char* ProTextNarrow(char* destination, const char16_t* source) {
  if (destination == nullptr) return nullptr;
  return btk_wstr_to_str(destination, source);
}

extern "C" int32_t ProToolkitRevisionCheck(int32_t requested, int32_t* revision) {
  if (revision != nullptr) *revision = kRevision;
  return requested == kRevision ? 0 : -1;
}
