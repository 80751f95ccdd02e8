// Allocating conversions: the walk writes into a growing output pool and
// the chunks are joined into one new string at the end.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "runtime/encoding/strings/conv_copy_internal.h"
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/strings/conv_facts_internal.h"
#include "runtime/encoding/strings/whole_string_members_internal.h"

using namespace btk_walk;

// raw_status must not be null: it serves as the state of the walk and is then overwritten with the
// final status, so the caller finds the same value there and in the return.
extern "C" int32_t btk_utf16_to_utf8_alloc(char** result, int32_t* length, const char16_t* src, int32_t src_length,
                                           int32_t* raw_status) {
  return *raw_status = allocating<Utf16ToUtf8, btk_out_pool>(result, length, src, src_length, raw_status);
}

extern "C" int32_t btk_utf8_to_utf16_alloc(char16_t** result, int32_t* length, const char* src, int32_t src_length,
                                           int32_t* raw_status) {
  return *raw_status = allocating<Utf8ToUtf16, btk_out_pool_units>(result, length, src, src_length, raw_status);
}

// The form without a raw status, which gives the walk a local one to work in. The return value
// already carries the outcome, so nothing is lost when the local goes away.
extern "C" int32_t btk_wcs_to_mbs_alloc(char** result, int32_t* length, const char16_t* src, int32_t src_length) {
  int32_t status = 0;
  return btk_utf16_to_utf8_alloc(result, length, src, src_length, &status);
}

extern "C" int32_t btk_mbs_to_wcs_alloc(char16_t** result, int32_t* length, const char* src, int32_t src_length) {
  int32_t status = 0;
  return btk_utf8_to_utf16_alloc(result, length, src, src_length, &status);
}

// The state belongs to the caller and is handed to the walk as it is, so it has to be set up for
// the right pair of encodings beforehand, as btk_native_mbs_to_mbs_alloc does with
// transcode_state.
extern "C" int32_t btk_enc_to_enc_alloc(char** result, int32_t* length, const char* src, int32_t src_length,
                                        btk_transcode_state* state) {
  return allocating<EncToEnc, btk_out_pool>(result, length, src, src_length, state);
}

extern "C" int32_t btk_enc_to_utf8_alloc(char** result, int32_t* length, const char* src, int32_t src_length,
                                         btk_to_utf16_state* state, uint8_t euro1, uint8_t euro2) {
  return allocating<EncToUtf8, btk_out_pool>(result, length, src, src_length, state, euro1, euro2);
}

extern "C" int32_t btk_native_mbs_to_mbs_alloc(char** result, int32_t* length, const char* src, int32_t src_length) {
  using namespace btk_facts;
  // Native bytes already are the program's narrow text in two cases: legacy mode with a compatible
  // code page, and a UTF-8 locale in either mode. Both only need a copy. This test must stay
  // first, because the branches below assume that a real conversion is needed.
  if ((legacy() && compatible()) || utf8_locale()) return btk_copy_mbs_alloc(result, length, src, src_length);
  if (legacy()) {
    btk_transcode_state s = transcode_state(legacy_row(), BTK_ENC_NATIVE, 0, nullptr);
    return btk_enc_to_enc_alloc(result, length, src, src_length, &s);
  }
  // Reached only in Unicode mode outside a UTF-8 locale, where the narrow text is UTF-8 and the
  // native bytes have to be decoded.
  btk_to_utf16_state s = to_state(BTK_ENC_NATIVE);
  return btk_enc_to_utf8_alloc(result, length, src, src_length, &s, euro1(BTK_ENC_NATIVE), euro2(BTK_ENC_NATIVE));
}

namespace {

// errno of the two simple forms: 0, EILSEQ (42) or ENOMEM (12), in the C
// runtime's numbering.
int errno_of(int32_t status) {
  if (status == E_OK) return 0;
  // Every failure other than lack of memory is reported as an illegal sequence, so a new status
  // code would also come out as EILSEQ.
  return status == E_NO_MEMORY ? CRT_ENOMEM : CRT_EILSEQ;
}

// A zero-terminated copy through an allocating conversion, errno set from
// its status; null for a null source.
template <typename Out, typename In>
Out* dup_through(int32_t (*convert)(Out**, int32_t*, const In*, int32_t, int32_t*), const In* src) {
  // Returns before errno is touched, so a null source leaves the earlier errno in place, while a
  // successful copy resets it to 0.
  if (src == nullptr) return nullptr;
  Out* result = nullptr;
  int32_t status = 0;
  // The largest int32_t stands in for a length that is not measured here, so src must be
  // zero-terminated. The return value can be dropped because both converters also store it in
  // status.
  convert(&result, nullptr, src, 0x7FFFFFFF, &status);
  errno = errno_of(status);
  // On illegal input this can be the text before the bad character, so a non-null result does not
  // prove success; errno tells the two apart.
  return result;
}

}  // namespace

extern "C" char* btk_wstr_dup_utf8(const char16_t* src) { return dup_through(btk_utf16_to_utf8_alloc, src); }

extern "C" char16_t* btk_str_dup_wide(const char* src) { return dup_through(btk_utf8_to_utf16_alloc, src); }
