// The process-wide values, the image type groups (checked against the
// model file type table's extensions) and the rooted-path test.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/file_settings.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/fileutil/obj_type.h"
#include "runtime/fileutil/quiet_flag.h"

namespace {

// These values belong to the whole process, so order counts: the zeros expected for setting and
// quiet flag hold if nothing has set them before, while the level is read first and may start
// anywhere.
TEST(FileValues, SettersReturnWhatTheirRulesSay) {
  // The level is kept within -1..9 and each setter of level and setting
  // gives the value stored before; quiet flag and mark give the new one.
  const int32_t level0 = file_level_get();
  // A row's return value is the level stored by the row before: 12 is stored as 9, so setting -5
  // returns 9 and stores -1, which setting 4 returns.
  const struct { int32_t value, stored; } levels[] = {{12, 9}, {-5, -1}, {4, 4}, {9, 9}, {-1, -1}, {10, 9}, {0, 0}};
  int32_t before = level0;
  for (const auto& c : levels) {
    EXPECT_EQ(file_level_set(c.value), before) << c.value;
    EXPECT_EQ(file_level_get(), c.stored) << c.value;
    before = c.stored;
  }
  EXPECT_EQ(file_setting_set(-77), 0);
  EXPECT_EQ(file_setting_set(5), -77);
  EXPECT_EQ(file_setting_get(), 5);
  // Back to 0, so that a repeat of the test in the same process finds the value its first call on
  // the setting expects.
  file_setting_set(0);

  EXPECT_EQ(get_quiet_flag(), 0);
  EXPECT_EQ(set_quiet_flag(1), 1);
  EXPECT_EQ(get_quiet_flag(), 1);
  EXPECT_EQ(set_quiet_flag(0), 0);
  EXPECT_EQ(file_mark_set(3), 3);
}

TEST(ImageTypeGroups, ListsAndMembership) {
  const struct {
    int32_t kind;
    std::vector<std::string> extensions;
  } groups[] = {
      {0,
       {"IMF", "TX1", "TX3", "TX4", "TIF", "TGA", "PIC", "RGB", "JPG", "RLA", "GIF", "BMP", "PNG", "SHD", "HDR",
        "EXR"}},
      {1, {"IMF", "TX1", "TX3", "TX4", "TIF", "TGA", "PIC", "RGB", "JPG", "RLA", "GIF", "BMP", "PNG"}},
      {2, {"IMF", "TX3", "TX4", "TIF", "TGA", "PIC", "RGB", "JPG", "RLA", "GIF", "BMP", "PNG"}},
      {3, {"IMF", "TX3", "TX4", "TIF", "TGA", "PIC", "RGB", "JPG", "RLA", "GIF", "BMP", "PNG"}},
      {4, {"TIF", "JPG", "HDR", "EXR"}},
  };
  const int32_t* lists[5] = {};
  for (const auto& g : groups) {
    const int32_t* list = nullptr;
    int32_t count = -1;
    ASSERT_EQ(image_type_group(g.kind, &list, &count), 0) << g.kind;
    ASSERT_EQ(count, static_cast<int32_t>(g.extensions.size())) << g.kind;
    lists[g.kind] = list;
    for (int32_t i = 0; i < count; ++i) {
      // The ids name the extensions in the model file type table.
      EXPECT_STREQ(obj_type_get_ext(list[i]), g.extensions[i].c_str()) << g.kind << " " << i;
      EXPECT_EQ(is_image_type_in_group(g.kind, list[i]), 1);
    }
  }
  // Groups 0 and 1 share one array and differ in count, 16 against 13, so SHD, HDR and EXR fall
  // out of group 1 by the count. Id 580 below tests that bound: in group 0, not in group 1.
  EXPECT_EQ(lists[1], lists[0]);
  EXPECT_NE(lists[3], lists[2]);

  const struct {
    int32_t kind, id, in;
  } members[] = {{3, 589, 1}, {2, 588, 0}, {3, 588, 0}, {1, 580, 0},
                 {0, 580, 1}, {4, 564, 0}, {5, 587, 0}, {-1, 587, 0}};
  for (const auto& m : members) EXPECT_EQ(is_image_type_in_group(m.kind, m.id), m.in) << m.kind << " " << m.id;

  // Both start with something to lose, so the test sees an unknown kind clear them; 5 is the first
  // kind past 0..4.
  const int32_t* list = lists[0];
  int32_t count = 7;
  EXPECT_EQ(image_type_group(5, &list, &count), FILEUTIL_NO_RESULT);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);
}

// The rows fit one rule: take the character after the first colon, or without a colon the first
// that is not blank, and ask for a backslash. So a:b:\c fails on its b, and \a:b fails although it
// starts with a backslash.
TEST(PathIsRooted, OnlyABackslashRoots) {
  const struct {
    const char16_t* path;
    int32_t rooted;
  } cases[] = {
      {u"C:\\a", 1},   {u"  \t\\a", 1}, {u"\\", 1},    {u"\\\\srv\\share", 1},
      {u"C:a", 0},     {u"a\\b", 0},    {u"/a", 0},    {u"C:/a", 0},
      {u"", 0},        {u"  ", 0},      {u"x:\\", 1},  {u" C:\\a", 1},
      {u"a:b:\\c", 0}, {u"ab\\:", 0},   {u"\\a:b", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(path_is_rooted_w(c.path), c.rooted) << std::u16string(c.path).size();
  // Apart from the table, because the loop's message builds a string from the path, which a null
  // pointer cannot give.
  EXPECT_EQ(path_is_rooted_w(nullptr), 0);
}

}  // namespace
