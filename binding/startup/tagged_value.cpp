// Tagged values: a type and 128 bytes of data.
#include <string.h>

#include "binding/startup/tk_local_api.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Fills tagged value records by writing the type and then copying raw bytes into the data part.
// The typed setters check what is particular to them and pass a fixed or checked length to one
// shared copy routine.
constexpr int32_t kBadInputs = -2;
constexpr int32_t kWname = 1, kPointer = 3, kData16 = 4, kData32 = 5;
constexpr size_t kNameUnits = 32;

// Does not check length against the 128 data bytes, so callers must keep within it. Bytes past
// length keep their earlier content, unlike after ProTaggedvalueInit.
int32_t set_bytes(int32_t type, const void* data, size_t length, tk_tagged_value* out) {
  if (out == nullptr || data == nullptr) return kBadInputs;
  out->type = type;
  memcpy(out->data.bytes, data, length);
  return 0;
}

}  // namespace

extern "C" int32_t ProTaggedvalueInit(int32_t type, const void* data, tk_tagged_value* out) {
  if (out == nullptr) return kBadInputs;
  memset(out, 0, sizeof *out);
  out->type = type;
  // Reads the full 128 bytes whatever the type, so data must point to that many; null leaves the
  // zeros.
  if (data != nullptr) memcpy(out->data.bytes, data, sizeof out->data.bytes);
  return 0;
}

extern "C" int32_t ProTaggedvalueDataSet(int32_t type, const void* data, int32_t length, tk_tagged_value* out) {
  if (data == nullptr || length < 1 || length > static_cast<int32_t>(sizeof out->data.bytes)) return kBadInputs;
  if (out != nullptr) set_bytes(type, data, static_cast<size_t>(length), out);
  return 0;
}

extern "C" int32_t ProTaggedvalueWnameSet(const char16_t* name, tk_tagged_value* out) {
  if (name == nullptr || out == nullptr) return kBadInputs;
  const size_t n = pro_wcslen(name);
  // The terminator must fit too: 31 units pass and copy 64 bytes, 32 units are refused.
  if (n >= kNameUnits) return kBadInputs;
  return set_bytes(kWname, name, (n + 1) * sizeof(char16_t), out);
}

extern "C" int32_t ProTaggedvaluePointerSet(void* pointer, tk_tagged_value* out) {
  // Passing the parameter's address stores the pointer value itself, so a null pointer is stored
  // and not refused.
  return set_bytes(kPointer, &pointer, sizeof pointer, out);
}

extern "C" int32_t ProTaggedvalueData32Set(const void* data, tk_tagged_value* out) {
  return set_bytes(kData32, data, 32, out);
}

extern "C" int32_t ProTaggedvalueData16Set(const void* data, tk_tagged_value* out) {
  return set_bytes(kData16, data, 16, out);
}
