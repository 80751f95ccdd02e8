// The toolkit's static set-up for a test program: what the module's
// load-time constructor does, run once before the first test, with the
// tear-down after the last. A test program that needs the loaded state
// includes this header in one of its sources.
#pragma once
#include <gtest/gtest.h>

#include "runtime/memory/static_setup.h"

class StaticSetupEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { btk_static_setup(); }
  void TearDown() override { btk_static_teardown(); }
};

inline const ::testing::Environment* const kStaticSetupEnvironment =
    ::testing::AddGlobalTestEnvironment(new StaticSetupEnvironment);
