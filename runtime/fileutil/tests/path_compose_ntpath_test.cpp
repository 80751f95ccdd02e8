// The composers against Python's ntpath, run in the same test: the path
// compose_file_path makes of a directory with its delimiter equals
// ntpath.join of the directory and the versioned file name, and what pro_cat_full_path_name makes of host,
// device, directory and name equals ntpath.normpath of their join.
#include <stdio.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/name_parse.h"
#include "tests/support/child_run.h"

namespace {

std::string ntpath_narrow(const char16_t* text) {
  std::string out;
  for (; *text != u'\0'; text++) out += static_cast<char>(*text);
  return out;
}
std::u16string ntpath_wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Python's answer to an expression over ntpath, the arguments passed as
// argv (no quoting of the texts in the program); empty when it cannot run.
std::string ntpath(const std::string& expression, const std::vector<std::string>& args) {
  std::string command = "python3 -c 'import ntpath,sys; a=sys.argv[1:]; sys.stdout.write(" + expression + ")'";
  for (const std::string& arg : args) {
    command += " '";
    command += arg;
    command += "'";
  }
  const ChildResult run = RunShell(command);
  return run.status == 0 ? run.out : "";
}

TEST(ComposeNtpath, JoinOfDirectoryAndVersionedName) {
  if (ntpath("\"ok\"", {}) != "ok") GTEST_SKIP() << "python3 is not available";
  struct Row {
    std::string directory, name, extension;
    int32_t version;
  } rows[] = {
      {"c:\\work\\", "a", "prt", 3},
      {"d:\\a\\b\\", "bolt", "asm", 12},
      {"\\\\srv\\share\\dir\\", "x", "drw", 0},
      {"c:\\", "f", "", 0},
      {"", "rel", "prt", 1},
      {"c:/w/", "m8", "prt", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.directory + " " + row.name);
    std::string tail = row.name + (row.extension.empty() ? "" : "." + row.extension);
    if (row.version != 0) tail += "." + std::to_string(row.version);
    const std::string expected = ntpath("ntpath.join(a[0], a[1]) if a[0] else a[1]", {row.directory, tail});
    char16_t out[260];
    ASSERT_EQ(1, compose_file_path(ntpath_wide(row.directory).c_str(), -1, ntpath_wide(row.name).c_str(),
                                   ntpath_wide(row.extension).c_str(), row.version, out));
    EXPECT_EQ(expected, ntpath_narrow(out));
  }
}

TEST(ComposeNtpath, FullPathFormsAreNormalJoins) {
  if (ntpath("\"ok\"", {}) != "ok") GTEST_SKIP() << "python3 is not available";
  struct Row {
    std::string host, device, directory, name;
  } rows[] = {
      {"h", "c", "\\d\\", "f"},      {"h", "c", "\\d", "f"}, {"", "D", "\\x", "f"},
      {"srv", "e", "\\a\\b\\", "n"}, {"", "q", "\\", "top"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.host + " " + row.device + " " + row.directory);
    const std::string expected =
        row.host.empty()
            ? ntpath("ntpath.normpath(ntpath.join(a[0] + \":\", a[1], a[2]))", {row.device, row.directory, row.name})
            : ntpath(
                  "ntpath.normpath(ntpath.join(\"\\\\\\\\\" + a[0] + \"\\\\\" + a[1] + \"$\", "
                  "a[2].lstrip(\"\\\\\"), a[3]))",
                  {row.host, row.device, row.directory, row.name});
    char16_t out[FILEUTIL_FULL_PATH_UNITS];
    const std::u16string host = ntpath_wide(row.host);
    ASSERT_EQ(1, pro_cat_full_path_name(row.host.empty() ? nullptr : host.c_str(), ntpath_wide(row.device).c_str(),
                                        ntpath_wide(row.directory).c_str(), ntpath_wide(row.name).c_str(), 0, out));
    EXPECT_EQ(expected, ntpath_narrow(out));
  }
}

}  // namespace
