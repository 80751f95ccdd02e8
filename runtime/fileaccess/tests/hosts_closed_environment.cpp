// The tests make up host names ("\\srv\share", "//host/x"); parsing asks
// whether such a host is this machine, which would wait for the machine's
// resolver on every name it does not know. The host table alone answers
// them here: made-up names fail at once, as unknown hosts do.
#include <gtest/gtest.h>

#include "emu/win32/net/host_name.h"

namespace {

class HostsClosed : public ::testing::Environment {
 public:
  void SetUp() override { emu_set_hosts_closed(TRUE); }
  void TearDown() override { emu_set_hosts_closed(FALSE); }
};

::testing::Environment* const kHostsClosed = ::testing::AddGlobalTestEnvironment(new HostsClosed);

}  // namespace
