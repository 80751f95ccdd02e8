// Tree walks while a folder of the tree is swapped for a link to a folder
// outside it: for N = 1, 2, ... the Nth system call of the walk first
// renames the folder away and puts the link in its place, until the walk
// finishes without meeting the swap. After each run the outside folder is,
// bytes and modes, as before, and a walk that answers success copied
// nothing from outside the tree. The outside folder holds the same names as
// the swapped folder, so a walk that acts on names through the link would
// reach them.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/fileattr.h"
#include "emu/win32/files/find.h"
#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every entry below a folder, links not followed: its mode and, for a
// file, its bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> all;
  struct stat top;
  if (lstat(root.c_str(), &top) == 0) all["."] = std::to_string(top.st_mode);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st;
    const std::string path = it->path().string();
    if (lstat(path.c_str(), &st) != 0) continue;
    std::string value = std::to_string(st.st_mode);
    if (S_ISREG(st.st_mode)) {
      FILE* f = fopen(path.c_str(), "rb");
      char buffer[4096];
      size_t n;
      while (f != nullptr && (n = fread(buffer, 1, sizeof buffer, f)) > 0) value.append(buffer, n);
      if (f != nullptr) fclose(f);
    }
    all[path.substr(root.size())] = value;
  }
  return all;
}

// The scratch folder: d/ (drive "c:<root>/d"), net/ (the network root:
// net/srv/share is "\\srv\share") and outside/, a folder of the same names
// as the tree's folder sub/, which no walk may change. Each run works in
// run<k>/, fresh names so that no listing kept by an earlier run applies.
class Scratch {
 public:
  Scratch() {
    for (const char* dir : {"d", "net", "net/srv", "net/srv/share", "outside", "outside/deep"}) dir_.mkdir(dir);
    dir_.write("outside/b.txt", "outside b");
    dir_.write("outside/deep/c.txt", "outside c");
    chmod((dir_ / "outside/deep").c_str(), 0555);
    chmod((dir_ / "outside").c_str(), 0555);
    emu_set_network_root((dir_ / "net").c_str());
  }
  ~Scratch() {
    emu_set_network_root(nullptr);
    chmod((dir_ / "outside").c_str(), 0755);
    chmod((dir_ / "outside/deep").c_str(), 0755);
  }
  const TempDir& dir() const { return dir_; }
  std::string outside() const { return dir_ / "outside"; }

 private:
  TempDir dir_;
};

// A handle of a folder's name, freed with the object.
struct DirHandle {
  pfa* h;
  explicit DirHandle(const std::string& name) : h(pfa_new_dir_from_name(name.c_str())) {}
  ~DirHandle() {
    if (h != nullptr && (h->flags & PFA_FLAG_OPEN) != 0) pfa_close(h);
    pfa_dispose(&h);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  operator pfa*() const { return h; }
};

// Where a run's tree lies: its Linux folder and its Windows spelling.
struct Run {
  std::string disk;          // the run's Linux folder
  std::string windows;       // the same folder by its drive or share name, ending in a separator
  std::string share_target;  // a folder on the share for a move's target, ending in a separator
};

// The swap: the tree's sub/ renamed away, a link to outside/ in its place.
struct Swap {
  std::string sub, away, outside;
  bool done = false;
};

void swap_now(void* arg) {
  auto* s = static_cast<Swap*>(arg);
  s->done = rename(s->sub.c_str(), s->away.c_str()) == 0 && symlink(s->outside.c_str(), s->sub.c_str()) == 0;
}

struct Walk {
  const char* what;
  bool on_share;
  // Runs the walk over <run>tree; true when it answered success.
  std::function<bool(const Run&)> run;
  // Where a successful walk's copy lands (relative to the run), if it copies.
  const char* copy_to;
};

bool pfa_ok(int32_t status) { return status == PFA_E_NO_ERROR; }

std::vector<Walk> walks() {
  return {
      {"pfa_copy_dir drive", false,
       [](const Run& r) {
         return pfa_ok(pfa_copy_dir(DirHandle(r.windows + "tree\\"), DirHandle(r.windows + "copy\\")));
       },
       "copy"},
      {"pfa_copy_dir share", true,
       [](const Run& r) {
         return pfa_ok(pfa_copy_dir(DirHandle(r.windows + "tree\\"), DirHandle(r.windows + "copy\\")));
       },
       "copy"},
      {"pfa_remove_dir recursive drive", false,
       [](const Run& r) { return pfa_ok(pfa_remove_dir(DirHandle(r.windows + "tree\\"), 1, 0)); }, nullptr},
      {"pfa_remove_dir recursive share", true,
       [](const Run& r) { return pfa_ok(pfa_remove_dir(DirHandle(r.windows + "tree\\"), 1, 0)); }, nullptr},
      {"pfa_empty_dir drive", false,
       [](const Run& r) { return pfa_ok(pfa_empty_dir(DirHandle(r.windows + "tree\\"), 0)); }, nullptr},
      {"pfa_move_dir drive to share", false,
       [](const Run& r) {
         return pfa_ok(pfa_move_dir(DirHandle(r.windows + "tree\\"), DirHandle(r.share_target + "moved\\")));
       },
       nullptr},
      {"pfu_remove_tree drive", false,
       [](const Run& r) { return pfu_remove_tree((r.windows + "tree").c_str(), 1, 0) == PF_OK; }, nullptr},
      {"dir_replace_by_name drive", false,
       [](const Run& r) { return dir_replace_by_name((r.windows + "tree").c_str(), (r.windows + "old").c_str()) == 0; },
       nullptr},
  };
}

TEST(WalkLinkSwap, NoWalkActsThroughALinkSwappedInForAFolder) {
  Scratch scratch;
  const std::map<std::string, std::string> outside_before = Snapshot(scratch.outside());
  int k = 0;
  for (const Walk& walk : walks()) {
    for (int64_t n = 1; n < 5000; ++n) {
      const std::string run_name = "run" + std::to_string(++k);
      const std::string base = walk.on_share ? "net/srv/share/" + run_name : "d/" + run_name;
      const std::string disk = scratch.dir() / base;
      scratch.dir().mkdir(base);
      // The shares' own area for a move's target.
      scratch.dir().mkdir("net/srv/share/" + run_name + "_t");
      scratch.dir().mkdir(base + "/tree");
      scratch.dir().mkdir(base + "/tree/sub");
      scratch.dir().mkdir(base + "/tree/sub/deep");
      scratch.dir().mkdir(base + "/old");
      scratch.dir().write(base + "/tree/a.txt", "tree a");
      scratch.dir().write(base + "/tree/sub/b.txt", "tree b");
      scratch.dir().write(base + "/tree/sub/deep/c.txt", "tree c");
      Run run{disk + "/", walk.on_share ? "\\\\srv\\share\\" + run_name + "\\" : "c:" + disk + "/",
              "\\\\srv\\share\\" + run_name + "_t\\"};
      if (!walk.on_share)
        for (char& c : run.windows)
          if (c == '/') c = '\\';
      Swap swap{disk + "/tree/sub", disk + "/sub_away", scratch.outside()};
      emu_sys_before_call(n, swap_now, &swap);
      const bool ok = walk.run(run);
      emu_sys_before_call(0, nullptr, nullptr);
      SCOPED_TRACE(std::string(walk.what) + ", swap before call " + std::to_string(n));
      EXPECT_EQ(Snapshot(scratch.outside()), outside_before);
      if (ok && walk.copy_to != nullptr) {
        // A copy that answers success holds nothing of the outside folder.
        for (const auto& [rel, value] : Snapshot(disk + "/" + walk.copy_to))
          EXPECT_EQ(value.find("outside"), std::string::npos) << rel;
      }
      RemoveTree(disk);
      RemoveTree(scratch.dir() / ("net/srv/share/" + run_name + "_t"));
      if (!swap.done) break;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Each entry point for a walk refuses a link in the last component, and
// still acts on a real folder.
TEST(WalkLinkSwap, NoLinkEntryPointsRefuseALinkInTheLastComponent) {
  TempDir dir;
  dir.mkdir("real");
  dir.write("real/f.txt", "f");
  ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
  const auto wide = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
  struct Row {
    const char* what;
    std::function<bool(const std::string& folder)> call;
  };
  const std::vector<Row> rows = {
      {"emu_find_first_file_no_link_w",
       [&](const std::string& folder) {
         WIN32_FIND_DATAW found;
         HANDLE h = emu_find_first_file_no_link_w(wide("c:" + folder + "/*").c_str(), &found);
         if (h == INVALID_HANDLE_VALUE) return false;
         FindClose(h);
         return true;
       }},
      {"emu_find_first_file_no_link_a",
       [&](const std::string& folder) {
         WIN32_FIND_DATAA found;
         HANDLE h = emu_find_first_file_no_link_a(("c:" + folder + "/*").c_str(), &found);
         if (h == INVALID_HANDLE_VALUE) return false;
         FindClose(h);
         return true;
       }},
      {"emu_set_file_attributes_no_link_w",
       [&](const std::string& folder) {
         return emu_set_file_attributes_no_link_w(wide("c:" + folder).c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
       }},
      {"emu_set_file_attributes_no_link_a",
       [&](const std::string& folder) {
         return emu_set_file_attributes_no_link_a(("c:" + folder).c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
       }},
  };
  for (const Row& row : rows) {
    chmod((dir / "real").c_str(), 0555);
    const auto before = Snapshot(dir / "real");
    SetLastError(0);
    EXPECT_FALSE(row.call(dir / "link")) << row.what;
    EXPECT_EQ(GetLastError(), ERROR_STOPPED_ON_SYMLINK) << row.what;
    EXPECT_EQ(Snapshot(dir / "real"), before) << row.what;
    EXPECT_TRUE(row.call(dir / "real")) << row.what;
    chmod((dir / "real").c_str(), 0755);
  }
}

}  // namespace
