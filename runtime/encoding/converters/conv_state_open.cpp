// Opening and closing the states of whole-string conversions.
#include "runtime/encoding/converters/conv_state.h"
#include "runtime/encoding/converters/uconv_cache.h"

namespace {

// Takes converters from the cache for a state, installs the callbacks for text that can't be
// converted, and gives them back on close. The caller fills in the rows and, where there is one,
// the mode before opening. A row that doesn't resolve counts as not stateful, and the
// single-converter states set a callback just for rows that aren't stateful.
bool stateful(btk_encoding_id row) {
  const btk_encoding_id resolved = btk_encoding_resolve(row);
  return resolved >= 0 && btk_encoding_table[resolved].stateful;
}

}  // namespace

extern "C" bool btk_from_utf16_state_open(btk_from_utf16_state* s) {
  // ICU keeps the context's address, not a copy, so the state must stay where it is while the
  // converter is in use.
  btk_from_ucb_context_set_mode(&s->context, s->mode);
  UErrorCode* error = &s->icu_error;
  if (!btk_uconv_open_cached(&s->converter, s->row, error)) return false;
  if (!stateful(s->row))
    ucnv_setFromUCallBack(s->converter, btk_ucb_from_of_mode(s->mode), &s->context, nullptr, nullptr, error);
  return true;
}

extern "C" void btk_from_utf16_state_close(btk_from_utf16_state* s) {
  if (s->converter == nullptr) return;
  // A failed conversion can leave pending units or a shift state behind, which the converter's
  // next user would inherit from the cache.
  if (s->icu_error > U_ZERO_ERROR) ucnv_resetFromUnicode(s->converter);
  btk_uconv_give_back(s->converter, s->row);
  s->converter = nullptr;
}

extern "C" bool btk_to_utf16_state_open(btk_to_utf16_state* s) {
  UErrorCode* error = &s->icu_error;
  if (!btk_uconv_open_cached(&s->converter, s->row, error)) return false;
  if (!stateful(s->row)) {
    const btk_encoding_id row = btk_encoding_resolve(s->row);
    // For these two rows an unassigned sequence gets a second try through its Shift-JIS form.
    const bool euc_jp = row == BTK_ENC_EUC_JP || row == BTK_ENC_EUC_JP_IBM;
    ucnv_setToUCallBack(s->converter, euc_jp ? btk_ucb_to_eucjp_fallback : btk_ucb_to_strict, nullptr, nullptr, nullptr,
                        error);
  }
  return true;
}

extern "C" void btk_to_utf16_state_close(btk_to_utf16_state* s) {
  if (s->converter == nullptr) return;
  if (s->icu_error > U_ZERO_ERROR) ucnv_resetToUnicode(s->converter);
  btk_uconv_give_back(s->converter, s->row);
  s->converter = nullptr;
}

extern "C" bool btk_transcode_state_open(btk_transcode_state* s) {
  btk_from_ucb_context_set_mode(&s->context, s->mode);
  return btk_uconv_open_pair_cb(&s->target, s->target_row, &s->source, s->source_row, s->mode, &s->context,
                                &s->icu_error);
}

extern "C" void btk_transcode_state_close(btk_transcode_state* s) {
  if (s->icu_error > U_ZERO_ERROR) {
    // The source only decodes and the target only encodes, so each is reset in that one direction.
    if (s->source != nullptr) ucnv_resetToUnicode(s->source);
    if (s->target != nullptr) ucnv_resetFromUnicode(s->target);
  }
  btk_uconv_close_pair(s->target, s->target_row, s->source, s->source_row);
  s->target = nullptr;
  s->source = nullptr;
}
