// Names a caller gives are looked up without regard to letter case while
// the caller's own walks hold folders: the moves that hold the target's
// folder, and the calls a walk's callback makes inside the folders the
// walk holds; and where two entries differ only in case, the exact
// spelling is the one a call acts on, inside a walk as outside.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "emu/win32/files/fileattr.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/files.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/temp_dir.h"

namespace walk_case {
namespace {

std::u16string Wide(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += static_cast<size_t>(n);
  }
  return out;
}

// A folder moved over another, each named in its own letter case: the
// source's files end up under the target's name as it is on disk, and the
// source's name is gone. The move holds the target's folder while it
// works; the names still find the folders.
TEST(WalkCase, FolderMovesOverAFolderFindBothNamesInAnyCase) {
  struct Spelling {
    const char* source_disk;
    const char* source;
    const char* target;
  };
  constexpr Spelling kSpellings[] = {
      {"new", "new", "live"}, {"new", "NEW", "live"},   {"new", "new", "LIVE"},
      {"new", "NeW", "Live"}, {"über", "ÜBER", "LIVE"},
  };
  struct Op {
    const char* what;
    std::function<bool(const std::string& from, const std::string& to)> move;
  };
  const std::vector<Op> ops = {
      {"dir_replace_by_name", [](const std::string& from,
                                 const std::string& to) { return dir_replace_by_name(from.c_str(), to.c_str()) == 0; }},
      {"pfu_move", [](const std::string& from,
                      const std::string& to) { return pfu_move(from.c_str(), to.c_str(), 0, 1) == PF_OK; }},
  };
  for (const Op& op : ops)
    for (const Spelling& s : kSpellings) {
      SCOPED_TRACE(std::string(op.what) + " " + s.source + " over " + s.target);
      TempDir dir;
      dir.mkdir(s.source_disk);
      dir.write(std::string(s.source_disk) + "/n.txt", "new");
      dir.mkdir("live");
      dir.write("live/l.txt", "live");
      EXPECT_TRUE(op.move("c:" + dir / s.source, "c:" + dir / s.target));
      // The source takes the target's entry, under its name on disk, as a
      // file replacing a file does.
      const std::string target = "live";
      EXPECT_EQ(TreeContents(dir.path()),
                (std::map<std::string, std::string>{{target, "<dir>"}, {target + "/n.txt", "new"}}));
    }
}

// Inside a walk's callback, a name the callback gives in another letter
// case than the file's finds the file, whichever folders the walk holds
// at that moment (none yet, the root, the root and z/), and a copy to
// that name replaces the file instead of making a second one beside it.
// The tree: w/{a.txt, z/{notes.txt, σοφία.txt}}; the callback names
// z\Notes.txt and Z\ΣΟΦΊΑ.TXT.
TEST(WalkCase, CallsFromAWalksCallbackFindNamesInAnyCase) {
  TempDir dir;
  dir.mkdir("w");
  dir.mkdir("w/z");
  dir.write("w/a.txt", "a");
  dir.write("w/z/notes.txt", "old");
  dir.write("w/z/σοφία.txt", "sophia");
  struct State {
    std::string root;  // c:<dir>\w
    std::string scratch;
    int calls = 0;
    std::vector<std::string> missed;
  } state{"c:" + dir / "w", dir.path()};
  const auto callback = [](void* user, const char* path, PF_Stat*, int32_t) -> int32_t {
    auto* s = static_cast<State*>(user);
    ++s->calls;
    for (const char* rel : {"z\\Notes.txt", "Z\\ΣΟΦΊΑ.TXT"})
      if (GetFileAttributesW(Wide(s->root + "\\" + rel).c_str()) == INVALID_FILE_ATTRIBUTES)
        s->missed.push_back(std::string("attributes of ") + rel + " in the callback of " + path);
    // Each callback's copy carries its own bytes: the last one stands.
    const std::string from = s->scratch + "/new" + std::to_string(s->calls) + ".txt";
    FILE* f = fopen(from.c_str(), "w");
    if (f != nullptr) {
      fputs(("new " + std::to_string(s->calls)).c_str(), f);
      fclose(f);
    }
    if (!CopyFileW(Wide("c:" + from).c_str(), Wide(s->root + "\\z\\Notes.txt").c_str(), FALSE))
      s->missed.push_back(std::string("copy in the callback of ") + path);
    return 0;
  };
  ASSERT_EQ(pfu_walk_tree(state.root.c_str(), callback, &state), PF_OK);
  EXPECT_EQ(state.calls, 5);
  EXPECT_EQ(state.missed, std::vector<std::string>{});
  EXPECT_EQ(TreeContents(dir / "w"), (std::map<std::string, std::string>{
                                         {"a.txt", "a"},
                                         {"z", "<dir>"},
                                         {"z/notes.txt", "new " + std::to_string(state.calls)},
                                         {"z/σοφία.txt", "sophia"},
                                     }));
}

// Two folders whose names differ only in case, both walked: a name spelled
// as one of them is that one, though the walk holds the other at that
// moment. The tree: w/{z/n.txt, Z/n.txt}, each n.txt naming its folder.
TEST(WalkCase, TheCallersExactSpellingWinsOverAHeldFolderOfAnotherCase) {
  TempDir dir;
  for (const char* folder : {"w", "w/z", "w/Z"}) dir.mkdir(folder);
  dir.write("w/z/n.txt", "z");
  dir.write("w/Z/n.txt", "Z");
  struct State {
    std::string root, scratch;
    std::vector<std::string> wrong;
  } state{"c:" + dir / "w", dir.path()};
  const auto callback = [](void* user, const char* path, PF_Stat*, int32_t) -> int32_t {
    auto* s = static_cast<State*>(user);
    for (const char* folder : {"z", "Z"}) {
      const std::string copy = s->scratch + "/copy.txt";
      const bool copied =
          CopyFileW(Wide(s->root + "\\" + folder + "\\n.txt").c_str(), Wide("c:" + copy).c_str(), FALSE) != 0;
      FILE* f = copied ? fopen(copy.c_str(), "r") : nullptr;
      char text[8] = {};
      if (f != nullptr) {
        if (fgets(text, sizeof text, f) == nullptr) text[0] = '\0';
        fclose(f);
      }
      if (strcmp(text, folder) != 0)
        s->wrong.push_back(std::string(folder) + "\\n.txt gave \"" + text + "\" in the callback of " + path);
    }
    return 0;
  };
  ASSERT_EQ(pfu_walk_tree(state.root.c_str(), callback, &state), PF_OK);
  EXPECT_EQ(state.wrong, std::vector<std::string>{});
}

// What stands beside a folder under a name that differs only in case: the
// twins a user's tree may hold, and none (the control).
enum class Twin { kNone, kFile, kFolder, kLink };

const char* TwinName(Twin twin) {
  switch (twin) {
    case Twin::kNone: return "no twin";
    case Twin::kFile: return "a file twin";
    case Twin::kFolder: return "a folder twin";
    case Twin::kLink: return "a link twin";
  }
  return "";
}

// Puts the twin at rel, a link pointing at the folder it twins (target).
void MakeTwin(const TempDir& dir, Twin twin, const std::string& rel, const std::string& target) {
  switch (twin) {
    case Twin::kNone: break;
    case Twin::kFile: dir.write(rel, "twin"); break;
    case Twin::kFolder:
      dir.mkdir(rel);
      dir.write(rel + "/t.txt", "twin");
      break;
    case Twin::kLink: ASSERT_EQ(symlink(target.c_str(), (dir / rel).c_str()), 0); break;
  }
}

// Runs act once from a pfu_walk_tree callback of root, in the callback of
// the first path that ends with at, '/' between folders whatever
// separator the walk joins them with (when the walk holds that path's
// folder and every folder above it up to root); the act's answer, or -1
// when no callback reached it.
int FromWalk(const std::string& root, const std::string& at, const std::function<int()>& act) {
  struct State {
    const std::string* at;
    const std::function<int()>* act;
    int answer = -1;
    bool done = false;
  } state{&at, &act};
  const auto callback = [](void* user, const char* path, PF_Stat*, int32_t) -> int32_t {
    auto* s = static_cast<State*>(user);
    std::string p = path;
    for (char& c : p)
      if (c == '|' || c == '\\') c = '/';
    if (!s->done && p.size() >= s->at->size() && p.compare(p.size() - s->at->size(), s->at->size(), *s->at) == 0) {
      s->done = true;
      s->answer = (*s->act)();
    }
    return 0;
  };
  pfu_walk_tree(root.c_str(), callback, &state);
  return state.answer;
}

int Win32Answer(BOOL ok) { return ok ? 0 : static_cast<int>(GetLastError()); }

// A name spelled exactly as a file or a link is that entry, though a walk
// holds a folder whose name differs from it only in case: each call from a
// walk's callback answers and acts as the same call outside any walk, and
// the folder is untouched. The tree: tree/{e/f.txt, E}, E a file, a link
// to e, or missing (the control: then tree\E is the folder e, held or not).
// The walk holds tree/e below its root tree, or at its root.
TEST(WalkCase, AnExactSpellingOfAnyEntryWinsOverAHeldFolderOfAnotherCase) {
  struct Call {
    const char* what;
    std::function<int(const std::string& tree)> act;
  };
  const std::vector<Call> calls = {
      {"pfu_remove_tree", [](const std::string& tree) { return pfu_remove_tree((tree + "\\E").c_str(), 1, 0); }},
      {"MoveFileExW",
       [](const std::string& tree) {
         return Win32Answer(MoveFileExW(Wide(tree + "\\E").c_str(), Wide(tree + "\\moved").c_str(), 0));
       }},
      {"DeleteFileW", [](const std::string& tree) { return Win32Answer(DeleteFileW(Wide(tree + "\\E").c_str())); }},
  };
  struct Walk {
    const char* what;
    const char* root;  // below the test's folder
  };
  constexpr Walk kWalks[] = {{"below the walk's root", "tree"}, {"at the walk's root", "tree/e"}};
  for (const Twin twin : {Twin::kNone, Twin::kFile, Twin::kLink})
    for (const Call& call : calls)
      for (const Walk& walk : kWalks) {
        SCOPED_TRACE(std::string(call.what) + " with " + TwinName(twin) + ", " + walk.what);
        TempDir outside, inside;
        for (const TempDir* dir : {&outside, &inside}) {
          dir->mkdir("tree");
          dir->mkdir("tree/e");
          dir->write("tree/e/f.txt", "f");
          MakeTwin(*dir, twin, "tree/E", "e");
        }
        const int alone = call.act("c:" + outside / "tree");
        const int walked =
            FromWalk("c:" + inside / walk.root, "f.txt", [&] { return call.act("c:" + inside / "tree"); });
        EXPECT_EQ(walked, alone);
        EXPECT_EQ(TreeContents(inside.path()), TreeContents(outside.path()));
        if (twin != Twin::kNone) EXPECT_EQ(inside.read("tree/e/f.txt"), "f");
      }
}

// A third spelling that matches two twins is the smallest of them by byte
// order inside a walk as outside, though the walk holds the other: the
// tree tree/{ab/f.txt, Ab/f.txt}, a walk holding tree/ab (below its root
// or at it), and DeleteFileW of tree\AB\f.txt removes Ab/f.txt.
TEST(WalkCase, AThirdSpellingPicksTheSameTwinInsideAWalkAsOutside) {
  constexpr const char* kRoots[] = {"tree", "tree/ab"};
  for (const char* root : kRoots) {
    SCOPED_TRACE(std::string("a walk of ") + root);
    TempDir dir;
    dir.mkdir("tree");
    for (const char* twin : {"ab", "Ab"}) {
      dir.mkdir(std::string("tree/") + twin);
      dir.write(std::string("tree/") + twin + "/f.txt", twin);
    }
    const int answer = FromWalk("c:" + dir / root, "ab/f.txt",
                                [&] { return Win32Answer(DeleteFileW(Wide("c:" + dir / "tree\\AB\\f.txt").c_str())); });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(TreeContents(dir / "tree"),
              (std::map<std::string, std::string>{{"Ab", "<dir>"}, {"ab", "<dir>"}, {"ab/f.txt", "ab"}}));
  }
}

// A folder replaced or moved over where the target's name has a twin of
// another case: the source ends at the entry the caller named (an exact
// spelling, or the smallest by byte order of those a third spelling
// matches), under its name on disk, and the twin is untouched; from a
// walk's callback that holds the target's folder (in the callback of
// dst/Tree, before the walk enters it) as outside any walk.
// The tree: src/n.txt, dst/Tree/l.txt and the twin dst/tree.
TEST(WalkCase, AFolderReplaceOrMoveEndsAtTheNamedEntryBesideItsTwin) {
  struct Row {
    Twin twin;
    const char* named;
    const char* lands;  // the entry replaced, below dst
  };
  constexpr Row kRows[] = {
      {Twin::kNone, "Tree", "Tree"},   {Twin::kNone, "tree", "Tree"},   {Twin::kNone, "TREE", "Tree"},
      {Twin::kFolder, "Tree", "Tree"}, {Twin::kFolder, "tree", "tree"}, {Twin::kFolder, "TREE", "Tree"},
      {Twin::kFile, "Tree", "Tree"},   {Twin::kFile, "TREE", "Tree"},   {Twin::kLink, "Tree", "Tree"},
      {Twin::kLink, "TREE", "Tree"},
  };
  // Each answers 0 for success, else its status.
  struct Op {
    const char* what;
    std::function<int(const std::string& from, const std::string& to)> move;
  };
  const std::vector<Op> ops = {
      {"dir_replace_by_name",
       [](const std::string& from, const std::string& to) { return dir_replace_by_name(from.c_str(), to.c_str()); }},
      {"pfu_move",
       [](const std::string& from, const std::string& to) {
         const PF_Status status = pfu_move(from.c_str(), to.c_str(), 0, 1);
         return status == PF_OK ? 0 : static_cast<int>(status);
       }},
  };
  for (const Op& op : ops)
    for (const Row& row : kRows)
      for (const bool walked : {false, true}) {
        SCOPED_TRACE(std::string(op.what) + " to dst\\" + row.named + " with " + TwinName(row.twin) +
                     (walked ? ", from a walk's callback" : ", outside any walk"));
        TempDir dir;
        dir.mkdir("src");
        dir.write("src/n.txt", "new");
        dir.mkdir("dst");
        dir.mkdir("dst/Tree");
        dir.write("dst/Tree/l.txt", "old");
        MakeTwin(dir, row.twin, "dst/tree", "Tree");
        std::map<std::string, std::string> expected = TreeContents(dir.path());
        const std::string lands = std::string("dst/") + row.lands;
        for (auto it = expected.begin(); it != expected.end();)
          it = it->first.rfind("src", 0) == 0 || it->first.rfind(lands + "/", 0) == 0 ? expected.erase(it) : ++it;
        expected[lands] = "<dir>";
        expected[lands + "/n.txt"] = "new";
        const auto act = [&] { return op.move("c:" + dir / "src", "c:" + dir / "dst" + "\\" + row.named); };
        EXPECT_EQ(walked ? FromWalk("c:" + dir / "dst", "Tree", act) : act(), 0);
        EXPECT_EQ(TreeContents(dir.path()), expected);
      }
}

// A folder move that fails once the target is aside puts the target back
// at the name it came from, not into a twin of another case: pfu_move of a
// source on another file system (the rename cannot cross it) over
// dst\Tree leaves dst as it was, twin and all, and the source whole.
TEST(WalkCase, AFailedFolderMoveGoesBackToTheNameItCameFrom) {
  const std::string memory = MemoryFolder();
  if (memory.empty()) GTEST_SKIP() << "no folder in memory";
  for (const Twin twin : {Twin::kNone, Twin::kFolder, Twin::kFile, Twin::kLink}) {
    SCOPED_TRACE(TwinName(twin));
    TempDir source("qev_test_", memory), dir;
    struct stat a, b;
    ASSERT_EQ(stat(source.path().c_str(), &a), 0);
    ASSERT_EQ(stat(dir.path().c_str(), &b), 0);
    if (a.st_dev == b.st_dev) GTEST_SKIP() << "the folder in memory is on the temporary folder's file system";
    source.mkdir("src");
    source.write("src/n.txt", "new");
    dir.mkdir("dst");
    dir.mkdir("dst/Tree");
    dir.write("dst/Tree/l.txt", "old");
    MakeTwin(dir, twin, "dst/tree", "Tree");
    const auto before = TreeContents(dir.path());
    EXPECT_NE(pfu_move(("c:" + source / "src").c_str(), ("c:" + dir / "dst\\Tree").c_str(), 0, 1), PF_OK);
    EXPECT_EQ(TreeContents(dir.path()), before);
    EXPECT_EQ(source.read("src/n.txt"), "new");
  }
}

// pfu_move to a spelling of the same name in another case renames the
// entry itself, a folder or a file, as the lookup folds letters (accented
// Latin and Greek as well as ASCII).
// Where the new spelling matches a twin instead, the twin is what it names
// and is replaced. From a walk's callback that holds the folder as outside
// any walk.
TEST(WalkCase, AMoveToAnotherCaseOfItsOwnNameRenamesTheEntry) {
  struct Row {
    const char* disk;
    bool folder;  // else a file
    Twin twin;    // none, or a file beside it
    const char* twin_name;
    const char* named;
    const char* lands;
  };
  constexpr Row kRows[] = {
      {"tree", true, Twin::kNone, "", "TREE", "TREE"},
      {"über", true, Twin::kNone, "", "ÜBER", "ÜBER"},
      {"σοφία", true, Twin::kNone, "", "ΣΟΦΊΑ", "ΣΟΦΊΑ"},
      {"σοφία.txt", false, Twin::kNone, "", "ΣΟΦΊΑ.txt", "ΣΟΦΊΑ.txt"},
      // "Über" sorts before "über": the third spelling names the twin.
      {"über", true, Twin::kFile, "Über", "ÜBER", "Über"},
      {"über.txt", false, Twin::kFile, "Über.txt", "ÜBER.txt", "Über.txt"},
  };
  for (const Row& row : kRows)
    for (const bool walked : {false, true}) {
      SCOPED_TRACE(std::string(row.disk) + (row.folder ? " (folder)" : " (file)") + " to " + row.named + " with " +
                   TwinName(row.twin) + (walked ? ", from a walk's callback" : ", outside any walk"));
      TempDir dir;
      dir.mkdir("w");
      dir.write("w/a.txt", "a");
      const std::string disk = std::string("w/") + row.disk;
      if (row.folder) {
        dir.mkdir(disk);
        dir.write(disk + "/n.txt", "n");
      } else {
        dir.write(disk, "n");
      }
      MakeTwin(dir, row.twin, std::string("w/") + row.twin_name, row.disk);
      const auto act = [&] {
        return pfu_move(("c:" + dir / disk).c_str(), ("c:" + dir / "w/" + row.named).c_str(), 0, 1) == PF_OK ? 0 : 1;
      };
      EXPECT_EQ(walked ? FromWalk("c:" + dir / "w", "a.txt", act) : act(), 0);
      const std::string lands = std::string("w/") + row.lands;
      std::map<std::string, std::string> expected = {{"w", "<dir>"}, {"w/a.txt", "a"}};
      if (row.folder) {
        expected[lands] = "<dir>";
        expected[lands + "/n.txt"] = "n";
      } else {
        expected[lands] = "n";
      }
      EXPECT_EQ(TreeContents(dir.path()), expected);
    }
}

// dir_replace_by_name refuses a folder that would replace itself or a
// folder above it by the names as the lookup finds them: a twin whose name
// differs only in case is another folder, neither the source nor above
// it, and is moved into or replaced; another case of the source's own
// name (accented letters too) is the source. The tree: each row's folders,
// each with a file named after it.
TEST(WalkCase, ATwinOfAnotherCaseIsNeitherTheFolderMovedNorAFolderAboveIt) {
  struct Row {
    std::vector<std::string> folders;
    const char* from;
    const char* to;
    int status;
    std::map<std::string, std::string> after;  // when it moves
  };
  const auto file = [](const std::string& folder) { return folder + "/" + folder.substr(folder.rfind('/') + 1); };
  const std::vector<Row> rows = {
      {{"tree", "Tree"},
       "tree",
       "Tree\\sub",
       PFA_E_NO_ERROR,
       {{"Tree", "<dir>"}, {"Tree/Tree", "Tree"}, {"Tree/sub", "<dir>"}, {"Tree/sub/tree", "tree"}}},
      {{"tree", "Tree", "Tree/x"},
       "Tree\\x",
       "tree",
       PFA_E_NO_ERROR,
       {{"Tree", "<dir>"}, {"Tree/Tree", "Tree"}, {"tree", "<dir>"}, {"tree/x", "Tree/x"}}},
      {{"über", "Über"},
       "über",
       "Über\\sub",
       PFA_E_NO_ERROR,
       {{"Über", "<dir>"}, {"Über/Über", "Über"}, {"Über/sub", "<dir>"}, {"Über/sub/über", "über"}}},
      // A third spelling is the smaller twin by byte order, "Über".
      {{"über", "Über"},
       "über",
       "ÜBER\\sub",
       PFA_E_NO_ERROR,
       {{"Über", "<dir>"}, {"Über/Über", "Über"}, {"Über/sub", "<dir>"}, {"Über/sub/über", "über"}}},
      {{"tree"}, "tree", "TREE\\sub", PFA_E_NOT_ALLOWED, {}},
      {{"über"}, "über", "ÜBER\\sub", PFA_E_NOT_ALLOWED, {}},
      {{"über", "über/sub"}, "ÜBER\\SUB", "über", PFA_E_NOT_ALLOWED, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.from) + " to " + row.to);
    TempDir dir;
    for (const std::string& folder : row.folders) {
      dir.mkdir(folder);
      dir.write(file(folder), folder);
    }
    const auto before = TreeContents(dir.path());
    EXPECT_EQ(dir_replace_by_name(("c:" + dir / row.from).c_str(), ("c:" + dir / row.to).c_str()), row.status);
    EXPECT_EQ(TreeContents(dir.path()), row.status == PFA_E_NO_ERROR ? row.after : before);
  }
}

}  // namespace
}  // namespace walk_case
