// Operations that must lose nothing, on real folders: a file whose name
// does not fit in the target folder is neither copied nor moved, renaming
// every version of a missing file is refused, and no next version is made
// past the last one. Each case compares every file, bytes included.
#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "tests/support/temp_dir.h"

namespace {

// Files by their path below the folder, and their bytes.
using KfFiles = std::map<std::string, std::string>;

// A handle of a name below the folder, freed with the object.
struct KfHandle {
  pfa* h;
  explicit KfHandle(const std::string& name) : h(pfa_new_from_name(name.c_str())) {}
  ~KfHandle() {
    if (h != nullptr && (h->flags & PFA_FLAG_OPEN) != 0) pfa_close(h);
    pfa_free_pro_file(&h);
  }
  KfHandle(const KfHandle&) = delete;
  KfHandle& operator=(const KfHandle&) = delete;
  operator pfa*() const { return h; }
};

// A folder below root whose Windows name "c:<root>/<deep>/" is 200
// characters long: a 70-character file name no longer fits below it.
std::string kf_deep(const std::string& root) {
  const size_t want = 200 - ("c:" + root + "/").size() - 1;
  std::string deep;
  while (deep.size() < want) {
    if (!deep.empty()) deep += '/';
    deep += std::string(std::min<size_t>(40, want - deep.size()), 'd');
  }
  return deep;
}

// The folder's own registry for the version classes that lookups register,
// the previous one restored.
struct KfRegistry {
  TempDir store;
  std::string previous;
  bool had_previous;
  KfRegistry() {
    const char* value = getenv("EMU_REGISTRY_DIR");
    had_previous = value != nullptr;
    if (had_previous) previous = value;
    setenv("EMU_REGISTRY_DIR", store.path().c_str(), 1);
  }
  ~KfRegistry() {
    if (had_previous)
      setenv("EMU_REGISTRY_DIR", previous.c_str(), 1);
    else
      unsetenv("EMU_REGISTRY_DIR");
  }
};

// Opens by version mode and writes "new" when it opens.
int32_t kf_write_new(pfa* h, int32_t version_mode) {
  const int32_t status = pfa_fopen(h, version_mode, "wb");
  if (status != PFA_E_NO_ERROR) return status;
  fputs("new", pfa_stream_file(h));
  return pfa_close(h);
}

TEST(PfaKeepsFiles, RefusedOperationsLeaveEveryFile) {
  pfafs_test_register();
  const std::string long_a = std::string(70, 'a') + ".txt";
  const std::string long_b = std::string(70, 'b') + ".txt";
  // "D/" in a row's names stands for the deep folder, made for the rows
  // that name it.
  struct Row {
    const char* what;
    KfFiles before;
    // The call, given the Windows name of an entry of the folder.
    std::function<int32_t(const std::function<std::string(const std::string&)>& at)> call;
    int32_t status;
    KfFiles after;
  } rows[] = {
      {"a name too long for the target folder is not moved",
       {{long_a, "A"}, {long_b, "B"}, {"D/.txt", "keep"}},
       [&](auto at) { return pfa_move_file(KfHandle(at(long_a)), KfHandle(at("D/"))); },
       PFA_E_NOT_VALID,
       {{long_a, "A"}, {long_b, "B"}, {"D/.txt", "keep"}}},
      {"a name too long for the target folder is not copied",
       {{long_b, "B"}, {"D/.txt", "keep"}},
       [&](auto at) { return pfa_copy_file(KfHandle(at(long_b)), 0, KfHandle(at("D/")), 0); },
       PFA_E_NOT_VALID,
       {{long_b, "B"}, {"D/.txt", "keep"}}},
      {"a short name is moved",
       {{"s.txt", "S"}, {"D/.txt", "keep"}},
       [&](auto at) { return pfa_move_file(KfHandle(at("s.txt")), KfHandle(at("D/"))); },
       PFA_E_NO_ERROR,
       {{"D/s.txt", "S"}, {"D/.txt", "keep"}}},
      {"a short name is copied",
       {{"s.txt", "S"}},
       [&](auto at) { return pfa_copy_file(KfHandle(at("s.txt")), 0, KfHandle(at("D/")), 0); },
       PFA_E_NO_ERROR,
       {{"s.txt", "S"}, {"D/s.txt", "S"}}},
      {"renaming every version of a missing file",
       {{"w.prt", "w"}, {"v.prt.x", "x"}},
       [&](auto at) {
         KfHandle v(at("v.prt"));
         const int32_t status = pfa_rename_file(v, "w", 3);
         char base[PFA_NAME_SIZE] = "";
         pfa_get_base_name(v, base);
         EXPECT_STREQ(base, "v") << "the handle keeps its name";
         return status;
       },
       PFA_E_NOT_FOUND,
       {{"w.prt", "w"}, {"v.prt.x", "x"}}},
      {"renaming every version of a file in a missing folder",
       {{"w.prt", "w"}},
       [&](auto at) { return pfa_rename_file(KfHandle(at("gone/v.prt")), "w", 3); },
       PFA_E_NO_ACCESS,
       {{"w.prt", "w"}}},
      {"renaming every version of a file that has them",
       {{"v.prt", "0"}, {"v.prt.2", "2"}},
       [&](auto at) { return pfa_rename_file(KfHandle(at("v.prt")), "w", 3); },
       PFA_E_NO_ERROR,
       {{"w.prt", "0"}, {"w.prt.2", "2"}}},
      {"no next version is written after the last",
       {{"y.prt.32767", "last"}},
       [&](auto at) { return kf_write_new(KfHandle(at("y.prt")), 2); },
       PFA_E_NO_SPACE,
       {{"y.prt.32767", "last"}}},
      {"no next version is set into a handle after the last",
       {{"y.prt.32767", "last"}},
       [&](auto at) {
         KfHandle y(at("y.prt"));
         const int32_t status = pfa_set_next_version(y);
         EXPECT_EQ(y.h->version, 0) << "the handle keeps its version";
         return status;
       },
       PFA_E_NO_SPACE,
       {{"y.prt.32767", "last"}}},
      {"the last version is written as the next",
       {{"y.prt.32766", "prev"}},
       [&](auto at) { return kf_write_new(KfHandle(at("y.prt")), 2); },
       PFA_E_NO_ERROR,
       {{"y.prt.32766", "prev"}, {"y.prt.32767", "new"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    KfRegistry registry;
    const std::string deep = kf_deep(dir.path());
    auto real = [&](const std::string& rel) { return rel.rfind("D/", 0) == 0 ? deep + rel.substr(1) : rel; };
    auto at = [&](const std::string& rel) { return "c:" + dir.path() + "/" + real(rel); };
    KfFiles before, after;
    const auto in_deep = [](const auto& file) { return file.first.rfind("D/", 0) == 0; };
    if (std::any_of(row.before.begin(), row.before.end(), in_deep) ||
        std::any_of(row.after.begin(), row.after.end(), in_deep)) {
      ASSERT_TRUE(std::filesystem::create_directories(dir / deep));
      // The deep folder and each folder above it are listed too.
      for (size_t end = deep.find('/'); end != std::string::npos; end = deep.find('/', end + 1))
        before[deep.substr(0, end)] = "<dir>";
      before[deep] = "<dir>";
    }
    after = before;
    for (const auto& [name, bytes] : row.before) {
      ASSERT_TRUE(dir.write(real(name), bytes)) << name;
      before[real(name)] = bytes;
    }
    for (const auto& [name, bytes] : row.after) after[real(name)] = bytes;
    ASSERT_EQ(TreeContents(dir.path()), before);
    EXPECT_EQ(row.call(at), row.status);
    EXPECT_EQ(TreeContents(dir.path()), after);
  }
}

}  // namespace
