// Full names composed by the file access layer, and directories made like
// their parents, on an emulated drive.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/core/sys_seam.h"

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/fileutil/tests/file_drive.h"
#include "runtime/fileutil/files/file_ops.h"

namespace {

// A null or empty extension keeps the name's own, a given one replaces it, and a version is
// dropped: Model.prt.7 with drw gives model.drw. A name that ends in a backslash has no base name
// to extend and comes back as it is.
TEST(FullNameWithExt, LowerCasedNameWithTheExtensionAndNoVersion) {
  if (!handles_parse_names()) GTEST_SKIP() << "handles made from names are not parsed yet";
  TempDrive drive;
  const struct {
    const char16_t* name;
    const char16_t* extension;
    int32_t status;
    const char* out;
  } cases[] = {
      // Base name and extension are lower-cased, the location is not.
      {u"T:\\D\\Model.PRT", nullptr, 0, "T:\\D\\model.prt"},   {u"T:\\D\\Model.PRT", u"", 0, "T:\\D\\model.prt"},
      {u"T:\\D\\Model.PRT", u"asm", 0, "T:\\D\\model.asm"},    {u"T:\\D\\Model.prt.7", u"drw", 0, "T:\\D\\model.drw"},
      {u"T:\\D\\Model.prt.7", nullptr, 0, "T:\\D\\model.prt"}, {u"T:\\D\\", nullptr, 0, "T:\\D\\"},
  };
  for (const auto& c : cases) {
    char16_t out[PFA_NAME_SIZE] = u"junk";
    EXPECT_EQ(full_name_with_ext_w(c.name, c.extension, out), c.status) << c.out;
    EXPECT_EQ(ascii(out), c.out);
  }
  char16_t out[PFA_NAME_SIZE];
  // A missing argument and an unusable name answer with different codes: null gives
  // FILEUTIL_NULL_ARGUMENT, an empty or a 300-letter name PFA_E_NOT_VALID.
  EXPECT_EQ(full_name_with_ext_w(nullptr, u"prt", out), FILEUTIL_NULL_ARGUMENT);
  EXPECT_EQ(full_name_with_ext_w(u"T:\\a.prt", u"prt", nullptr), FILEUTIL_NULL_ARGUMENT);
  EXPECT_EQ(full_name_with_ext_w(u"", u"prt", out), PFA_E_NOT_VALID);
  EXPECT_EQ(full_name_with_ext_w(TempDrive::wide(std::string(300, 'n')).c_str(), nullptr, out), PFA_E_NOT_VALID);

  // The handle itself goes to the caller.
  pfa* h = new_file_with_ext_w(u"T:\\d\\a.prt.3", u"asm");
  ASSERT_NE(h, nullptr);
  char text[PFA_NAME_SIZE];
  EXPECT_EQ(pfa_get_extension(h, text), 0);
  EXPECT_STREQ(text, "asm");
  EXPECT_EQ(pfa_get_version(h), 0);
  pfa_free_pro_file(&h);
  EXPECT_EQ(new_file_with_ext_w(nullptr, u"asm"), nullptr);
}

// In the relative path a percent sign stands for the separator. One at either end adds no second
// backslash, and .. steps up: T:\d\e with %..%x gives T:\d\x. Without a file the result is the
// directory with a backslash at its end.
TEST(FullNameInDir, FileDirectoryAndRelativePath) {
  if (!handles_parse_names()) GTEST_SKIP() << "handles made from names are not parsed yet";
  TempDrive drive;
  const std::u16string long_path(300, u'r');
  const struct {
    const char16_t* file;
    const char16_t* directory;
    const char16_t* relative;
    int32_t status;
    const char* out;
  } cases[] = {
      {u"a.txt", u"T:\\d", nullptr, 0, "T:\\d\\a.txt"},
      {u"a.txt", u"T:\\d\\", u"", 0, "T:\\d\\a.txt"},
      {nullptr, u"T:\\d", nullptr, 0, "T:\\d\\"},
      {u"", u"T:\\d", u"sub", 0, "T:\\d\\sub\\"},
      {u"a.txt", u"T:\\d", u"%sub%dir", 0, "T:\\d\\sub\\dir\\a.txt"},
      {u"a.txt", u"T:\\d", u"sub%dir%", 0, "T:\\d\\sub\\dir\\a.txt"},
      {u"a.txt", u"T:\\d\\e", u"%..%x", 0, "T:\\d\\x\\a.txt"},
      {u"e\\a.txt", u"T:\\d", nullptr, 0, "T:\\d\\e\\a.txt"},
      {u"a.txt", u"T:\\d", long_path.c_str(), FILEUTIL_NO_RESULT, ""},
      {u"a.txt", nullptr, nullptr, FILEUTIL_NULL_ARGUMENT, ""},
  };
  for (const auto& c : cases) {
    char16_t out[PFA_NAME_SIZE] = u"junk";
    EXPECT_EQ(full_name_in_dir_w(c.file, c.directory, c.relative, out), c.status) << c.out;
    // Refused rows expect an empty text in place of the junk, so the function must clear the
    // buffer on failure as well.
    EXPECT_EQ(ascii(out), c.out);
  }
  EXPECT_EQ(full_name_in_dir_w(u"a", u"T:\\d", nullptr, nullptr), FILEUTIL_NULL_ARGUMENT);
}

// Two parents to make folders in: open can be written to, shut is 0555, so a make inside it needs
// force unless the process is a super-user.
class MakeDirLikeParent : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!handles_parse_names()) GTEST_SKIP() << "pfa_new_from_name does not parse names yet";
    ASSERT_TRUE(drive_.mkdir("open"));
    ASSERT_TRUE(drive_.mkdir("shut"));
    chmod(drive_.disk("shut").c_str(), 0555);
  }
  TempDrive drive_;
};

// With force, shut/b is made in a 0555 parent, gets no owner-write bit itself, and shut has its
// old mode afterwards. The rows build on each other: the second shut/b meets the folder made by
// the first and answers 0.
TEST_F(MakeDirLikeParent, TakesTheParentsBitsAndGivesThemBack) {
  const struct {
    const char* dir;
    int32_t force, made;
    mode_t child_write;  // the owner-write bit the new directory gets
  } cases[] = {
      {"open/a", 0, 1, 0200}, {"open/b\\", 1, 1, 0200}, {"shut/a", 0, 0, 0},
      {"shut/b", 1, 1, 0},    {"shut/b", 1, 0, 0},  // there already
      {"open/p/q", 1, 0, 0},                        // a parent that is not there has nothing to copy
  };
  // A super-user writes into the shut parent all the same.
  const bool bits_bind = ::access(drive_.disk("shut").c_str(), W_OK) != 0;
  for (const auto& c : cases) {
    // Both parent names have four letters, so the cut gives open or shut; for open/p/q it gives
    // open, as the direct parent open/p does not exist.
    const std::string parent = std::string(c.dir).substr(0, 4);
    if (parent == "shut" && c.force == 0 && !bits_bind) continue;
    std::string on_disk = c.dir;
    if (on_disk.back() == '\\') on_disk.pop_back();
    const mode_t parent_before = drive_.mode(parent);
    // Taken before the call: a refused make must leave nothing new, but the second shut/b is
    // refused with its folder already standing.
    const bool existed = drive_.exists(on_disk);
    EXPECT_EQ(make_dir_like_parent(TempDrive::wide(c.dir).c_str(), c.force), c.made) << c.dir;
    EXPECT_EQ(drive_.mode(parent), parent_before) << c.dir;  // on every path
    if (c.made) {
      EXPECT_EQ(drive_.mode(on_disk) & 0200, c.child_write) << c.dir;
    } else if (!existed) {
      EXPECT_FALSE(drive_.exists(on_disk)) << c.dir;
    }
  }
  EXPECT_EQ(make_dir_like_parent(nullptr, 1), 0);
  EXPECT_EQ(make_dir_like_parent(TempDrive::wide("open/" + std::string(280, 'x')).c_str(), 1), 0);
}

}  // namespace

// The new folder moved aside before a system call of the make, and a link
// to another folder (0555) put at its name: whichever call meets the link,
// the folder it points at keeps its mode, which goes to the folder made
// (the parent's 0751) or to none.
TEST_F(MakeDirLikeParent, TheParentsBitsNeverGoThroughALinkPutAtTheNewName) {
  ASSERT_TRUE(drive_.mkdir("bits"));
  ASSERT_TRUE(drive_.mkdir("other"));
  chmod(drive_.disk("bits").c_str(), 0751);
  chmod(drive_.disk("other").c_str(), 0555);
  struct Swap {
    std::string made, aside, target;
    bool done = false;
  };
  const auto swap_for_link = [](void* arg) {
    auto* s = static_cast<Swap*>(arg);
    struct stat st;
    // lstat does not follow links, so a link is not taken for the folder. Before the mkdir nothing
    // is there, and the swap is left undone.
    if (lstat(s->made.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    s->done = rename(s->made.c_str(), s->aside.c_str()) == 0 && symlink(s->target.c_str(), s->made.c_str()) == 0;
  };
  // The calls of a make without a swap.
  const char* log[512];
  int64_t calls = 0;
  emu_sys_record(log, 512, &calls);
  make_dir_like_parent(TempDrive::wide("bits/new").c_str(), 0);
  emu_sys_record(nullptr, 0, nullptr);
  // The loop makes the same name again, so the folder of the counted run must go first.
  rmdir(drive_.disk("bits/new").c_str());
  int swaps = 0;
  for (int64_t nth = 1; nth <= calls; ++nth) {
    Swap swap{drive_.disk("bits/new"), drive_.disk("aside"), drive_.disk("other")};
    emu_sys_before_call(nth, swap_for_link, &swap);
    make_dir_like_parent(TempDrive::wide("bits/new").c_str(), 0);
    // Disarmed before the checks, because the hook holds a pointer to swap, which ends with this
    // round.
    emu_sys_before_call(0, nullptr, nullptr);
    EXPECT_EQ(drive_.mode("other") & 07777, 0555u) << "link put before system call " << nth;
    // The name may hold the link or a real folder: unlink takes the first, rmdir the second, and
    // the call that does not apply just fails.
    unlink(swap.made.c_str());
    rmdir(swap.made.c_str());
    rmdir(swap.aside.c_str());
    swaps += swap.done ? 1 : 0;
  }
  // Without a single swap the mode check above would pass while proving nothing.
  EXPECT_GT(swaps, 0) << "some system call of the make comes after the mkdir";
}
