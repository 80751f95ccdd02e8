// Test helpers for the serious-error, trace and info reports: switched on
// with a non-zero run mode while the object lives, their text captured from
// the console; and a debug-hook table on the default clump that counts the
// blocks still in use, to show that a failed operation freed everything.
#pragma once
#include <set>
#include <string>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "tests/support/memory_test_support.h"

namespace memtest {

class ReportCapture {
 public:
  ReportCapture() : enabled_(dbg_err_crash_enabled()), mode_(get_run_mode()) {
    dbg_err_crash_enable(1);
    // A report continues only with the ORDER_DEBUG flag 0; in run mode 1 it
    // would otherwise crash out.
    dbg_err_set_order_debug(0);
    set_run_mode(1);
  }
  ~ReportCapture() {
    set_run_mode(mode_);
    dbg_err_set_order_debug(-1);
    dbg_err_crash_enable(enabled_);
  }
  std::string Take() { return console_.Take(); }

 private:
  ConsoleCapture console_;
  int32_t enabled_;
  int32_t mode_;
};

// The serious-error report's text for name and text.
inline std::string Serious(const std::string& name, const std::string& text) {
  return name + ":  " + text + "\ndbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n";
}

// Counts the default clump's blocks made while it lives and not yet freed.
class LiveBlocks {
 public:
  LiveBlocks() {
    current_ = this;
    ops_.alloc = [](clump*, memmgr_debug_ops*, void*, const char*) {
      uint32_t id = current_->next_++;
      current_->live_.insert(id);
      return id;
    };
    ops_.realloc = [](clump*, memmgr_debug_ops*, uint32_t*, void*, const char*) {};
    ops_.release = [](clump*, memmgr_debug_ops*, uint32_t id) { current_->live_.erase(id); };
    if (memmgr_g.default_clump == nullptr) memmgr_init();
    clump_ = memmgr_g.default_clump;
    previous_ = clump_->debug_ops;
    clump_->debug_ops = &ops_;
  }
  ~LiveBlocks() {
    clump_->debug_ops = previous_;
    current_ = nullptr;
  }
  size_t Count() const { return live_.size(); }

 private:
  memmgr_debug_ops ops_ = {};
  clump* clump_;
  memmgr_debug_ops* previous_;
  std::set<uint32_t> live_;
  uint32_t next_ = 1;
  static inline LiveBlocks* current_ = nullptr;
};

}  // namespace memtest
