// Scaled kernel waits, and the count of live handles a test compares.
#include <gtest/gtest.h>

#include "emu/win32/process/event.h"
#include "emu/win32/process/wait.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/process/wait_scale.h"

namespace {

TEST(WaitScale, TimeOutsShrinkButNeverVanish) {
  struct Case {
    DWORD per_mille, asked, waited;
  };
  const Case cases[] = {
      {0, 1500, 1500},
      {1000, 1500, 1500},
      {5, 2000, 10},
      {5, 100, 1},
      {5, 0, 0},
      {5, INFINITE, INFINITE},
      {3000, 10, 30},
      {3000, INFINITE - 1, INFINITE - 1},
      {1, 0x7FFFFFFFu, 2147483},
  };
  for (const Case& c : cases) {
    emu_wait_set_scale(c.per_mille);
    EXPECT_EQ(emu_wait_scaled(c.asked), c.waited) << c.per_mille << " " << c.asked;
  }
  emu_wait_set_scale(0);
}

TEST(WaitScale, EventWaitOfASecondTimesOutAtOnce) {
  const DWORD before = emu_handle_live_count();
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(emu_handle_live_count(), before + 1);
  // A second waits 1 ms: the test ends long before an unscaled wait would.
  emu_wait_set_scale(1);
  EXPECT_EQ(WaitForSingleObject(event, 1000), WAIT_TIMEOUT);
  Sleep(1000);
  SetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  emu_wait_set_scale(0);
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_EQ(emu_handle_live_count(), before);
}

}  // namespace
