// Which encoding an encoding code stands for, the program's narrow
// encoding, and the two switches read from the environment.
#include "basictk/baselib/srcrtl/btk_port.h"

#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"

namespace {

// 1 set, 0 not set, -1 not read yet.
int32_t g_write_unicode = -1;
int32_t g_always_transcode = -1;

// Only presence counts, so a variable set to "0" switches its option on too.
bool env_set(const char* name) { return btk_getenv(name) != nullptr; }

}  // namespace

int32_t pfa_enc_legacy(void) { return btk_lang_legacy_encoding(btk_lang_current_id()); }

// The mode and language are looked up at each call, so the answer follows a change of either.
int32_t pfa_enc_stream_native(void) { return btk_running_mode_is_legacy() ? pfa_enc_legacy() : 1; }

bool pfa_enc_write_unicode(void) {
  // The || binds before the ?:, so the variable matters only in legacy mode. The result is kept
  // from the first call on, and a later change of mode or environment has no effect here.
  if (g_write_unicode < 0) g_write_unicode = !btk_running_mode_is_legacy() || env_set("PFA_WRITE_UNICODE") ? 1 : 0;
  return g_write_unicode == 1;
}

bool pfa_enc_always_transcode(void) {
  if (g_always_transcode < 0) g_always_transcode = env_set("PFA_ALWAYS_TRANSCODE") ? 1 : 0;
  return g_always_transcode == 1;
}

int32_t pfa_enc_default_write(void) { return pfa_enc_write_unicode() ? 1 : pfa_enc_legacy(); }

extern "C" int32_t pfa_normalize_encoding(int32_t encoding) {
  switch (encoding) {
    case PFA_ENC_NATIVE: return btk_lang_native_encoding(btk_lang_current_id());
    case PFA_ENC_UNSET:
      dbg_err_crash_fmt("pfa_normalize_encoding", "ENC_T_UNKNOWN not allowed");
      // Reached if the report returns: the caller still gets a usable encoding.
      return pfa_enc_stream_native();
    case PFA_ENC_STREAM_NATIVE: return pfa_enc_stream_native();
    case PFA_ENC_SESSION_LEGACY: return pfa_enc_legacy();
    default: return encoding;
  }
}

// Equal codes match before normalizing, so two PFA_ENC_UNSET compare equal without a report.
bool pfa_enc_same(int32_t a, int32_t b) { return a == b || pfa_normalize_encoding(a) == pfa_normalize_encoding(b); }
