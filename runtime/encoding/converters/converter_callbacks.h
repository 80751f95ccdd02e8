// The ICU callbacks that decide what becomes of text a converter cannot
// convert, the Shift-JIS second try for EUC-JP, and the mapping of ICU error
// codes to the base library's status codes.
//
// Substitution modes: 0 strict (the conversion fails), -1 the character
// escape "=%%%"..."%=", -2 the escape run 01 6F 02, any other value the one
// byte in its low 8 bits.
#pragma once
#include <stdint.h>
#include <unicode/ucnv.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  BTK_SUBST_STRICT = 0,
  BTK_SUBST_ESCAPE = -1,
  BTK_SUBST_RUN = -2,
};

// Context of the from-Unicode callbacks.
typedef struct btk_from_ucb_context {
  uint8_t bytes[4];  // substitution bytes
  int32_t count;     // 1 to 4
  int32_t* flag;     // set to 1 on a substitution or failure; may be null
  int32_t row;       // the target row, whose euro byte U+20AC becomes
} btk_from_ucb_context;

// Context of the to-Unicode callbacks.
typedef struct btk_to_ucb_context {
  char16_t units[2];  // replacement units
  int32_t count;
  int32_t* flag;
} btk_to_ucb_context;

// Fills the substitution bytes of a mode: -2 the run 01 6F 02, 0 and -1
// none, any other mode its low byte.
void btk_from_ucb_context_set_mode(btk_from_ucb_context* context, int32_t mode);

// From-Unicode callbacks. With a context, U+20AC becomes the row's euro byte
// when the row has one. Strict fails (unassigned characters only, setting the
// flag); substitute writes the substitution bytes for unassigned characters,
// substitute_any also for unpaired surrogates; escape writes the character
// escape. Without a context substitute and substitute_any drop the
// character.
void btk_ucb_from_strict(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                         UChar32 code_point, UConverterCallbackReason reason, UErrorCode* error);
void btk_ucb_from_substitute(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                             UChar32 code_point, UConverterCallbackReason reason, UErrorCode* error);
void btk_ucb_from_substitute_any(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                                 int32_t length, UChar32 code_point, UConverterCallbackReason reason,
                                 UErrorCode* error);
void btk_ucb_from_escape(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                         UChar32 code_point, UConverterCallbackReason reason, UErrorCode* error);

// To-Unicode callbacks: strict fails; replacement writes the context's
// units; bytes_as_units writes each byte as the unit of its value; the
// EUC-JP pair tries the Shift-JIS decoding first, and on failure fails
// (eucjp_fallback) or takes the bytes as units (eucjp_fallback_units).
void btk_ucb_to_strict(const void* context, UConverterToUnicodeArgs* args, const char* bytes, int32_t length,
                       UConverterCallbackReason reason, UErrorCode* error);
void btk_ucb_to_replacement(const void* context, UConverterToUnicodeArgs* args, const char* bytes, int32_t length,
                            UConverterCallbackReason reason, UErrorCode* error);
void btk_ucb_to_bytes_as_units(const void* context, UConverterToUnicodeArgs* args, const char* bytes, int32_t length,
                               UConverterCallbackReason reason, UErrorCode* error);
void btk_ucb_to_eucjp_fallback(const void* context, UConverterToUnicodeArgs* args, const char* bytes, int32_t length,
                               UConverterCallbackReason reason, UErrorCode* error);
void btk_ucb_to_eucjp_fallback_units(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                                     int32_t length, UConverterCallbackReason reason, UErrorCode* error);

// Decodes an EUC-JP sequence that ICU found unassigned through its JIS code
// and "windows-932". *length holds the byte count going in and the units
// written coming out (the output has room for one unit per byte). Returns
// ICU's error code: 0 or below on success, U_INVALID_CHAR_FOUND for a reason
// other than unassigned, a sequence of fewer than two bytes, or a code that
// has no two-byte JIS form.
UErrorCode btk_eucjp_fallback_decode(const char* bytes, int32_t* length, UConverterCallbackReason reason, UChar* out);

// The base library status of an ICU error code: 0 for success and warnings.
int32_t btk_icu_status(UErrorCode error);
// The same for the ICU error of a whole-string conversion state; every such
// state begins with its ICU error.
int32_t btk_conv_status(const void* state);

#ifdef __cplusplus
}
#endif
