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
// A second table has the other process rename the checked target, or its
// folder, to another case, make the target a move found missing, or
// exchange the target with its twin: the move follows the entry it
// checked, or fails with nothing of its own changed, and never makes a
// second entry whose name differs only in case nor leaves one under a
// temporary name.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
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

// What another process does to the entries a move checked, before each
// system call N of the move: renames the target to another case of its
// name, renames the target's folder to another case, makes the target
// that was missing (a folder holding a file), or exchanges the target and
// its twin in one rename.
enum class Race { kRenameTarget, kRenameFolder, kMakeTarget, kExchange };

const char* RaceName(Race race) {
  switch (race) {
    case Race::kRenameTarget: return "the target renamed to another case";
    case Race::kRenameFolder: return "the target's folder renamed to another case";
    case Race::kMakeTarget: return "the missing target made";
    case Race::kExchange: return "the target exchanged with its twin";
  }
  return "";
}

struct RaceRow {
  Move move;
  const char* what;
  Race race;
  bool twin;           // a twin folder dst/Tree holding a file beside dst/tree
  bool target_there;   // else dst/tree is missing
  const char* source;  // as the caller spells it; "src" on disk
  const char* folder;  // as the caller spells it; "dst" on disk
  const char* target;  // below the folder; "tree" on disk
};

// Each mover against each race; the names spelled as on disk, in another
// case, and, with the twin, in a third case that the lookup finds the twin
// by. The exchange meets the movers that put the target aside:
// pfa_move_dir moves into it.
constexpr RaceRow kRaceRows[] = {
    {DirReplace, "dir_replace_by_name", Race::kRenameTarget, false, true, "src", "dst", "tree"},
    {DirReplace, "dir_replace_by_name", Race::kRenameTarget, false, true, "SRC", "dst", "TREE"},
    {DirReplace, "dir_replace_by_name", Race::kRenameTarget, true, true, "src", "dst", "tree"},
    {DirReplace, "dir_replace_by_name", Race::kRenameFolder, false, true, "src", "dst", "tree"},
    {DirReplace, "dir_replace_by_name", Race::kRenameFolder, true, true, "src", "DST", "TREE"},
    {DirReplace, "dir_replace_by_name", Race::kMakeTarget, false, false, "src", "dst", "tree"},
    {DirReplace, "dir_replace_by_name", Race::kMakeTarget, false, false, "SRC", "DST", "TREE"},
    {PfuMove, "pfu_move", Race::kRenameTarget, false, true, "src", "dst", "tree"},
    {PfuMove, "pfu_move", Race::kRenameTarget, false, true, "SRC", "dst", "TREE"},
    {PfuMove, "pfu_move", Race::kRenameTarget, true, true, "src", "dst", "tree"},
    {PfuMove, "pfu_move", Race::kRenameTarget, true, true, "SRC", "dst", "tree"},
    {PfuMove, "pfu_move", Race::kRenameFolder, false, true, "src", "dst", "tree"},
    {PfuMove, "pfu_move", Race::kRenameFolder, true, true, "src", "DST", "TREE"},
    {PfuMove, "pfu_move", Race::kMakeTarget, false, false, "src", "dst", "tree"},
    {PfuMove, "pfu_move", Race::kMakeTarget, false, false, "SRC", "DST", "TREE"},
    {PfaMoveDir, "pfa_move_dir", Race::kRenameTarget, false, true, "src", "dst", "tree"},
    {PfaMoveDir, "pfa_move_dir", Race::kRenameTarget, false, true, "SRC", "dst", "TREE"},
    {PfaMoveDir, "pfa_move_dir", Race::kRenameTarget, true, true, "src", "dst", "tree"},
    {PfaMoveDir, "pfa_move_dir", Race::kRenameFolder, false, true, "src", "dst", "tree"},
    {PfaMoveDir, "pfa_move_dir", Race::kRenameFolder, true, true, "src", "DST", "TREE"},
    {PfaMoveDir, "pfa_move_dir", Race::kMakeTarget, false, false, "src", "dst", "tree"},
    {PfaMoveDir, "pfa_move_dir", Race::kMakeTarget, false, false, "SRC", "DST", "TREE"},
    {DirReplace, "dir_replace_by_name", Race::kExchange, true, true, "src", "dst", "tree"},
    {DirReplace, "dir_replace_by_name", Race::kExchange, true, true, "SRC", "DST", "TREE"},
    {DirReplace, "dir_replace_by_name", Race::kExchange, true, true, "src", "dst", "Tree"},
    {PfuMove, "pfu_move", Race::kExchange, true, true, "src", "dst", "tree"},
    {PfuMove, "pfu_move", Race::kExchange, true, true, "SRC", "DST", "TREE"},
    {PfuMove, "pfu_move", Race::kExchange, true, true, "src", "dst", "Tree"},
    {PfuMove, "pfu_move", Race::kExchange, true, true, "SRC", "dst", "tree"},
};

// The other process's act; a rename never replaces, and the target is
// made only where nothing stands, with its file only in the folder it
// made. False when it found nothing to act on (the move had the name
// aside or had taken it): it changed nothing then.
bool OtherProcessActs(const TempDir& dir, const RaceRow& row) {
  const int err = errno;
  bool acted = false;
  switch (row.race) {
    case Race::kRenameTarget:
      acted = renameat2(AT_FDCWD, (dir / "dst/tree").c_str(), AT_FDCWD,
                        (dir / (row.twin ? "dst/TREE" : "dst/Tree")).c_str(), RENAME_NOREPLACE) == 0;
      break;
    case Race::kRenameFolder:
      acted = renameat2(AT_FDCWD, (dir / "dst").c_str(), AT_FDCWD, (dir / "Dst").c_str(), RENAME_NOREPLACE) == 0;
      break;
    case Race::kMakeTarget:
      acted = ::mkdir((dir / "dst/tree").c_str(), 0755) == 0 && dir.write("dst/tree/a.txt", "other");
      break;
    case Race::kExchange:
      acted =
          renameat2(AT_FDCWD, (dir / "dst/tree").c_str(), AT_FDCWD, (dir / "dst/Tree").c_str(), RENAME_EXCHANGE) == 0;
      break;
  }
  // Another process leaves the caller's errno alone: a listing ends by it.
  errno = err;
  return acted;
}

// One run in a fresh fixture (src/s.txt, src/deep/t.txt, dst/tree/a.txt,
// with the twin dst/Tree/a.txt): the race before the Nth call of the move
// (N 0: before the move; -1: after it; -2: the race alone, no move; -3:
// the move alone, no race), with whether the hook fired and the act
// changed anything.
struct RaceOutcome {
  End end;
  bool fired;
  bool acted;
};

RaceOutcome RunRace(const RaceRow& row, int64_t nth) {
  const std::string memory = MemoryFolder();
  TempDir dir("qev_test_", memory);
  dir.mkdir("src");
  dir.write("src/s.txt", "s");
  dir.mkdir("src/deep");
  dir.write("src/deep/t.txt", "t");
  dir.mkdir("dst");
  if (row.target_there) {
    dir.mkdir("dst/tree");
    dir.write("dst/tree/a.txt", "old");
  }
  if (row.twin) {
    dir.mkdir("dst/Tree");
    dir.write("dst/Tree/a.txt", "twin");
  }
  struct Racer {
    const TempDir* dir;
    const RaceRow* row;
    bool fired = false, acted = false;
  } racer{&dir, &row};
  const auto act = [](void* arg) {
    auto* r = static_cast<Racer*>(arg);
    r->fired = true;
    r->acted = OtherProcessActs(*r->dir, *r->row);
  };
  if (nth == 0 || nth == -2) act(&racer);
  if (nth > 0) emu_sys_before_call(nth, act, &racer);
  const bool ok = nth != -2 && row.move("c:" + dir / row.source, "c:" + dir / row.folder + "\\" + row.target);
  emu_sys_before_call(0, nullptr, nullptr);
  if (nth == -1) act(&racer);
  return {{ok, TreeContents(dir.path())}, racer.fired, racer.acted};
}

TEST(MoveTwinRace, AFolderMoveFollowsTheEntryItCheckedOrFailsCleanly) {
  for (const RaceRow& row : kRaceRows) {
    SCOPED_TRACE(std::string(row.what) + " of " + row.source + " to " + row.folder + "\\" + row.target + ", " +
                 RaceName(row.race) + (row.twin ? ", with a twin" : ""));
    const End before = RunRace(row, 0).end;
    const End after = RunRace(row, -1).end;
    // A clean failure: the fixture as it was, with the other process's
    // act.
    const End failed = RunRace(row, -2).end;
    // The other process's act finding nothing to act on changes nothing:
    // the move's own end.
    const End alone = RunRace(row, -3).end;
    ASSERT_TRUE(before.ok) << Describe(before);
    ASSERT_TRUE(after.ok) << Describe(after);
    int64_t nth = 1;
    for (; nth < 5000; ++nth) {
      const RaceOutcome run = RunRace(row, nth);
      if (!run.fired) break;
      if (run.acted ? run.end == before || run.end == after || run.end == failed : run.end == alone) continue;
      ADD_FAILURE() << "the other process acted before call " << nth << ": " << Describe(run.end)
                    << "\nbefore the call " << Describe(before) << "\nafter it " << Describe(after);
      break;
    }
    EXPECT_GT(nth, 1) << "the move made no system call";
  }
}

// Another process makes the target's name anew, with a file of its own,
// whenever it stands free during a replace of a folder: the replace
// fails there, and the folder it moved aside cannot go back to its name.
// Whatever the answer, every file is kept but what a replace that went
// through replaced, and none under a temporary name: the folder moved
// aside takes a free name made from its own.
TEST(MoveTwinRace, AFolderMovedAsideWhoseNameIsTakenKeepsANameMadeFromIt) {
  for (const Move move : {DirReplace, PfuMove}) {
    SCOPED_TRACE(move == DirReplace ? "dir_replace_by_name" : "pfu_move");
    bool kept_beside = false;
    for (int64_t nth = 1; nth < 5000; ++nth) {
      SCOPED_TRACE("the name taken before call " + std::to_string(nth));
      TempDir dir("qev_test_", MemoryFolder());
      dir.mkdir("src");
      dir.write("src/s.txt", "s");
      dir.mkdir("dst");
      dir.mkdir("dst/tree");
      dir.write("dst/tree/a.txt", "old");
      struct Taker {
        const TempDir* dir;
        bool fired = false, took = false;
      } taker{&dir};
      emu_sys_before_call(
          nth,
          [](void* arg) {
            auto* t = static_cast<Taker*>(arg);
            const int err = errno;
            t->fired = true;
            t->took = ::mkdir((*t->dir / "dst/tree").c_str(), 0755) == 0 && t->dir->write("dst/tree/o.txt", "other");
            errno = err;
          },
          &taker);
      const bool moved = move("c:" + dir / "src", "c:" + dir / "dst\\tree");
      emu_sys_before_call(0, nullptr, nullptr);
      if (!taker.fired) break;
      std::map<std::string, int> bytes;
      for (const auto& [name, content] : TreeContents(dir.path())) {
        EXPECT_EQ(name.find("~qev"), std::string::npos) << name;
        ++bytes[content];
        kept_beside = kept_beside || name.rfind("dst/tree (2)", 0) == 0;
      }
      EXPECT_EQ(bytes["s"], 1);
      // A replace that went through removed the old folder.
      EXPECT_EQ(bytes["old"], moved ? 0 : 1);
      EXPECT_EQ(bytes["other"], taker.took ? 1 : 0);
    }
    EXPECT_TRUE(kept_beside) << "no call met the name taken while the folder was aside";
  }
}

}  // namespace
}  // namespace move_twin_race
