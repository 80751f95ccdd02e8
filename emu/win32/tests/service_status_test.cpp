// The fake service manager's status, control and deletion, and the state
// fixture.
#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

// Drives the fake service manager through its narrow calls and checks both the state each call
// leaves and the last error each refusal sets. Before a test the fixture resets the fake, makes it
// available and creates one service, "Agent", so a test begins with a stopped service and two open
// handles. The tests then change the state by start and control requests, by forcing it directly,
// or by deleting the service, and read it back through State().
class ServiceStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    emu_services_reset();
    // The manager is not available by default, so this has to come before OpenSCManagerA, which
    // would answer null otherwise.
    emu_services_set_available(TRUE);
    manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(nullptr, manager_);
    service_ =
        CreateServiceA(manager_, "Agent", "Agent", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                       SERVICE_ERROR_NORMAL, "C:\\agent.exe", nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, service_);
  }
  void TearDown() override { emu_services_reset(); }

  // Asks through the fixture's own handle, so it also checks that the handle still works. A failed
  // query is reported as a test failure; it does not stop the test.
  DWORD State() {
    SERVICE_STATUS status{};
    EXPECT_TRUE(QueryServiceStatus(service_, &status));
    return status.dwCurrentState;
  }

  SC_HANDLE manager_ = nullptr, service_ = nullptr;
};

TEST_F(ServiceStatus, StartStopAndInterrogate) {
  SERVICE_STATUS status{};
  EXPECT_EQ(SERVICE_STOPPED, State());
  EXPECT_FALSE(ControlService(service_, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(ERROR_SERVICE_NOT_ACTIVE, GetLastError());
  // A stopped service refuses even this harmless request; the same call succeeds below once the
  // service runs.
  EXPECT_FALSE(ControlService(service_, SERVICE_CONTROL_INTERROGATE, &status));
  ASSERT_TRUE(StartServiceA(service_, 0, nullptr));
  EXPECT_EQ(SERVICE_RUNNING, State());
  ASSERT_TRUE(ControlService(service_, SERVICE_CONTROL_INTERROGATE, &status));
  EXPECT_EQ(SERVICE_RUNNING, status.dwCurrentState);
  EXPECT_FALSE(ControlService(service_, 2, &status));  // pause: not taken
  EXPECT_EQ(ERROR_INVALID_SERVICE_CONTROL, GetLastError());
  ASSERT_TRUE(ControlService(service_, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(SERVICE_STOPPED, status.dwCurrentState);
  EXPECT_EQ(SERVICE_STOPPED, State());
  EXPECT_FALSE(QueryServiceStatus(service_, nullptr));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
  // The manager handle is open and valid but of the wrong kind, so it is refused like an unknown
  // handle.
  EXPECT_FALSE(QueryServiceStatus(manager_, &status));
  EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
}

TEST_F(ServiceStatus, StateFixtureCoversOneToSeven) {
  for (DWORD s = SERVICE_STOPPED; s <= SERVICE_PAUSED; ++s) {
    // The service was created as "Agent": the fixture finds names without regard to case. Each
    // pass overwrites the state the pass before left, including the running one that the start
    // from stopped produces.
    ASSERT_TRUE(emu_services_set_state("AGENT", s));
    EXPECT_EQ(s, State());
    // Every state but stopped counts as started.
    EXPECT_EQ(s != SERVICE_STOPPED, !StartServiceA(service_, 0, nullptr)) << s;
    if (s == SERVICE_STOPPED) {
      EXPECT_EQ(SERVICE_RUNNING, State());
    }
  }
  // 0 and 8 lie just outside the valid 1 to 7. In the third call 4 is a valid state, so only the
  // unknown name can make it fail.
  EXPECT_FALSE(emu_services_set_state("Agent", 0));
  EXPECT_FALSE(emu_services_set_state("Agent", 8));
  EXPECT_FALSE(emu_services_set_state("Other", 4));
  // A paused service stops on request.
  ASSERT_TRUE(emu_services_set_state("Agent", SERVICE_PAUSED));
  SERVICE_STATUS status{};
  EXPECT_TRUE(ControlService(service_, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(SERVICE_STOPPED, State());
}

TEST_F(ServiceStatus, DeleteRemovesTheServiceAtOnce) {
  ASSERT_TRUE(DeleteService(service_));
  SERVICE_STATUS status{};
  // The handle outlives the service: calls through it report the deletion until it is closed, and
  // an invalid handle after that. A lookup by name fails at once.
  EXPECT_FALSE(QueryServiceStatus(service_, &status));
  EXPECT_EQ(ERROR_SERVICE_MARKED_FOR_DELETE, GetLastError());
  EXPECT_FALSE(DeleteService(service_));
  EXPECT_EQ(ERROR_SERVICE_MARKED_FOR_DELETE, GetLastError());
  EXPECT_FALSE(StartServiceA(service_, 0, nullptr));
  EXPECT_EQ(ERROR_SERVICE_MARKED_FOR_DELETE, GetLastError());
  EXPECT_EQ(nullptr, OpenServiceA(manager_, "Agent", SERVICE_ALL_ACCESS));
  EXPECT_EQ(ERROR_SERVICE_DOES_NOT_EXIST, GetLastError());
  EXPECT_TRUE(CloseServiceHandle(service_));
  EXPECT_FALSE(DeleteService(service_));
  EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
  // The name is free again.
  SC_HANDLE again =
      CreateServiceA(manager_, "Agent", "Agent", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                     SERVICE_ERROR_NORMAL, "C:\\agent.exe", nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(nullptr, again);
}

}  // namespace
