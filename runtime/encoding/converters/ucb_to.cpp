// The to-Unicode callbacks: strict, replacement units, bytes read as units,
// and the EUC-JP second try through Shift-JIS.
#include <unicode/ucnv_cb.h>

#include "runtime/encoding/converters/converter_callbacks.h"

namespace {

const btk_to_ucb_context* context_of(const void* context) { return static_cast<const btk_to_ucb_context*>(context); }

// Sets the flag to 1 and never clears it, so its owner must zero it before a conversion. A null
// context is accepted because the converter cache installs the strict callback with one.
void raise_flag(const void* context) {
  const btk_to_ucb_context* c = context_of(context);
  if (c != nullptr && c->flag != nullptr) *c->flag = 1;
}

// Writes every byte as the unit of its value.
void write_bytes_as_units(UConverterToUnicodeArgs* args, const char* bytes, int32_t length, UErrorCode* error) {
  UChar units[32];
  while (length > 0) {
    const int32_t n = length < 32 ? length : 32;
    // The cast through unsigned char prevents sign extension where char is signed: 0xE9 becomes
    // U+00E9, not U+FFE9.
    for (int32_t i = 0; i < n; ++i) units[i] = static_cast<unsigned char>(bytes[i]);
    *error = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, units, n, 0, error);
    bytes += n;
    length -= n;
  }
}

// The EUC-JP second try: the bytes read as Shift-JIS. Bytes that neither
// reads raise the flag and, with bytes_as_units, go out as units.
void eucjp_fallback(const void* context, UConverterToUnicodeArgs* args, const char* bytes, int32_t length,
                    UConverterCallbackReason reason, UErrorCode* error, bool bytes_as_units) {
  // Reasons above UCNV_IRREGULAR are ICU's reset, close and clone notices; they report no bad
  // bytes, so nothing may be written for them.
  if (reason > UCNV_IRREGULAR || length <= 0) return;
  UChar units[8];
  // count goes in as the byte length, capped at the 8 units the buffer holds, and is read
  // afterwards as the number of units to write.
  int32_t count = length < 8 ? length : 8;
  if (U_FAILURE(btk_eucjp_fallback_decode(bytes, &count, reason, units))) {
    raise_flag(context);
    // Without bytes_as_units, *error keeps the failure ICU passed in and the conversion stops
    // here; with it, the bytes are written and the error is cleared on the way.
    if (bytes_as_units) write_bytes_as_units(args, bytes, length, error);
    return;
  }
  *error = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, units, count, 0, error);
}

}  // namespace

// Leaves *error as ICU set it, so the conversion stops at the bad bytes.
extern "C" void btk_ucb_to_strict(const void* context, UConverterToUnicodeArgs*, const char*, int32_t,
                                  UConverterCallbackReason reason, UErrorCode*) {
  if (reason > UCNV_IRREGULAR) return;
  raise_flag(context);
}

extern "C" void btk_ucb_to_replacement(const void* context, UConverterToUnicodeArgs* args, const char*, int32_t,
                                       UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;
  *error = U_ZERO_ERROR;
  const btk_to_ucb_context* c = context_of(context);
  // With a null context or a count of 0 nothing is written, but the error is already cleared, so
  // the bad bytes are dropped and the conversion goes on.
  if (c != nullptr && c->count > 0) ucnv_cbToUWriteUChars(args, c->units, c->count, 0, error);
}

extern "C" void btk_ucb_to_bytes_as_units(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                                          int32_t length, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;
  write_bytes_as_units(args, bytes, length, error);
  raise_flag(context);
}

extern "C" void btk_ucb_to_eucjp_fallback(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                                          int32_t length, UConverterCallbackReason reason, UErrorCode* error) {
  eucjp_fallback(context, args, bytes, length, reason, error, false);
}

extern "C" void btk_ucb_to_eucjp_fallback_units(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                                                int32_t length, UConverterCallbackReason reason, UErrorCode* error) {
  eucjp_fallback(context, args, bytes, length, reason, error, true);
}
