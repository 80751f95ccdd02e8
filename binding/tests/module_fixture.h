// Loads a fresh copy of a module under a fresh simulated host for each test.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emu/host/host.h"
#include "emu/host/module.h"

class ModuleTest : public ::testing::Test {
 protected:
  explicit ModuleTest(const char* path = QEV_MODULE_PATH) : path_(path) {}

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module.load(path_, &error)) << error;
  }
  void TearDown() override {
    // Each test must see the module's load-time state, so it must really go.
    EXPECT_TRUE(module.unload()) << "module stayed in memory after dlclose";
  }

  template <typename F>
  F sym(const char* name) {
    void* p = module.symbol(name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F>(p);
  }

  // True when `wanted` occurs in the journal in this order (other calls may lie between).
  bool journal_has_in_order(const std::vector<std::string>& wanted) {
    auto names = host.journal_entries();
    auto it = names.begin();
    for (const auto& w : wanted) {
      it = std::find(it, names.end(), w);
      if (it == names.end()) return false;
      ++it;
    }
    return true;
  }
  size_t journal_count(const std::string& entry) {
    auto names = host.journal_entries();
    return (size_t)std::count(names.begin(), names.end(), entry);
  }

  std::string path_;
  zozhost::Host host;
  zozhost::Module module;
  zozhost::StartArgs args;
};

class ProbeTest : public ModuleTest {
 protected:
  ProbeTest() : ModuleTest(QEV_PROBE_PATH) {}
};

// The probe module with its console output captured, for the toolkit's reports.
class ConsoleProbeTest : public ProbeTest {
 protected:
  using ConsoleSink = int (*)(void*, int, const char*, size_t);
  using SetSink = ConsoleSink (*)(ConsoleSink, void*);

  void SetUp() override {
    ProbeTest::SetUp();
    if (!HasFatalFailure()) sym<SetSink>("emu_console_set_sink")(capture, &console);
  }
  void TearDown() override {
    if (module.loaded()) sym<SetSink>("emu_console_set_sink")(nullptr, nullptr);
    ProbeTest::TearDown();
  }
  // Serious-error reports stay silent until switched on.
  void enable_reports() { sym<int32_t (*)(int32_t)>("dbg_err_crash_enable")(1); }

  static int capture(void* ctx, int, const char* bytes, size_t n) {
    static_cast<std::string*>(ctx)->append(bytes, n);
    return (int)n;
  }

  std::string console;
};
