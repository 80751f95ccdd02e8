// The from-Unicode callbacks: strict, substitution, and the character
// escape, each writing the row's euro byte for U+20AC.
#include <unicode/ucnv_cb.h>

#include "runtime/encoding/converters/converter_callbacks.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/encoding/escapes/inband_escape.h"

namespace {

// Decides what is written when ICU meets a character the target can't represent. ICU calls a
// callback with the error already set: leaving it makes the conversion fail, clearing it lets the
// conversion go on with whatever the callback wrote. Given a context, the callbacks try the euro
// byte first, and that counts as a proper conversion, so the flag stays as it was.
const btk_from_ucb_context* context_of(const void* context) {
  return static_cast<const btk_from_ucb_context*>(context);
}

// Writes the euro byte of the context's row for U+20AC; true when it did.
bool write_euro(const btk_from_ucb_context* c, UConverterFromUnicodeArgs* args, UChar32 code_point, UErrorCode* error) {
  // The range check also guards the table index below.
  if (code_point != 0x20AC || c->row < 0 || c->row >= BTK_ENCODING_ROWS) return false;
  const uint8_t euro = btk_encoding_table[c->row].euro_byte;
  if (euro == 0) return false;
  *error = U_ZERO_ERROR;
  const char byte = static_cast<char>(euro);
  // ICU's write function does nothing while the error is a failure, hence the reset before it. A
  // full target may set a new error here, which is left for ICU to handle.
  ucnv_cbFromUWriteBytes(args, &byte, 1, 0, error);
  return true;
}

void raise_flag(const btk_from_ucb_context* c) {
  if (c->flag != nullptr) *c->flag = 1;
}

void substitute(const void* context, UConverterFromUnicodeArgs* args, UChar32 code_point, UErrorCode* error) {
  const btk_from_ucb_context* c = context_of(context);
  if (c == nullptr) {
    *error = U_ZERO_ERROR;
    return;
  }
  if (write_euro(c, args, code_point, error)) return;
  raise_flag(c);
  *error = U_ZERO_ERROR;
  // A count of 0, as modes 0 and -1 leave it, writes nothing and so drops the character.
  ucnv_cbFromUWriteBytes(args, reinterpret_cast<const char*>(c->bytes), c->count, 0, error);
}

}  // namespace

// Sets the bytes and count alone; flag and row remain the caller's to fill.
extern "C" void btk_from_ucb_context_set_mode(btk_from_ucb_context* context, int32_t mode) {
  if (mode == BTK_SUBST_RUN) {
    context->bytes[0] = 0x01;
    context->bytes[1] = 0x6F;
    context->bytes[2] = 0x02;
    context->count = 3;
  } else if (mode == BTK_SUBST_STRICT || mode == BTK_SUBST_ESCAPE) {
    context->count = 0;
  } else {
    // Mode 0x13F gives 0x3F, and -3 gives 0xFD.
    context->bytes[0] = static_cast<uint8_t>(mode & 0xFF);
    context->count = 1;
  }
}

extern "C" void btk_ucb_from_strict(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                                    UChar32 code_point, UConverterCallbackReason reason, UErrorCode* error) {
  // Returning with the error untouched is what makes the conversion fail, here and after the flag
  // is raised.
  if (reason != UCNV_UNASSIGNED || context == nullptr) return;
  const btk_from_ucb_context* c = context_of(context);
  if (write_euro(c, args, code_point, error)) return;
  raise_flag(c);
}

extern "C" void btk_ucb_from_substitute(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                                        UChar32 code_point, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason != UCNV_UNASSIGNED) return;
  substitute(context, args, code_point, error);
}

extern "C" void btk_ucb_from_substitute_any(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                                            UChar32 code_point, UConverterCallbackReason reason, UErrorCode* error) {
  // Lets unassigned, illegal and irregular input through; the later reasons are reset, close and
  // clone notices with no character to replace.
  if (reason > UCNV_IRREGULAR) return;
  substitute(context, args, code_point, error);
}

extern "C" void btk_ucb_from_escape(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                                    int32_t length, UChar32 code_point, UConverterCallbackReason reason,
                                    UErrorCode* error) {
  if (reason != UCNV_UNASSIGNED) return;
  const btk_from_ucb_context* c = context_of(context);
  // Without a context the escape is still written; only the euro byte and the flag are skipped.
  if (c != nullptr) {
    if (write_euro(c, args, code_point, error)) return;
    raise_flag(c);
  }
  // ICU hands over one unit, or two for a surrogate pair.
  char escape[3 * 2 + BTK_ESCAPE_PREFIX + BTK_ESCAPE_SUFFIX];
  // The buffer has three bytes for each of two units besides prefix and suffix, so a larger count
  // would overrun it.
  const int32_t count = length > 2 ? 2 : length;
  const int32_t written = btk_esc_encode_bytes(escape, units, count);
  *error = U_ZERO_ERROR;
  ucnv_cbFromUWriteBytes(args, escape, written, 0, error);
}
