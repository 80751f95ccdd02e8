// Typed values: a double, a wide string, an int, a 16-bit int or no value,
// in the host's parameter value record.
#include <string.h>

#include "binding/startup/tk_local_api.h"

namespace {

constexpr int32_t kBadInputs = -2;
enum : int32_t { kDouble = 50, kWstring = 51, kInt = 52, kShort = 53, kBool = 54, kNone = 57 };

// The units of a string that has its terminator within `max` units, or -1.
int32_t bounded_length(const char16_t* text, int32_t max) {
  for (int32_t i = 0; i < max; ++i)
    if (text[i] == 0) return i;
  return -1;
}

// The bytes of a value of the type other than a string.
size_t value_bytes(int32_t type) {
  switch (type) {
    case kDouble: return sizeof(double);
    case kInt:
    case kBool: return sizeof(int32_t);
    case kShort: return sizeof(int16_t);
    default: return 0;
  }
}

}  // namespace

extern "C" int32_t ProTypedvalueTypeIsValid(int32_t type) {
  return (type >= kDouble && type <= kBool) || type == kNone ? 1 : 0;
}

extern "C" int32_t ProTypedvalueSet(tk_typed_value* value, const void* source, int32_t type) {
  if (value == nullptr || !ProTypedvalueTypeIsValid(type)) return kBadInputs;
  if (type == kNone) {
    value->type = type;
    return 0;
  }
  if (source == nullptr) return kBadInputs;
  if (type == kWstring) {
    const int32_t n = bounded_length(static_cast<const char16_t*>(source), TK_TYPED_VALUE_WSTRING_UNITS);
    if (n < 0) return kBadInputs;
    value->type = type;
    memcpy(value->value.s_val, source, (static_cast<size_t>(n) + 1) * sizeof(char16_t));
    return 0;
  }
  value->type = type;
  memcpy(&value->value, source, value_bytes(type));
  return 0;
}

extern "C" int32_t ProTypedvalueInit(tk_typed_value* value, const void* source, int32_t type) {
  return ProTypedvalueSet(value, source, type);
}

extern "C" int32_t ProTypedvalueGet(const tk_typed_value* value, int32_t type, void* out) {
  if (value == nullptr || out == nullptr || value->type != type) return kBadInputs;
  if (type == kWstring) {
    // A stored string without its terminator goes out cut and terminated.
    int32_t n = bounded_length(value->value.s_val, TK_TYPED_VALUE_WSTRING_UNITS);
    if (n < 0) n = TK_TYPED_VALUE_WSTRING_UNITS - 1;
    char16_t* text = static_cast<char16_t*>(out);
    memcpy(text, value->value.s_val, static_cast<size_t>(n) * sizeof(char16_t));
    text[n] = 0;
    return 0;
  }
  memcpy(out, &value->value, value_bytes(type));
  return 0;
}

extern "C" int32_t ProTypedvalueTypeGet(const tk_typed_value* value, int32_t* out) {
  if (value == nullptr || out == nullptr) return kBadInputs;
  *out = value->type;
  return 0;
}
