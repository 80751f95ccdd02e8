// What every plug-in test runs under: the toolkit's statics set up as at
// load, a registry store of its own in a temporary folder, and code page
// 936, the code page of the plug-in's texts.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "emu/afx/afx_script.h"
#include "emu/win32/registry/registry.h"
#include "tests/support/static_setup_environment.h"
#include "tests/support/temp_dir.h"

class PluginEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<TempDir>("plugin_tests_");
    root_ = dir_->path();
    setenv("EMU_REGISTRY_DIR", (root_ + "/registry").c_str(), 1);
    setenv("EMU_ACP", "936", 1);
  }
  void TearDown() override { dir_.reset(); }
  static const std::string& root() { return root_; }

 private:
  std::unique_ptr<TempDir> dir_;
  static inline std::string root_;
};

inline const ::testing::Environment* const kPluginEnvironment =
    ::testing::AddGlobalTestEnvironment(new PluginEnvironment);

// A fresh framework log, script queue and registry for each test.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emuafx::Reset();
    emu_registry_clear();
  }
  void TearDown() override { emuafx::Reset(); }
};
