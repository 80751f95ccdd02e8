// The application-name stack: print order, nested stacks, interned names,
// names that fill or overflow a text block, snapshots compared against
// std::vector<std::string> ordering, the switch, and the tracker entry's
// registration in a process of its own.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/memory/debugmem/debugmem.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/appname/appname.h"
#include "tests/support/console_capture.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/console/console.h"
#include "emu/win32/files/path.h"

namespace {

constexpr size_t kBlock = 0x100000;

std::vector<std::string> names_of(const char** stack) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < xar_count(&stack); ++i) names.push_back(stack[i]);
  return names;
}

// A context of its own; contexts live as long as the process, so each is
// kept where the leak check sees it.
clump* new_context() {
  static auto* contexts = new std::vector<clump*>;
  contexts->push_back(memmgr_create_clump(0, 0));
  return contexts->back();
}

// Tracking on in a context of the test's own; serious-error reports print
// and go on.
class Appname : public ::testing::Test {
 protected:
  void SetUp() override {
    tracking_ = appname_set_tracking(1);
    enabled_ = dbg_err_crash_enable(1);
    mode_ = set_run_mode(1);
    dbg_err_set_order_debug(0);
    c_ = new_context();
    ASSERT_NE(c_, nullptr);
  }
  void TearDown() override {
    dbg_err_set_order_debug(-1);
    set_run_mode(mode_);
    dbg_err_crash_enable(enabled_);
    appname_set_tracking(tracking_);
  }
  std::vector<std::string> current() { return names_of(appname_current_stack(c_)); }
  void push(std::initializer_list<const char*> names) {
    for (const char* n : names) appname_push(c_, n);
  }

  clump* c_ = nullptr;
  ConsoleCapture console_;

 private:
  int32_t tracking_ = 0, enabled_ = 0, mode_ = 0;
};

using Names = std::vector<std::string>;

TEST_F(Appname, PrintsTheTopFirst) {
  push({"A", "B"});
  appname_print_current(c_);
  EXPECT_EQ(console_.out, "! B\n! A\n");
}

TEST_F(Appname, EmptyPushesNestStacksAndPopsReturn) {
  struct Step {
    const char* push;  // null with pop set: a pop
    bool pop;
    Names after;
  };
  const std::vector<Step> steps = {
      {"A", false, {"A"}},  {"", false, {}},     {"C", false, {"C"}}, {nullptr, true, {}},    {nullptr, true, {"A"}},
      {nullptr, false, {}}, {"B", false, {"B"}}, {nullptr, true, {}}, {nullptr, true, {"A"}}, {nullptr, true, {}},
  };
  // Row 6 pushes null, which opens a stack as "" does.
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].pop)
      appname_pop(c_);
    else
      appname_push(c_, steps[i].push);
    EXPECT_EQ(current(), steps[i].after) << "step " << i;
  }
  EXPECT_EQ(console_.reports(), "");
  // Empty, nothing saved: reported, nothing changes, and the stack works on.
  appname_pop(c_);
  EXPECT_EQ(console_.reports(), "appname_pop:  attempt to pop from empty stack\n");
  push({"D"});
  EXPECT_EQ(current(), Names{"D"});
}

TEST_F(Appname, AStackOfEmptyStacks) {
  push({"A", "", "", "B"});
  appname_pop(c_);
  appname_pop(c_);  // to the stack opened by the first ""
  EXPECT_EQ(current(), Names{});
  appname_pop(c_);
  EXPECT_EQ(current(), Names{"A"});
  EXPECT_EQ(console_.reports(), "");
}

TEST_F(Appname, NamesAreCopiedOnceEach) {
  char name[] = "parts";
  push({name, "bolt", name});
  const char** stack = appname_current_stack(c_);
  ASSERT_EQ(xar_count(&stack), 3);
  EXPECT_EQ(stack[0], stack[2]) << "one copy for both entries";
  EXPECT_NE(stack[0], name);
  name[0] = 'P';
  EXPECT_EQ(current(), (Names{"parts", "bolt", "parts"}));
  // Copies follow each other in the text block: a name seen before takes
  // no room, so the next new one comes right after the last new one.
  push({"bolt", "nut"});
  stack = appname_current_stack(c_);
  EXPECT_EQ(stack[4], stack[1] + 5);
  EXPECT_EQ(stack[3], stack[1]);
  // The record and its stacks belong to the context.
  EXPECT_EQ(memmgr_clump_owner(reinterpret_cast<char*>(stack) - sizeof(xar_header)), c_);
}

TEST_F(Appname, NamesAgainstTheTextBlock) {
  const std::string big(600000, 'x'), other(600000, 'y'), fills(kBlock - 1, 'z'), over(kBlock, 'w');
  push({"small", big.c_str(), other.c_str(), fills.c_str(), "after"});
  EXPECT_EQ(current(), (Names{"small", big, other, fills, "after"})) << "each name whole in one block";
  EXPECT_EQ(console_.reports(), "");
  appname_push(c_, over.c_str());
  EXPECT_EQ(console_.reports(), "appname_push:  name of 1048576 bytes longer than a text block of 1048576\n");
  EXPECT_EQ(current(), (Names{"small", big, other, fills, "after"}));
  // Refused before anything is made: a context without a record keeps none.
  clump* fresh = new_context();
  appname_push(fresh, over.c_str());
  const char** snapshot = nullptr;
  EXPECT_EQ(appname_snapshot(&snapshot, fresh, nullptr, fresh), 0);
  void** slot = nullptr;
  EXPECT_EQ(debugmem_get_context_data(fresh, 0, 0, &slot), 0) << "no tracker started either";
}

TEST_F(Appname, TrackingOffDoesNothing) {
  push({"A"});
  ASSERT_EQ(appname_set_tracking(0), 1);
  EXPECT_EQ(appname_tracking_on(), 0);
  push({"B", ""});
  appname_pop(c_);
  appname_pop(c_);
  EXPECT_EQ(appname_current_stack(c_), nullptr);
  appname_print_current(c_);
  const char** snapshot = nullptr;
  EXPECT_EQ(appname_snapshot(&snapshot, c_, nullptr, c_), 0);
  EXPECT_EQ(console_.out + console_.err, "");
  clump* fresh = new_context();
  appname_push(fresh, "A");
  void** slot = nullptr;
  EXPECT_EQ(debugmem_get_context_data(fresh, 0, 0, &slot), 0) << "nothing made for a context";
  ASSERT_EQ(appname_set_tracking(1), 0);
  EXPECT_EQ(current(), Names{"A"}) << "as it was before";
}

TEST_F(Appname, SnapshotsAreCopiesInTheTrackersClump) {
  clump* tracker = new_context();
  const char** snapshot = nullptr;
  EXPECT_EQ(appname_snapshot(&snapshot, tracker, nullptr, c_), 0) << "no record yet";
  push({"A", "B"});
  ASSERT_NE(appname_snapshot(&snapshot, tracker, nullptr, c_), 0);
  EXPECT_EQ(memmgr_clump_owner(reinterpret_cast<char*>(snapshot) - sizeof(xar_header)), tracker);
  push({"C"});
  EXPECT_EQ(names_of(snapshot), (Names{"A", "B"})) << "later pushes leave it alone";
  appname_print_stack(pfa_stdout(), &snapshot, nullptr);
  EXPECT_EQ(console_.out, "! B\n! A\n");
  appname_free_snapshot(&snapshot);
  EXPECT_EQ(snapshot, nullptr);

  push({""});
  EXPECT_EQ(appname_snapshot(&snapshot, tracker, nullptr, c_), 0) << "empty stack";
  EXPECT_EQ(snapshot, nullptr);
}

// Snapshots of stacks in two contexts (so equal names are different copies)
// order as vectors of strings do.
TEST_F(Appname, SnapshotsCompareAsVectorsOfStrings) {
  clump* other = new_context();
  clump* tracker = new_context();
  const char* words[] = {"a", "ab", "b", "\xc3\xa4", "z"};  // a byte above 127 sorts last
  std::mt19937 rng(7);
  auto fill = [&](clump* c) {
    while (appname_current_stack(c) != nullptr) appname_pop(c);
    Names names;
    for (int n = rng() % 4; n > 0; --n) {
      names.push_back(words[rng() % 5]);
      appname_push(c, names.back().c_str());
    }
    const char** snapshot = nullptr;
    appname_snapshot(&snapshot, tracker, nullptr, c);
    return std::make_pair(names, snapshot);
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (int round = 0; round < 500; ++round) {
    auto [a_names, a] = fill(c_);
    auto [b_names, b] = fill(other);
    const int expected = a_names < b_names ? -1 : a_names > b_names ? 1 : 0;
    const int32_t got = appname_compare_snapshots(a, b);
    ASSERT_EQ(sign(got), expected) << round;
    // The same stack in both: 0; a prefix: smaller by the count difference.
    if (a_names.size() != b_names.size() &&
        std::equal(a_names.begin(), a_names.begin() + std::min(a_names.size(), b_names.size()), b_names.begin())) {
      EXPECT_EQ(got, static_cast<int32_t>(a_names.size()) - static_cast<int32_t>(b_names.size()));
    }
    appname_free_snapshot(&a);
    appname_free_snapshot(&b);
  }
}

int ToStderr(void*, int, const char* bytes, size_t n) { return static_cast<int>(write(2, bytes, n)); }

int32_t dummy_snapshot(void**, void*, void*, clump*) { return 0; }

// In a process of its own, as both change the process for good: enabling
// (through the memory tracker's "u" command) registers the tracker entry once (three more trackers fit the table of
// four, the next is refused with the report), and printing without a
// context prints the calling thread's, whose tracker the push starts.
TEST(AppnameTracker, EnablingRegistersTheEntryOnceAndThreadsHaveAContext) {
  EXPECT_EXIT(
      {
        emu_console_set_sink(ToStderr, nullptr);
        dbg_err_crash_enable(1);
        set_run_mode(1);
        dbg_err_set_order_debug(0);
        appname_set_tracking(0);
        memmgr_debug_command(u"u");  // the memory tracker's command reaches the stack
        if (appname_tracking_on() != 1) _exit(1);
        appname_set_tracking(0);
        appname_enable_tracking();
        if (appname_tracking_on() != 0) _exit(2);  // once: the second call changes nothing
        for (int i = 0; i < 3; ++i) debugmem_add_app_tracker(dummy_snapshot, nullptr, nullptr, nullptr, nullptr);
        write(2, "three fit\n", 10);
        debugmem_add_app_tracker(dummy_snapshot, nullptr, nullptr, nullptr, nullptr);
        appname_set_tracking(1);
        appname_push(memmgr_current_clump(), "thread part");
        appname_print_current(nullptr);
        _exit(0);
      },
      ::testing::ExitedWithCode(0),
      "three fit\ndebugmem_add_app_tracker:  limit of 4 applications already reached\n.*! thread part\n");
}

// The memory tracker with the stack as its application tracker: blocks of
// one owner are grouped by the names on the stack when they were taken,
// each group followed by its names, top first.
TEST(AppnameTracker, TheMemoryTrackerGroupsBlocksByTheStack) {
  TempDir scratch("appname_groups");
  ASSERT_FALSE(scratch.path().empty());
  const char* dir = scratch.path().c_str();
  EXPECT_EXIT(
      {
        if (!SetCurrentDirectoryA((std::string("c:") + dir).c_str()) || chdir(dir) != 0) _exit(3);
        memmgr_debug_command(u"u");
        memmgr_debug_command(u"on");
        clump* c = memmgr_current_clump();
        appname_push(c, "alpha");
        void* a1 = memmgr_getmem_in_clump(c, 16);
        appname_push(c, "inner");
        void* a2 = memmgr_getmem_in_clump(c, 24);
        appname_pop(c);
        void* a3 = memmgr_getmem_in_clump(c, 8);
        appname_pop(c);
        appname_push(c, "beta");
        void* b = memmgr_getmem_in_clump(c, 32);
        appname_pop(c);
        memmgr_debug_command(u"s");
        FILE* f = fopen("memowner.dat", "r");
        if (f == nullptr) _exit(4);
        std::string text;
        for (int ch; (ch = fgetc(f)) != EOF;) text += static_cast<char>(ch);
        fclose(f);
        memmgr_freemem(a1);
        memmgr_freemem(a2);
        memmgr_freemem(a3);
        memmgr_freemem(b);
        for (const char* group : {" 24 2\n! alpha\n", " 24 1\n! inner\n! alpha\n", " 32 1\n! beta\n"})
          if (text.find(group) == std::string::npos) {
            fprintf(stderr, "no group \"%s\" in:\n%s", group, text.c_str());
            _exit(5);
          }
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
