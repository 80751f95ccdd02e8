/*
 * Checks that each control keeps its own list while the process log joins both in call order, and
 * that another dispatch id is refused.
 */
#include "emu/viewer/viewer.h"

#include <gtest/gtest.h>

TEST(ViewerControl, RecordsShownPathsInOrderAndIgnoresOtherMethods) {
  // The log outlives a single control, so it is emptied first.
  emuviewer::clear_shown_paths();
  emuviewer::ViewerControl a, b;
  EXPECT_TRUE(a.Invoke(emuviewer::kDispatchShowModel, u"c:\\lib\\GBLib\\zc\\6204.prt"));
  EXPECT_FALSE(a.Invoke(3, u"ignored"));
  EXPECT_TRUE(b.Invoke(emuviewer::kDispatchShowModel, u"c:\\lib\\GBLib\\fl\\f1.asm"));
  ASSERT_EQ(a.shown().size(), 1u);
  EXPECT_EQ(a.shown()[0], u"c:\\lib\\GBLib\\zc\\6204.prt");
  ASSERT_EQ(emuviewer::shown_paths().size(), 2u);
  EXPECT_EQ(emuviewer::shown_paths()[1], u"c:\\lib\\GBLib\\fl\\f1.asm");
}
