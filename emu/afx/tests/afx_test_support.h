// What the framework's tests share: the ids of the test program's own
// resources (registered in resources_test.cpp) and a fixture that starts
// each test from a clean framework and checks that no window outlives it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "emu/afx/afx.h"
#include "emu/afx/afx_script.h"
#include "tests/support/scoped_env.h"

namespace afxtest {

// Dialogs of the test program.
constexpr UINT kDlgSame = 100;     // "test"; the probe module has its own 100, "probe"
constexpr UINT kDlgLength = 200;   // edit 3006, buttons 1 and 2
constexpr UINT kDlgLists = 201;    // lists 3003 and 3004, statics 3005 and 3007, check box 3008, viewer 3002
constexpr UINT kDlgUnknown = 202;  // an embedded control of an unknown class
constexpr UINT kBitmapBanner = 3006;
constexpr UINT kStringHello = 1;
constexpr UINT kViewerStateSize = 42;

// The ANSI code page for the length of a scope (EMU_ACP is read at each
// conversion).
class ScopedAcp : public ScopedEnv {
 public:
  explicit ScopedAcp(const char* code_page) : ScopedEnv("EMU_ACP", code_page) {}
};

class AfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emuafx::Reset();
    AfxEnableControlContainer();
  }
  void TearDown() override {
    EXPECT_EQ(emuafx::LiveWindows(), 0u);
    EXPECT_EQ(emuafx::QueuedScripts(), 0u);
  }
};

}  // namespace afxtest
