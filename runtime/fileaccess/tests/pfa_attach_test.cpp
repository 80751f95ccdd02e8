// Attached-data keys and lists: registration, slots, copies through the
// copy and post-copy callbacks, removal and release.
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "tests/support/child_run.h"

namespace {

// What the callbacks did, in order: "free:<value>", "copy:<value>",
// "post:<value>:<slot value>:<owner>".
std::vector<std::string> log_lines;
// Turns a null pointer into the word "null", so a log line can show an empty slot. Any other value
// must be a C string, which rules out the counted int values further down.
std::string text(const void* p) { return p == nullptr ? "null" : static_cast<const char*>(p); }

// Only records the call. The values logged here are string literals, so there is no memory to
// release.
void log_free(void* value) { log_lines.push_back("free:" + text(value)); }
// Stores a fixed text instead of the value, so that a later post line shows whether the copy pass
// filled the slot.
void log_copy(void* value, void** slot) {
  log_lines.push_back("copy:" + text(value));
  *slot = const_cast<char*>("copied");
}
// Reads the slot and leaves it unchanged. It logs "null" when the key has no copy callback, since
// the entry is then new.
void log_post(void* value, void** slot, void* owner) {
  log_lines.push_back("post:" + text(value) + ":" + text(*slot) + ":" + text(owner));
}

class AttrList : public ::testing::Test {
 protected:
  // The log is shared by the whole program and must start empty for each test. The key table is
  // not reset, so tests use the keys they are handed instead of fixed numbers.
  void SetUp() override { log_lines.clear(); }
  // Lists that a test left null or freed itself are fine here. Callbacks run now may still add log
  // lines, which the next SetUp clears.
  void TearDown() override {
    attr_list_free(&list);
    attr_list_free(&copy);
  }
  // The 1 adds the entry if it is missing. For a key already in the list this would overwrite the
  // old value without calling its free callback.
  void put(int32_t key, const char* value) { *attr_list_slot(&list, key, 1) = const_cast<char*>(value); }
  attr_list list = nullptr, copy = nullptr;
};

TEST(AttrKind, RegisterOnceKeepsTheFirstKey) {
  // -1 marks a key not registered yet; the first call replaces it with the real key.
  int32_t slot = -1;
  int32_t before = attr_kind_count();
  EXPECT_EQ(attr_kind_register_once(log_free, nullptr, nullptr, &slot), 1);
  EXPECT_EQ(slot, before) << "the key is the row number";
  EXPECT_EQ(attr_kind_register_once(log_free, log_copy, nullptr, &slot), 1);
  EXPECT_EQ(slot, before);
  EXPECT_EQ(attr_kind_count(), before + 1) << "the second call registers nothing";
  // With nowhere to keep the key, the call answers 0.
  EXPECT_EQ(attr_kind_register_once(log_free, nullptr, nullptr, nullptr), 0);
  // Getting before + 1 proves that neither the repeated call nor the one with a null slot used up
  // a key.
  EXPECT_EQ(attr_kind_register(nullptr, nullptr, nullptr), before + 1);
}

// In a fresh process: keys count from 0, a slot registers once, and "ctpfa"
// is registered at its first use, not at load.
TEST(AttrKind, FirstUseInAFreshProcess) {
  // Other tests in this process register keys too, so exact key numbers can only be checked in a
  // child process.
  const ChildResult run = RunShell(ATTACH_PROBE);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "keys 0 0 1\nctpfa 1 -1\n");
}

TEST_F(AttrList, SlotsFindAndAddInFirstAddedOrder) {
  int32_t a = attr_kind_register(nullptr, nullptr, nullptr);
  int32_t b = attr_kind_register(nullptr, nullptr, nullptr);
  EXPECT_EQ(attr_list_slot(&list, a, 0), nullptr);
  EXPECT_EQ(list, nullptr) << "a lookup without add makes no list";
  EXPECT_EQ(attr_list_find(list, a), -1);
  // b goes in before a although its key was registered later, so the positions found below must
  // follow the order of adding, not the key.
  void** sb = attr_list_slot(&list, b, 1);
  ASSERT_NE(sb, nullptr);
  EXPECT_EQ(*sb, nullptr) << "a new entry starts null";
  *sb = const_cast<char*>("B");
  put(a, "A");
  EXPECT_EQ(attr_list_find(list, b), 0);
  EXPECT_EQ(attr_list_find(list, a), 1);
  EXPECT_EQ(text(*attr_list_slot(&list, b, 1)), "B") << "a second add finds the entry";
  EXPECT_EQ(attr_list_find(list, a + b + 1000), -1);
  // Without a list variable to store into, even a call that asks to add returns null.
  EXPECT_EQ(attr_list_slot(nullptr, a, 1), nullptr);
}

TEST_F(AttrList, CopyRunsCopiesThenPostCopiesInListOrder) {
  int32_t copy_only = attr_kind_register(log_free, log_copy, nullptr);
  int32_t post_only = attr_kind_register(log_free, nullptr, log_post);
  int32_t both = attr_kind_register(log_free, log_copy, log_post);
  int32_t neither = attr_kind_register(log_free, nullptr, nullptr);
  // The entry without a copy callback goes in first, so the order of the source list and that of
  // the copy differ.
  put(post_only, "P");
  put(copy_only, "C");
  put(neither, "N");
  put(both, "B");
  char owner[] = "owner";
  attr_list_copy(&list, &copy, owner);
  // The copy pass runs over the whole list before any post-copy. P therefore meets a null slot,
  // while B finds "copied". Both post calls get the source's value and the new owner.
  EXPECT_EQ(log_lines, (std::vector<std::string>{"copy:C", "copy:B", "post:P:null:owner", "post:B:copied:owner"}));
  // The copy holds the keys that can copy, in the order they were made.
  ASSERT_EQ(attr_list_find(copy, neither), -1);
  // The copy pass made the entries for C and B, at 0 and 1. P got its entry only in the post pass,
  // so it comes last although it leads the source list.
  EXPECT_EQ(attr_list_find(copy, copy_only), 0);
  EXPECT_EQ(attr_list_find(copy, both), 1);
  EXPECT_EQ(attr_list_find(copy, post_only), 2);

  // Onto itself: nothing runs and the list stays.
  log_lines.clear();
  attr_list before = list;
  attr_list_copy(&list, &list, owner);
  EXPECT_TRUE(log_lines.empty());
  EXPECT_EQ(list, before);

  // Copying an empty list, or over a target that held one, leaves null.
  attr_list empty = nullptr;
  // This is not a real list, only a non-null address. The copy must overwrite it without following
  // or freeing it.
  attr_list target = reinterpret_cast<attr_list>(owner);
  attr_list_copy(&empty, &target, owner);
  EXPECT_EQ(target, nullptr);
}

TEST_F(AttrList, CopyWithoutPostCopyKeysSkipsTheSecondPass) {
  int32_t copy_only = attr_kind_register(log_free, log_copy, nullptr);
  int32_t neither = attr_kind_register(log_free, nullptr, nullptr);
  put(neither, "N");
  put(copy_only, "C");
  // No key here has a post-copy callback, so no owner is needed and null will do.
  attr_list_copy(&list, &copy, nullptr);
  EXPECT_EQ(log_lines, (std::vector<std::string>{"copy:C"}));
  EXPECT_EQ(attr_list_find(copy, copy_only), 0);
}

TEST_F(AttrList, RemoveAndFreeCallEachFreeOnce) {
  int32_t k1 = attr_kind_register(log_free, nullptr, nullptr);
  // Has no free callback, so its value leaves no line in the log when the list is freed.
  int32_t k2 = attr_kind_register(nullptr, nullptr, nullptr);
  int32_t k3 = attr_kind_register(log_free, nullptr, nullptr);
  int32_t absent = attr_kind_register(log_free, nullptr, nullptr);
  put(k1, "one");
  put(k2, "two");
  put(k3, "three");
  attr_list_remove(&list, absent);
  attr_list_remove(nullptr, k1);
  EXPECT_TRUE(log_lines.empty()) << "removing an absent key does nothing";
  attr_list_remove(&list, k1);
  EXPECT_EQ(log_lines, (std::vector<std::string>{"free:one"}));
  EXPECT_EQ(attr_list_find(list, k1), -1);
  // The entries close up after a removal: "two" moves to 0 and "three" to 1.
  EXPECT_EQ(attr_list_find(list, k3), 1);
  // The removed key comes back as a new entry at the end, so "again" is freed after "three".
  put(k1, "again");
  attr_list_free(&list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(log_lines, (std::vector<std::string>{"free:one", "free:three", "free:again"}));
  // The list variable is null after the first free, so a second one finds nothing to do. A null
  // address is accepted as well.
  attr_list_free(&list);
  attr_list_free(nullptr);
  EXPECT_EQ(log_lines.size(), 3u);
}

// A free callback that reaches back into the list being freed finds it
// empty, so nothing is freed twice.
attr_list* reentered = nullptr;
int32_t reentry_key = -1;
void free_and_reenter(void* value) {
  log_free(value);
  // If the entry could still be found here, removing it would call this function again for the
  // same value.
  attr_list_remove(reentered, reentry_key);
}

TEST_F(AttrList, FreeCallbackReachingTheListFreesNothingTwice) {
  reentry_key = attr_kind_register(free_and_reenter, nullptr, nullptr);
  int32_t other = attr_kind_register(log_free, nullptr, nullptr);
  // Points into the fixture, so it is valid for this test only. TearDown then finds the list null
  // and does not run the callback again.
  reentered = &list;
  put(reentry_key, "first");
  put(other, "second");
  attr_list_free(&list);
  // The nested removal neither repeats "first" nor stops "second" from being freed.
  EXPECT_EQ(log_lines, (std::vector<std::string>{"free:first", "free:second"}));
}

// Values that own memory, counted: copies and post-copies make new ones,
// the free callback ends them.
int32_t live_values = 0;
// Must be paired with one increment for each new int, so that live_values equals the number of
// values not yet freed.
void counted_free(void* value) {
  --live_values;
  delete static_cast<int*>(value);
}
void counted_copy(void* value, void** slot) {
  ++live_values;
  *slot = new int(*static_cast<int*>(value));
}
// Adds 1 when there is an owner, so a value made by this pass can be told from a plain copy: 40
// becomes 41.
void counted_post(void* value, void** slot, void* owner) {
  // Replaces whatever the copy pass left, keyed to the new owner.
  if (*slot != nullptr) counted_free(*slot);
  ++live_values;
  *slot = new int(*static_cast<int*>(value) + (owner != nullptr ? 1 : 0));
}

TEST(AttrHandles, TenThousandCopiesLeakNoValue) {
  int32_t copying = attr_kind_register(counted_free, counted_copy, nullptr);
  int32_t reowned = attr_kind_register(counted_free, counted_copy, counted_post);
  pfa* source = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&source), PFA_E_NO_ERROR);
  // The test makes the source's values itself, so it has to count them by hand.
  ++live_values;
  *attr_list_slot(&source->attrs, copying, 1) = new int(7);
  ++live_values;
  *attr_list_slot(&source->attrs, reowned, 1) = new int(40);
  for (int i = 0; i < 10000; ++i) {
    pfa* h = nullptr;
    ASSERT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
    attr_list_copy(&source->attrs, &h->attrs, h);
    // Two values in the source and two in the copy. For the second key the copy pass makes one and
    // the post pass swaps it for another, so it adds one in all.
    ASSERT_EQ(live_values, 4);
    EXPECT_EQ(*static_cast<int*>(*attr_list_slot(&h->attrs, reowned, 0)), 41);
    attr_list_free(&h->attrs);
    ASSERT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
  }
  // Frees the values before the handle, so the zero below tests the list functions and not the
  // handle's release.
  attr_list_free(&source->attrs);
  EXPECT_EQ(live_values, 0);
  pfa_free_pro_file(&source);
}

// The same through the handle's own copy and release, which run the
// callbacks once the handle calls attr_list_copy and attr_list_free.
TEST(AttrHandles, TenThousandHandleCopiesLeakNoValue) {
  int32_t copying = attr_kind_register(counted_free, counted_copy, nullptr);
  int32_t reowned = attr_kind_register(counted_free, counted_copy, counted_post);
  pfa* source = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&source), PFA_E_NO_ERROR);
  ++live_values;
  *attr_list_slot(&source->attrs, copying, 1) = new int(7);
  ++live_values;
  *attr_list_slot(&source->attrs, reowned, 1) = new int(40);
  // Starts null, so the first recycle has no old values to give back. From the second round on it
  // holds the two copied at the end of the round before.
  pfa* recycled = nullptr;
  for (int i = 0; i < 10000; ++i) {
    // The recycled handle gives its values back first: only the source's stay.
    ASSERT_EQ(pfa_recycle_pro_file(&recycled), PFA_E_NO_ERROR);
    ASSERT_EQ(live_values, 2);
    pfa* h = pfa_duplicate(source);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(live_values, 4);
    // Were the target's values freed before noticing that source and target are the same, the copy
    // would lose them.
    ASSERT_EQ(pfa_copy_pro_file(h, h), PFA_E_NO_ERROR);
    ASSERT_EQ(live_values, 4) << "a copy onto itself changes nothing";
    ASSERT_EQ(pfa_copy_pro_file(source, h), PFA_E_NO_ERROR);
    ASSERT_EQ(live_values, 4) << "the target's old values were freed";
    ASSERT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
    ASSERT_EQ(live_values, 2);
    // Leaves two values in the recycled handle, so that the next recycle has something to release.
    ASSERT_EQ(pfa_copy_pro_file(source, recycled), PFA_E_NO_ERROR);
    ASSERT_EQ(live_values, 4);
  }
  pfa_free_pro_file(&recycled);
  pfa_free_pro_file(&source);
  // Four values were alive after the last round, two in each handle. No list was freed directly,
  // so releasing the handles must have freed them.
  EXPECT_EQ(live_values, 0);
}

}  // namespace
