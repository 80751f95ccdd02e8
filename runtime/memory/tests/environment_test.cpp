// Every test program of the memory layer starts with the manager set up, as
// the module's static set-up does at load, so that a test run on its own
// (as ctest runs them) sees the same state as one run after the others.
#include <gtest/gtest.h>

#include "runtime/memory/memmgr/memmgr.h"

namespace {

class MemoryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { memmgr_init(); }
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MemoryEnvironment);

}  // namespace
