// The path composers: directory, name, extension and version put together
// within 260 units, the host and drive forms, the generic model's path,
// and whether a name lies on this machine.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/crt/crt_io.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/name_parse.h"
#include "emu/win32/net/host_name.h"

namespace {

std::u16string compose_wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
std::string compose_narrow(const char16_t* text) {
  std::string out;
  for (; *text != u'\0'; text++) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

TEST(ComposeFilePath, Parts) {
  struct Row {
    const char16_t *directory, *name, *extension;
    int32_t version;
    std::string out;
  } rows[] = {
      {u"c:\\work\\", u"a", u"prt", 3, "c:\\work\\a.prt.3"},
      {u"c:\\work\\", u"a", u"prt", 0, "c:\\work\\a.prt"},
      {u"c:\\work/", u"a", u"", -2, "c:\\work/a.-2"},  // an empty extension adds nothing
      {nullptr, u"a", nullptr, 0, "a"},
      {u"", nullptr, u"x", 0, ".x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.out);
    char16_t out[260] = u"stale";
    EXPECT_EQ(1, compose_file_path(row.directory, -1, row.name, row.extension, row.version, out));
    EXPECT_EQ(row.out, compose_narrow(out));
  }
  char16_t out[260];
  // The name may be the output itself.
  char16_t same[260] = u"bolt";
  ASSERT_EQ(1, compose_file_path(u"c:\\d\\", -1, same, u"asm", 0, same));
  EXPECT_EQ("c:\\d\\bolt.asm", compose_narrow(same));
  ASSERT_EQ(1, compose_file_path_no_ext(u"c:\\d\\", -1, u"f", 2, out));
  EXPECT_EQ("c:\\d\\f.2", compose_narrow(out));
  EXPECT_EQ(0, compose_file_path(u"c:\\d\\", -1, u"f", nullptr, 0, nullptr));
}

// The file access layer forms the location text of a directory given
// without its delimiter; on the standard file system that is the drive
// form, and the directory's last element is kept.
TEST(ComposeFilePath, DirectoryCompletedByTheLayer) {
  char16_t out[260];
  ASSERT_EQ(1, compose_file_path(u"c:\\work", -1, u"a", u"prt", 3, out));
  EXPECT_EQ("c:\\work\\a.prt.3", compose_narrow(out));
  ASSERT_EQ(1, compose_file_path(u"c:\\work/sub", -1, u"a", nullptr, 0, out));
  EXPECT_EQ("c:\\work\\sub\\a", compose_narrow(out));
}

TEST(ComposeFilePath, LimitsAreSummedBeforeWriting) {
  const std::u16string d250 = std::u16string(249, u'd') + u"\\";
  struct Row {
    std::u16string name;
    const char16_t* extension;
    int32_t version, result;
    size_t length;  // of the output when composed
  } rows[] = {
      {u"12345", u"abc", 0, 1, 259}, {u"123456", u"abc", 0, 0, 0},  // 260 units
      {u"123456789", u"", 0, 0, 0},                                 // an empty extension counts its point: 259 + 1
      {u"1234567", u"", 0, 1, 257},                                 // 250 + 7, and its point counted: 258
      {u"12345", u"ab", 7, 1, 258},                                 // ".7" would make 260: left off
      {u"1234", u"ab", 7, 1, 259},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.name.size()) + " " + std::to_string(row.version));
    std::vector<char16_t> out(300, u'#');
    out[0] = u'\0';
    EXPECT_EQ(row.result,
              compose_file_path(d250.c_str(), -1, row.name.c_str(), row.extension, row.version, out.data()));
    if (row.result == 1) {
      EXPECT_EQ(row.length, std::u16string(out.data()).size());
    } else {
      EXPECT_EQ(u'#', out[1]);  // untouched
    }
    for (size_t i = 260; i < out.size(); i++) ASSERT_EQ(u'#', out[i]);
  }
}

TEST(ProCatFullPathName, HostAndDriveForms) {
  struct Row {
    const char16_t *host, *device, *directory, *name;
    int32_t version;
    std::string out;
  } rows[] = {
      {u"h", u"c", u"\\d\\", u"f", 0, "\\\\h\\c$\\d\\f"},    {u"h", u"c", u"\\d", u"f", 0, "\\\\h\\c$\\d\\f"},
      {nullptr, u"D", u"\\x", u"f", 2, "D:\\x\\f.2"},        {u"", u"", u"", u"f", 0, "f"},
      {nullptr, nullptr, u"c:\\d\\", u"f", 4, "c:\\d\\f.4"},  // compose_file_path_no_ext
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.out);
    char16_t out[FILEUTIL_FULL_PATH_UNITS] = u"stale";
    EXPECT_EQ(1, pro_cat_full_path_name(row.host, row.device, row.directory, row.name, row.version, out));
    EXPECT_EQ(row.out, compose_narrow(out));
  }
  char16_t out[FILEUTIL_FULL_PATH_UNITS];
  ASSERT_EQ(1, pro_cat_full_path_name_ext(nullptr, u"D", u"\\x", u"f", u"prt", 2, out));
  EXPECT_EQ("D:\\x\\f.prt.2", compose_narrow(out));
  ASSERT_EQ(1, pro_cat_full_path_name_ext(nullptr, nullptr, u"c:\\x\\", u"f", u"prt", 0, out));
  EXPECT_EQ("c:\\x\\f.prt", compose_narrow(out));
  const std::u16string long_name(253, u'n');  // 1 + 1 + 5 + 253 = 260
  EXPECT_EQ(0, pro_cat_full_path_name(u"h", u"c", u"\\dir\\", long_name.c_str(), 0, out));
  EXPECT_EQ(0, pro_cat_full_path_name(u"h", u"c", u"\\d\\", u"f", 0, nullptr));
  // A missing directory is the current one of the current drive.
  ASSERT_EQ(1, pro_cat_full_path_name(nullptr, u"q", nullptr, u"f", 0, out));
  const std::string result = compose_narrow(out);
  EXPECT_EQ("q:", result.substr(0, 2));
  EXPECT_EQ("\\f", result.substr(result.size() - 2));
}

TEST(GenericFilePath, InstanceGivesTheGenericModel) {
  char16_t out[FILEUTIL_FULL_PATH_UNITS] = u"stale";
  ASSERT_EQ(0, generic_file_path(u"c:\\lib\\m8<bolt>.prt.3", out));
  EXPECT_EQ("c:\\lib\\bolt.prt.3", compose_narrow(out));
  ASSERT_EQ(0, generic_file_path(u"c:\\lib\\bolt.prt", out));
  EXPECT_EQ("c:\\lib\\bolt.prt", compose_narrow(out));
  const std::u16string too_long = std::u16string(70, u'n') + u".prt";
  char16_t untouched[8] = u"stale";
  EXPECT_EQ(100, generic_file_path(too_long.c_str(), untouched));
  EXPECT_EQ(u"stale", std::u16string(untouched));
}

TEST(FilenameIsOnLocalHost, ThisMachineAndAnother) {
  char host[256] = "";
  ASSERT_EQ(0, gethostname(host, sizeof host));
  EXPECT_EQ(1, filename_is_on_local_host(u"c:\\tmp\\a.prt"));
  const std::u16string here = u"\\\\" + compose_wide(host) + u"\\share\\a.prt";
  EXPECT_EQ(1, filename_is_on_local_host(here.c_str()));
  EXPECT_EQ(0, filename_is_on_local_host(nullptr));
  EXPECT_EQ(0, filename_is_on_local_host(std::u16string(300, u'n').c_str()));
}

// Another host of a file-system name, known to the name service with an
// address of its own, is not this machine.
TEST(FilenameIsOnLocalHost, AnotherHostIsNot) {
  const char* addresses[] = {"192.0.2.7", nullptr};
  ASSERT_EQ(0u, emu_add_host("otherbox", nullptr, addresses));
  EXPECT_EQ(0, filename_is_on_local_host(u"otherbox:/share/a.prt"));
  EXPECT_EQ(0, filename_is_on_local_host(u"/////otherbox/share/a.prt"));
  emu_clear_hosts();
}

}  // namespace
