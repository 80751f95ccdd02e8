#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/inc/btkxarray.h"

namespace {

// An element that counts its live copies, so that a missed or doubled
// destruction shows.
struct Tracked {
  static int live;
  int value;
  explicit Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  ~Tracked() { --live; }
  Tracked& operator=(const Tracked&) = delete;
};
int Tracked::live = 0;

std::vector<std::string> contents(const btkClassXArray<std::string>& a) {
  return std::vector<std::string>(a.Data(), a.Data() + a.Count());
}

// Strings long enough to live on the heap, so that a byte move of a string
// or a lost destruction is caught by the address sanitizer.
std::string text(uint32_t n) { return "element number " + std::to_string(n) + " with a heap-sized tail"; }

TEST(ClassXArray, RandomEditsMatchStdVector) {
  std::mt19937 rng(4321);
  btkClassXArray<std::string> a;
  std::vector<std::string> v;
  for (int step = 0; step < 1500; ++step) {
    uint32_t count = static_cast<uint32_t>(v.size());
    switch (rng() % 5) {
      case 0: {
        std::string s = text(rng());
        ASSERT_TRUE(a.Append(s));
        v.push_back(s);
        break;
      }
      case 1: {
        uint32_t at = rng() % (count + 1);
        std::vector<std::string> run(rng() % 80);
        for (auto& s : run) s = text(rng());
        ASSERT_TRUE(a.InsertAt(at, run.data(), static_cast<uint32_t>(run.size())));
        v.insert(v.begin() + at, run.begin(), run.end());
        break;
      }
      case 2:
      case 3: {
        if (count == 0) break;
        uint32_t at = rng() % count;
        uint32_t n = rng() % (count - at + 1);
        ASSERT_TRUE(a.RemoveAt(at, n));
        v.erase(v.begin() + at, v.begin() + at + n);
        break;
      }
      case 4: {
        if (count == 0) break;
        uint32_t at = rng() % count;
        std::string s = text(rng());
        ASSERT_TRUE(a.SetAt(at, s));
        v[at] = s;
        break;
      }
    }
    ASSERT_EQ(contents(a), v) << "step " << step;
  }
}

TEST(ClassXArray, EveryCopyIsDestroyed) {
  {
    btkClassXArray<Tracked> a;
    for (int i = 0; i < 200; ++i) a.Append(Tracked(i));
    EXPECT_EQ(Tracked::live, 200);
    a.RemoveAt(10, 150);  // shrinks to 64 through copy and destroy
    EXPECT_EQ(Tracked::live, 50);
    EXPECT_EQ(a.capacity, 64u);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(a[i].value, i < 10 ? i : i + 150);
    a.SetAt(0, Tracked(-1));
    EXPECT_EQ(Tracked::live, 50);
    a.Clear();
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(a.Count(), 0u);
    for (int i = 0; i < 5; ++i) a.Append(Tracked(i));
  }
  EXPECT_EQ(Tracked::live, 0) << "the destructor destroys the elements";
}

// Departure: elements of the array itself are valid sources; they are copied
// out before the gap opens or the block moves (as std::vector allows).
TEST(ClassXArray, SourcesInsideTheArray) {
  btkClassXArray<std::string> a;
  std::vector<std::string> v;
  for (uint32_t i = 0; i < 64; ++i) {
    a.Append(text(i));
    v.push_back(text(i));
  }
  ASSERT_TRUE(a.Append(a[3]));  // grows while the source sits in the old block
  v.push_back(v[3]);
  ASSERT_TRUE(a.InsertAt(1, a.Data() + 10, 5));
  std::vector<std::string> run(v.begin() + 10, v.begin() + 15);
  v.insert(v.begin() + 1, run.begin(), run.end());
  ASSERT_TRUE(a.SetAt(7, a[7]));  // onto itself: nothing is destroyed first
  ASSERT_TRUE(a.SetAt(8, a[9]));
  v[8] = v[9];
  EXPECT_EQ(contents(a), v);
}

TEST(ClassXArray, IteratorRemovesCurrent) {
  btkClassXArray<std::string> a;
  for (uint32_t i = 0; i < 6; ++i) a.Append(text(i));
  btkClassXArray<std::string>::Iter it(&a);
  int visited = 0;
  for (it.Reset(); !it.AtEnd(); it.Next()) {
    ++visited;
    if (*it.Item() != text(5)) it.RemoveCurrent();
  }
  EXPECT_EQ(visited, 6);
  EXPECT_EQ(contents(a), std::vector<std::string>{text(5)});
}

}  // namespace
