// The toolkit's static set-up for a test program: what the module's
// load-time constructor does, run once before the first test, with the
// tear-down after the last. A test program that needs the loaded state
// includes this header in one of its sources and links the table
// (btk_statics).
#pragma once
#include <gtest/gtest.h>

#include "runtime/memory/statics/toolkit_statics.h"

class StaticSetupEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { btk_static_setup(&btk_toolkit_statics); }
  void TearDown() override { btk_static_teardown(); }
};

inline const ::testing::Environment* const kStaticSetupEnvironment =
    ::testing::AddGlobalTestEnvironment(new StaticSetupEnvironment);
