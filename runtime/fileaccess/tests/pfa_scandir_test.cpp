// Directory scans of real folders against Python's os.scandir and fnmatch:
// kinds, patterns, sorting, the latest-version merge, and the lifetime of
// pooled and caller-owned results.
#include <stdio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfa_scan.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "tests/support/child_run.h"

namespace {

// Pairs a temporary directory holding the given files and subdirectories with a handle parsed from
// its path, which the tests pass to the scans. The trailing slash added to the path makes its last
// element part of the directory rather than a file name.
struct Folder {
  TempDir dir;
  pfa* h = nullptr;
  explicit Folder(std::initializer_list<const char*> files, std::initializer_list<const char*> dirs = {}) {
    pfafs_test_register();
    for (const char* f : files) dir.touch(f);
    for (const char* d : dirs) dir.mkdir(d);
    pfa_alloc_pro_file(&h);
    pfa_parse_to_pro_file(h, ("c:" + dir.path() + "/").c_str());
  }
  // This body runs before the member dir is destroyed, so the handle is released first.
  ~Folder() { pfa_free_pro_file(&h); }
};

// The last element of the entry's full name (a directory ends in '\\').
std::string listed_name(pfa* h) {
  // Zeroed, so a name that was not filled in reads as an empty string.
  char full[PFA_NAME_SIZE + 8] = {};
  pfa_get_full_name(h, full);
  std::string name = full;
  // Without this a directory such as "...\sub\" would give an empty last element, since nothing
  // follows its final backslash.
  if (!name.empty() && name.back() == '\\') name.pop_back();
  // With no backslash in the name, npos + 1 wraps to 0 and the whole name is returned.
  return name.substr(name.find_last_of('\\') + 1);
}

// The listed names, lower-cased as the location compares them.
std::vector<std::string> names(pfa** array, int32_t count) {
  // The names are copied into strings, so the result stays usable after a later scan releases the
  // handles.
  std::vector<std::string> out;
  for (int32_t i = 0; i < count; i++) {
    std::string name = listed_name(array[i]);
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    out.push_back(name);
  }
  return out;
}

// The script stands inside double quotes for the shell, so it may hold line feeds and single
// quotes but no double quote. A $ must not be followed by a name, or the shell would expand it.
std::vector<std::string> python_lines(const std::string& script) {
  return OutputLines(RunShell("python3 -c \"" + script + "\"").out);
}

// Takes a copy so that temporaries can be passed. Both sides of a comparison go through it because
// os.scandir promises no order.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(PfaScandir, KindsAndOrderAgainstScandir) {
  Folder f({"a.prt.1", "a.prt.2", "b.asm", "zz.txt"}, {"sub", "Another"});
  const std::string files =
      "import os\nfor e in os.scandir('" + f.dir.path() + "'):\n  print(e.name.lower()) if e.is_file() else None";
  int32_t count = 0;
  pfa** array = nullptr;
  ASSERT_EQ(pfa_scandir_wrap(f.h, PFA_SCAN_FILES, nullptr, &count, &array), PFA_E_NO_ERROR);
  EXPECT_EQ(sorted(names(array, count)), sorted(python_lines(files)));

  ASSERT_EQ(pfa_scandir_wrap(f.h, PFA_SCAN_FILES | PFA_SCAN_DIRS | PFA_SCAN_SORT, nullptr, &count, &array), 0);
  // Four files and two directories; without a pattern both versions of a.prt count.
  ASSERT_EQ(count, 6);
  // Files first in name and version order, then the directories.
  EXPECT_EQ(names(array, count), (std::vector<std::string>{"a.prt.1", "a.prt.2", "b.asm", "zz.txt", "another", "sub"}));
  EXPECT_EQ(array[5]->obj_type, PFA_OBJ_DIR);
  EXPECT_NE(array[0]->flags & PFA_FLAG_NAME_AS_LISTED, 0u);
  EXPECT_EQ(f.h->flags & PFA_FLAG_OPEN, 0u) << "the listing is closed";
  // Directories asked for are kept whatever the patterns say.
  ASSERT_EQ(pfa_scandir_patterns(f.h, PFA_SCAN_FILES | PFA_SCAN_DIRS | PFA_SCAN_SORT, u"*.prt", &count, &array, 3), 0);
  // b.asm and zz.txt drop out, while both versions of a.prt stay with 3 as the last argument; the
  // merge test below passes 1 and gets one entry per name.
  EXPECT_EQ(names(array, count), (std::vector<std::string>{"a.prt.1", "a.prt.2", "another", "sub"}));

  EXPECT_EQ(pfa_scandir_wrap(f.h, PFA_SCAN_FILES, nullptr, nullptr, &array), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_scandir_wrap(f.h, PFA_SCAN_FILES, nullptr, &count, nullptr), PFA_E_INVALID_INPUT);
  // The folder is created empty because rmdir refuses one with entries. Removing it after the
  // parse leaves a usable handle whose listing cannot be opened.
  Folder gone({});
  rmdir(gone.dir.path().c_str());
  EXPECT_EQ(pfa_scandir_wrap(gone.h, PFA_SCAN_FILES, nullptr, &count, &array), PFA_E_CANT_OPEN);
}

TEST(PfaScandir, PatternsAgainstFnmatch) {
  // B.PRT.3 loses its version and its case and matches *.prt as "b.prt", whereas nested.prt.x
  // keeps its ending, which is no number, and does not match. dir.prt fits the pattern but is a
  // directory, so neither side lists it.
  Folder f({"a.prt", "B.PRT.3", "c.asm.2", "d.txt", "e.prt.1", "readme", "x.drw", "nested.prt.x"}, {"dir.prt"});
  struct Case {
    const char16_t* list;
    const char* globs;  // the same patterns for Python
  } cases[] = {
      {u"*.prt", "'*.prt'"},
      {u"*.prt,*.asm", "'*.prt','*.asm'"},
      {u"*", "'*'"},
      {u"?.txt", "'?.txt'"},
  };
  for (const Case& k : cases) {
    int32_t count = 0;
    pfa** array = nullptr;
    ASSERT_EQ(pfa_scandir_patterns(f.h, PFA_SCAN_FILES, k.list, &count, &array, 3), PFA_E_NO_ERROR);
    // A version is no part of the name matched; names compare without case.
    const std::string script = "import os,fnmatch,re\nfor e in os.scandir('" + f.dir.path() +
                               "'):\n  b=re.sub(r'\\.[1-9][0-9]*$','',e.name)\n  print(e.name.lower()) if "
                               "e.is_file() and any(fnmatch.fnmatch(b.lower(),g) for g in [" +
                               std::string(k.globs) + "]) else None";
    EXPECT_EQ(sorted(names(array, count)), sorted(python_lines(script))) << k.globs;
  }
}

TEST(PfaScandir, LatestVersionMergeAndDuplicates) {
  // Five files come down to two entries: a.prt without a version loses to a.prt.2, and b.prt.4 and
  // B.PRT.7 count as one name, of which 7 is the latest.
  Folder f({"a.prt.1", "a.prt.2", "a.prt", "b.prt.4", "B.PRT.7"});
  int32_t count = 0;
  pfa** array = nullptr;
  ASSERT_EQ(pfa_scandir_patterns(f.h, PFA_SCAN_FILES | PFA_SCAN_SORT, u"*.prt", &count, &array, 1), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(array[0]->version, 2);
  EXPECT_EQ(array[1]->version, 7);
  // Owned by the caller, the refused entries' handles are reused, not lost.
  ASSERT_EQ(
      pfa_scandir_patterns(f.h, PFA_SCAN_FILES | PFA_SCAN_SORT | PFA_SCAN_CALLER_OWNS, u"*.prt", &count, &array, 1), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(array[1]->version, 7);
  pfa_free_handle_list(array);

  // The two names differ in case alone and have no version to choose by, so one is dropped and
  // reported. This needs a file system that keeps both files.
  Folder twice({"c.prt", "C.PRT"});
  PfaReports reports(1);
  ASSERT_EQ(pfa_scandir_wrap(twice.h, PFA_SCAN_FILES | PFA_SCAN_SORT, nullptr, &count, &array), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(reports.take(), info("pfautl_comp_all_versions", "duplicates in file list!"));
}

TEST(PfaScandir, PooledResultsLastUntilTheNextScanOwnedOnesSurvive) {
  Folder f({"one.prt", "two.prt"});
  int32_t count = 0, owned_count = 0;
  pfa** pooled = nullptr;
  pfa** owned = nullptr;
  // The owned scan comes first, so that three pooled scans follow it and would release its handles
  // if they belonged to the pool.
  ASSERT_EQ(pfa_scandir_wrap(f.h, PFA_SCAN_FILES | PFA_SCAN_CALLER_OWNS, nullptr, &owned_count, &owned), 0);
  ASSERT_EQ(pfa_scandir_wrap(f.h, PFA_SCAN_FILES, nullptr, &count, &pooled), 0);
  ASSERT_EQ(count, 2);
  // The pointer is saved because the later scans overwrite pooled.
  pfa* first = pooled[0];
  EXPECT_EQ(pfa_is_valid(first), 1);
  ASSERT_EQ(pfa_scandir_wrap(f.h, PFA_SCAN_FILES, nullptr, &count, &pooled), 0);
  // The folder has no subdirectories, so this scan returns no handle that could take the address
  // held in first before its validity is checked.
  ASSERT_EQ(pfa_scandir_wrap(f.h, PFA_SCAN_DIRS, nullptr, &count, &pooled), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(pfa_is_valid(first), 0) << "released by the next pooled scan";
  ASSERT_EQ(owned_count, 2);
  for (int32_t i = 0; i < owned_count; i++) EXPECT_EQ(pfa_is_valid(owned[i]), 1);
  EXPECT_EQ(pfa_free_handle_list(owned), PFA_E_NO_ERROR);
}

}  // namespace
