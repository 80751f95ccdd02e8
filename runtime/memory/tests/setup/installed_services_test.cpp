// The services the static set-up installs at load for the layers below
// their providers: every table entry and setter is in place in a program
// with the set-up, and a call made while one is missing stops the process,
// naming the service, instead of answering without doing the work.
#include <string.h>

#include <iostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_abort.h"
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_service_calls.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/encoding/language/lang_session_calls.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/fileaccess/handle/pfa_handle_services.h"
#include "runtime/fileaccess/listing/pfa_close_services.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/platform/nt_exit.h"

namespace {

// Whether each slot of a table of function pointers is set, slot by slot
// over the whole record, so that a member added to a table and left unset
// by the set-up is seen without a list of members here.
template <typename Table>
std::vector<size_t> UnsetSlots(const Table* table) {
  using Slot = void (*)();
  static_assert(std::is_standard_layout_v<Table> && std::is_trivially_copyable_v<Table>);
  static_assert(sizeof(Table) % sizeof(Slot) == 0, "a table holds function pointers alone");
  std::vector<size_t> unset;
  for (size_t at = 0; at < sizeof(Table) / sizeof(Slot); ++at) {
    Slot slot;
    memcpy(&slot, reinterpret_cast<const char*>(table) + at * sizeof(Slot), sizeof slot);
    if (slot == nullptr) unset.push_back(at);
  }
  return unset;
}

TEST(InstalledServices, EveryEntryOfTheTablesIsSet) {
  const tk_base_services* base = tk_base_services_get();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(UnsetSlots(base), std::vector<size_t>{}) << "tk_base_services: the unset slots, counted from 0";
  ASSERT_NE(lang_session_calls_installed(), 0);
  EXPECT_EQ(UnsetSlots(lang_session_calls_get()), std::vector<size_t>{}) << "lang_session_calls";
  const pfa_handle_services* handle = pfa_handle_services_get();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(UnsetSlots(handle), std::vector<size_t>{}) << "pfa_handle_services";
  // The check sees a slot left unset.
  tk_base_services copy = *base;
  copy.is_name_char = nullptr;
  EXPECT_EQ(UnsetSlots(&copy), std::vector<size_t>{sizeof copy / sizeof(void (*)()) - 1});
}

TEST(InstalledServices, EverySetterWasCalled) {
  EXPECT_NE(pro_exit_report_installed(), 0);
  EXPECT_NE(pfa_close_substitute_finish_installed(), 0);
  EXPECT_NE(btk_abort_lock_installed(), 0);
  EXPECT_NE(btk_port_start_installed(), 0);
  // The serious-error report's work, put back as it was.
  dbg_err_report_fn work = dbg_err_set_report(nullptr);
  dbg_err_set_report(work);
  EXPECT_NE(work, nullptr);
  // The encoding start-up ran through the installed hook.
  EXPECT_EQ(btk_unicode_state.init_hook, &btk_unicode_init_done);
  EXPECT_EQ(btk_unicode_state.status, 0);
}

// Installs a copy of the toolkit's table with one entry null.
template <typename Fn>
void install_without(Fn tk_base_services::*entry) {
  static tk_base_services table;
  table = *tk_base_services_get();
  table.*entry = nullptr;
  tk_base_services_install(&table);
}

// Each case takes one service away in the child and calls through it.
struct MissingCase {
  const char* name;
  void (*call)();
};

const MissingCase kMissing[] = {
    // The store's first use registers the built-in locations through the
    // services; without them it stops rather than mark itself started.
    {"pfa_handle_services.first_use",
     [] {
       pfa_handle_store_reset();
       pfa_handle_services_install(nullptr);
       pfa* h = pfa_new_from_name("c:\\probe.txt");
       pfa_dispose(&h);
     }},
    {"pfa_handle_services.close",
     [] {
       pfa_handle_services_install(nullptr);
       pfa_handle_close(nullptr);
     }},
    {"lang_session_calls.mbtowc",
     [] {
       lang_session_calls_install(nullptr);
       char16_t wide = 0;
       lang_session_calls_get()->mbtowc(&wide, "a", 1);
     }},
    {"pro_set_exit_report",
     [] {
       pro_set_exit_report(nullptr);
       pro_run_exit_callbacks(0);
     }},
    {"dbg_err_set_report",
     [] {
       dbg_err_set_report(nullptr);
       dbg_err_crash_enable(1);
       dbg_err_crash_fmt("probe", "%d", 1);
     }},
    {"tk_base_services.run_exit_callbacks",
     [] {
       tk_base_services_install(nullptr);
       tk_run_exit_callbacks(0);
     }},
    {"tk_base_services.report_begin",
     [] {
       install_without(&tk_base_services::report_begin);
       tk_report_begin();
     }},
    {"tk_base_services.report_end",
     [] {
       tk_base_services_install(nullptr);
       tk_report_end();
     }},
    {"tk_base_services.app_name_tracking",
     [] {
       install_without(&tk_base_services::app_name_tracking);
       tk_app_name_tracking();
     }},
};

TEST(InstalledServicesDeathTest, AMissingServiceStopsNamingIt) {
  for (const MissingCase& c : kMissing) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          // The fatal stop writes to the console output; the death test
          // reads the standard error.
          std::cout.rdbuf(std::cerr.rdbuf());
          c.call();
        },
        ::testing::ExitedWithCode(1), std::string(c.name) + ": the service was not installed");
  }
}

}  // namespace
