// Another process makes a twin (a name that differs only in case) of a
// folder move's source or target while the move runs: before each system
// call N of the move, for every N, the seam's hook makes it. The move acts
// on the entries it checked: its end is that of the twin made before the
// call, or after it, or a clean failure (the move says so, nothing of the
// caller's moved, the twin whole under its own name). Every name in the
// folders is compared, dot names included, so no temporary stays.
// The tree: src/n.txt and dst/tree/l.txt; the twins are Src and dst/Tree,
// which sort before the names on disk, so that a third spelling of the
// name (SRC, TREE) finds the twin once it is there, and the twin's own
// spelling (Src, Tree) is exact from then on.
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/fileutil/tests/whole_object_table.h"

namespace move_twin_race {
namespace {

using Tree = std::map<std::string, std::string>;

enum class Twin { kFile, kLink, kFolder };

const char* TwinName(Twin twin) {
  switch (twin) {
    case Twin::kFile: return "a file twin";
    case Twin::kLink: return "a link twin";
    case Twin::kFolder: return "a folder twin";
  }
  return "";
}

// The other process's twin at rel, a link naming the entry it twins
// (beside it); false when something stands there already.
bool MakeTwin(const TempDir& dir, Twin twin, const std::string& rel, const std::string& twinned) {
  const std::string path = dir / rel;
  switch (twin) {
    case Twin::kFile: return access(path.c_str(), F_OK) != 0 && dir.write(rel, "twin");
    case Twin::kLink: return symlink(twinned.c_str(), path.c_str()) == 0;
    case Twin::kFolder: return ::mkdir(path.c_str(), 0755) == 0 && dir.write(rel + "/t.txt", "twin");
  }
  return false;
}

// A folder move from dir\<source> to dir\dst\<target>: true when it
// answers success.
using Move = bool (*)(const std::string& from, const std::string& to);

bool PfuMove(const std::string& from, const std::string& to) {
  return pfu_move(from.c_str(), to.c_str(), 0, 1) == PF_OK;
}

bool DirReplace(const std::string& from, const std::string& to) {
  return dir_replace_by_name(from.c_str(), to.c_str()) == 0;
}

// Into the target folder when it is there, as dst\tree\<source>.
bool PfaMoveDir(const std::string& from, const std::string& to) {
  return whole_object::pfa_ok(
      pfa_move_dir(whole_object::Handle(from + "\\", true), whole_object::Handle(to + "\\", true)));
}

struct Row {
  const char* what;
  Move move;
  Twin twin;
  bool twin_of_source;  // else of the target
  bool target_there;    // else the move makes dst/tree
  const char* source;   // as the caller spells it; "src" on disk
  const char* target;   // below dst; "tree" on disk
};

// The raced name is spelled in another case than on disk, a third
// spelling or the twin's own; the other name as on disk or in another
// case. A folder twin agrees with every check a move makes of the folder
// it twins, so acting on it ends as the twin made before the call would:
// only files and links show a move that acts on another entry than it
// checked.
constexpr Row kRows[] = {
    {"pfu_move", PfuMove, Twin::kFile, false, true, "src", "TREE"},
    {"pfu_move", PfuMove, Twin::kFile, false, true, "SRC", "TREE"},
    {"pfu_move", PfuMove, Twin::kFile, false, true, "src", "Tree"},
    {"pfu_move", PfuMove, Twin::kFile, false, true, "SRC", "Tree"},
    {"pfu_move", PfuMove, Twin::kLink, false, true, "src", "TREE"},
    {"pfu_move", PfuMove, Twin::kLink, false, true, "SRC", "TREE"},
    {"pfu_move", PfuMove, Twin::kLink, false, true, "src", "Tree"},
    {"pfu_move", PfuMove, Twin::kLink, false, true, "SRC", "Tree"},
    {"dir_replace_by_name", DirReplace, Twin::kFile, true, false, "SRC", "tree"},
    {"dir_replace_by_name", DirReplace, Twin::kFile, true, false, "Src", "TREE"},
    {"pfa_move_dir", PfaMoveDir, Twin::kFile, true, true, "SRC", "tree"},
    {"pfa_move_dir", PfaMoveDir, Twin::kFile, true, true, "SRC", "TREE"},
    {"pfa_move_dir", PfaMoveDir, Twin::kFile, true, true, "Src", "tree"},
    {"pfa_move_dir", PfaMoveDir, Twin::kFile, true, true, "Src", "TREE"},
    {"pfa_move_dir", PfaMoveDir, Twin::kFile, true, false, "SRC", "tree"},
    {"pfa_move_dir", PfaMoveDir, Twin::kFile, true, false, "Src", "TREE"},
};

struct End {
  bool ok;
  Tree tree;
  bool operator==(const End&) const = default;
};

std::string Describe(const End& end) {
  std::string text = end.ok ? "success:" : "failure:";
  for (const auto& [name, bytes] : end.tree) text += " " + name + "=" + bytes;
  return text;
}

// One run in a fresh fixture: the twin made before the Nth call of the
// move (N 0: before the move; -1: after it), with whether the hook fired.
struct Outcome {
  End end;
  bool fired;
};

Outcome RunMove(const Row& row, int64_t nth) {
  const std::string memory = MemoryFolder();
  TempDir dir("qev_test_", memory);
  dir.mkdir("src");
  dir.write("src/n.txt", "new");
  dir.mkdir("dst");
  if (row.target_there) {
    dir.mkdir("dst/tree");
    dir.write("dst/tree/l.txt", "old");
  }
  struct Racer {
    const TempDir* dir;
    Twin twin;
    std::string rel, twinned;
    bool fired = false;
  } racer{&dir, row.twin, row.twin_of_source ? "Src" : "dst/Tree", row.twin_of_source ? "src" : "tree"};
  const auto act = [](void* arg) {
    auto* r = static_cast<Racer*>(arg);
    r->fired = true;
    // Another process leaves the caller's errno alone: a listing ends by
    // it.
    const int err = errno;
    MakeTwin(*r->dir, r->twin, r->rel, r->twinned);
    errno = err;
  };
  if (nth == 0) act(&racer);
  if (nth > 0) emu_sys_before_call(nth, act, &racer);
  const bool ok = row.move("c:" + dir / row.source, "c:" + dir / "dst" + "\\" + row.target);
  emu_sys_before_call(0, nullptr, nullptr);
  if (nth < 0) act(&racer);
  return {{ok, TreeContents(dir.path())}, racer.fired};
}

TEST(MoveTwinRace, AFolderMoveActsOnTheEntriesItChecked) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.what) + " of " + row.source + " to dst\\" + row.target + ", " + TwinName(row.twin) +
                 " of the " + (row.twin_of_source ? "source" : "target") + (row.target_there ? "" : ", no target"));
    const End before = RunMove(row, 0).end;
    const End after = RunMove(row, -1).end;
    // A clean failure: the fixture as it was, and the twin.
    Row missing = row;
    missing.source = missing.target = "none";
    End failed = RunMove(missing, 0).end;
    failed.ok = false;
    ASSERT_TRUE(after.ok) << Describe(after);
    int64_t nth = 1;
    for (; nth < 5000; ++nth) {
      const Outcome run = RunMove(row, nth);
      if (!run.fired) break;
      if (run.end == before || run.end == after || run.end == failed) continue;
      ADD_FAILURE() << "twin made before call " << nth << ": " << Describe(run.end) << "\nbefore the call "
                    << Describe(before) << "\nafter it " << Describe(after);
      break;
    }
    EXPECT_GT(nth, 1) << "the move made no system call";
  }
}

}  // namespace
}  // namespace move_twin_race
