// The name utilities of versioned file names: strips, splits, the second
// point and the lower-case file-name part, with outputs that are the input.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/fileutil/file_names.h"

namespace {

// Each char becomes one UTF-16 unit with no decoding, so this suits ASCII rows only; the accented
// row of the lower-case table is a u"" literal instead.
std::u16string versioned_wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(StripNameParts, VersionAndExtension) {
  struct Row {
    std::string name, no_version, no_extension;
  } rows[] = {
      {"a.prt.3", "a.prt", "a"},
      {"d.x\\a.prt.3", "d.x\\a.prt", "d.x\\a"},  // only the file-name part
      {".cfg.2.7", ".cfg.2", ""},                // a leading point does not start the extension
      {"a.prt", "a.prt", "a"},
      {"d\\", "d\\", "d\\"},
      {"", "", ""},
      {"d/a.b.c", "d/a.b", "d/a"},  // only '\' separates here
  };
  // The version cut does not ask for digits: "d/a.b.c" loses ".c", while "a.prt", with a single
  // point, stays whole.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    char16_t out[64];
    EXPECT_EQ(1, strip_version_w(versioned_wide(row.name).c_str(), out));
    EXPECT_EQ(versioned_wide(row.no_version), out);
    EXPECT_EQ(1, strip_extension_w(versioned_wide(row.name).c_str(), out));
    EXPECT_EQ(versioned_wide(row.no_extension), out);
    char narrow[64];
    EXPECT_EQ(1, strip_extension(row.name.c_str(), narrow));
    EXPECT_EQ(row.no_extension, narrow);
    // Source and output are one buffer here; no row's result is longer than its name, so the
    // string's own storage is enough.
    std::u16string in_place = versioned_wide(row.name);
    EXPECT_EQ(1, strip_version_w(in_place.data(), in_place.data()));
    // c_str() ends the comparison at the new terminator, since in_place itself keeps its old
    // length.
    EXPECT_EQ(versioned_wide(row.no_version), in_place.c_str());
  }
  char16_t out[4];
  EXPECT_EQ(0, strip_version_w(nullptr, out));
}

TEST(StripNameParts, VersionNumber) {
  struct Row {
    std::string name;
    int32_t number;
    std::string after;
  } rows[] = {
      {"dir\\a.prt.12", 12, "dir\\a.prt"},
      {"dir\\a.prt", 0, "dir\\a.prt"},
      {"dir\\", 0, "dir"},
      {"", 0, ""},
      {"a.prt.", 0, "a.prt"},
      {"d.7\\a", 0, "d.7\\a"},  // the point must be in the file-name part
      {"a.1x", 0, "a.1x"},
      {"a.99999999999", 2147483647, "a"},
  };
  // A trailing separator is dropped here ("dir\" gives "dir"), though strip_version_w keeps it. A
  // lone last point goes too, and a number beyond int32_t is held at 2147483647.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The stale text proves that the output is written even for an empty name.
    char out[64] = "stale";
    EXPECT_EQ(row.number, strip_version_number(row.name.c_str(), out));
    EXPECT_EQ(row.after, out);
  }
}

TEST(VersionedNameText, SplitSecondPointAndLowerCase) {
  struct Row {
    std::string path, directory, name, extension;
  } rows[] = {
      {"c:\\x\\.cfg.2", "c:\\x\\", ".cfg", ".2"},
      {"c:\\x\\a.prt.3", "c:\\x\\", "a", ".prt.3"},
      {"a", "", "a", ""},
      {"c:\\x\\", "c:\\x\\", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    char16_t directory[32], name[32], extension[32];
    EXPECT_EQ(0, split_dir_name_ext_w(versioned_wide(row.path).c_str(), directory, name, extension));
    EXPECT_EQ(versioned_wide(row.directory), directory);
    EXPECT_EQ(versioned_wide(row.name), name);
    EXPECT_EQ(versioned_wide(row.extension), extension);
    std::u16string in_place = versioned_wide(row.path);
    in_place.resize(32);
    // A null output skips that part. The name lands on top of the path being split, so the split
    // must not need the path's start once it writes there.
    EXPECT_EQ(0, split_dir_name_ext_w(in_place.data(), nullptr, in_place.data(), nullptr));
    EXPECT_EQ(versioned_wide(row.name), in_place.c_str());
  }

  const char16_t* name = u"old.dir\\a.prt.*";
  // The points stand at 3 (in old.dir), 9 and 13, so the second is the one before "prt", not the
  // one before the star.
  EXPECT_EQ(name + 9, find_second_point_w(name));  // counted from the start of the whole name
  EXPECT_EQ(nullptr, find_second_point_w(u"a.prt"));
  EXPECT_EQ(nullptr, find_second_point_w(nullptr));

  struct Lower {
    std::u16string name, out;
  } lower[] = {
      {u"C:\\Dir\\Bracket.PRT", u"C:\\Dir\\bracket.prt"},
      {u"C:/Dir/Bracket.PRT", u"C:/Dir/bracket.prt"},
      {u"Bracket.PRT", u"bracket.prt"},
      {u"D\\\u00c9T\u00c9", u"D\\\u00e9t\u00e9"},
  };
  // Both '\' and '/' end the directory here, unlike in strip_version_w, and the directory keeps
  // its capitals.
  for (const Lower& row : lower) {
    char16_t out[32];
    EXPECT_EQ(1, lowercase_file_part_w(row.name.c_str(), out));
    EXPECT_EQ(row.out, out);
  }
}

}  // namespace
