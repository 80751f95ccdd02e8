// The notification registry: applications and entry ids, every misuse and
// its report, walks whose callbacks add and remove entries (the same event,
// the entry being called, every entry), clean-up functions that change the
// tables themselves, and a long random walk checked against a std::map.
#include <stdint.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/notify/pro_notify.h"
#include "tests/support/report_scope.h"

namespace {

using Reports = ReportScope;

// Reports are compared as whole strings, including the trailing continuation line, so a changed
// word, space or newline in the registry's messages fails the tests that expect them.
std::string serious(const std::string& name, const std::string& text) {
  return name + ":  " + text + "\ndbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n";
}
std::string info(const std::string& name, const std::string& text) { return name + ":  " + text + " (INFO MESSAGE)\n"; }

// The table is process-wide: each test registers an application of its own.
int32_t new_app() {
  // Counts across all tests of the process, so one test can register several applications, and a
  // repeated test gets new names. A name used twice would be refused with key -1.
  static int serial = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name() + "#" + std::to_string(serial++);
  return pro_notification_add_application(name.c_str());
}

// Packs a small integer into the pointer itself. Such a value is only compared or converted back
// and never dereferenced, so it needs no storage behind it.
void* as_data(intptr_t value) { return reinterpret_cast<void*>(value); }

// What a walk of the event gives, without calling anything.
std::vector<int32_t> ids_of(int32_t app, int32_t event) {
  // The function and data outs are passed as null, so this also relies on those outs being
  // optional. Entries come back in walk order, and callers compare the order as well as the
  // content.
  std::vector<int32_t> ids;
  Pro_notify_pos pos;
  pro_notifications_init_loop(app, event, &pos);
  int32_t id = -1;
  while (pro_notifications_get_next(app, event, &pos, nullptr, &id, nullptr)) ids.push_back(id);
  return ids;
}

// Callbacks of the scripted walks: each logs its call and runs the action
// set for its entry id, if any.
struct Script {
  int32_t app = -1;
  int32_t event = 0;
  std::vector<int32_t> called;
  std::vector<void*> data;
  // Keyed by entry id. An id without an action is only logged, which is how the chains of adding
  // entries come to an end.
  std::map<int32_t, std::function<void()>> at;
};
Script* g_script = nullptr;

void scripted(int32_t id, void* data) {
  g_script->called.push_back(id);
  g_script->data.push_back(data);
  auto action = g_script->at.find(id);
  if (action != g_script->at.end()) {
    // The action is copied out first because erasing the map node destroys the std::function
    // stored in it. Running it in place after the erase would use a dead object.
    auto run = action->second;
    g_script->at.erase(action);  // once: an entry may be called by two walks
    run();
  }
}
// Behaves like scripted but has another address, so find and removal by function can tell the two
// apart.
void scripted_twin(int32_t id, void* data) { scripted(id, data); }

// ------------------------------------------------------------------ applications

TEST(NotifyApplications, KeysFollowEachOtherAndNamesAreChecked) {
  Reports reports;
  const int32_t first = new_app();
  ASSERT_GE(first, 0);
  const int32_t second = new_app();
  EXPECT_EQ(second, first + 1);
  // Built from the key just given, which makes the name new in this process even when the test
  // runs again.
  const std::string unique = "app-" + std::to_string(first);
  const int32_t third = pro_notification_add_application(unique.c_str());
  EXPECT_EQ(third, second + 1);
  EXPECT_EQ(reports.take(), "");

  const std::string upper = "APP-" + std::to_string(first);  // names compare byte by byte
  const struct {
    const char* name;
    int32_t key;
    std::string report;
  } cases[] = {
      {nullptr, -1, info("pro_notification_add_application", "invalid app_name")},
      {"", -1, info("pro_notification_add_application", "invalid app_name")},
      {"   ", -1, info("pro_notification_add_application", "invalid app_name")},
      {" \t\n", -1, info("pro_notification_add_application", "invalid app_name")},
      {unique.c_str(), -1,
       serious("pro_notification_add_application", "attempted to duplicate application name " + unique + "!")},
      {upper.c_str(), third + 1, ""},
  };
  // The order of the rows matters: the last one expects third + 1, which holds only if the five
  // refused names before it used no key. With first = 10, third is 12, the upper-case name gets
  // 13, and the closing new_app gets 14.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    EXPECT_EQ(pro_notification_add_application(c.name), c.key);
    EXPECT_EQ(reports.take(), c.report);
  }
  // A refused name took no key.
  EXPECT_EQ(new_app(), third + 2);
}

// ------------------------------------------------------------------ entries and misuse

TEST(NotifyEntries, IdsIncreasePerEventAndAreNeverReused) {
  const int32_t app = new_app();
  EXPECT_EQ(pro_notification_add(app, 0, scripted, nullptr, nullptr), 0);
  EXPECT_EQ(pro_notification_add(app, 0, scripted, nullptr, nullptr), 1);
  EXPECT_EQ(pro_notification_add(app, 0, scripted, nullptr, nullptr), 2);
  EXPECT_EQ(pro_notification_add(app, 1, scripted, nullptr, nullptr), 0);  // every event counts alone
  // Leaves a hole in the middle. The next add must give 3, not the free id 1, because walks and
  // removals identify entries by id alone.
  pro_notification_remove_id(app, 0, 1);
  EXPECT_EQ(pro_notification_add(app, 0, scripted, nullptr, nullptr), 3);
  pro_notification_remove_id(app, 0, 3);  // the newest gone: its id stays used
  EXPECT_EQ(pro_notification_add(app, 0, scripted, nullptr, nullptr), 4);
  EXPECT_EQ(ids_of(app, 0), (std::vector<int32_t>{0, 2, 4}));
  EXPECT_EQ(ids_of(app, 1), (std::vector<int32_t>{0}));
}

// The entries are 0 and 2 for scripted, 1 and 3 for scripted_twin. The first removal takes 2, the
// second takes 0, and the twin's entries stay in their order.
TEST(NotifyEntries, RemovingByFunctionTakesTheNewestWithIt) {
  const int32_t app = new_app();
  pro_notification_add(app, 0, scripted, nullptr, nullptr);
  pro_notification_add(app, 0, scripted_twin, nullptr, nullptr);
  pro_notification_add(app, 0, scripted, nullptr, nullptr);
  pro_notification_add(app, 0, scripted_twin, nullptr, nullptr);
  pro_notification_remove(app, 0, scripted);
  EXPECT_EQ(ids_of(app, 0), (std::vector<int32_t>{0, 1, 3}));
  pro_notification_remove(app, 0, scripted);
  EXPECT_EQ(ids_of(app, 0), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(pro_notification_find(app, 0, scripted), 0);
  EXPECT_EQ(pro_notification_find(app, 0, scripted_twin), 1);
}

TEST(NotifyEntries, AnEntryForEventFiveMakesSixEmptyRowsBelowIt) {
  Reports reports;
  const int32_t app = new_app();
  // Adding to event 5 defines the rows below it as well. From then on an event is either defined
  // but empty, which find accepts silently, or undefined, which is reported.
  ASSERT_EQ(pro_notification_add(app, 5, scripted, as_data(55), nullptr), 0);
  for (int32_t event = 0; event < 5; ++event) {
    SCOPED_TRACE(event);
    EXPECT_EQ(pro_notification_find(app, event, scripted), 0);
    EXPECT_TRUE(ids_of(app, event).empty());
  }
  EXPECT_EQ(pro_notification_find(app, 5, scripted), 1);
  EXPECT_EQ(reports.take(), "") << "rows 0 to 5 are defined";
  EXPECT_EQ(pro_notification_find(app, 6, scripted), 0);
  // An undefined event met by pro_notification_find is reported under the name
  // pro_notification_remove, and the expected text holds it to that.
  EXPECT_EQ(reports.take(), info("pro_notification_remove", "event_id 6 was never defined?"));
  // An empty row: the search probes nothing.
  pro_notification_remove_id(app, 3, 0);
  // A defined but empty row gives a "not found" message, unlike the "never defined" message for a
  // missing row. The two removal functions word it differently.
  EXPECT_EQ(reports.take(), info("pro_notification_remove_id", "notify id 0 not found"));
  pro_notification_remove(app, 3, scripted);
  EXPECT_EQ(reports.take(), info("pro_notification_remove", "failed to find func to remove"));
}

TEST(NotifyEntries, EveryMisuseIsReportedAndChangesNothing) {
  Reports reports;
  const int32_t app = new_app();
  const int32_t fresh = new_app();  // no event rows at all
  ASSERT_EQ(pro_notification_add(app, 0, scripted, nullptr, nullptr), 0);
  ASSERT_EQ(pro_notification_add(app, 1, scripted, nullptr, nullptr), 0);
  // Keys are given one after another, so a key 1000 above the newest belongs to no application
  // yet.
  const int32_t unknown = fresh + 1000;
  const std::string add = "pro_notification_add", remove = "pro_notification_remove";
  const struct {
    const char* what;
    // One signature serves all the calls: those that return nothing are followed by a comma and 0,
    // so their result column is 0 and only the report tells.
    std::function<int32_t()> call;
    int32_t result;
    std::string report;
  } cases[] = {
      {"add a null function", [&] { return pro_notification_add(app, 0, nullptr, nullptr, nullptr); }, -1,
       serious(add, "invalid NULL function")},
      {"add under key -1", [&] { return pro_notification_add(-1, 0, scripted, nullptr, nullptr); }, -1,
       serious(add, "invalid application key -1")},
      {"add under an unknown key", [&] { return pro_notification_add(unknown, 0, scripted, nullptr, nullptr); }, -1,
       serious(add, "invalid application key " + std::to_string(unknown))},
      {"add under event -1", [&] { return pro_notification_add(fresh, -1, scripted, nullptr, nullptr); }, -1,
       serious(add, "invalid event id -1")},
      {"remove a null function", [&] { return pro_notification_remove(app, 0, nullptr), 0; }, 0,
       serious(remove, "invalid NULL function")},
      {"remove under an unknown key", [&] { return pro_notification_remove(unknown, 0, scripted), 0; }, 0,
       serious(remove, "invalid application key " + std::to_string(unknown))},
      {"remove from event -1", [&] { return pro_notification_remove(app, -1, scripted), 0; }, 0,
       info(remove, "event_id -1 was never defined?")},
      {"remove from event 2", [&] { return pro_notification_remove(app, 2, scripted), 0; }, 0,
       info(remove, "event_id 2 was never defined?")},
      {"remove by id under an unknown key", [&] { return pro_notification_remove_id(-7, 0, 0), 0; }, 0,
       serious(remove, "invalid application key -7")},
      {"remove by id from a fresh application", [&] { return pro_notification_remove_id(fresh, 0, 0), 0; }, 0,
       info(remove, "event_id 0 was never defined?")},
      {"remove an id never given", [&] { return pro_notification_remove_id(app, 0, 1), 0; }, 0,
       info("pro_notification_remove_id", "notify id 1 not found")},
      {"find a null function", [&] { return pro_notification_find(app, 0, nullptr); }, 0, ""},
      {"find under an unknown key", [&] { return pro_notification_find(unknown, 0, scripted); }, 0,
       serious(remove, "invalid application key " + std::to_string(unknown))},
      {"find in a fresh application", [&] { return pro_notification_find(fresh, 0, scripted); }, 0,
       info(remove, "event_id 0 was never defined?")},
      {"find a function not there", [&] { return pro_notification_find(app, 0, scripted_twin); }, 0, ""},
      {"start a walk without a position", [&] { return pro_notifications_init_loop(app, 0, nullptr), 0; }, 0,
       serious("pro_notifications_init_loop", "missing Pro_notify_pos")},
      {"walk without a position",
       [&] { return pro_notifications_get_next(app, 0, nullptr, nullptr, nullptr, nullptr); }, 0,
       serious("pro_notifications_get_next", "missing Pro_notify_pos")},
      {"call all under an unknown key", [&] { return pro_notifications_call_all(unknown, 0), 0; }, 0, ""},
  };
  // The cases share both applications and run in order, so damage done by one would show in a
  // later case or in the checks after the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(reports.take(), c.report);
  }
  // Nothing was added, removed or grown.
  EXPECT_EQ(ids_of(app, 0), (std::vector<int32_t>{0}));
  EXPECT_EQ(ids_of(app, 1), (std::vector<int32_t>{0}));
  // The report proves that fresh still has no row for event 0: neither the refused add under event
  // -1 nor the lookups created one.
  EXPECT_EQ(pro_notification_find(fresh, 0, scripted), 0);
  EXPECT_EQ(reports.take(), info(remove, "event_id 0 was never defined?"));
  EXPECT_EQ(pro_notification_add(app, 0, scripted, nullptr, nullptr), 1) << "a refused add used no id";
}

// Removal by id against a std::set, for events of 0 to 7 entries with gaps
// (every other id removed), each id from below the lowest to above the
// highest: the search never leaves the array and removes exactly its id.
TEST(NotifyEntries, RemovalByIdMatchesASetForEveryIdAroundTheEntries) {
  Reports reports;
  const int32_t app = new_app();
  // Rows below event 200 exist from here, so the events of size 0 are defined.
  ASSERT_EQ(pro_notification_add(app, 200, scripted, nullptr, nullptr), 0);
  int32_t event = 0;
  for (int32_t size = 0; size <= 7; ++size) {
    // Each pair of size and wanted id gets an event of its own, so ids start at 0 again. Size 3
    // leaves 0, 2 and 4 and tries -3 to 8: three hits and nine misses, some of them in the gaps.
    for (int32_t wanted = -3; wanted <= 2 * size + 2; ++wanted, ++event) {
      SCOPED_TRACE("size " + std::to_string(size) + ", id " + std::to_string(wanted));
      std::set<int32_t> model;
      for (int32_t id = 0; id < 2 * size; ++id)
        ASSERT_EQ(pro_notification_add(app, event, scripted, nullptr, nullptr), id);
      // Twice as many entries are added as should remain, then the odd ids go. Id and array index
      // therefore differ from the second entry on, so a search that took one for the other would
      // fail.
      for (int32_t id = 0; id < 2 * size; ++id) {
        if (id % 2)
          pro_notification_remove_id(app, event, id);
        else
          model.insert(id);
      }
      // Drops what the set-up reported, so the comparison below sees only the removal under test.
      reports.take();
      pro_notification_remove_id(app, event, wanted);
      const bool present = model.erase(wanted) == 1;
      EXPECT_EQ(reports.take(),
                present ? ""
                        : info("pro_notification_remove_id", "notify id " + std::to_string(wanted) + " not found"));
      EXPECT_EQ(ids_of(app, event), std::vector<int32_t>(model.begin(), model.end()));
    }
  }
  // A size uses 2 * size + 6 events, 104 in all for sizes 0 to 7. The events must stay below 200,
  // or they would reach the row set up first, and rows for size 0 would no longer be sure to
  // exist.
  ASSERT_LT(event, 200);
}

// ------------------------------------------------------------------ walks

TEST(NotifyWalk, EmptyOrUnknownEventsEndAtOnceWithTheOutsCleared) {
  Reports reports;
  const int32_t app = new_app();
  ASSERT_EQ(pro_notification_add(app, 2, scripted, nullptr, nullptr), 0);
  // Event 2 now has a row that once held an entry, a different case from event 0, whose row was
  // empty from the start.
  pro_notification_remove_id(app, 2, 0);
  // In order: a row never filled, a row emptied again, an event past the last row, a negative
  // event, a negative key and a key not given out.
  const struct { int32_t key, event; } cases[] = {{app, 0}, {app, 2}, {app, 3}, {app, -1}, {-1, 0}, {app + 1000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.event));
    // Deliberately not set up by pro_notifications_init_loop: the fields match none of the cases,
    // and the call must still end the walk instead of using index 7.
    Pro_notify_pos pos = {7, 7, 7, 7, 7};
    // The outs start with values other than the cleared ones, so the checks can tell that the call
    // wrote them.
    Pro_notify_func function = scripted;
    int32_t id = 42;
    void* data = &id;
    EXPECT_EQ(pro_notifications_get_next(c.key, c.event, &pos, &function, &id, &data), 0);
    EXPECT_EQ(function, nullptr);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(data, nullptr);
  }
  EXPECT_EQ(reports.take(), "") << "an out-of-range walk is not a misuse";
}

TEST(NotifyWalk, WalksInIdOrderGivesDataAndStartsAgainAfterTheEnd) {
  const int32_t app = new_app();
  for (intptr_t i = 0; i < 3; ++i)
    pro_notification_add(app, 4, i == 1 ? scripted_twin : scripted, as_data(100 + i), nullptr);
  Pro_notify_pos pos;
  pro_notifications_init_loop(app, 4, &pos);
  // These are the start values of a position. The -1 in the last three fields means that nothing
  // has been visited yet, and the end of a walk puts the same values back.
  EXPECT_EQ(pos.app_key, app);
  EXPECT_EQ(pos.event_id, 4);
  EXPECT_EQ(pos.seen_modification_count, -1);
  EXPECT_EQ(pos.index, -1);
  EXPECT_EQ(pos.last_id, -1);
  // The second round has no new init_loop: it works only because the call that returned 0 reset
  // the position.
  for (int round = 0; round < 2; ++round) {
    for (intptr_t i = 0; i < 3; ++i) {
      Pro_notify_func function = nullptr;
      int32_t id = -1;
      void* data = nullptr;
      ASSERT_EQ(pro_notifications_get_next(app, 4, &pos, &function, &id, &data), 1);
      EXPECT_EQ(id, i);
      EXPECT_EQ(function, i == 1 ? scripted_twin : scripted);
      EXPECT_EQ(data, as_data(100 + i));
      // Index and id agree here only because nothing was removed from this event.
      EXPECT_EQ(pos.index, i);
      EXPECT_EQ(pos.last_id, i);
    }
    Pro_notify_func function = scripted;
    int32_t id = 0;
    void* data = &id;
    EXPECT_EQ(pro_notifications_get_next(app, 4, &pos, &function, &id, &data), 0);
    EXPECT_EQ(function, nullptr);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(pos.index, -1);
    EXPECT_EQ(pos.last_id, -1);
    EXPECT_EQ(pos.seen_modification_count, -1);
  }
}

// Entries 0, 1 and 2 whose callbacks change the event while it is walked.
// Each case runs through pro_notifications_call_all and through a walk of
// pro_notifications_get_next whose caller makes the calls.
TEST(NotifyWalk, CallbacksThatAddAndRemoveEntriesOfTheWalkedEvent) {
  using Actions = std::map<int32_t, std::function<void()>>;
  // The lambdas below hold this object by reference and read app and event when they run, so one
  // table of cases serves the new application of each run.
  Script script;
  g_script = &script;
  auto remove = [&](int32_t id) { return [&script, id] { pro_notification_remove_id(script.app, script.event, id); }; };
  // Added entries carry -1 as data, which lets the check after the walk tell them from the three
  // original ones.
  auto add = [&](int n) {
    return [&script, n] {
      for (int i = 0; i < n; ++i) pro_notification_add(script.app, script.event, scripted, as_data(-1), nullptr);
    };
  };
  auto both = [](std::function<void()> a, std::function<void()> b) { return [a, b] { a(), b(); }; };
  // Three original entries and 200 added ones give the ids 0 to 202.
  std::vector<int32_t> to_202(203);
  for (int32_t i = 0; i < 203; ++i) to_202[i] = i;
  const struct {
    const char* what;
    // Builds a new map for each run, since scripted erases an action once it has been used.
    std::function<Actions()> actions;
    std::vector<int32_t> called, left;
  } cases[] = {
      {"nothing changes", [&] { return Actions{}; }, {0, 1, 2}, {0, 1, 2}},
      {"0 removes 1",
       [&] {
         return Actions{{0, remove(1)}};
       },
       {0, 2},
       {0, 2}},
      {"0 removes itself",
       [&] {
         // After the removal, entry 1 sits at index 0. A walk that simply went on to index 1 would
         // meet 2 and skip 1, so it has to go on from the last id.
         return Actions{{0, remove(0)}};
       },
       {0, 1, 2},
       {1, 2}},
      {"1 removes itself and 0",
       [&] {
         // Two entries leave at or before the current place, so 2 moves from index 2 to index 0
         // and must still be called.
         return Actions{{1, both(remove(1), remove(0))}};
       },
       {0, 1, 2},
       {2}},
      {"1 removes 0 and 2",
       [&] {
         return Actions{{1, both(remove(0), remove(2))}};
       },
       {0, 1},
       {1}},
      {"1 removes every entry",
       [&] {
         // The row becomes empty in the middle of the walk. The next step must end it without
         // reading an entry.
         return Actions{{1, both(remove(0), both(remove(1), remove(2)))}};
       },
       {0, 1},
       {}},
      {"2, the last, removes itself",
       [&] {
         return Actions{{2, remove(2)}};
       },
       {0, 1, 2},
       {0, 1}},
      {"0 adds one",
       [&] {
         return Actions{{0, add(1)}};
       },
       {0, 1, 2, 3},
       {0, 1, 2, 3}},
      {"2, the last, adds one",
       [&] {
         // The end is not fixed when the walk starts: an entry added by the last callback is still
         // called in the same walk.
         return Actions{{2, add(1)}};
       },
       {0, 1, 2, 3},
       {0, 1, 2, 3}},
      {"0 adds 200, the array moves",
       [&] {
         // Growth may move the array to another address, so a walk cannot keep a pointer to an
         // entry across a callback.
         return Actions{{0, add(200)}};
       },
       to_202, to_202},
      {"0 removes 2 and adds one",
       [&] {
         // The number of entries is 3 before and after, so a walk that watched only the count
         // would miss the change. Id 2 is gone and 3 follows 1.
         return Actions{{0, both(remove(2), add(1))}};
       },
       {0, 1, 3},
       {0, 1, 3}},
      {"1 removes itself and adds one",
       [&] {
         // Again the count stays at 3, but index 1 now holds 2, which is still to be called.
         return Actions{{1, both(remove(1), add(1))}};
       },
       {0, 1, 2, 3},
       {0, 2, 3}},
      {"0 removes by function, the newest goes",
       [&] {
         // All three entries use scripted, so the newest, 2, is removed before its turn and is not
         // called.
         return Actions{{0, [&script] { pro_notification_remove(script.app, script.event, scripted); }}};
       },
       {0, 1},
       {0, 1}},
      {"the added one adds again, twice",
       [&] {
         // Entry 1 adds 3, 3 adds 4 and 4 adds 5. Entry 5 has no action, so the walk ends there.
         return Actions{{1, add(1)}, {3, add(1)}, {4, add(1)}};
       },
       {0, 1, 2, 3, 4, 5},
       {0, 1, 2, 3, 4, 5}},
  };
  for (const bool by_call_all : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (by_call_all ? " (call all)" : " (get next)"));
      // Clears the logs and leftover actions of the previous run. The object stays at the same
      // address, so g_script and the captured references remain valid.
      script = Script{};
      script.app = new_app();
      script.event = 1;
      for (intptr_t i = 0; i < 3; ++i)
        pro_notification_add(script.app, script.event, scripted, as_data(10 + i), nullptr);
      script.at = c.actions();
      if (by_call_all) {
        pro_notifications_call_all(script.app, script.event);
      } else {
        Pro_notify_pos pos;
        pro_notifications_init_loop(script.app, script.event, &pos);
        Pro_notify_func function = nullptr;
        int32_t id = -1;
        void* data = nullptr;
        while (pro_notifications_get_next(script.app, script.event, &pos, &function, &id, &data)) function(id, data);
        EXPECT_EQ(function, nullptr);
        EXPECT_EQ(id, -1);
        EXPECT_EQ(data, nullptr);
      }
      EXPECT_EQ(script.called, c.called);
      // Original entries 0 to 2 were given 10 to 12. Checking the data of each call shows that id
      // and data came from the same entry even after the array changed.
      for (size_t i = 0; i < script.called.size(); ++i)
        EXPECT_EQ(script.data[i], as_data(script.called[i] < 3 ? 10 + script.called[i] : -1));
      EXPECT_EQ(ids_of(script.app, script.event), c.left);
    }
  }
  // The script is a local of this test, so the global must not outlive it.
  g_script = nullptr;
}

// ------------------------------------------------------------------ clean-up

struct Cleaned {
  std::vector<intptr_t> values;    // *data as each clean-up saw it
  std::vector<bool> still_listed;  // whether a walk saw the entry then
  // Runs inside the clean-up, while the removal that called it is still under way.
  std::function<void(intptr_t)> then;
  int32_t app = -1, event = 0;
};
Cleaned* g_cleaned = nullptr;

// Receives the address of the entry's data field, not the data itself, so it can both read and
// overwrite the field.
void count_cleanup(void** data) {
  const intptr_t value = reinterpret_cast<intptr_t>(*data);
  g_cleaned->values.push_back(value);
  // The walk runs from inside the removal: the entry must still be listed at this point. Data
  // equals id for these entries, so the value can be looked up among the ids.
  const std::vector<int32_t> ids = ids_of(g_cleaned->app, g_cleaned->event);
  g_cleaned->still_listed.push_back(std::find(ids.begin(), ids.end(), static_cast<int32_t>(value)) != ids.end());
  *data = nullptr;  // the data field itself, written while it is still there
  // Called last, after the value is logged, so nested removals log in the order they start: 1,
  // then 2.
  if (g_cleaned->then) g_cleaned->then(value);
}

// Entries 0 to 3 whose data is their id; the clean-up of the removed one
// may change the tables itself.
TEST(NotifyCleanup, RunsOnceOnTheDataFieldBeforeTheEntryLeaves) {
  Cleaned cleaned;
  g_cleaned = &cleaned;
  // Removing entry 0 leaves 1 to 3, and the 100 entries added by its clean-up get 4 to 103.
  std::vector<int32_t> after_adding = {1, 2, 3};
  for (int32_t id = 4; id < 104; ++id) after_adding.push_back(id);
  // Reads g_cleaned when it runs, not when the table is built, because each case registers its
  // application later.
  auto by_id = [](int32_t id) { return [id] { pro_notification_remove_id(g_cleaned->app, g_cleaned->event, id); }; };
  const struct {
    const char* what;
    std::function<void()> remove;
    std::function<void(intptr_t)> then;
    std::vector<intptr_t> values;
    std::vector<int32_t> left;
  } cases[] = {
      {"by id", by_id(2), nullptr, {2}, {0, 1, 3}},
      {"by function",
       [] { pro_notification_remove(g_cleaned->app, g_cleaned->event, scripted); },
       nullptr,
       {3},
       {0, 1, 2}},
      {"by id, removing itself again",
       by_id(1),
       [](intptr_t id) { pro_notification_remove_id(g_cleaned->app, g_cleaned->event, static_cast<int32_t>(id)); },
       {1},
       {0, 2, 3}},
      {"by id, removing the next one too",
       by_id(1),
       [](intptr_t id) {
         // Removing 2 runs its clean-up, which comes back here with id 2. The test for 1 keeps
         // that inner call from asking for 2 once more.
         if (id == 1) pro_notification_remove_id(g_cleaned->app, g_cleaned->event, 2);
       },
       {1, 2},
       {0, 3}},
      {"by id, adding 100 entries (the array moves)",
       by_id(0),
       [](intptr_t) {
         // The adds happen between the clean-up and the erasing of entry 0, so the removal has to
         // find the entry in the array as it is afterwards.
         for (int i = 0; i < 100; ++i)
           pro_notification_add(g_cleaned->app, g_cleaned->event, scripted, nullptr, nullptr);
       },
       {0},
       after_adding},
      {"by id, adding to event 300 (the event rows move)",
       by_id(3),
       [](intptr_t) { pro_notification_add(g_cleaned->app, 300, scripted, nullptr, nullptr); },
       {3},
       {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cleaned = Cleaned{};
    cleaned.app = new_app();
    for (intptr_t i = 0; i < 4; ++i)
      ASSERT_EQ(pro_notification_add(cleaned.app, cleaned.event, scripted, as_data(i), count_cleanup), i);
    cleaned.then = c.then;
    c.remove();
    cleaned.then = nullptr;
    EXPECT_EQ(cleaned.values, c.values);
    // One true for each expected value: no clean-up ran after its entry had left the row.
    EXPECT_EQ(cleaned.still_listed, std::vector<bool>(c.values.size(), true));
    EXPECT_EQ(ids_of(cleaned.app, cleaned.event), c.left);
    // The survivors kept their data.
    Pro_notify_pos pos;
    pro_notifications_init_loop(cleaned.app, cleaned.event, &pos);
    int32_t id = -1;
    void* data = nullptr;
    while (pro_notifications_get_next(cleaned.app, cleaned.event, &pos, nullptr, &id, &data)) {
      // The 100 entries added by a clean-up have ids from 4 up and null data, so only the original
      // ones are compared.
      if (id < 4) {
        EXPECT_EQ(data, as_data(id));
      }
    }
  }
  g_cleaned = nullptr;
}

// A caller's own event row: an index outside it is ignored; one inside runs
// the clean-up and moves the later entries down in order.
TEST(NotifyCleanup, RemoveAtOnACallersRow) {
  Cleaned cleaned;
  g_cleaned = &cleaned;
  cleaned.app = -1;  // the walk inside the clean-up sees nothing: the row is in no table
  Pro_notify_event row = {};
  for (int32_t i = 0; i < 4; ++i) {
    const Pro_notify_entry entry = {scripted, as_data(i), count_cleanup, i};
    xar_alloc_or_append(&row.entries, 1, sizeof entry, 1, &entry);
  }
  // The three calls try one below the first index, one past the last (the row has indices 0 to 3)
  // and no row at all.
  pro_notification_remove_at(&row, -1);
  pro_notification_remove_at(&row, 4);
  pro_notification_remove_at(nullptr, 0);
  EXPECT_EQ(xar_count(&row.entries), 4);
  EXPECT_TRUE(cleaned.values.empty());
  pro_notification_remove_at(&row, 1);
  EXPECT_EQ(cleaned.values, (std::vector<intptr_t>{1}));
  ASSERT_EQ(xar_count(&row.entries), 3);
  const std::vector<int32_t> ids = {0, 2, 3};
  // Entries 2 and 3 are now at indices 1 and 2 and keep their ids: an id does not follow the
  // position.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(row.entries[i].id, ids[i]);
  // The row belongs to this test, not to the registry, so its array is released here.
  xar_free(&row.entries);
  g_cleaned = nullptr;
}

// ------------------------------------------------------------------ random walk

// Walks over three events whose callbacks make 10,000 random adds and
// removals (by id, present or not, and by function) on all of them, the
// walked one included. Every entry returned must be the model's first with
// an id above the last one returned; the tables must equal the model after
// every walk, and each removed entry's clean-up must have run exactly once.
struct RandomWalk {
  static constexpr int32_t kEvents = 3;
  struct Entry {
    int function;
    intptr_t data;
    bool cleanup;
  };
  // A fixed seed makes a failure repeatable. The generator's output is fixed by the C++ standard
  // and is reduced with the remainder operator, not with a library distribution, whose results may
  // differ between libraries.
  std::mt19937 rng{20261213};
  int32_t app = -1;
  // Ordered by id, so upper_bound gives the entry a walk should return next, even if the last one
  // returned is gone.
  std::map<int32_t, Entry> model[kEvents];
  // Only ever counts up, like the registry's own ids, and is not lowered by a removal.
  int32_t next_id[kEvents] = {};
  std::map<intptr_t, int> cleanups;  // by data
  std::set<intptr_t> removed_with_cleanup;
  // Each add takes a new number across all events, so a data value identifies one entry in the
  // clean-up records.
  intptr_t next_data = 1;
  int steps = 0;

  void add(int32_t event);
  void step();
};
RandomWalk* g_walk = nullptr;

void walk_f0(int32_t, void*) { g_walk->step(); }
void walk_f1(int32_t, void*) { g_walk->step(); }
void walk_f2(int32_t, void*) { g_walk->step(); }
// Three addresses with the same behaviour: the random steps pick by index, and the model stores
// that index.
const Pro_notify_func kWalkFunctions[] = {walk_f0, walk_f1, walk_f2};
void walk_cleanup(void** data) { g_walk->cleanups[reinterpret_cast<intptr_t>(*data)]++; }

void RandomWalk::add(int32_t event) {
  const int function = static_cast<int>(rng() % 3);
  const bool cleanup = rng() % 4 != 0;
  const intptr_t data = next_data++;
  // A failed ASSERT returns only from this function, leaving the model unchanged. The test's loop
  // looks for such a failure after each callback.
  ASSERT_EQ(pro_notification_add(app, event, kWalkFunctions[function], as_data(data), cleanup ? walk_cleanup : nullptr),
            next_id[event]);
  model[event][next_id[event]++] = Entry{function, data, cleanup};
}

void RandomWalk::step() {
  ++steps;
  const int32_t event = static_cast<int32_t>(rng() % kEvents);
  std::map<int32_t, Entry>& entries = model[event];
  // Called after the registry has made the removal. It notes the expected clean-up before erasing,
  // because the data is read from the model entry.
  auto forget = [&](std::map<int32_t, Entry>::iterator it) {
    if (it->second.cleanup) removed_with_cleanup.insert(it->second.data);
    entries.erase(it);
  };
  const uint32_t choice = rng() % 100;
  // Of 100 steps about 52 add, 28 remove by id and 20 by function. Adds are spread over three
  // events, so a callback adds about 0.17 entries to the walked one on average, and the walk runs
  // out.
  if (choice < 52) {
    add(event);
  } else if (choice < 80) {
    // An id that is there when there is one, else any id around them.
    int32_t id = static_cast<int32_t>(rng() % (next_id[event] + 4)) - 2;
    // With next_id 5, the id drawn above lies between -2 and 6. When entries exist, three times in
    // four it is replaced by one that is present, so most removals there hit.
    if (!entries.empty() && rng() % 4 != 0) {
      auto it = entries.begin();
      std::advance(it, rng() % entries.size());
      id = it->first;
    }
    pro_notification_remove_id(app, event, id);
    // If the id is not in the model, the removal must have changed nothing. The comparison after
    // the walk would show it if it had.
    auto it = entries.find(id);
    if (it != entries.end()) forget(it);
  } else {
    const int function = static_cast<int>(rng() % 3);
    const bool there =
        std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.second.function == function; });
    EXPECT_EQ(pro_notification_find(app, event, kWalkFunctions[function]), there ? 1 : 0);
    pro_notification_remove(app, event, kWalkFunctions[function]);
    // Goes from the highest id down, since removal by function takes the newest entry that
    // matches.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (it->second.function == function) {
        // The base of a reverse iterator points one element further on. With ids 2, 5, 9 and it at
        // 5, it.base() is 9, while std::next(it).base() is 5, the one to erase.
        forget(std::next(it).base());
        // The erase makes the reverse iterator unusable, so the loop must stop here. Only one
        // entry goes per call anyway.
        break;
      }
    }
  }
}

// Sets the run mode for one test.
class RunMode {
 public:
  // Keeps the value returned by set_run_mode and puts it back in the destructor, so the mode is
  // also restored when a failed ASSERT leaves the test early.
  explicit RunMode(int32_t mode) : before_(set_run_mode(mode)) {}
  ~RunMode() { set_run_mode(before_); }

 private:
  int32_t before_;
};

TEST(NotifyRandomWalk, TenThousandChangesFromCallbacksMatchAMap) {
  RunMode quiet(0);  // the misses' information lines stay quiet
  RandomWalk walk;
  g_walk = &walk;
  walk.app = new_app();
  int walks = 0;
  // Steps are counted by the callbacks, and a walk already begun is finished, so the total may
  // pass 10,000.
  while (walk.steps < 10000) {
    const int32_t event = static_cast<int32_t>(walk.rng() % RandomWalk::kEvents);
    // If all events were empty, no callback would run, steps would stand still and the loop would
    // not end.
    if (walk.model[event].empty()) walk.add(event);  // from here: a walk needs a first entry
    Pro_notify_pos pos;
    pro_notifications_init_loop(walk.app, event, &pos);
    int32_t last = -1;
    for (;;) {
      Pro_notify_func function = nullptr;
      int32_t id = -1;
      void* data = nullptr;
      const int32_t more = pro_notifications_get_next(walk.app, event, &pos, &function, &id, &data);
      // With last = 4 and ids 1, 4, 7 this gives 7. If the callback of 4 removed 7 and added 8, it
      // gives 8. The lookup comes before the callback below changes the model.
      const auto expected = walk.model[event].upper_bound(last);
      if (expected == walk.model[event].end()) {
        ASSERT_EQ(more, 0) << "walk " << walks << " after id " << last;
        break;
      }
      ASSERT_EQ(more, 1) << "walk " << walks << " after id " << last;
      ASSERT_EQ(id, expected->first);
      ASSERT_EQ(function, kWalkFunctions[expected->second.function]);
      ASSERT_EQ(data, as_data(expected->second.data));
      // Kept apart from the position, so the model's idea of the next entry does not depend on
      // what the registry stored there.
      last = id;
      function(id, data);
      if (::testing::Test::HasFatalFailure()) return;
    }
    ++walks;
    // Callbacks change all three events, so the ones not walked are compared too.
    for (int32_t e = 0; e < RandomWalk::kEvents; ++e) {
      std::vector<int32_t> ids;
      for (const auto& entry : walk.model[e]) ids.push_back(entry.first);
      ASSERT_EQ(ids_of(walk.app, e), ids) << "event " << e << " after walk " << walks;
    }
  }
  // Each removed entry with a clean-up ran it once; the live ones not yet.
  for (const auto& [data, count] : walk.cleanups) {
    EXPECT_EQ(count, 1) << data;
    EXPECT_EQ(walk.removed_with_cleanup.count(data), 1u) << data;
  }
  // With equal sizes, and each recorded clean-up found among the expected ones above, the two sets
  // are the same: no expected clean-up was missed.
  EXPECT_EQ(walk.cleanups.size(), walk.removed_with_cleanup.size());
  // Guards against a run in which hardly anything was removed and the checks above passed with
  // little to compare.
  EXPECT_GT(walk.removed_with_cleanup.size(), 1000u) << "the removals found their entries";
  g_walk = nullptr;
}

}  // namespace
