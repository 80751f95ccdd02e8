// Loads a fresh copy of a module under a fresh simulated host for each test.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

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
    if (!HasFatalFailure()) sym<SetSink>("emu_console_set_sink")(capture, this);
  }
  void TearDown() override {
    if (module.loaded()) sym<SetSink>("emu_console_set_sink")(nullptr, nullptr);
    ProbeTest::TearDown();
  }
  // Serious-error reports stay silent until switched on. With the
  // ORDER_DEBUG flag 0 a report continues in every run mode; else its first
  // report in a non-zero run mode would crash the process out.
  void enable_reports() {
    sym<int32_t (*)(int32_t)>("dbg_err_crash_enable")(1);
    sym<int32_t (*)(int32_t)>("dbg_err_set_order_debug")(0);
  }

  // For the child of a death test: the process ends through the exit hook
  // with its status, without the exit-time leak check, which would report
  // in every child what the parent's earlier modules left and change the
  // status (the parent's own check covers the run).
  void exit_without_leak_check() {
    using ExitHook = void (*)(int);
    sym<ExitHook (*)(ExitHook)>("emu_set_process_exit_hook")(+[](int status) {
      fflush(nullptr);
      _exit(status);
    });
  }

  static int capture(void* ctx, int stream, const char* bytes, size_t n) {
    auto* self = static_cast<ConsoleProbeTest*>(ctx);
    self->console.append(bytes, n);
    if (stream == 2) self->console_err.append(bytes, n);
    return (int)n;
  }

  std::string console;      // both streams, in order
  std::string console_err;  // the standard error alone
};
