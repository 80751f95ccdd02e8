#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/threadlibsrc/thr_internal.h"
#include "basictk/baselib/threadlibsrc/thr_statics_set.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "tests/support/layer_stdout_capture.h"

namespace {

// Every test leaves no local object alive, so slot numbering restarts at 0.
class LocalObject : public ::testing::Test {
 protected:
  void TearDown() override {
    thrTlsRecord* r = thr_tls_record_get();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->live_objects, 0);
    EXPECT_EQ(r->high_water, 0);
  }
};

TEST_F(LocalObject, ValuesArePerThreadAndStartNull) {
  thrLocalObject a;
  thrLocalObject b;
  EXPECT_EQ(a.Get(), nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(a.Set(&x));
  thr_local_object_set(&b, &y);
  EXPECT_EQ(a.Get(), &x);
  EXPECT_EQ(b.Get(), &y);

  void* seen_a = &x;
  void* seen_b_after = nullptr;
  int z = 0;
  std::thread([&] {
    seen_a = a.Get();  // never set on this thread
    b.Set(&z);
    seen_b_after = b.Get();
  }).join();
  EXPECT_EQ(seen_a, nullptr);
  EXPECT_EQ(seen_b_after, &z);
  EXPECT_EQ(b.Get(), &y);
}

// Slot indexes: which index the next object takes after a set of objects is
// destroyed.
struct SlotCase {
  const char* name;
  int objects;
  std::vector<int> destroy;  // in this order
  int next_slot;
};

class LocalObjectSlots : public LocalObject, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(LocalObjectSlots, NextObjectTakesTheExpectedIndex) {
  const SlotCase& c = GetParam();
  std::vector<std::unique_ptr<thrLocalObject>> objects;
  for (int i = 0; i < c.objects; ++i) {
    objects.emplace_back(new thrLocalObject());
    EXPECT_EQ(objects.back()->slot, i);
  }
  for (int i : c.destroy) objects[i].reset();
  std::unique_ptr<thrLocalObject> next(new thrLocalObject());
  EXPECT_EQ(next->slot, c.next_slot);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalObjectSlots,
                         ::testing::Values(SlotCase{"MiddleIsReused", 3, {1}, 1},
                                           SlotCase{"TopThenMiddleLowersTheMark", 3, {2, 1}, 1},
                                           SlotCase{"MostRecentlyReturnedFirst", 4, {0, 2}, 2},
                                           SlotCase{"TopFreesReturnedIndexesBelowIt", 4, {1, 2, 3}, 1},
                                           SlotCase{"AllGoneRestartsAtZero", 2, {0, 1}, 0}),
                         [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// Departure: the values that threads kept for a destroyed object go with it,
// so an object that takes the same slot index later starts null everywhere
// instead of handing out a stale (possibly freed) value.
TEST_F(LocalObject, ReusedSlotStartsNullOnEveryThread) {
  thrLocalObject keep;
  auto* first = new thrLocalObject();
  int x = 0;
  first->Set(&x);
  std::thread([&] { first->Set(&x); }).join();
  int32_t slot = first->slot;
  delete first;

  thrLocalObject second;
  ASSERT_EQ(second.slot, slot);
  EXPECT_EQ(second.Get(), nullptr);
  void* seen = &x;
  std::thread([&] { seen = second.Get(); }).join();
  EXPECT_EQ(seen, nullptr);
}

TEST_F(LocalObject, SlotsBeyondTheFirstArrayGrowIt) {
  std::vector<std::unique_ptr<thrLocalObject>> objects;
  for (int i = 0; i < 150; ++i) objects.emplace_back(thr_new_local_object());
  std::vector<int> values(150);
  // Set from the top down and from the bottom up on two threads.
  for (int i = 149; i >= 0; --i) ASSERT_TRUE(objects[i]->Set(&values[i]));
  std::thread([&] {
    for (int i = 0; i < 150; ++i) objects[i]->Set(&values[149 - i]);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(objects[i]->Get(), &values[149 - i]);
  }).join();
  for (int i = 0; i < 150; ++i) EXPECT_EQ(objects[i]->Get(), &values[i]) << i;
}

TEST_F(LocalObject, ObjectWithItsOwnIndex) {
  uint32_t* holder = thr_tls_index_new();
  ASSERT_NE(holder, nullptr);
  auto* own = new thrLocalObject(holder);
  EXPECT_EQ(own->shared, nullptr);
  EXPECT_EQ(own->Get(), nullptr);
  int x = 0;
  EXPECT_TRUE(own->Set(&x));
  EXPECT_EQ(own->Get(), &x);
  EXPECT_EQ(thr_tls_get(holder), &x);
  void* seen = &x;
  std::thread([&] { seen = own->Get(); }).join();
  EXPECT_EQ(seen, nullptr);
  thr_delete_object(own);  // frees the index and the holder
}

TEST(ThreadLocalStorage, HolderWrappers) {
  uint32_t holder = TLS_OUT_OF_INDEXES;
  thr_tls_slot_alloc(&holder);
  ASSERT_NE(holder, TLS_OUT_OF_INDEXES);
  int x = 0;
  thr_tls_set(&holder, &x);
  EXPECT_EQ(thr_tls_get(&holder), &x);
  thr_tls_slot_free(&holder);
  EXPECT_EQ(thr_tls_get(&holder), nullptr);
}

// The thread-safe static pattern of the printf engines: the static object is
// made once under thr_statics_lock, whichever thread comes first.
TEST(ThreadSafeStatic, AllThreadsGetTheSameObject) {
  // Registered once: a second Register would give it a second critical
  // section and lose the first.
  if (!thr_statics_mutex.valid) thr_statics_mutex.Register();
  thr_mt_set_for_tests(1);
  static thrLocalObject* shared_static = nullptr;
  std::atomic<int> made{0};
  auto get_static = [&] {
    if (__atomic_load_n(&shared_static, __ATOMIC_ACQUIRE) == nullptr) {
      thr_statics_lock();
      if (shared_static == nullptr) {
        ++made;
        __atomic_store_n(&shared_static, thr_new_local_object(), __ATOMIC_RELEASE);
      }
      thr_statics_unlock();
    }
    return __atomic_load_n(&shared_static, __ATOMIC_ACQUIRE);
  };
  std::vector<thrLocalObject*> seen(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back([&, t] { seen[t] = get_static(); });
  for (auto& th : threads) th.join();
  EXPECT_EQ(made.load(), 1);
  for (thrLocalObject* s : seen) EXPECT_EQ(s, shared_static);
  thr_mt_set_for_tests(0);
  thr_delete_object(shared_static);
  shared_static = nullptr;  // a repeated run makes it afresh
}

std::vector<std::string> g_callback_keys;

TEST(StaticsSet, ExitCheckReportsRowsInKeyOrderAndEmptiesTheSet) {
  g_callback_keys.clear();  // a repeated run starts with no keys seen
  LayerStdoutCapture capture;
  { thrMTSafeStaticsSet empty; }
  EXPECT_EQ(capture.Take(), "");
  {
    thrMTSafeStaticsSet set;
    set.Set("zeta", intStruct{1});
    set.Set("alpha", intStruct{3});
    set.row_callback = [](const char** key, intStruct*) { g_callback_keys.push_back(*key); };
  }
  EXPECT_EQ(capture.Take(),
            "thrMTSafeStaticsSet::~thrMTSafeStaticsSet: WARNING:\n\tstatic variable alpha is still in the lock set, "
            "count=3\n"
            "thrMTSafeStaticsSet::~thrMTSafeStaticsSet: WARNING:\n\tstatic variable zeta is still in the lock set, "
            "count=1\n");
  EXPECT_EQ(g_callback_keys, (std::vector<std::string>{"alpha", "zeta"}));
}

}  // namespace
