// Versions of a file read from real folders: the latest and next numbers,
// the list of every version, version specifications and the suffix rule.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "emu/win32/registry/registry.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/fileutil/reg_values.h"

namespace {

// A handle parsed from a Linux path, as the drive C: names it.
pfa* parsed_on_c(const std::string& path) {
  // Registration comes before the parse in each call, so a case can make its first handle without
  // any setup. A Linux path /tmp/d/a.prt is parsed as c:/tmp/d/a.prt.
  pfafs_test_register();
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
  // A name that does not parse frees the handle here, and the cases that assert on the result
  // expect null for it.
  if (pfa_parse_to_pro_file(h, ("c:" + path).c_str()) != PFA_E_NO_ERROR) pfa_free_pro_file(&h);
  return h;
}

// A folder of files, and a registry of its own for the version classes
// that each lookup registers.
struct VersionFolder {
  TempDir dir;
  TempDir registry;
  // The registry location is set before the files are made and before any lookup can run. It is
  // one environment variable for the whole process, so two of these folders must not be alive at
  // once: the second would redirect the first, and whichever ends first would unset it for both.
  explicit VersionFolder(std::initializer_list<const char*> names) {
    setenv("EMU_REGISTRY_DIR", registry.path().c_str(), 1);
    for (const char* name : names) dir.touch(name);
  }
  // The destructor body runs before the members are destroyed, so the variable is gone before the
  // folder that it names.
  ~VersionFolder() { unsetenv("EMU_REGISTRY_DIR"); }
  pfa* handle(const std::string& name) const { return parsed_on_c(dir / name); }
};

// Owns a parsed handle and frees it at the end of the scope, but does not close it, so what a case
// calls must leave it closed. Don't copy one: both copies would free the same handle. The
// conversion lets it be passed wherever a pfa* is expected.
struct VersionHandle {
  pfa* h;
  explicit VersionHandle(pfa* made) : h(made) {}
  ~VersionHandle() { pfa_free_pro_file(&h); }
  operator pfa*() const { return h; }
};

// An empty rest is the plain file, version 0. The upper bound is the signed 16-bit one: .32767 is
// a version and .32768 is not. A leading zero disqualifies .05, yet .0 alone is read as 0.
TEST(PfaVersionSuffix, OnlyPlainDecimalSixteenBitNumbersAreVersions) {
  struct Case {
    const char* rest;
    int32_t version;
  } cases[] = {{"", 0},     {".1", 1},   {".937", 937}, {".32767", 32767}, {".32768", -1},
               {".05", -1}, {".x", -1},  {".", -1},     {"x", -1},         {".1x", -1},
               {".0", 0},   {". 1", -1}, {".+1", -1},   {"..1", -1},       {".1.2", -1}};
  for (const Case& k : cases) EXPECT_EQ(pfa_version_suffix(k.rest), k.version) << k.rest;
}

// Mode 1 asks for the latest version, mode 2 for the next free one. A plain a.prt has the number 0
// but takes the place of version 1, so the next after it is 2, while a name with no file at all
// starts at 1.
TEST(PfaFindVersionInDir, LatestNextAndOwnFollowTheFolder) {
  struct Case {
    std::vector<const char*> files;
    int32_t mode;
    int32_t status;
    int32_t number;
  } cases[] = {
      // Case-free matches count on a location that ignores case.
      {{"a.prt", "a.prt.2", "A.PRT.5"}, 1, PFA_E_NO_ERROR, 5},
      {{"a.prt", "a.prt.2", "A.PRT.5"}, 2, PFA_E_NO_ERROR, 6},
      {{"a.prt"}, 1, PFA_E_NO_ERROR, 0},
      {{"a.prt"}, 2, PFA_E_NO_ERROR, 2},
      {{"a.prt"}, 0, PFA_E_NO_ERROR, 1},
      {{"b.prt"}, 1, PFA_E_NOT_FOUND, -7},
      {{"b.prt"}, 2, PFA_E_NO_ERROR, 1},
      // Not versions of a.prt: leading zero, letters, a longer extension.
      {{"a.prt.05", "a.prt.x", "a.prtx"}, 1, PFA_E_NOT_FOUND, -7},
      {{"a.prt.05", "a.prt.x", "a.prtx", "a.prt.3"}, 2, PFA_E_NO_ERROR, 4},
  };
  for (const Case& k : cases) {
    TempDir dir;
    TempDir registry;
    setenv("EMU_REGISTRY_DIR", registry.path().c_str(), 1);
    for (const char* name : k.files) dir.touch(name);
    // The trailing slash makes the path parse as a folder; the file name goes to the lookup
    // separately.
    VersionHandle folder(parsed_on_c(dir.path() + "/"));
    ASSERT_NE(folder.h, nullptr);
    // A value that no lookup gives, so the NOT_FOUND rows also show that a failed lookup leaves
    // the output untouched.
    int32_t number = -7;
    EXPECT_EQ(pfa_find_version_in_dir(folder, "a.prt", k.mode, &number, 0, 0), k.status) << k.files[0];
    EXPECT_EQ(number, k.number) << k.files.size() << " files, mode " << k.mode;
    EXPECT_EQ(folder.h->flags & PFA_FLAG_OPEN, 0u) << "the listing is closed again";
    unsetenv("EMU_REGISTRY_DIR");
  }
  int32_t number = 0;
  EXPECT_EQ(pfa_find_version_in_dir(nullptr, "a.prt", 1, &number, 0, 0), PFA_E_NO_ACCESS);
}

// Each lookup registers the version extensions up to its answer, once:
// a lower answer adds nothing. The registry is the folder's own; what was
// registered is remembered for the process, so the case runs in one of its
// own.
TEST(PfaFindVersionInDir, RegistersVersionExtensionsUpToTheAnswer) {
  // The DISABLED_ prefix keeps gtest from running the child case in an ordinary pass, where
  // earlier lookups in the same process would already have raised the registered number.
  const ChildResult r = RunSelf("PfaFindVersionInDirChild.DISABLED_RegistersVersionExtensionsUpToTheAnswer");
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

TEST(PfaFindVersionInDirChild, DISABLED_RegistersVersionExtensionsUpToTheAnswer) {
  VersionFolder folder{"a.prt", "a.prt.7", "b.prt.3"};
  for (const auto& [name, text] : {std::pair{"zedimsg", "zedi.exe \"%1\""}, std::pair{"zivicon", "zedi.exe,1"}}) {
    const std::u16string wide(text, text + strlen(text));
    // The size is in bytes and counts the terminating null: "zedi.exe,1" has 10 characters, so 22
    // bytes.
    ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\ZIV", name, REG_SZ, wide.c_str(),
                                     static_cast<DWORD>((wide.size() + 1) * 2)),
              0);
  }
  VersionHandle dir(folder.handle(""));
  ASSERT_NE(dir.h, nullptr);
  // The order of the rows matters, since the registered number carries over. It climbs 3, 7, 8 and
  // then stays at 8 when b.prt answers 4 and z.prt answers 1.
  struct Case {
    const char* name;
    int32_t mode;
    int32_t number;
    int32_t registered;
  } cases[] = {{"b.prt", 1, 3, 3}, {"a.prt", 1, 7, 7}, {"a.prt", 2, 8, 8}, {"b.prt", 2, 4, 8}, {"z.prt", 2, 1, 8}};
  // Reads the default value of the key ".N", or gives an empty string when there is none.
  auto class_of = [](int32_t version) {
    char name[64] = "";
    const std::string key = "." + std::to_string(version);
    return reg_get_string(HKEY_CLASSES_ROOT, key.c_str(), "", sizeof name, name) != 0 ? std::string(name) : "";
  };
  for (const Case& k : cases) {
    int32_t number = -1;
    EXPECT_EQ(pfa_find_version_in_dir(dir, k.name, k.mode, &number, 0, 0), PFA_E_NO_ERROR) << k.name;
    EXPECT_EQ(number, k.number) << k.name << " mode " << k.mode;
    EXPECT_EQ(reg_get_file_vers(), k.registered) << k.name << " mode " << k.mode;
    // The pair of checks pins the boundary: the highest registered number has its class and the
    // one above it has none.
    EXPECT_EQ(class_of(k.registered), "zediFile1") << k.name << " mode " << k.mode;
    EXPECT_EQ(class_of(k.registered + 1), "") << k.name << " mode " << k.mode;
  }
}

// Mode 0 gives the version the handle was named with, here 2 from f.prt.2. A mode outside 0 to 2
// is refused and the output keeps its -1.
TEST(PfaResolveVersion, ModesOfAHandle) {
  VersionFolder folder{"f.prt", "f.prt.1", "f.prt.2"};
  VersionHandle h(folder.handle("f.prt.2"));
  ASSERT_NE(h.h, nullptr);
  int32_t number = -1;
  struct Case {
    int32_t mode;
    int32_t status;
    int32_t number;
  } cases[] = {{0, 0, 2}, {1, 0, 2}, {2, 0, 3}, {3, PFA_E_INVALID_INPUT, -1}, {-1, PFA_E_INVALID_INPUT, -1}};
  for (const Case& k : cases) {
    number = -1;
    EXPECT_EQ(pfa_resolve_version(h, k.mode, &number), k.status) << k.mode;
    EXPECT_EQ(number, k.number) << k.mode;
  }
  EXPECT_EQ(pfa_resolve_version(h, 1, nullptr), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_resolve_version(nullptr, 1, &number), PFA_E_NOT_VALID);
}

TEST(PfaGetVersions, ExactCaseFirstInListingOrderThenCaseFree) {
  VersionFolder folder{"a.prt", "a.prt.2", "A.PRT.5", "a.prt.05", "b.prt.9"};
  VersionHandle h(folder.handle("a.prt"));
  int32_t* list = nullptr;
  // This must be an ASSERT: the copy below reads exactly three entries.
  ASSERT_EQ(pfa_get_versions(h, &list), 3);
  std::vector<int32_t> seen(list, list + 3);
  xar_free(&list);
  EXPECT_EQ(seen[2], 5) << "the case-free match comes last";
  // The folder lists its entries in no fixed order, so the two exact-case versions are sorted
  // before the comparison; only the place of the case-free 5 is fixed.
  std::sort(seen.begin(), seen.begin() + 2);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 2, 5}));
  EXPECT_EQ(pfa_get_versions(nullptr, &list), -1);
  EXPECT_EQ(pfa_get_versions(h, nullptr), -1);
  VersionHandle none(folder.handle("zz.prt"));
  // No version at all is a count of 0 with a null list, distinct from the -1 for a missing
  // argument.
  EXPECT_EQ(pfa_get_versions(none, &list), 0);
  EXPECT_EQ(list, nullptr);
}

// Zero or a negative number counts back from the latest. The versions of s.prt are 0, 1, 3, 7, so
// -1 is 3 and -3 is 0, while -4 would need a fifth. A positive number must exist as named, apart
// from version 1 of a plain file.
TEST(PfaResolveVersionSpec, LatestBelowLatestAndMissingVersions) {
  VersionFolder folder{"s.prt", "s.prt.1", "s.prt.3", "s.prt.7", "p.prt"};
  struct Case {
    const char* name;
    int32_t version;
    int32_t status;
    int32_t resolved;
  } cases[] = {
      {"s.prt", 0, PFA_E_NO_ERROR, 7},     // the latest
      {"s.prt", -1, PFA_E_NO_ERROR, 3},    // just below the latest
      {"s.prt", -3, PFA_E_NO_ERROR, 0},    // the plain file
      {"s.prt", -4, PFA_E_NOT_FOUND, -4},  // not below the count
      {"s.prt", -9, PFA_E_NOT_FOUND, -9}, {"s.prt", 3, PFA_E_NO_ERROR, 3},
      {"s.prt", 5, PFA_E_NOT_FOUND, 5},   {"p.prt", 1, PFA_E_NO_ERROR, 0},  // version 1 falls back to the plain file
      {"q.prt", 1, PFA_E_NOT_FOUND, 1},   {"q.prt", 0, PFA_E_NOT_FOUND, 0},
  };
  for (const Case& k : cases) {
    // Each row needs a new handle, because a resolved specification is written over the version it
    // came from. On failure the version stays as it was set.
    VersionHandle h(folder.handle(k.name));
    ASSERT_NE(h.h, nullptr);
    h.h->version = k.version;
    EXPECT_EQ(pfa_resolve_version_spec(h), k.status) << k.name << " " << k.version;
    EXPECT_EQ(h.h->version, k.resolved) << k.name << " " << k.version;
  }
  EXPECT_EQ(pfa_resolve_version_spec(nullptr), PFA_E_INVALID_INPUT);
}

// With only n.prt.4 in the folder the latest is 4 and the next is 5. Each call overwrites the
// version in the handle, so it is checked after each one.
TEST(PfaSetVersionByMode, SetsLatestAndNextIntoTheHandle) {
  VersionFolder folder{"n.prt.4"};
  VersionHandle h(folder.handle("n.prt"));
  int32_t number = 0;
  EXPECT_EQ(pfa_set_latest_version(h, &number), PFA_E_NO_ERROR);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(h.h->version, 4);
  EXPECT_EQ(pfa_set_next_version(h), PFA_E_NO_ERROR);
  EXPECT_EQ(h.h->version, 5);
  VersionHandle missing(folder.handle("m.prt"));
  EXPECT_EQ(pfa_set_latest_version(missing, &number), PFA_E_NOT_FOUND);
  EXPECT_EQ(pfa_set_version_by_mode(nullptr, 1, nullptr), PFA_E_INVALID_INPUT);
}

// Versions 0 and 1 are the same here, in line with the lookup that goes from a plain file straight
// to 2. The folder is empty, so only the handles are compared.
TEST(PfaSameVersion, NumericVersionsZeroAndOneAreOne) {
  VersionFolder folder{};
  VersionHandle a(folder.handle("x.prt")), b(folder.handle("x.prt"));
  struct Case {
    int32_t first, second, same;
  } cases[] = {{0, 1, 1}, {1, 0, 1}, {2, 2, 1}, {2, 3, 0}, {0, 2, 0}};
  for (const Case& k : cases) {
    a.h->version = k.first;
    b.h->version = k.second;
    EXPECT_EQ(pfa_same_version(a, b), k.same) << k.first << " " << k.second;
  }
  EXPECT_EQ(pfa_same_version(a, nullptr), 0);
}

// Opening by name with the automatic version: reading takes the latest
// version on disk, writing creates the next free one, a named version opens
// as named. The cases run in order on one folder.
TEST(PfaOpenNameAuto, ReadsTheLatestAndWritesTheNextVersion) {
  VersionFolder folder{};
  // Each file holds its own name, so the text read shows which file was opened.
  for (const char* name : {"f.prt", "f.prt.1", "f.prt.2"}) ASSERT_TRUE(folder.dir.touch(name, 0644, name));
  struct Case {
    const char* name;
    const char* mode;
    int32_t version;   // of the opened handle; -1 when nothing opens
    const char* file;  // the file on disk the stream reads or writes
  } cases[] = {
      {"f.prt", "r", 2, "f.prt.2"},   {"f.prt", "w", 3, "f.prt.3"}, {"f.prt", "r", 3, "f.prt.3"},
      {"f.prt.1", "r", 1, "f.prt.1"}, {"g.prt", "r", -1, nullptr},  {"g.prt", "w", 1, "g.prt.1"},
  };
  // The write of f.prt creates f.prt.3, which the read after it must then find as the latest.
  // Likewise g.prt is read before its first version is written.
  for (const Case& k : cases) {
    const std::string name = "c:" + (folder.dir / k.name);
    pfa* h = pfa_open_name_auto(name.c_str(), k.mode);
    if (k.file == nullptr) {
      EXPECT_EQ(h, nullptr) << k.name << " " << k.mode;
      continue;
    }
    ASSERT_NE(h, nullptr) << k.name << " " << k.mode;
    EXPECT_EQ(h->version, k.version) << k.name << " " << k.mode;
    FILE* f = pfa_stream_file(h);
    ASSERT_NE(f, nullptr);
    char text[64] = "";
    if (k.mode[0] == 'w')
      fputs(k.file, f);
    else
      EXPECT_STREQ(fgets(text, sizeof text, f), k.file) << k.name << " " << k.mode;
    // Closing comes before the file is read back, since the written text may still sit in the
    // stream's buffer.
    pfa_close(h);
    pfa_free_pro_file(&h);
    // For a write this shows that the text landed under the expected name; for a read, that the
    // file still holds its text.
    std::ifstream on_disk(folder.dir / k.file);
    std::string content;
    std::getline(on_disk, content);
    EXPECT_EQ(content, k.file) << k.name << " " << k.mode;
  }
}

}  // namespace
