// Every caller of "the next version" on real folders: after the last
// version (32767) none is made, in a folder its user may write but not list
// none is guessed (7), and a history renamed onto a name that has files of
// its own is refused. Each row compares every file, bytes included.
#include <stdio.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_dir.h"

namespace {

using NvFiles = std::map<std::string, std::string>;

// A handle of a name in the folder, freed (closed first) with the object.
struct NvHandle {
  pfa* h;
  explicit NvHandle(const std::string& name) : h(pfa_new_from_name(name.c_str())) {}
  ~NvHandle() {
    if (h != nullptr && (h->flags & PFA_FLAG_OPEN) != 0) pfa_close(h);
    pfa_free_pro_file(&h);
  }
  NvHandle(const NvHandle&) = delete;
  NvHandle& operator=(const NvHandle&) = delete;
  operator pfa*() const { return h; }
};

// Write, create, binary: the descriptor-level open of a new file.
constexpr int32_t kCreateFlags = 0x1 | PFA_OPEN_CREATE | PFA_OPEN_BINARY;

// A row's call, given the Windows name of an entry of the folder.
using NvCall = std::function<int32_t(const std::function<std::string(const std::string&)>& at)>;

int32_t nv_write_new(pfa* h, int32_t version_mode, const char* mode) {
  const int32_t status = pfa_fopen(h, version_mode, mode);
  if (status != PFA_E_NO_ERROR) return status;
  fputs("new", pfa_stream_file(h));
  return pfa_close(h);
}

int32_t nv_open_new(pfa* h) {
  const int32_t status = pfa_open(h, 2, kCreateFlags, 0644);
  if (status == PFA_E_NO_ERROR) pfa_close(h);
  return status;
}

// The opener by name: 0 when it opened (it writes "new"), else 1.
int32_t nv_open_by_name(const std::string& name) {
  pfa* h = pfa_open_name(name.c_str(), "w", 4);
  if (h == nullptr) return 1;
  fputs("new", pfa_stream_file(h));
  pfa_close(h);
  pfa_free_pro_file(&h);
  return 0;
}

// Renames and answers the status, "kept" checked: a failed rename leaves
// the handle's name as it was.
int32_t nv_rename(const std::string& name, const char* new_name, int32_t mode) {
  NvHandle h(name);
  char before[PFA_NAME_SIZE + 8] = "", after[PFA_NAME_SIZE + 8] = "";
  pfa_get_full_name(h, before);
  const int32_t status = pfa_rename_file(h, new_name, mode);
  pfa_get_full_name(h, after);
  if (status != PFA_E_NO_ERROR) {
    EXPECT_STREQ(before, after) << "the handle keeps its name";
  }
  return status;
}

int32_t nv_resolve(const std::string& name, int32_t mode) {
  NvHandle h(name);
  int32_t version = -99;
  const int32_t status = pfa_resolve_version(h, mode, &version);
  return status == PFA_E_NO_ERROR ? 100000 + version : status;
}

struct NvRow {
  const char* what;
  NvFiles before;
  NvCall call;
  int32_t status;
  NvFiles after = {};  // empty: as before
};

// Runs each row in a fresh folder, the call as nobody in a folder of mode
// 0733 it does not own when unlistable.
void run_rows(const NvRow* rows, size_t count, bool unlistable) {
  pfafs_test_register();
  for (size_t i = 0; i < count; ++i) {
    const NvRow& row = rows[i];
    SCOPED_TRACE(row.what);
    TempDir dir;
    for (const auto& [name, bytes] : row.before) ASSERT_TRUE(dir.write(name, bytes)) << name;
    auto at = [&](const std::string& rel) { return "c:" + dir.path() + "/" + rel; };
    int32_t status = -1;
    if (unlistable) {
      ASSERT_EQ(chmod(dir.path().c_str(), 0733), 0);
      std::string seen;
      const ::testing::AssertionResult ran = run_as_nobody([&] { return std::to_string(row.call(at)); }, &seen);
      chmod(dir.path().c_str(), 0755);
      ASSERT_TRUE(ran);
      status = std::stoi(seen);
    } else {
      status = row.call(at);
    }
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(TreeContents(dir.path()), row.after.empty() ? row.before : row.after);
  }
}

TEST(PfaNextVersion, NoneAfterTheLastVersion) {
  const NvFiles full = {{"a.prt.1", "a"}, {"b.prt.32767", "last"}};
  const NvRow rows[] = {
      {"rename to the next version", full, [](auto at) { return nv_rename(at("a.prt.1"), "b", 2); }, PFA_E_NO_SPACE},
      {"rename to the next version below the limit",
       {{"a.prt.1", "a"}, {"b.prt.32766", "prev"}},
       [](auto at) { return nv_rename(at("a.prt.1"), "b", 2); },
       PFA_E_NO_ERROR,
       {{"b.prt.32766", "prev"}, {"b.prt.32767", "a"}}},
      {"rename to the next version after the plain file",
       {{"a.prt.1", "a"}, {"b.prt", "plain"}},
       [](auto at) { return nv_rename(at("a.prt.1"), "b", 2); },
       PFA_E_NO_ERROR,
       {{"b.prt", "plain"}, {"b.prt.2", "a"}}},
      {"copy to the next version", full,
       [](auto at) { return pfa_copy_file(NvHandle(at("a.prt.1")), 0, NvHandle(at("b.prt")), 2); }, PFA_E_NO_SPACE},
      {"open the next version as a stream", full, [](auto at) { return nv_write_new(NvHandle(at("b.prt")), 2, "wb"); },
       PFA_E_NO_SPACE},
      {"open the next version as a descriptor", full, [](auto at) { return nv_open_new(NvHandle(at("b.prt"))); },
       PFA_E_NO_SPACE},
      {"open by name for writing", full, [](auto at) { return nv_open_by_name(at("b.prt")); }, 1},
      {"set the next version", full, [](auto at) { return pfa_set_next_version(NvHandle(at("b.prt"))); },
       PFA_E_NO_SPACE},
      {"take the name and its next version", full,
       [](auto at) { return pfa_copy_type_and_version(NvHandle(at("b.prt.32767")), NvHandle(at("z.prt")), 2); },
       PFA_E_NO_SPACE},
  };
  run_rows(rows, std::size(rows), false);
}

TEST(PfaNextVersion, AHistoryIsNotRenamedOntoFilesOfTheNewName) {
  const NvRow rows[] = {
      {"onto a plain file",
       {{"a.prt.1", "a1"}, {"a.prt.2", "a2"}, {"b.prt", "plain"}},
       [](auto at) { return nv_rename(at("a.prt"), "b", 3); },
       PFA_E_EXIST},
      {"onto version 1",
       {{"a.prt.1", "a1"}, {"a.prt.2", "a2"}, {"b.prt.1", "b1"}},
       [](auto at) { return nv_rename(at("a.prt"), "b", 3); },
       PFA_E_EXIST},
      {"onto version 3 only",
       {{"a.prt.1", "a1"}, {"a.prt.2", "a2"}, {"b.prt.3", "b3"}},
       [](auto at) { return nv_rename(at("a.prt"), "b", 3); },
       PFA_E_EXIST},
      {"onto a free name",
       {{"a.prt.1", "a1"}, {"a.prt.2", "a2"}, {"b.prt.x", "not a version"}},
       [](auto at) { return nv_rename(at("a.prt"), "b", 3); },
       PFA_E_NO_ERROR,
       {{"b.prt.1", "a1"}, {"b.prt.2", "a2"}, {"b.prt.x", "not a version"}}},
  };
  run_rows(rows, std::size(rows), false);
}

// A user who may write the folder but not list it cannot know its versions:
// every caller fails with 7 and touches nothing.
TEST(PfaNextVersion, AFolderThatCannotBeListedHasNoKnownVersion) {
  uid_t uid;
  gid_t gid;
  if (!nobody_ids(&uid, &gid)) GTEST_SKIP() << "no user nobody";
  const NvFiles held = {{"a.prt.1", "a"}, {"x.prt.1", "one"}, {"x.prt.2", "two"}};
  const NvRow rows[] = {
      {"the next version", held, [](auto at) { return nv_resolve(at("x.prt"), 2); }, PFA_E_NO_ACCESS},
      {"the latest version", held, [](auto at) { return nv_resolve(at("x.prt"), 1); }, PFA_E_NO_ACCESS},
      {"set the next version", held, [](auto at) { return pfa_set_next_version(NvHandle(at("x.prt"))); },
       PFA_E_NO_ACCESS},
      {"open the next version as a stream", held, [](auto at) { return nv_write_new(NvHandle(at("x.prt")), 2, "wb"); },
       PFA_E_NO_ACCESS},
      {"append to the latest version", held, [](auto at) { return nv_write_new(NvHandle(at("x.prt")), 1, "ab"); },
       PFA_E_NO_ACCESS},
      {"open the next version as a descriptor", held, [](auto at) { return nv_open_new(NvHandle(at("x.prt"))); },
       PFA_E_NO_ACCESS},
      {"open by name for writing", held, [](auto at) { return nv_open_by_name(at("x.prt")); }, 1},
      {"copy to the next version", held,
       [](auto at) { return pfa_copy_file(NvHandle(at("a.prt.1")), 0, NvHandle(at("x.prt")), 2); }, PFA_E_NO_ACCESS},
      {"rename to the next version", held, [](auto at) { return nv_rename(at("a.prt.1"), "x", 2); }, PFA_E_NO_ACCESS},
      {"rename every version", held, [](auto at) { return nv_rename(at("a.prt"), "x", 3); }, PFA_E_NO_ACCESS},
  };
  run_rows(rows, std::size(rows), true);
}

}  // namespace
