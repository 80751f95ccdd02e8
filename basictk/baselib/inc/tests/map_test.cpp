/*
 * Runs the sorted set and the string-keyed map through seeded random edits beside std::set and
 * std::map, checking results at each step and the full order through an iterator at the end. Two
 * smaller tests cover what a row stores for its key, and how class values survive replacement and
 * removal during a walk. The seeds are fixed, so a failing step can be reproduced.
 */
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/inc/btkmap.h"

namespace {

TEST(BtkSet, RandomAddsAndRemovesMatchStdSet) {
  std::mt19937 rng(7);
  btkSet<void*> s;
  std::set<uintptr_t> peer;  // pointers ordered as unsigned 64-bit numbers
  // Only 4 * 300 = 1200 distinct values exist, so 4000 steps must repeat some and reach the
  // duplicate Add and the absent Remove, where both sides report false.
  for (int step = 0; step < 4000; ++step) {
    // High bits included, so that a signed order would differ.
    uintptr_t x = (static_cast<uintptr_t>(rng() % 4) << 62) | (rng() % 300);
    void* p = reinterpret_cast<void*>(x);
    if (rng() % 3 != 0) {
      ASSERT_EQ(s.Add(p), peer.insert(x).second);
    } else {
      ASSERT_EQ(s.Remove(p), peer.erase(x) == 1);
    }
    ASSERT_EQ(s.Contains(p), peer.count(x) == 1);
  }
  std::vector<uintptr_t> mine;
  btkSet<void*>::Iter it(&s);
  for (it.Reset(); !it.AtEnd(); it.Next()) mine.push_back(reinterpret_cast<uintptr_t>(*it.Item()));
  EXPECT_EQ(mine, std::vector<uintptr_t>(peer.begin(), peer.end()));
}

// Keys live in a pool of strings owned by the test: the map keeps only the
// pointers.
std::vector<std::string> make_keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 60; ++i) {
    std::string key = "k";
    // 7 and 60 share no factor, so this yields each number from 0 to 59 once, out of order: 0, 7,
    // 14 and so on.
    key += std::to_string(i * 7 % 60);
    keys.push_back(key);
  }
  // Bytes above 0x7F sort after ASCII (unsigned order), and a prefix first.
  keys.push_back("\xc3\xa9t\xc3\xa9");
  keys.push_back("z");
  keys.push_back("");
  // Sorts after k19, because 0x80 is above the digits; signed bytes would put it before k10.
  keys.push_back("k1\x80");
  return keys;
}

TEST(BtkNonOwnerStringMap, RandomEditsMatchStdMap) {
  // The map holds c_str() pointers into these strings, so the vector must outlive it and stay
  // unchanged.
  const std::vector<std::string> keys = make_keys();
  std::mt19937 rng(11);
  btkNonOwnerStringMap<intStruct> m;
  // std::string compares as unsigned bytes, the order of strcmp.
  std::map<std::string, int32_t> peer;
  for (int step = 0; step < 3000; ++step) {
    const std::string& k = keys[rng() % keys.size()];
    switch (rng() % 3) {
      case 0: {
        int32_t v = static_cast<int32_t>(rng() % 1000);
        ASSERT_TRUE(m.Set(k.c_str(), intStruct{v}));
        peer[k] = v;
        break;
      }
      case 1: ASSERT_EQ(m.Remove(k.c_str()), peer.erase(k) == 1); break;
      case 2: {
        intStruct* found = m.Lookup(k.c_str());
        auto it = peer.find(k);
        ASSERT_EQ(found != nullptr, it != peer.end()) << k;
        if (found != nullptr) {
          ASSERT_EQ(found->value, it->second);
        }
        break;
      }
    }
  }
  std::vector<std::pair<std::string, int32_t>> mine;
  btkNonOwnerStringMap<intStruct>::Iter it(&m);
  for (it.Reset(); !it.AtEnd(); it.Next()) mine.emplace_back(*it.KeyItem(), it.ValueItem()->value);
  EXPECT_EQ(mine, (std::vector<std::pair<std::string, int32_t>>(peer.begin(), peer.end())));
}

TEST(BtkNonOwnerStringMap, KeysAreNotCopied) {
  char name[] = "counter";
  btkNonOwnerStringMap<intStruct> m;
  m.Set(name, intStruct{4});
  // Compares addresses, not text.
  EXPECT_EQ(m[0].key, name);
  // Another pointer to equal text finds the same row.
  EXPECT_EQ(m.Lookup(std::string("counter").c_str())->value, 4);
  // Replacing writes the whole row, key pointer included, so the checks below read only the count
  // and the value.
  m.Set(std::string("counter").c_str(), intStruct{5});
  EXPECT_EQ(m.Count(), 1u);
  EXPECT_EQ(m[0].value.value, 5);
}

TEST(BtkClassMap, ValuesAreCopiedAndDestroyed) {
  btkClassMap<const char*, std::string> m(btk_compare_string_keys);
  const std::string big(100, 'x');
  m.Set("b", big);
  m.Set("a", big + "a");
  m.Set("c", big + "c");
  m.Set("b", big + "b");
  ASSERT_EQ(m.Count(), 3u);
  btkClassMap<const char*, std::string>::Iter it(&m);
  std::string order;
  for (it.Reset(); !it.AtEnd(); it.Next()) {
    order += *it.KeyItem();
    EXPECT_EQ(*it.ValueItem(), big + *it.KeyItem());
    // Removal comes last in the body because it destroys the row that the iterator's pointers
    // refer to. Row c then moves to index 1 and is still visited, which gives "abc".
    if (std::string(*it.KeyItem()) == "b") it.RemoveCurrent();
  }
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(m.Lookup("b"), nullptr);
  EXPECT_EQ(*m.Lookup("c"), big + "c");
}

}  // namespace
