// The version look-ups and their callers lose nothing: in a folder its
// user may write but not list, no version is "none"; a history is renamed
// only onto a name without files; a header repair whose write fails leaves
// no partial version and no temporary file. Each row compares every file
// of the folder, bytes included.
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/header_check.h"
#include "runtime/fileutil/files/versions.h"
#include "tests/support/as_nobody.h"
#include "tests/support/console_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using NcFiles = std::map<std::string, std::string>;

// What an opener gave: "(not open)", "written" after writing "new", or
// the bytes it read.
std::string nc_use(FILE* stream, const char* mode) {
  if (stream == nullptr) return "(not open)";
  std::string seen = "written";
  if (mode[0] == 'r') {
    seen.clear();
    for (int c; (c = fgetc(stream)) != EOF;) seen += static_cast<char>(c);
  } else {
    fputs("new", stream);
  }
  fclose(stream);
  return seen;
}

struct NcRow {
  const char* what;
  NcFiles before;
  std::function<std::string()> call;  // on drive W:, the row's folder
  std::string result;
  NcFiles after = {};  // empty: as before
};

// Each row in a fresh folder mapped as W:; with unlistable, a folder of
// mode 0733 that nobody, who runs the call, does not own.
void nc_run(const NcRow* rows, size_t count, bool unlistable) {
  for (size_t i = 0; i < count; ++i) {
    const NcRow& row = rows[i];
    SCOPED_TRACE(row.what);
    TempDir top;
    ASSERT_TRUE(top.mkdir("f"));
    const std::string folder = top / "f";
    for (const auto& [name, bytes] : row.before) ASSERT_TRUE(top.touch("f/" + name, 0644, bytes)) << name;
    ASSERT_EQ(emu_drive_map('W', folder.c_str()), 0);
    std::string seen;
    if (unlistable) {
      ASSERT_TRUE(give_to_nobody(top.path()));
      ASSERT_EQ(chmod(folder.c_str(), 0733), 0);
      const ::testing::AssertionResult ran = run_as_nobody(row.call, &seen);
      chmod(folder.c_str(), 0755);
      ASSERT_TRUE(ran);
    } else {
      seen = row.call();
    }
    emu_drive_map('W', nullptr);
    EXPECT_EQ(seen, row.result);
    EXPECT_EQ(TreeContents(folder), row.after.empty() ? row.before : row.after);
  }
}

TEST(NextVersionCallers, AFolderThatCannotBeListedHasNoKnownVersion) {
  uid_t uid;
  gid_t gid;
  if (!nobody_ids(&uid, &gid)) GTEST_SKIP() << "no user nobody";
  const NcFiles held = {{"x.prt.1", "one"}, {"x.prt.2", "two"}, {"a.prt.1", "a"}};
  auto text = [](int32_t n) { return std::to_string(n); };
  const NcRow rows[] = {
      {"the highest version", held, [&] { return text(pro_get_highest_version(u"W:\\x.prt")); },
       text(PRO_VERSION_UNKNOWN)},
      {"the highest version of a narrow name", held, [&] { return text(pro_get_highest_version_mb("W:\\x.prt")); },
       text(PRO_VERSION_UNKNOWN)},
      {"the highest version of a name without files", held,
       [&] { return text(pro_get_highest_version(u"W:\\none.prt")); }, text(PRO_VERSION_UNKNOWN)},
      {"the next version", held, [&] { return text(pro_get_next_version(u"W:\\x.prt")); }, text(PRO_VERSION_UNKNOWN)},
      {"write the next version", held, [] { return nc_use(pro_spg_fopen(u"W:\\x.prt", 0, "w"), "w"); }, "(not open)"},
      {"append to the highest version", held, [] { return nc_use(pro_spg_fopen(u"W:\\x.prt", 0, "a"), "a"); },
       "(not open)"},
      {"read the highest version", held, [] { return nc_use(pro_spg_fopen(u"W:\\x.prt", 0, "r"), "r"); }, "(not open)"},
      {"write the next version, narrow name", held, [] { return nc_use(pro_spg_fopen_mb("W:\\x.prt", 0, "w"), "w"); },
       "(not open)"},
      {"read-only open of the highest version", held,
       [] { return nc_use(pro_spg_try_rol_fopen(u"W:\\x.prt", nullptr, nullptr), "r"); }, "(not open)"},
      {"rename every version", held, [&] { return text(File_rename(u"W:\\a.prt.*", u"W:\\b.prt.*")); }, "0"},
      {"a version given is opened as named", held, [] { return nc_use(pro_spg_fopen(u"W:\\x.prt", 2, "r"), "r"); },
       "two"},
  };
  nc_run(rows, std::size(rows), true);
}

TEST(NextVersionCallers, AListableFolderKeepsItsAnswers) {
  const NcFiles held = {{"x.prt.1", "one"}, {"x.prt.2", "two"}};
  auto text = [](int32_t n) { return std::to_string(n); };
  const NcRow rows[] = {
      {"the highest version", held, [&] { return text(pro_get_highest_version(u"W:\\x.prt")); }, "2"},
      {"no version", held, [&] { return text(pro_get_highest_version(u"W:\\none.prt")); }, "0"},
      {"the next version", held, [&] { return text(pro_get_next_version(u"W:\\x.prt")); }, "3"},
      {"the next version of the plain file alone",
       {{"p.prt", "plain"}},
       [&] { return text(pro_get_next_version(u"W:\\p.prt")); },
       "2"},
      {"the first version", held, [&] { return text(pro_get_next_version(u"W:\\none.prt")); }, "1"},
      {"none after the last",
       {{"y.prt.32767", "last"}},
       [&] { return text(pro_get_next_version(u"W:\\y.prt")); },
       text(PRO_VERSION_UNKNOWN)},
      {"write the next version",
       held,
       [] { return nc_use(pro_spg_fopen(u"W:\\x.prt", 0, "w"), "w"); },
       "written",
       {{"x.prt.1", "one"}, {"x.prt.2", "two"}, {"x.prt.3", "new"}}},
  };
  nc_run(rows, std::size(rows), false);
}

TEST(NextVersionCallers, AHistoryIsRenamedOnlyOntoANameWithoutFiles) {
  const NcFiles history = {{"a.prt.1", "a1"}, {"a.prt.2", "a2"}};
  auto with = [&](const char* name, const char* bytes) {
    NcFiles files = history;
    files[name] = bytes;
    return files;
  };
  auto rename_all = [] { return std::to_string(File_rename(u"W:\\a.prt.*", u"W:\\b.prt.*")); };
  const NcRow rows[] = {
      {"onto a plain file", with("b.prt", "plain"), rename_all, "0"},
      {"onto version 1", with("b.prt.1", "b1"), rename_all, "0"},
      {"onto version 3 only", with("b.prt.3", "b3"), rename_all, "0"},
      {"onto a free name", history, rename_all, "1", {{"b.prt.1", "a1"}, {"b.prt.2", "a2"}}},
  };
  nc_run(rows, std::size(rows), false);
}

// Each file's size and a digest of its bytes: large files compared
// without printing them.
std::map<std::string, std::string> nc_sizes(const NcFiles& files) {
  std::map<std::string, std::string> out;
  for (const auto& [name, bytes] : files)
    out[name] = std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>{}(bytes));
  return out;
}

const std::string kUgc = "#UGC:2 PART 1600 1 2 3 4 5 2001380 ";

// Writes past a file-size limit fail (EFBIG): the repair reports it and
// leaves the folder as it was, the damaged version included; a repair
// that succeeds leaves the new version alone, no temporary file.
TEST(NextVersionCallers, AFailedRepairLeavesNothingPartial) {
  // About 300,000 bytes, of which the limit lets 100,000 be written.
  const std::string damaged = kUgc + "2001\r\n" + std::string(9 * HEADER_CHUNK_BYTES, 'z') + "\r\n";
  const std::string repaired = kUgc + "2001\n" + std::string(9 * HEADER_CHUNK_BYTES, 'z') + "\n";
  ConsoleCapture console;
  auto convert = [] {
    int32_t status = -1;
    const int32_t copied = header_convert_names("W:\\v.prt.3", "W:\\v.prt.3", &status, nullptr);
    return std::to_string(copied) + " " + std::to_string(status == PFA_E_NO_ERROR ? 0 : 1);
  };
  auto repair = [] {
    pfa* h = pfa_new_from_name("W:\\v.prt.3");
    header_check_tree(h, 0, 0);
    pfa_free_pro_file(&h);
    return std::string("done");
  };
  struct {
    const char* what;
    std::function<std::string()> call;
    bool limited;
    std::string result;
    NcFiles after;
  } rows[] = {
      {"the copy fails", convert, true, "1 1", {}},
      {"the repair fails", repair, true, "done", {}},
      {"the copy succeeds", convert, false, "1 0", {{"v.prt.1", "older"}, {"v.prt.3", damaged}, {"v.prt.4", repaired}}},
      {"the repair succeeds", repair, false, "done", {{"v.prt.1", "older"}, {"v.prt.4", repaired}}},
  };
  const NcFiles before = {{"v.prt.1", "older"}, {"v.prt.3", damaged}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    for (const auto& [name, bytes] : before) ASSERT_TRUE(dir.touch(name, 0644, bytes));
    ASSERT_EQ(emu_drive_map('W', dir.path().c_str()), 0);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 100000;
    if (row.limited) {
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    const std::string seen = row.call();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    emu_drive_map('W', nullptr);
    EXPECT_EQ(seen, row.result);
    EXPECT_EQ(nc_sizes(TreeContents(dir.path())), nc_sizes(row.after.empty() ? before : row.after));
  }
}

}  // namespace
