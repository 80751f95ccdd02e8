// Start-up, the menus and the category action: the library root taken from
// the environment, the buttons set in the host's "assembly" menu, the two
// sub-menus and what each action id does.
#include "plugin/plugin_entry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "plugin/category_callbacks.h"
#include "plugin/menu_actions.h"
#include "plugin/plugin_app.h"
#include "plugin/plugin_texts.h"
#include "plugin/tests/host_fixture.h"

namespace {

using fakehost::Calls;
using fakehost::host;
using Lines = std::vector<std::string>;

// Start-up and both menu actions are called directly, and the fake host's log is compared line by
// line with the calls each should make. PluginInitialize sets the library root and the buttons of
// the assembly menu; a button's action and id then lead either to OnSubmenuAction, which builds a
// sub-menu, or to OnCategoryAction, which runs a category. The data pointer given at start-up is
// passed on from menu to menu. Initialize leaves the variable for the root to each test, and
// TearDown removes it.
class EntryTest : public HostTest {
 protected:
  void TearDown() override {
    // The environment belongs to the whole process, so a value left here would reach the tests
    // that run later.
    unsetenv("QEVLIBS_DIR");
    HostTest::TearDown();
  }
  // Runs the start-up with the host's error text marked, which it must
  // leave alone.
  int32_t Initialize() {
    char16_t error[8] = {u'x', 0};
    const int32_t result = PluginInitialize(0, nullptr, "version", "build", error);
    EXPECT_EQ(error[0], u'x');
    return result;
  }
};

TEST_F(EntryTest, RootLosesOneTrailingBackslash) {
  // Exactly one backslash is taken off: a value that ends in two keeps the first of them.
  const struct {
    const char* value;
    const char* root;
  } cases[] = {
      {"C:\\QEVLibs\\", "C:\\QEVLibs"},
      {"C:\\QEVLibs", "C:\\QEVLibs"},
      {"C:\\QEVLibs\\\\", "C:\\QEVLibs\\"},
      {"", ""},
      // The second byte of this double-byte character is 0x5C, not a backslash.
      {"C:\\\xD7\xB0\x95\x5C", "C:\\\xD7\xB0\x95\x5C"},
      {nullptr, ""},
  };
  // All values run in one process, so each start-up has to replace the root of the one before. The
  // unset variable comes after a non-empty root and must still give an empty one.
  for (const auto& c : cases) {
    if (c.value != nullptr)
      setenv("QEVLIBS_DIR", c.value, 1);
    else
      unsetenv("QEVLIBS_DIR");
    EXPECT_EQ(Initialize(), 0);
    EXPECT_STREQ(g_libraryRoot, c.root) << (c.value != nullptr ? c.value : "(unset)");
  }
}

TEST_F(EntryTest, RegistersTheMenuFilesAndThirteenButtons) {
  EXPECT_EQ(Initialize(), 0);
  // The order is part of the check: both menu files are registered before the first button is set.
  EXPECT_EQ(
      Calls("ProMenu"),
      (Lines{"ProMenuFileRegister assembly assembly.mnu -> 0", "ProMenuAuxfileRegister assembly assembly.aux -> 0",
             "ProMenubuttonActionSet assembly ljyjgj 10 -> 0", "ProMenubuttonActionSet assembly zc 290 -> 0",
             "ProMenubuttonActionSet assembly fl 300 -> 0", "ProMenubuttonActionSet assembly cl 310 -> 0",
             "ProMenubuttonActionSet assembly th 320 -> 0", "ProMenubuttonActionSet assembly mj 330 -> 0",
             "ProMenubuttonActionSet assembly xc 340 -> 0", "ProMenubuttonActionSet assembly yyqd 350 -> 0",
             "ProMenubuttonActionSet assembly jj 9 -> 0", "ProMenubuttonActionSet assembly dq 380 -> 0",
             "ProMenubuttonActionSet assembly motor 390 -> 0", "ProMenubuttonActionSet assembly qita 400 -> 0",
             "ProMenubuttonActionSet assembly assembly 0 -> 0"}));
  // ASSERT stops the test here if the count is wrong, since element 0 is read next.
  ASSERT_EQ(host().buttons.size(), 13u);
  // All thirteen buttons have to carry this same pointer, which leads to a 32-bit zero.
  void* data = host().buttons[0].data;
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*static_cast<int32_t*>(data), 0);
  for (const fakehost::ButtonSet& b : host().buttons) {
    EXPECT_EQ(b.data, data) << b.button;
    // The ids 10 and 9 open the sub-menus ljyjgj and jj. The assembly button goes to the same
    // action with id 0, for which that action calls ProMenuDelete and opens nothing.
    const bool opens_menu = b.button == "ljyjgj" || b.button == "jj" || b.button == "assembly";
    EXPECT_EQ(b.action, opens_menu ? reinterpret_cast<const void*>(&OnSubmenuAction)
                                   : reinterpret_cast<const void*>(&OnCategoryAction))
        << b.button;
  }
  // Nothing else reaches the host at start-up.
  EXPECT_EQ(host().calls.size(), 15u);
}

TEST_F(EntryTest, SubmenusAreRegisteredAgainEachTimeTheyOpen) {
  int32_t data = 0;
  // The whole sequence of one opening: the menu file, its buttons, then create and process. The
  // buttons must be set before ProMenuProcess runs the menu.
  const Lines joint = {"ProMenuFileRegister ljyjgj action_asm1.mnu -> 0",
                       "ProMenubuttonActionSet ljyjgj ls 200 -> 0",
                       "ProMenubuttonActionSet ljyjgj lm 201 -> 0",
                       "ProMenubuttonActionSet ljyjgj ld 202 -> 0",
                       "ProMenubuttonActionSet ljyjgj dq 203 -> 0",
                       "ProMenubuttonActionSet ljyjgj xz 204 -> 0",
                       "ProMenubuttonActionSet ljyjgj md 205 -> 0",
                       "ProMenubuttonActionSet ljyjgj zhj 206 -> 0",
                       "ProMenubuttonActionSet ljyjgj OK -99 -> 0",
                       "ProMenuCreate 0 ljyjgj -> 0",
                       "ProMenuProcess ljyjgj -> 0"};
  EXPECT_EQ(OnSubmenuAction(&data, 10), 0);
  EXPECT_EQ(OnSubmenuAction(&data, 10), 0);
  // The second opening has to repeat every call of the first, so the expected log is the same list
  // twice.
  Lines twice = joint;
  twice.insert(twice.end(), joint.begin(), joint.end());
  EXPECT_EQ(host().calls, twice);
  // Seven categories and OK make eight buttons, set twice.
  ASSERT_EQ(host().buttons.size(), 16u);
  for (const fakehost::ButtonSet& b : host().buttons) {
    EXPECT_EQ(b.data, &data) << "the sub-menu's buttons carry the data the action received";
    // OK goes to the category action as well; its id -99 is no category, and the action answers it
    // with ProMenuDelete.
    EXPECT_EQ(b.action, reinterpret_cast<const void*>(&OnCategoryAction));
  }

  // Empties the log and the buttons, so that the second sub-menu is compared on its own.
  fakehost::Reset();
  EXPECT_EQ(OnSubmenuAction(&data, 9), 0);
  EXPECT_EQ(host().calls,
            (Lines{"ProMenuFileRegister jj action_asm9.mnu -> 0", "ProMenubuttonActionSet jj czj 360 -> 0",
                   "ProMenubuttonActionSet jj dxj 361 -> 0", "ProMenubuttonActionSet jj dwj 362 -> 0",
                   "ProMenubuttonActionSet jj ddj 363 -> 0", "ProMenubuttonActionSet jj ddingj 364 -> 0",
                   "ProMenubuttonActionSet jj fzzc 365 -> 0", "ProMenubuttonActionSet jj jjj 366 -> 0",
                   "ProMenubuttonActionSet jj zzzj 367 -> 0", "ProMenubuttonActionSet jj qtj 368 -> 0",
                   "ProMenubuttonActionSet jj jq 369 -> 0", "ProMenubuttonActionSet jj mfq 370 -> 0",
                   "ProMenubuttonActionSet jj OK -99 -> 0", "ProMenuCreate 0 jj -> 0", "ProMenuProcess jj -> 0"}));
}

TEST_F(EntryTest, WhatEachOtherActionIdDoes) {
  // 207 and 371 lie just past the category runs 200 to 206 and 360 to 370, and 11 just past
  // sub-menu id 10. 200 is a category, but not to the sub-menu action, which treats it like any
  // unknown id. 100, 110 and 120 are accepted and make no host call at all, so the menu is not
  // deleted either.
  const struct {
    int32_t (*action)(void*, int32_t);
    int32_t id;
    Lines calls;
  } cases[] = {
      {&OnSubmenuAction, 0, {"ProMenuDelete -> 0"}},
      {&OnSubmenuAction, 11, {"ProMenuDelete -> 0"}},
      {&OnSubmenuAction, 200, {"ProMenuDelete -> 0"}},
      {&OnCategoryAction, -99, {"ProMenuDelete -> 0"}},
      {&OnCategoryAction, 0, {"ProMenuDelete -> 0"}},
      {&OnCategoryAction, 207, {"ProMenuDelete -> 0"}},
      {&OnCategoryAction, 371, {"ProMenuDelete -> 0"}},
      {&OnCategoryAction, 100, {}},
      {&OnCategoryAction, 110, {}},
      {&OnCategoryAction, 120, {}},
  };
  for (const auto& c : cases) {
    fakehost::Reset();
    emuafx::ClearLog();
    EXPECT_EQ(c.action(nullptr, c.id), 0);
    EXPECT_EQ(host().calls, c.calls) << c.id;
    EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 0u) << c.id;
  }
}

TEST_F(EntryTest, EveryCategoryWithoutItsListFileReportsItAndOpensNothing) {
  // The empty library: every category's list file is missing.
  const int32_t ids[] = {200, 201, 202, 203, 204, 205, 206, 290, 300, 310, 320, 330, 340, 350,
                         360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 380, 390, 400};
  for (int32_t id : ids) {
    emuafx::ClearLog();
    CategoryCallback callback = FindCategoryCallback(id);
    // Stops the test before a null callback could be called.
    ASSERT_NE(callback, nullptr) << id;
    // 0 means that no dialog ran; the bolts tests get 1 when one did.
    EXPECT_EQ(callback(nullptr, id), 0) << id;
    EXPECT_EQ(emuafx::LogMatching("msgbox"),
              Lines{"msgbox \"plugin_tests\" \"MENU文件不存在或文件名不正确！\" flags=0x00000000 -> 1"})
        << id;
    EXPECT_EQ(emuafx::LogCountPrefix("dialog.begin"), 0u) << id;
    // Through the action the menu stays open: the host hears nothing.
    emuafx::ClearLog();
    EXPECT_EQ(OnCategoryAction(nullptr, id), 0);
    EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 1u) << id;
  }
  // The log is not reset inside the loop, so this one check covers all the ids, both ways of
  // calling them.
  EXPECT_TRUE(host().calls.empty());
}

TEST_F(EntryTest, TerminateDoesNothing) {
  // No start-up comes first in this test, so the call has to manage without one.
  PluginTerminate();
  EXPECT_TRUE(host().calls.empty());
}

}  // namespace
