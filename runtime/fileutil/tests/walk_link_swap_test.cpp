// Tree walks while a folder of the tree is swapped for a link to a folder
// outside it: for N = 1, 2, ... the Nth system call of the walk first
// renames the folder away and puts the link in its place, until the walk
// finishes without meeting the swap. The tree is tree/{a.txt, sub/b.txt,
// sub/deep/c.txt, sub/deep/deeper/e.txt}; the outside folder holds the
// same names as the swapped folder, so a walk that acts on names through
// the link would reach them. Every file is a model file whose header the
// repair rewrites, so that the header walk too would change what it
// reached. Swapping sub/ puts the link one level above
// deep/c.txt and two above deeper/e.txt. After each run every entry of the
// outside folder is, bytes and modes, as before, and the walk's answer
// agrees with what it left. Also: a folder a copy made, moved away and
// replaced by another's, is not removed by the copy's clean-up; and a
// second process that swaps a folder while a large tree is removed.
#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "emu/crt/crt_no_link.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/fileattr.h"
#include "emu/win32/files/find.h"
#include "emu/win32/files/no_link.h"
#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/header_check.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/console_capture.h"
#include "tests/support/temp_dir.h"

namespace walk_link_swap {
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

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  char buffer[4096];
  size_t n;
  while (f != nullptr && (n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  if (f != nullptr) fclose(f);
  return bytes;
}

// A model file of the text whose header lines end in CR LF: the header
// repair writes its next version and removes it.
std::string damaged(const std::string& text) { return "#UGC:2 PART 1600 1 2 3 4 5 2001380 2001\r\n" + text + "\r\n"; }

// The scratch folder: d/ (drive "c:<root>/d"), net/ (the network root:
// net/srv/share is "\\srv\share") and outside/, a folder of the same names
// as the tree's folder sub/, which no walk may change. Each run works in
// run<k>/, fresh names so that no listing kept by an earlier run applies.
class Scratch {
 public:
  // In memory where there is such a place: the loop makes and removes a
  // tree at every call of every walk.
  Scratch() : dir_("qev_test_", MemoryFolder()) {
    for (const char* dir : {"d", "net", "net/srv", "net/srv/share"}) dir_.mkdir(dir);
    reset_outside();
    emu_set_network_root((dir_ / "net").c_str());
  }
  ~Scratch() {
    emu_set_network_root(nullptr);
    RemoveTree(outside());
  }
  // outside/ made anew, so that a run that changed it shows only itself.
  // Its folders are read-only, so that a forced removal reaching them
  // would change their modes.
  void reset_outside() const {
    RemoveTree(outside());
    for (const char* dir : {"outside", "outside/deep", "outside/deep/deeper"}) dir_.mkdir(dir);
    dir_.write("outside/b.txt", damaged("outside b"));
    dir_.write("outside/deep/c.txt", damaged("outside c"));
    dir_.write("outside/deep/deeper/e.txt", damaged("outside e"));
    for (const char* dir : {"outside/deep/deeper", "outside/deep", "outside"}) chmod((dir_ / dir).c_str(), 0555);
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
struct Place {
  std::string disk;          // the run's Linux folder
  std::string windows;       // the same folder by its drive or share name, ending in a separator
  std::string share_target;  // a folder on the share for a move's target, ending in a separator
  std::string tree;          // the tree's name as the walk is given it
};

// The tree's folder on disk and its name as the walks are given it: as it
// is, and in another letter case, which the walk finds all the same.
struct Root {
  const char* disk;
  const char* given;
  const char* test_name;
};
constexpr Root kRoots[] = {
    {"tree", "tree", "AsOnDisk"},
    {"tree", "TREE", "InUpperCase"},
    {"über", "ÜBER", "NonAsciiInUpperCase"},
};

// The swap: a folder of the tree renamed away, a link to a folder outside
// put at its name or at another spelling of it.
struct Swap {
  std::string sub, away, outside, link;
  bool done = false;
};

// How the link spells the folder's last component: as it is, in upper
// case, with the first letter alone in upper case. A walk that looked its
// names up again without regard to case would find the last two.
std::string Respelled(const std::string& folder, int spelling) {
  std::string out = folder;
  const size_t last = out.rfind('/') == std::string::npos ? 0 : out.rfind('/') + 1;
  for (size_t i = last; i < out.size(); ++i)
    if (spelling == 1 || (spelling == 2 && i == last)) out[i] = static_cast<char>(toupper(out[i]));
  return out;
}
constexpr const char* kSpellingNames[] = {"as named", "upper case", "mixed case"};

// The folders swapped (relative to the tree) and the outside folders their
// links point at (relative to outside/).
struct SwapCase {
  const char* folder;
  const char* outside;
};
constexpr SwapCase kSwaps[] = {{"sub", ""}, {"sub/deep", "deep"}};

void swap_now(void* arg) {
  auto* s = static_cast<Swap*>(arg);
  s->done = rename(s->sub.c_str(), s->away.c_str()) == 0 && symlink(s->outside.c_str(), s->link.c_str()) == 0;
}

// What a walk answering success must have left, relative to the run.
enum class Leaves { kCopy, kNoTree, kEmptyTree, kRepairedTree, kAnything };

struct Walk {
  const char* what;
  bool on_share;
  // Runs the walk over <run>tree; true when it answered success.
  std::function<bool(const Place&)> run;
  Leaves leaves;
  // Where a successful walk's copy lands (relative to the run), if it copies.
  const char* copy_to;
};

bool pfa_ok(int32_t status) { return status == PFA_E_NO_ERROR; }

std::vector<Walk> walks() {
  std::vector<Walk> all = {
      {"pfa_copy_dir drive", false,
       [](const Place& r) {
         return pfa_ok(pfa_copy_dir(DirHandle(r.windows + r.tree + "\\"), DirHandle(r.windows + "copy\\")));
       },
       Leaves::kCopy, "copy"},
      // Into a folder other than the tree's: the copy then holds that one.
      {"pfa_copy_dir drive into another folder", false,
       [](const Place& r) {
         return pfa_ok(pfa_copy_dir(DirHandle(r.windows + r.tree + "\\"), DirHandle(r.windows + "old\\in\\")));
       },
       Leaves::kCopy, "old/in"},
      {"pfa_copy_dir share", true,
       [](const Place& r) {
         return pfa_ok(pfa_copy_dir(DirHandle(r.windows + r.tree + "\\"), DirHandle(r.windows + "copy\\")));
       },
       Leaves::kCopy, "copy"},
      {"pfa_remove_dir recursive drive", false,
       [](const Place& r) { return pfa_ok(pfa_remove_dir(DirHandle(r.windows + r.tree + "\\"), 1, 0)); },
       Leaves::kNoTree, nullptr},
      {"pfa_remove_dir recursive share", true,
       [](const Place& r) { return pfa_ok(pfa_remove_dir(DirHandle(r.windows + r.tree + "\\"), 1, 0)); },
       Leaves::kNoTree, nullptr},
      {"pfa_empty_dir drive", false,
       [](const Place& r) { return pfa_ok(pfa_empty_dir(DirHandle(r.windows + r.tree + "\\"), 0)); },
       Leaves::kEmptyTree, nullptr},
      {"pfa_empty_dir share", true,
       [](const Place& r) { return pfa_ok(pfa_empty_dir(DirHandle(r.windows + r.tree + "\\"), 0)); },
       Leaves::kEmptyTree, nullptr},
      {"pfa_move_dir drive to share", false,
       [](const Place& r) {
         return pfa_ok(pfa_move_dir(DirHandle(r.windows + r.tree + "\\"), DirHandle(r.share_target + "moved\\")));
       },
       Leaves::kNoTree, nullptr},
      {"pfu_remove_tree drive", false,
       [](const Place& r) { return pfu_remove_tree((r.windows + r.tree).c_str(), 1, 0) == PF_OK; }, Leaves::kNoTree,
       nullptr},
      {"dir_replace_by_name drive", false,
       [](const Place& r) {
         return dir_replace_by_name((r.windows + r.tree).c_str(), (r.windows + "old").c_str()) == 0;
       },
       Leaves::kNoTree, nullptr},
      // A walk that reports each entry with its status to its caller
      // reports none of the outside folder (its files are longer).
      {"pfu_walk_tree drive", false,
       [](const Place& r) {
         const auto note = [](void*, const char* path, PF_Stat* st, int32_t) -> int32_t {
           if (!st->is_dir) {
             EXPECT_EQ(st->size, static_cast<int32_t>(damaged("tree a").size())) << path;
           }
           return 0;
         };
         return pfu_walk_tree((r.windows + r.tree).c_str(), note, nullptr) == PF_OK;
       },
       Leaves::kAnything, nullptr},
      {"header_check_tree recursive drive", false,
       [](const Place& r) {
         ConsoleCapture console;
         header_check_tree(DirHandle(r.windows + r.tree + "\\"), 0, 1);
         size_t converted = 0;
         for (size_t at = 0; (at = console.err.find("has been converted", at)) != std::string::npos; ++at) ++converted;
         return converted == 4;
       },
       Leaves::kRepairedTree, nullptr},
  };
  return all;
}

// The run's fixture: <base>/<tree>, <base>/old, and the share's area for a
// move's target.
// A shallow tree stops at sub/b.txt.
void MakeTree(const Scratch& scratch, const std::string& base, const std::string& run_name, bool shallow = false,
              const std::string& tree = "tree") {
  scratch.dir().mkdir(base);
  scratch.dir().mkdir("net/srv/share/" + run_name + "_t");
  for (const std::string& dir : {"/" + tree, "/" + tree + "/sub", std::string("/old")}) scratch.dir().mkdir(base + dir);
  const std::string t = base + "/" + tree;
  scratch.dir().write(t + "/a.txt", damaged("tree a"));
  scratch.dir().write(t + "/sub/b.txt", damaged("tree b"));
  if (shallow) return;
  scratch.dir().mkdir(t + "/sub/deep");
  scratch.dir().mkdir(t + "/sub/deep/deeper");
  scratch.dir().write(t + "/sub/deep/c.txt", damaged("tree c"));
  scratch.dir().write(t + "/sub/deep/deeper/e.txt", damaged("tree e"));
}

Place PlaceOf(const std::string& disk, const std::string& run_name, bool on_share, const std::string& tree = "tree") {
  Place run{disk + "/", on_share ? "\\\\srv\\share\\" + run_name + "\\" : "c:" + disk + "/",
            "\\\\srv\\share\\" + run_name + "_t\\", tree};
  if (!on_share)
    for (char& c : run.windows)
      if (c == '/') c = '\\';
  return run;
}

// The tree's name as the walks are given it is the table's first
// dimension: each spelling runs as a test of its own.
class WalkLinkSwapRoot : public ::testing::TestWithParam<Root> {};

TEST_P(WalkLinkSwapRoot, NoWalkActsThroughALinkSwappedInForAFolder) {
  Scratch scratch;
  int k = 0;
  const Root& root = GetParam();
  for (int spelling = 0; spelling < 3; ++spelling)
    for (const SwapCase& swapped : kSwaps) {
      const std::string outside = scratch.outside() + (swapped.outside[0] != '\0' ? "/" : "") + swapped.outside;
      scratch.reset_outside();
      const std::map<std::string, std::string> outside_before = Snapshot(scratch.outside());
      for (const Walk& walk : walks()) {
        // The first trouble of each walk is enough to show.
        const int failures_before =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        for (int64_t n = 1; n < 5000; ++n) {
          const std::string run_name = "run" + std::to_string(++k);
          const std::string base = walk.on_share ? "net/srv/share/" + run_name : "d/" + run_name;
          const std::string disk = scratch.dir() / base;
          MakeTree(scratch, base, run_name, false, root.disk);
          const Place run = PlaceOf(disk, run_name, walk.on_share, root.given);
          const std::string tree = disk + "/" + root.disk;
          Swap swap{tree + "/" + swapped.folder, disk + "/swapped_away", outside,
                    tree + "/" + Respelled(swapped.folder, spelling)};
          emu_sys_before_call(n, swap_now, &swap);
          const bool ok = walk.run(run);
          emu_sys_before_call(0, nullptr, nullptr);
          SCOPED_TRACE(std::string(walk.what) + " of " + root.given + ", " + swapped.folder + " swapped for a link " +
                       kSpellingNames[spelling] + " before call " + std::to_string(n));
          // A walk that met no swap does its work.
          if (!swap.done) {
            EXPECT_TRUE(ok);
            if (walk.leaves == Leaves::kCopy) {
              EXPECT_EQ(ReadBytes(disk + "/" + walk.copy_to + "/sub/deep/deeper/e.txt"), damaged("tree e"));
            }
          }
          const bool outside_kept = Snapshot(scratch.outside()) == outside_before;
          EXPECT_TRUE(outside_kept);
          if (ok && walk.leaves == Leaves::kCopy) {
            // A copy that answers success holds nothing of the outside folder.
            for (const auto& [rel, value] : Snapshot(disk + "/" + walk.copy_to))
              EXPECT_EQ(value.find("outside"), std::string::npos) << rel;
          }
          if (ok && walk.leaves == Leaves::kNoTree) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
          }
          if (ok && walk.leaves == Leaves::kEmptyTree) {
            // A link put in the tree under a name its listing did not hold
            // is another's, and stays.
            for (const auto& entry : fs::directory_iterator(tree))
              EXPECT_EQ(entry.path().string(), swap.link) << "left in the emptied tree";
          }
          if (ok && walk.leaves == Leaves::kRepairedTree) {
            // No file is left with CR LF header lines.
            for (const auto& [rel, value] : Snapshot(tree)) EXPECT_EQ(value.find("\r\n"), std::string::npos) << rel;
          }
          if (!outside_kept) scratch.reset_outside();
          RemoveTree(disk);
          RemoveTree(scratch.dir() / ("net/srv/share/" + run_name + "_t"));
          if (!swap.done) break;
          if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failures_before)
            break;
        }
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, WalkLinkSwapRoot, ::testing::ValuesIn(kRoots),
                         [](const ::testing::TestParamInfo<Root>& info) { return std::string(info.param.test_name); });

// Another process's folder put where a copy made its own: before the Nth
// call a folder the copy made (the top one, or sub/ inside it) is moved
// away and a folder holding racer.txt put at its name, and the call after
// fails. The copy's clean-up removes only what it made: racer.txt stays
// with the folders above it, nothing else the call made is left, and a
// move that fails keeps every file of its source. A folder made alone,
// whose attributes could not be set, goes again only while its name names
// it: there the other process's folder is empty, which a removal by name
// would take.
TEST(WalkLinkSwap, CleanUpLeavesAFolderPutWhereTheCopyMadeOne) {
  enum class Op { kCopy, kMove, kMake };
  struct Row {
    const char* what;
    bool on_share;
    Op op;
    const char* below;  // the swapped folder below the top one made
  };
  constexpr Row kRows[] = {
      {"pfa_copy_dir drive", false, Op::kCopy, ""},
      {"pfa_copy_dir share", true, Op::kCopy, ""},
      {"pfa_move_dir drive to share", false, Op::kMove, ""},
      {"pfa_copy_dir drive, sub-folder", false, Op::kCopy, "/sub"},
      {"pfa_copy_dir share, sub-folder", true, Op::kCopy, "/sub"},
      {"pfa_move_dir drive to share, sub-folder", false, Op::kMove, "/sub"},
      {"pfa_make_dir drive", false, Op::kMake, ""},
  };
  struct Racer {
    std::string made, away;
    bool empty;  // the folder put holds nothing
    bool done = false;
    ino_t inode = 0;
  };
  const auto race = [](void* arg) {
    auto* r = static_cast<Racer*>(arg);
    struct stat st;
    if (lstat(r->made.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || rename(r->made.c_str(), r->away.c_str()) != 0)
      return;
    r->done = mkdir(r->made.c_str(), 0755) == 0 && lstat(r->made.c_str(), &st) == 0;
    r->inode = st.st_ino;
    FILE* f = r->done && !r->empty ? fopen((r->made + "/racer.txt").c_str(), "w") : nullptr;
    if (f != nullptr) {
      fputs("racer", f);
      fclose(f);
    }
  };
  Scratch scratch;
  const auto outside_before = Snapshot(scratch.outside());
  int k = 0;
  for (const Row& row : kRows) {
    int swaps = 0;
    for (int64_t n = 1; n < 5000; ++n) {
      const std::string run_name = "made" + std::to_string(++k);
      const std::string base = row.on_share ? "net/srv/share/" + run_name : "d/" + run_name;
      const std::string disk = scratch.dir() / base;
      MakeTree(scratch, base, run_name, true);
      const Place run = PlaceOf(disk, run_name, row.on_share);
      const bool move = row.op == Op::kMove;
      const std::string target = move ? run.share_target + "moved\\" : run.windows + "copy\\";
      const std::string top = move ? scratch.dir() / ("net/srv/share/" + run_name + "_t/moved") : disk + "/copy";
      const std::string made = top + row.below;
      const auto source_before = Snapshot(disk + "/tree");
      Racer racer{made, disk + "/made_away", row.op == Op::kMake};
      emu_sys_before_call(n, race, &racer);
      emu_sys_fault_arm(n + 1, EIO);
      const bool ok = pfa_ok(move                  ? pfa_move_dir(DirHandle(run.windows + "tree\\"), DirHandle(target))
                             : row.op == Op::kCopy ? pfa_copy_dir(DirHandle(run.windows + "tree\\"), DirHandle(target))
                                                   : pfa_make_dir(DirHandle(target)));
      const bool fired = emu_sys_fault_fired() != 0;
      emu_sys_fault_arm(0, 0);
      emu_sys_before_call(0, nullptr, nullptr);
      SCOPED_TRACE(std::string(row.what) + ", swap before call " + std::to_string(n));
      if (racer.done) {
        ++swaps;
        struct stat st;
        EXPECT_TRUE(lstat(made.c_str(), &st) == 0 && st.st_ino == racer.inode);
        if (!racer.empty) {
          EXPECT_EQ(ReadBytes(made + "/racer.txt"), "racer");
        }
      }
      // A failed copy leaves nothing it made but the folders above the
      // other process's folder (and, at another name, the folder moved
      // away, emptied); a failed move the same, unless the copy was whole
      // and the source's removal failed.
      const auto source_after = Snapshot(disk + "/tree");
      const auto made_after = Snapshot(top);
      // What the copy holds, relative to its top folder: the folder moved
      // away held what the copy made below at its name.
      auto copied = made_after;
      for (const auto& [rel, value] : Snapshot(racer.away))
        if (racer.done) copied.emplace(rel == "." ? std::string(row.below) : row.below + rel, value);
      bool copy_whole = true;
      for (const auto& [rel, value] : source_before)
        if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".txt") == 0 && copied[rel] != value) copy_whole = false;
      const bool removal_reached = move && (source_after != source_before || copy_whole);
      if (!ok && row.op != Op::kMake && !removal_reached) {
        for (const auto& [rel, value] : made_after) {
          const std::string path = rel == "." ? top : top + rel;
          const bool racers = racer.done && (path.rfind(made, 0) == 0 || made.rfind(path, 0) == 0);
          EXPECT_TRUE(racers) << path << " left";
        }
        // A made folder moved away after its copy was done is where the
        // other process put it, outside the tree: the clean-up does not
        // reach for it there. Moved away sooner, it is emptied.
        const auto away = Snapshot(racer.away);
        bool away_whole = true;
        for (const auto& [rel, value] : source_before)
          if (rel.rfind(std::string(row.below) + "/", 0) == 0 && copied[rel] != value) away_whole = false;
        for (const auto& [rel, value] : away) {
          EXPECT_TRUE(rel == "." || away_whole) << racer.away + rel << " left";
        }
      }
      // A failed move leaves each file in its source or in the copy.
      if (move && !ok) {
        auto left = source_after;
        for (const auto& [rel, value] : copied) left.emplace(rel, value);
        for (const auto& [rel, value] : source_before)
          if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".txt") == 0) {
            EXPECT_EQ(left[rel], value) << rel;
          }
      }
      EXPECT_EQ(Snapshot(scratch.outside()), outside_before);
      RemoveTree(disk);
      RemoveTree(scratch.dir() / ("net/srv/share/" + run_name + "_t"));
      if (!fired) break;
    }
    // A folder made alone takes its name in its last call, whole: no
    // other process finds it there before the make is done.
    if (row.op != Op::kMake) {
      EXPECT_GT(swaps, 0) << row.what;
    }
  }
}

// A real second process swaps a folder for a link once while a tree of
// 4,000 files is removed: tree/sub/d0..d3, 1,000 files each; when d1/ is
// gone, the other process renames sub/ away and links SUB, the same name
// in another letter case, to outside/, which holds d2/ and d3/ with the
// same names. Nothing in outside/
// changes, whatever the answer; the files of the folder the walk holds
// may all go.
TEST(WalkLinkSwap, ASecondProcessSwapsAFolderWhileALargeTreeIsRemoved) {
  TempDir dir;
  constexpr int kFiles = 1000;
  const auto fill = [&](const std::string& top, int from, const char* text) {
    dir.mkdir(top);
    for (int d = from; d < 4; ++d) {
      const std::string folder = top + "/d" + std::to_string(d);
      dir.mkdir(folder);
      for (int f = 0; f < kFiles; ++f) dir.write(folder + "/f" + std::to_string(f) + ".txt", text);
    }
  };
  fill("outside", 2, "outside");
  const auto outside_before = Snapshot(dir / "outside");
  const std::string sub = dir / "tree/sub", link = dir / "tree/SUB", watched = sub + "/d1";
  bool swapped = false;
  // A child that comes too late (the tree already gone) swaps nothing; the
  // removal is run again on a new tree until one swap lands.
  for (int attempt = 0; attempt < 5 && !swapped; ++attempt) {
    dir.mkdir("tree");
    fill("tree/sub", 0, "tree");
    const std::string away = dir / ("away" + std::to_string(attempt));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      struct stat st;
      while (lstat(watched.c_str(), &st) == 0) usleep(100);
      const bool done = rename(sub.c_str(), away.c_str()) == 0 && symlink((dir / "outside").c_str(), link.c_str()) == 0;
      _exit(done ? 0 : 1);
    }
    pfa_remove_dir(DirHandle("c:" + dir / "tree\\"), 1, 0);
    // A walk that stopped before d1/ went would leave the child waiting.
    struct stat st;
    if (lstat(watched.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    swapped = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_EQ(Snapshot(dir / "outside"), outside_before) << "attempt " << attempt;
    unlink(link.c_str());
    RemoveTree(dir / "tree");
    RemoveTree(away);
  }
  EXPECT_TRUE(swapped);
}

// Each entry point for a walk refuses a link where the walk saw none: in
// place of the folder it lists or changes, of the folder that holds the
// entry it acts on, and, where it reads or changes the entry, of the entry
// itself; each still acts on the real thing. The folder real/ holds f.txt,
// an empty folder d/ and lf.txt, a link to f.txt; link/ points at real/.
TEST(WalkLinkSwap, NoLinkEntryPointsRefuseALinkInTheLastComponent) {
  const auto wide = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
  struct Row {
    const char* what;
    const char* refused;   // relative to the scratch folder, through a link
    const char* accepted;  // the same act on no link
    // The act on "c:<scratch>/<name>"; true when it answered success.
    std::function<bool(const std::string& name, const std::string& scratch)> act;
    bool win32 = true;  // the refusal is told by GetLastError (else by errno)
  };
  const std::vector<Row> rows = {
      {"emu_find_first_file_no_link_w of a link", "link/*", "real/*",
       [&](const std::string& name, const std::string&) {
         WIN32_FIND_DATAW found;
         HANDLE h = emu_find_first_file_no_link_w(wide(name).c_str(), &found);
         if (h == INVALID_HANDLE_VALUE) return false;
         FindClose(h);
         return true;
       }},
      {"emu_find_first_file_no_link_a of a link", "link/*", "real/*",
       [&](const std::string& name, const std::string&) {
         WIN32_FIND_DATAA found;
         HANDLE h = emu_find_first_file_no_link_a(name.c_str(), &found);
         if (h == INVALID_HANDLE_VALUE) return false;
         FindClose(h);
         return true;
       }},
      {"emu_set_file_attributes_no_link_w of a link", "link", "real",
       [&](const std::string& name, const std::string&) {
         return emu_set_file_attributes_no_link_w(wide(name).c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
       }},
      {"emu_set_file_attributes_no_link_a in a link", "link/f.txt", "real/f.txt",
       [&](const std::string& name, const std::string&) {
         return emu_set_file_attributes_no_link_a(name.c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
       }},
      {"emu_delete_file_no_link_w in a link", "link/f.txt", "real/f.txt",
       [&](const std::string& name, const std::string&) { return emu_delete_file_no_link_w(wide(name).c_str()) != 0; }},
      {"emu_delete_file_no_link_a in a link", "link/lf.txt", "real/lf.txt",
       [&](const std::string& name, const std::string&) { return emu_delete_file_no_link_a(name.c_str()) != 0; }},
      {"emu_remove_directory_no_link_w in a link", "link/d", "real/d",
       [&](const std::string& name, const std::string&) {
         return emu_remove_directory_no_link_w(wide(name).c_str()) != 0;
       }},
      {"emu_remove_directory_no_link_a in a link", "link/d", "real/d",
       [&](const std::string& name, const std::string&) { return emu_remove_directory_no_link_a(name.c_str()) != 0; }},
      {"emu_copy_file_no_link_w from a link", "real/lf.txt", "real/f.txt",
       [&](const std::string& name, const std::string& scratch) {
         return emu_copy_file_no_link_w(wide(name).c_str(), wide("c:" + scratch + "/copy.txt").c_str(), FALSE) != 0;
       }},
      {"emu_copy_file_no_link_w in a link", "link/f.txt", "real/f.txt",
       [&](const std::string& name, const std::string& scratch) {
         return emu_copy_file_no_link_w(wide(name).c_str(), wide("c:" + scratch + "/copy.txt").c_str(), FALSE) != 0;
       }},
      {"crt_wfopen_read_no_link of a link", "real/lf.txt", "real/f.txt",
       [&](const std::string& name, const std::string&) {
         FILE* f = crt_wfopen_read_no_link(wide(name).c_str(), u"rb");
         if (f == nullptr) return false;
         char byte = 0;
         const bool read = fread(&byte, 1, 1, f) == 1 && byte == 'f';
         fclose(f);
         return read;
       },
       false},
      {"crt_wfopen_read_no_link in a link", "link/f.txt", "real/f.txt",
       [&](const std::string& name, const std::string&) {
         FILE* f = crt_wfopen_read_no_link(wide(name).c_str(), u"rb");
         if (f != nullptr) fclose(f);
         return f != nullptr;
       },
       false},
  };
  for (const Row& row : rows) {
    TempDir dir;
    dir.mkdir("real");
    dir.mkdir("real/d");
    dir.write("real/f.txt", "f");
    ASSERT_EQ(symlink("f.txt", (dir / "real/lf.txt").c_str()), 0);
    ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
    chmod((dir / "real").c_str(), 0555);
    const auto before = Snapshot(dir / "real");
    SetLastError(0);
    errno = 0;
    EXPECT_FALSE(row.act("c:" + dir / row.refused, dir.path())) << row.what;
    if (row.win32)
      EXPECT_EQ(GetLastError(), ERROR_STOPPED_ON_SYMLINK) << row.what;
    else
      EXPECT_NE(errno, 0) << row.what;
    EXPECT_EQ(Snapshot(dir / "real"), before) << row.what;
    EXPECT_FALSE(fs::exists(dir / "copy.txt")) << row.what;
    EXPECT_TRUE(row.act("c:" + dir / row.accepted, dir.path())) << row.what;
    chmod((dir / "real").c_str(), 0755);
  }
}

}  // namespace
}  // namespace walk_link_swap
