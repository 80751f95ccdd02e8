// The "ctpfa" notifications: registration under that name, entries hooked
// through the registry, and walks in the events' own call shapes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// Shared log of what the callbacks saw. They are plain functions and cannot reach the fixture, so
// the log is global and SetUp empties it before each test.
std::vector<std::string> seen;

// Logs "tag:id:source>target", where the tag is the data pointer given at registration: tag "x"
// with id 3 and handles a and b gives "x:3:a>b".
int32_t on_transfer(int32_t id, void* data, pfa* source, pfa* target) {
  seen.push_back(
      std::string(static_cast<const char*>(data)) + ":" + std::to_string(id) + ":" + source->name + ">" + target->name);
  return 0;
}
// The new mode arrives first but the old one is logged first, so announcing (2, 1) to tag "m"
// gives "m:mode 1>2".
int32_t on_cache_mode(int32_t, void* data, int32_t mode, int32_t old) {
  seen.push_back(
      std::string(static_cast<const char*>(data)) + ":mode " + std::to_string(old) + ">" + std::to_string(mode));
  return 0;
}
// Removes its own entry from inside the walk.
int32_t leave_after_first(int32_t id, void* data, pfa* source, pfa* target) {
  // Logged before the removal, so the entry's one call is still visible in the order of the walk.
  on_transfer(id, data, source, target);
  pfa_ctpfa_remove_id(PFA_CTPFA_MOVE, id);
  return 0;
}
// Answers non-zero to stop the walk, and clears the substitute so the test can see that the
// callback's write reaches the caller.
int32_t veto_open(int32_t, void* data, pfa*, const char*, pfa** substitute) {
  seen.push_back(static_cast<const char*>(data));
  *substitute = nullptr;
  return 7;
}
int32_t pass_open(int32_t, void* data, pfa*, const char*, pfa**) {
  seen.push_back(static_cast<const char*>(data));
  return 0;
}

// Gives each test two handles named "a" and "b", and unhooks afterwards what was added through
// hook(), because registrations would otherwise outlive the test.
class Ctpfa : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    ASSERT_EQ(pfa_alloc_pro_file(&a), PFA_E_NO_ERROR);
    ASSERT_EQ(pfa_alloc_pro_file(&b), PFA_E_NO_ERROR);
    strcpy(a->name, "a");
    strcpy(b->name, "b");
  }
  void TearDown() override {
    for (int32_t id : ids) pfa_ctpfa_remove_id(event, id);
    pfa_free_pro_file(&a);
    pfa_free_pro_file(&b);
  }
  int32_t hook(int32_t ev, Pro_notify_func fn, const char* tag) {
    // One event is remembered for all ids, so a test may use hook() for a single event. An entry
    // for a second event has to be added and removed by hand, as the cache mode entry is.
    event = ev;
    int32_t id = pfa_ctpfa_add(ev, fn, const_cast<char*>(tag), nullptr);
    ids.push_back(id);
    return id;
  }
  pfa* a = nullptr;
  pfa* b = nullptr;
  int32_t event = 0;
  std::vector<int32_t> ids;
};

TEST_F(Ctpfa, RegisteredOnceUnderItsName) {
  int32_t app = pfa_ctpfa_app();
  ASSERT_GE(app, 0);
  EXPECT_EQ(pfa_ctpfa_app(), app);
  EXPECT_EQ(pro_notification_add_application("ctpfa"), -1) << "the name is taken";
}

TEST_F(Ctpfa, CallbacksSeeEventsInOrder) {
  auto fn = pfa_ctpfa_erase(on_transfer);
  int32_t first = hook(PFA_CTPFA_MOVE, fn, "x");
  hook(PFA_CTPFA_MOVE, fn, "y");
  int32_t mode_id =
      pfa_ctpfa_add(PFA_CTPFA_CACHE_MODE, pfa_ctpfa_erase(on_cache_mode), const_cast<char*>("m"), nullptr);
  pfa_ctpfa_announce<pfa_ctpfa_transfer_fn>(PFA_CTPFA_MOVE, a, b);
  pfa_ctpfa_announce<pfa_ctpfa_cache_mode_fn>(PFA_CTPFA_CACHE_MODE, 2, 1);
  pfa_ctpfa_announce<pfa_ctpfa_transfer_fn>(PFA_CTPFA_MOVE, b, a);
  pfa_ctpfa_announce<pfa_ctpfa_transfer_fn>(PFA_CTPFA_COPY, a, b);  // nothing hooked
  // The second id is expected to be one above the first, as the two entries were added directly
  // after each other.
  std::string x = "x:" + std::to_string(first), y = "y:" + std::to_string(first + 1);
  EXPECT_EQ(seen, (std::vector<std::string>{x + ":a>b", y + ":a>b", "m:mode 1>2", x + ":b>a", y + ":b>a"}));
  pfa_ctpfa_remove_id(PFA_CTPFA_CACHE_MODE, mode_id);
}

TEST_F(Ctpfa, CallbackThatUnregistersItselfMidWalk) {
  auto fn = pfa_ctpfa_erase(on_transfer);
  hook(PFA_CTPFA_MOVE, fn, "before");
  int32_t leaving = hook(PFA_CTPFA_MOVE, pfa_ctpfa_erase(leave_after_first), "leaving");
  hook(PFA_CTPFA_MOVE, fn, "after");
  pfa_ctpfa_announce<pfa_ctpfa_transfer_fn>(PFA_CTPFA_MOVE, a, b);
  pfa_ctpfa_announce<pfa_ctpfa_transfer_fn>(PFA_CTPFA_MOVE, a, b);
  // Three entries answer the first walk and two the second, 3 + 2 = 5, so "leaving" was called
  // once.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[1], "leaving:" + std::to_string(leaving) + ":a>b");
  EXPECT_EQ(seen[2].substr(0, 6), "after:") << "the walk goes on past the removed entry";
  EXPECT_EQ(seen[3].substr(0, 7), "before:");
  EXPECT_EQ(seen[4].substr(0, 6), "after:") << "the second walk no longer calls it";
}

TEST_F(Ctpfa, FirstNonZeroAnswerEndsTheWalk) {
  hook(PFA_CTPFA_BEFORE_FOPEN, pfa_ctpfa_erase(pass_open), "pass");
  hook(PFA_CTPFA_BEFORE_FOPEN, pfa_ctpfa_erase(veto_open), "veto");
  hook(PFA_CTPFA_BEFORE_FOPEN, pfa_ctpfa_erase(pass_open), "never");
  // Starts non-null, so the null found after the walk can only come from the veto callback.
  pfa* substitute = a;
  EXPECT_EQ(pfa_ctpfa_ask<pfa_ctpfa_fopen_fn>(PFA_CTPFA_BEFORE_FOPEN, a, "r", &substitute), PFA_E_NO_ACCESS);
  EXPECT_EQ(seen, (std::vector<std::string>{"pass", "veto"}));
  EXPECT_EQ(substitute, nullptr);
}

TEST_F(Ctpfa, RemoveByFunctionTakesTheNewestEntry) {
  auto fn = pfa_ctpfa_erase(on_transfer);
  hook(PFA_CTPFA_MOVE, fn, "old");
  hook(PFA_CTPFA_MOVE, fn, "new");
  // Both entries share one function and differ in their tag, so the tag left in the log tells
  // which of them was removed.
  pfa_ctpfa_remove(PFA_CTPFA_MOVE, fn);
  pfa_ctpfa_announce<pfa_ctpfa_transfer_fn>(PFA_CTPFA_MOVE, a, b);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].substr(0, 4), "old:");
}

}  // namespace
