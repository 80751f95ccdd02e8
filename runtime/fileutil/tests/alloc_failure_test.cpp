// Listing a directory into the arena and copying a file by wide names,
// with each of their allocations made to fail in turn: a run gives the
// whole result or the operation's failure, and leaves no block behind.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "tests/support/temp_dir.h"
#include "runtime/memory/memmgr/alloc_fault_hook.h"
#include "tests/support/toolkit_allocs.h"
#include "tests/support/alloc_fail.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/file_ops.h"
#include "emu/win32/files/path.h"

namespace {

constexpr int32_t kFiles = 150;  // enough records to take more than one arena block

class FileUtilAllocFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(emu_drive_map('W', dir_.path().c_str()), 0);
    for (int32_t i = 0; i < kFiles; i++)
      ASSERT_TRUE(dir_.touch("entry_with_a_longer_name_" + std::to_string(i) + ".prt"));
    ASSERT_TRUE(dir_.touch("source.txt", 0644, "twelve bytes"));
    // A directory written in the last seconds is listed afresh each time and
    // one written earlier is kept by the listing cache: the directory is made
    // old at once, so that every run is of the second kind and no run
    // changes kind halfway through the loop.
    ASSERT_TRUE(dir_.age("", 3600));
    alloc_fault_install();
  }
  void TearDown() override {
    alloc_fault_remove();
    emu_drive_map('W', nullptr);
  }
  std::string read(const std::string& rel) {
    std::ifstream in(dir_ / rel, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempDir dir_;
};

TEST_F(FileUtilAllocFailure, ListingAndCopy) {
  const qev_test::AllocFailRow rows[] = {
      // The arena is given back and the kept listing dropped after each
      // run, so that every run grows the arena and offers its listing to
      // the cache.
      {"pro_scandir",
       {[&]() -> int64_t {
          pro_dirent** list = nullptr;
          const int32_t n = pro_scandir(u"W:\\", &list, nullptr, nullptr, nullptr, nullptr);
          if (n == -1) return 0;
          if (n != kFiles + 1) return -1;
          std::vector<std::string> names;
          for (int32_t i = 0; i < n; i++) names.push_back(list[i]->name);
          std::sort(names.begin(), names.end());
          return names.front() == "entry_with_a_longer_name_0.prt" && names.back() == "source.txt" ? 1 : -1;
        },
        qev_test::ZeroIsFailure,
        [] {
          free_pro_dirents();
          pfa_dir_cache_drop("W:\\");
        },
        true}},
      {"copy_file_by_wnames",
       {[&]() -> int64_t {
          if (copy_file_by_wnames(u"W:\\source.txt", u"W:\\target.txt") == 0) return 0;
          return read("target.txt") == "twelve bytes" ? 1 : -1;
        },
        qev_test::ZeroIsFailure, [&] { unlink((dir_ / "target.txt").c_str()); }}},
  };
  for (const qev_test::AllocFailRow& row : rows)
    EXPECT_TRUE(qev_test::AllocFailLoop(kToolkitAllocs, row.c)) << row.name;
}

}  // namespace
