// Handler records and the single-signal operations: install, query, raise
// and send, with their result codes.
#include <signal.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_signal.h"
#include "runtime/platform/alarm/nt_alarm.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/nt_exit.h"
#include "runtime/platform/signals/sig_handler.h"

namespace {

// What a comment of signal -1 keeps before the suffix, and the suffix.
constexpr size_t kUnsupportedKeep = 27;
constexpr char kUnsupported[] = "UNSUPPORTED";

bool g_initialised = false;
Sig_handler_fn g_special = nullptr;

}  // namespace

extern "C" int32_t sig_record_clear(Sig_handler_record* record) {
  if (record == nullptr) return 0;
  memset(record, 0, sizeof *record);
  return 1;
}

// Everything is zeroed before the inputs are read, so the comment and the masks must not point
// into the record being filled.
extern "C" int32_t sig_record_fill(Sig_handler_record* record, int32_t signal, Sig_handler_fn handler,
                                   const Sig_mask* mask_on_delivery, const Sig_mask* mask_on_install, int32_t flags,
                                   const char* comment) {
  if (record == nullptr) return 0;
  sig_record_clear(record);
  record->signal = signal;
  record->handler = handler;
  if (mask_on_delivery != nullptr) record->mask_on_delivery = *mask_on_delivery;
  if (mask_on_install != nullptr) record->mask_on_install = *mask_on_install;
  record->flags |= flags;
  // strnlen stops at 43, which leaves the last byte of the 44-byte field for the terminator and
  // never reads further into a longer comment.
  size_t keep = comment != nullptr ? strnlen(comment, SIG_COMMENT_MAX) : 0;
  if (signal == SIG_UNSUPPORTED && keep > kUnsupportedKeep) keep = kUnsupportedKeep;
  if (keep > 0) memcpy(record->comment, comment, keep);
  record->comment[keep] = '\0';
  // The size includes the suffix's terminator. A 40-character comment is cut to 27, and the 12
  // bytes copied after it end at byte 39 of 44; the default set name of 24 characters is kept
  // whole.
  if (signal == SIG_UNSUPPORTED) memcpy(record->comment + keep, kUnsupported, sizeof kUnsupported);
  return 1;
}

// Only the signal number and the handler reach nt_signal; the masks and flags of the record are
// not applied. The previous record is written only after the install succeeded, so a refusal
// leaves it as the caller passed it.
extern "C" int32_t sig_install(const Sig_handler_record* record, Sig_handler_record* previous) {
  if (record == nullptr) return SIG_R_BAD_ARGS;
  if (record->signal == SIG_UNSUPPORTED) {
    if (previous != nullptr) previous->signal = SIG_UNSUPPORTED;
    return SIG_R_NOT_SUPPORTED;
  }
  const nt_signal_handler old = nt_signal(record->signal, record->handler);
  if (old == SIG_ERR) return SIG_R_SYSTEM_ERROR;
  if (previous != nullptr) {
    // Masks, flags and comment of the replaced handler are not known, so they are left zero. The
    // clear comes before record->signal is read again, so the two records must be distinct.
    sig_record_clear(previous);
    previous->signal = record->signal;
    previous->handler = old;
  }
  return SIG_R_OK;
}

extern "C" int32_t sig_query(int32_t signal, Sig_handler_record* record) {
  if (record == nullptr) return SIG_R_BAD_ARGS;
  if (signal == SIG_UNSUPPORTED) return SIG_R_NOT_SUPPORTED;
  // nt_signal reveals the current handler only by replacing it, so the default is put in for a
  // moment and the second call puts the old one back. The signal has its default action in
  // between.
  const nt_signal_handler current = nt_signal(signal, SIG_DFL);
  if (current == SIG_ERR) return SIG_R_SYSTEM_ERROR;
  if (nt_signal(signal, current) == SIG_ERR) return SIG_R_SYSTEM_ERROR;
  // Reached only when both calls succeeded, so on an error the caller's record is unchanged.
  sig_record_clear(record);
  record->signal = signal;
  record->handler = current;
  return SIG_R_OK;
}

extern "C" int32_t sig_raise(int32_t signal) {
  if (signal == SIG_UNSUPPORTED) return SIG_R_NOT_SUPPORTED;
  return crt_raise(signal) == 0 ? SIG_R_OK : SIG_R_APP_ERROR;
}

extern "C" int32_t sig_send(const Pro_subproc* process, int32_t signal) {
  if (process == nullptr) return SIG_R_BAD_ARGS;
  // Ending the child is the only delivery there is, so just -1 and CRT_SIGTERM get through. Here
  // -1 acts as a request to end it, unlike in sig_raise and sig_install, where it is not
  // supported.
  if (signal != SIG_UNSUPPORTED && signal != CRT_SIGTERM) return SIG_R_NOT_SUPPORTED;
  return pro_subproc_kill(process) != 0 ? SIG_R_OK : SIG_R_SYSTEM_ERROR;
}

extern "C" int32_t sig_send_verbose(const Pro_subproc* process, int32_t signal) {
  FILE* err = btk_get_stderr();
  nt_fprintf(err, "SENDING SIGNAL : Signal number : %d\n", signal);
  const int32_t result = sig_send(process, signal);
  // Indexed by the result code, so the order must follow SIG_R_OK to SIG_R_NOT_SUPPORTED.
  static const char* const kTexts[] = {"SENT SIGNAL\n", "BAD ARGS\n", "SYSTEM ERROR\n", "APPLICATION ERROR\n",
                                       "OPERATION NOT SUPPORTED\n"};
  if (result >= 0 && result <= SIG_R_NOT_SUPPORTED) nt_fprintf(err, "%s", kTexts[result]);
  // Signal -1 answers 1 even when the kill failed: result 2 prints SYSTEM ERROR and still gives 1,
  // while the same failure for CRT_SIGTERM gives 0.
  return signal == SIG_UNSUPPORTED || sig_is_ok(result) ? 1 : 0;
}

extern "C" int32_t sig_is_ok(int32_t result) { return result == SIG_R_OK || result == SIG_R_NOT_SUPPORTED ? 1 : 0; }

extern "C" int32_t sig_init(void) {
  if (!g_initialised) g_initialised = true;
  return 1;
}

extern "C" void sig_default_handler(int) {
  nt_fprintf(btk_get_stderr(), "signal handler code should be executed here \n");
  ziv_exit(0);
}

extern "C" int32_t sig_true(int32_t) { return 1; }

extern "C" int32_t sig_is_special(int32_t) { return 0; }

extern "C" void sig_store_special(Sig_handler_fn handler) { g_special = handler; }
