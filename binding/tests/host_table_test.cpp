// tk_lookup_host_func through the probe module, on tables placed against
// inaccessible pages so that any read outside the rows faults.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "binding/tests/module_fixture.h"

namespace {

using Lookup = void* (*)(const char*);

// Rows laid directly after (or before) a PROT_NONE page.
class GuardedTable {
 public:
  // Maps three pages and closes the outer two. With guard_after the rows end exactly where the
  // last page begins, otherwise they start right after the first, so a read one row too far faults
  // at once.
  GuardedTable(const std::vector<std::string>& names, bool guard_after) : names_(names) {
    page_ = (size_t)sysconf(_SC_PAGESIZE);
    base_ = static_cast<char*>(mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(base_, page_, PROT_NONE);
    mprotect(base_ + 2 * page_, page_, PROT_NONE);
    // The rows have to fit into the single open page. The largest table here has 100 of them.
    size_t bytes = names.size() * sizeof(zozhost::HostFuncRow);
    char* at = guard_after ? base_ + 2 * page_ - bytes : base_ + page_;
    rows_ = reinterpret_cast<zozhost::HostFuncRow*>(at);
    // Row k carries the address 0x1000 + k, which serves only to tell rows apart and is not
    // called. The names point into names_, the table's own copy, so they last as long as the rows
    // do.
    for (size_t k = 0; k < names.size(); ++k) rows_[k] = {reinterpret_cast<void*>(0x1000 + k), names_[k].c_str()};
  }
  ~GuardedTable() { munmap(base_, 3 * page_); }
  const zozhost::HostFuncRow* rows() const { return rows_; }
  int32_t count() const { return (int32_t)names_.size(); }

 private:
  std::vector<std::string> names_;
  size_t page_;
  char* base_;
  zozhost::HostFuncRow* rows_;
};

class HostTableTest : public ProbeTest {
 protected:
  // Stores the table through start-up (which stops early: the table lacks
  // the encoding query) and answers the lookup of `name`.
  void store(const GuardedTable& t) { module.initialize_with(args, t.rows(), t.count()); }
  // Asks the module's exported lookup, which answers from the table given by the latest start-up.
  void* find(const char* name) { return sym<Lookup>("tk_lookup_host_func")(name); }
};

TEST_F(HostTableTest, NothingIsFoundBeforeStartUpOrInAnEmptyTable) {
  EXPECT_EQ(find("ProMdlLoad_v"), nullptr);
  GuardedTable empty({}, true);
  store(empty);
  EXPECT_EQ(find("ProMdlLoad_v"), nullptr);
  // A null table with a positive count, and below a real table with a negative count, must both
  // behave like an empty one.
  module.initialize_with(args, nullptr, 5);
  EXPECT_EQ(find("ProMdlLoad_v"), nullptr);
  GuardedTable one({"ProMdlLoad_v"}, true);
  module.initialize_with(args, one.rows(), -3);
  EXPECT_EQ(find("ProMdlLoad_v"), nullptr);
}

TEST_F(HostTableTest, OneRowFindsOnlyItsName) {
  for (bool after : {true, false}) {
    GuardedTable t({"ProMdlLoad_v"}, after);
    store(t);
    EXPECT_EQ(find("ProMdlLoad_v"), reinterpret_cast<void*>(0x1000));
    // These probe a smaller name, a prefix, an extension, a larger name and the empty string.
    for (const char* other : {"A", "ProMdlLoad", "ProMdlLoad_v2", "zzz", ""}) EXPECT_EQ(find(other), nullptr) << other;
  }
}

TEST_F(HostTableTest, EveryRowIsFoundAndNamesBetweenOrOutsideAreNot) {
  // Upper-case names sort before lower-case ones in strcmp's byte order.
  const std::vector<std::string> names = {"ProArrayFree_v", "ProMdlLoad_v", "ProWindowRefresh_v", "pro_term_plus"};
  for (bool after : {true, false}) {
    GuardedTable t(names, after);
    store(t);
    for (size_t k = 0; k < names.size(); ++k)
      EXPECT_EQ(find(names[k].c_str()), reinterpret_cast<void*>(0x1000 + k)) << names[k];
    // The names fall before the first row, between neighbours or after the last. "\xff" sorts last
    // only if bytes compare as unsigned.
    for (const char* missing : {"AAA", "ProArrayAlloc_v", "ProMdlInit_v", "ProSolid_v", "pro_a", "zzz", "\x7f", "\xff"})
      EXPECT_EQ(find(missing), nullptr) << missing;
  }
}

TEST_F(HostTableTest, LargerTablesFindEveryRowAtEveryPosition) {
  for (int n : {2, 3, 5, 8, 17, 100}) {
    std::vector<std::string> names;
    // Four-digit even numbers keep the names in ascending order and leave a gap after each: N1001
    // lies between N1000 and N1002.
    for (int k = 0; k < n; ++k) names.push_back("N" + std::to_string(1000 + 2 * k));
    // Even sizes put the closed page behind the rows, odd sizes before them.
    GuardedTable t(names, n % 2 == 0);
    store(t);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(find(names[k].c_str()), reinterpret_cast<void*>(0x1000 + k)) << n << " " << k;
      // For the last row this name lies beyond the end of the table.
      std::string between = "N" + std::to_string(1000 + 2 * k + 1);
      EXPECT_EQ(find(between.c_str()), nullptr) << between;
    }
  }
}

}  // namespace
