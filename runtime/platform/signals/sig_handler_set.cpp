// Installing with reports, restoring, and handler sets installed and
// restored together.
#include <errno.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "emu/crt/crt_signal.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/signals/sig_handler.h"

namespace {

// Wraps the single-signal install with error reports and builds sets of handlers on top of it. A
// set is prepared, installed, restored and finally released; in_use tells which of install and
// restore may come next. Installing fills a saved record for each signal and points the matching
// installed slot at it, and restoring walks those slots and clears them. Releasing only frees the
// arrays and does not put handlers back, so a set in force has to be restored first.
constexpr char kSetName[] = "ctsu_set_signal_handlers";
constexpr char kRestoreName[] = "ctsu_restore_signal_handlers";

// Sets the record's mask on install, keeping the old mask in *old_mask.
bool set_install_mask(const Sig_handler_record* record, Sig_mask* old_mask) {
  // An empty mask means there is nothing to set, so the exchange is skipped and *old_mask keeps
  // its value.
  if (sig_mask_is_empty(&record->mask_on_install)) return true;
  Sig_mask ignored = 0;
  if (sig_mask_exchange(&record->mask_on_install, old_mask != nullptr ? old_mask : &ignored) != 0) return true;
  nt_fprintf(btk_get_stderr(), "UNABLE TO SET MASK ON INSTALL\n");
  return false;
}

}  // namespace

extern "C" int32_t sig_install_handler(const Sig_handler_record* record, Sig_handler_record* previous) {
  if (record == nullptr) return 0;
  if (record->signal == 0 && sig_is_special(0) != 0) {
    sig_store_special(record->handler);
    return 1;
  }
  if (record->signal == SIG_UNSUPPORTED) {
    if (previous != nullptr) previous->signal = SIG_UNSUPPORTED;
    return 1;
  }
  // A refused install thus leaves previous zeroed rather than holding old data. Because it is
  // cleared before record is read, previous must not be the same record.
  sig_record_clear(previous);
  if (!sig_is_ok(sig_install(record, previous))) {
    crt_perror("INSTALL_SIGNAL_HANDLER : Failed in Install");
    return 0;
  }
  // The mask comes after the install because sig_install clears previous, which would wipe an old
  // mask stored earlier.
  return set_install_mask(record, previous != nullptr ? &previous->mask_on_install : nullptr) ? 1 : 0;
}

extern "C" int32_t sig_restore_handler(const Sig_handler_record* saved) {
  if (saved == nullptr) return 0;
  // A record saved from a signal -1 install carries -1 itself, so undoing it succeeds without
  // touching a handler.
  if (saved->signal == SIG_UNSUPPORTED) return 1;
  if (!sig_is_ok(sig_install(saved, nullptr))) {
    crt_perror("INSTALL_SIGNAL_HANDLER : Failed in Restore");
    return 0;
  }
  return set_install_mask(saved, nullptr) ? 1 : 0;
}

extern "C" int32_t sig_set_handler(int32_t signal, Sig_handler_fn handler) {
  Sig_handler_record record;
  sig_record_fill(&record, signal, handler, nullptr, nullptr, 0, nullptr);
  sig_install(&record, nullptr);
  return 0;
}

extern "C" int32_t sig_install_default_pair(Sig_handler_fn handler) {
  sig_set_handler(CRT_SIGINT, handler);
  sig_set_handler(CRT_SIGTERM, handler);
  // The 2 is fixed and does not count successes: sig_set_handler drops the result of sig_install.
  return 2;
}

extern "C" Sig_handler_fn sig_install_unsupported_once(Sig_handler_fn handler) {
  static bool done = false;
  static Sig_handler_record saved;
  if (!done) {
    done = true;
    Sig_handler_record record;
    sig_record_fill(&record, SIG_UNSUPPORTED, handler, nullptr, nullptr, 0, nullptr);
    sig_install_handler(&record, &saved);
  }
  return saved.handler;
}

extern "C" void sig_release_set(Sig_handler_set* set) {
  if (set == nullptr) return;
  xar_free(&set->records);
  xar_free(&set->saved);
  xar_free(&set->installed);
  memset(set, 0, sizeof *set);
}

extern "C" int32_t sig_prepare_set(Sig_handler_set* set, const int32_t* signals, int32_t count, Sig_handler_fn handler,
                                   const char* comment) {
  if (set == nullptr || signals == nullptr || count < 1) return 0;
  // Frees the arrays of an earlier preparation. The pointers in the set are read here, so they
  // must be null or valid.
  sig_release_set(set);
  if (comment == nullptr || comment[0] == '\0') comment = kSetName;
  auto* records = static_cast<Sig_handler_record*>(xar_alloc_global(count, sizeof(Sig_handler_record), 1));
  auto* saved = static_cast<Sig_handler_record*>(xar_alloc_global(count, sizeof(Sig_handler_record), 1));
  auto* installed = static_cast<Sig_handler_record**>(xar_alloc_global(count, sizeof(Sig_handler_record*), 1));
  // One failed allocation gives up all three. The set was already emptied by the release above, so
  // it stays empty and a later install on it returns 0.
  if (records == nullptr || saved == nullptr || installed == nullptr) {
    xar_free(&records);
    xar_free(&saved);
    xar_free(&installed);
    return 0;
  }
  for (int32_t i = 0; i < count; ++i) {
    sig_record_fill(&records[i], signals[i], handler, nullptr, nullptr, 0, comment);
    sig_record_clear(&saved[i]);
    installed[i] = nullptr;
  }
  set->records = records;
  set->saved = saved;
  set->installed = installed;
  set->count = count;
  set->in_use = 0;
  return 1;
}

extern "C" int32_t ctsu_set_signal_handlers(Sig_handler_set* set) {
  if (set == nullptr || set->count <= 0 || set->records == nullptr || set->installed == nullptr) return 0;
  // A second install would save this set's own handlers over the original ones, and the restore
  // could no longer bring those back.
  if (set->in_use != 0) {
    dbg_err_crash_fmt(kSetName, "Handlers already in use.");
    return 0;
  }
  set->in_use = 1;
  for (int32_t i = set->count - 1; i >= 0; --i) {
    if (set->installed[i] != nullptr) {
      dbg_err_crash_fmt(kSetName, "Set handlers twice without intervening restore");
      continue;
    }
    // A failed install leaves its slot null, so the restore skips it, yet the function still
    // returns 1. With three signals and the middle one refused, slots 0 and 2 point at their saved
    // records and only those two are put back. A signal of -1 counts as installed, and its restore
    // does nothing.
    set->installed[i] = sig_install_handler(&set->records[i], &set->saved[i]) != 0 ? &set->saved[i] : nullptr;
  }
  return 1;
}

extern "C" int32_t ctsu_restore_signal_handlers(Sig_handler_set* set) {
  if (set == nullptr || set->installed == nullptr || set->count <= 0) return 0;
  if (set->in_use == 0) {
    dbg_err_crash_fmt(kRestoreName, "Can't restore handlers twice.");
    return 0;
  }
  set->in_use = 0;
  for (int32_t i = set->count - 1; i >= 0; --i) {
    if (set->installed[i] == nullptr) continue;
    sig_restore_handler(set->installed[i]);
    // Emptying the slot lets the next ctsu_set_signal_handlers install this signal again instead
    // of reporting a missing restore.
    set->installed[i] = nullptr;
  }
  return 1;
}
