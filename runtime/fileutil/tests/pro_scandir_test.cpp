// Directory listings on an emulated drive: the records, the 73-byte name
// limit, the select and compare callbacks, the arena reset between
// listings, and the failures.
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/console_capture.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/files/path.h"

namespace {

class Scandir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    ASSERT_EQ(0, emu_drive_map('W', dir_.path().c_str()));
  }
  void TearDown() override { emu_drive_map('W', nullptr); }
  static std::vector<std::string> names(pro_dirent** list, int32_t count) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; i++) {
      // A copy: the record is packed, and a reference to its field would be
      // misaligned.
      const size_t length = list[i]->name_length;
      EXPECT_EQ(strlen(list[i]->name), length);
      out.push_back(list[i]->name);
    }
    return out;
  }
  TempDir dir_;
};

int32_t by_name_descending(const pro_dirent* a, const pro_dirent* b) { return strcmp(b->name, a->name); }

int32_t keep_prt(const char16_t* directory, const char16_t* entry, void* user1, void* user2) {
  EXPECT_EQ(std::u16string(u"W:"), directory);  // as the caller gave it
  EXPECT_EQ(reinterpret_cast<void*>(7), user1);
  ++*static_cast<int*>(user2);
  const std::u16string name(entry);
  return name.size() > 4 && name.compare(name.size() - 4, 4, u".prt") == 0 ? 1 : 0;
}

TEST_F(Scandir, ListsFilesAndDirectories) {
  const std::string name73 = std::string(69, 'n') + ".prt", name74 = std::string(70, 'n') + ".prt";
  for (const std::string& name : {std::string("a.prt"), std::string("b.asm.2"), name73, name74})
    ASSERT_TRUE(dir_.touch(name));
  ASSERT_TRUE(dir_.mkdir("sub"));
  pro_dirent** list = nullptr;
  const int32_t count = pro_scandir(u"W:\\", &list, nullptr, by_name_descending, nullptr, nullptr);
  // The 74-byte name is skipped; a directory loses its trailing delimiter.
  const std::vector<std::string> expected = {"sub", name73, "b.asm.2", "a.prt"};
  ASSERT_EQ(4, count);
  EXPECT_EQ(expected, names(list, count));

  int calls = 0;
  pro_dirent** kept = nullptr;
  EXPECT_EQ(2, pro_scandir(u"W:", &kept, keep_prt, nullptr, reinterpret_cast<void*>(7), &calls));
  const std::vector<std::string> prt = names(kept, 2);
  EXPECT_EQ((std::set<std::string>{"a.prt", name73}), std::set<std::string>(prt.begin(), prt.end()));
  EXPECT_EQ(4, calls);
}

TEST_F(Scandir, EmptyListingsAndFailures) {
  ASSERT_TRUE(dir_.touch("x.prt"));
  pro_dirent** list = nullptr;
  ASSERT_EQ(1, pro_scandir(u"W:\\", &list, nullptr, nullptr, nullptr, nullptr));
  pro_dirent* first = list[0];
  // A listing that keeps nothing resets the arena: the next record lands
  // where the first one of the earlier listing was.
  int calls = 0;
  EXPECT_EQ(0, pro_scandir(
                   u"W:\\", &list, [](const char16_t*, const char16_t*, void*, void*) { return 0; }, nullptr, nullptr,
                   &calls));
  ASSERT_EQ(1, pro_scandir(u"W:\\", &list, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(first, list[0]);
  EXPECT_EQ(-1, pro_scandir(u"W:\\missing", &list, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(-1, pro_scandir(u"W:\\", nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(Scandir, ArenaRefusalGivesMinusOneAndAnEmptyList) {
  // 54,000 names of 73 bytes need more than the 40 blocks.
  dir_.mkdir("big");
  for (int i = 0; i < 54000; i++) {
    char name[80];
    snprintf(name, sizeof name, "big/%067d.prt.1", i);
    ASSERT_TRUE(dir_.touch(name));
  }
  pro_dirent** list = nullptr;
  ConsoleCapture console;
  EXPECT_EQ(-1, pro_scandir(u"W:\\big", &list, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ("allocate_pro_dirent:Directory too large !\n", console.out);
  // The list holds nothing: no address of a released record is handed out.
  EXPECT_EQ(0, xar_count(&list));
  // The arena works again for the next listing.
  ASSERT_TRUE(dir_.touch("one.prt"));
  EXPECT_EQ(2, pro_scandir(u"W:\\", &list, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
