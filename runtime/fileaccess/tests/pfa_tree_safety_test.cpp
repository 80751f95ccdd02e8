// Tree operations that must lose nothing, on real folders through the
// public calls: a move between location types that fails part way,
// symbolic links met by every tree walk (remove, empty, copy, move, the
// recursive search), and entries an ordinary user may not delete or list,
// which a tree operation reports as its first failure. Each case is the files before, the call, its status
// and the files after, every file compared with its bytes.
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_props.h"
#include "runtime/fileaccess/listing/pfa_scan.h"
#include "runtime/fileaccess/listing/pfa_search.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/files/path.h"

namespace pfa_tree_safety_test {

// What a folder holds, by path relative to it: "/" for a folder, "-> T"
// for a link to T (never followed), the bytes for a file of mode 0644 and
// "[MODE] bytes" for a file of any other mode.
using Tree = std::map<std::string, std::string>;

constexpr const char* kDir = "/";

std::string link_to(const std::string& target) { return "-> " + target; }

void snapshot_into(const std::string& root, const std::string& rel, Tree* tree) {
  DIR* d = opendir((root + "/" + rel).c_str());
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  closedir(d);
  for (const std::string& name : names) {
    const std::string child = rel.empty() ? name : rel + "/" + name;
    const std::string path = root + "/" + child;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = readlink(path.c_str(), target, sizeof target);
      (*tree)[child] = link_to(std::string(target, n > 0 ? static_cast<size_t>(n) : 0));
    } else if (S_ISDIR(st.st_mode)) {
      (*tree)[child] = kDir;
      snapshot_into(root, child, tree);
    } else {
      std::string bytes;
      if (FILE* f = fopen(path.c_str(), "rb")) {
        for (int c; (c = getc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
        fclose(f);
      }
      const mode_t mode = st.st_mode & 07777;
      char prefix[16] = "";
      if (mode != 0644) snprintf(prefix, sizeof prefix, "[%04o] ", static_cast<unsigned>(mode));
      (*tree)[child] = prefix + bytes;
    }
  }
}

Tree snapshot(const std::string& root) {
  Tree tree;
  snapshot_into(root, "", &tree);
  return tree;
}

// Makes the entries of the tree below root, parents first (the map's
// order); a file given "[MODE] bytes" gets that mode.
void make(const TempDir& root, const Tree& tree) {
  for (const auto& [rel, what] : tree) {
    if (what == kDir) {
      ASSERT_TRUE(root.mkdir(rel)) << rel;
    } else if (what.rfind("-> ", 0) == 0) {
      ASSERT_EQ(symlink(what.substr(3).c_str(), (root / rel).c_str()), 0) << rel;
    } else if (what.rfind("[", 0) == 0) {
      ASSERT_TRUE(root.touch(rel, static_cast<mode_t>(std::stoul(what.substr(1, 4), nullptr, 8)), what.substr(7)))
          << rel;
    } else {
      ASSERT_TRUE(root.write(rel, what)) << rel;
    }
  }
}

// The tree with some entries changed (an empty value removes the entry).
Tree with(Tree tree, const Tree& changes) {
  for (const auto& [rel, what] : changes) {
    if (what.empty())
      tree.erase(rel);
    else
      tree[rel] = what;
  }
  return tree;
}

// The tree without an entry and everything below it.
Tree without(Tree tree, const std::string& rel) {
  for (auto it = tree.begin(); it != tree.end();)
    it = it->first == rel || it->first.rfind(rel + "/", 0) == 0 ? tree.erase(it) : std::next(it);
  return tree;
}

// Everything below `from` moved below `to`.
Tree moved(const Tree& tree, const std::string& from, const std::string& to) {
  Tree out = without(tree, from);
  for (const auto& [rel, what] : tree) {
    if (rel == from) out[to] = what;
    if (rel.rfind(from + "/", 0) == 0) out[to + rel.substr(from.size())] = what;
  }
  return out;
}

// A handle parsed from a name, closed and freed at the end.
struct Handle {
  pfa* h = nullptr;
  explicit Handle(const std::string& name) {
    pfafs_test_register();
    pfa_alloc_pro_file(&h);
    if (pfa_parse_to_pro_file(h, name.c_str()) != PFA_E_NO_ERROR) pfa_free_pro_file(&h);
  }
  ~Handle() {
    if (h != nullptr && (h->flags & PFA_FLAG_OPEN) != 0) pfa_close(h);
    pfa_free_pro_file(&h);
  }
  operator pfa*() const { return h; }
};

// The test's folder: drive/ is reached as "c:<folder>/drive/...", net/ is
// the network root, so net/srv/share/... is "\\srv\share\...".
class Folder {
 public:
  Folder() { EXPECT_EQ(emu_set_network_root((root_ / "net").c_str()), 0); }
  ~Folder() { emu_set_network_root(nullptr); }
  const TempDir& root() const { return root_; }
  // A directory on the drive or on the share, by its path below drive/ or
  // below net/srv/share/.
  std::string drive(const std::string& rel) const { return "c:" + root_.path() + "/drive/" + rel + "/"; }
  static std::string share(const std::string& rel) {
    std::string name = "\\\\srv\\share\\" + rel + "\\";
    for (char& c : name)
      if (c == '/') c = '\\';
    return name;
  }

 private:
  TempDir root_;
};

using Call = std::function<int32_t(const Folder&)>;

struct Case {
  const char* what;
  Tree before;
  Call call;
  int32_t status;
  Tree after;
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    make(folder.root(), c.before);
    ASSERT_EQ(snapshot(folder.root().path()), c.before) << "the fixture";
    EXPECT_EQ(c.call(folder), c.status);
    EXPECT_EQ(snapshot(folder.root().path()), c.after);
  }
}

int32_t move_dir(const std::string& from, const std::string& to) { return pfa_move_dir(Handle(from), Handle(to)); }
int32_t copy_dir(const std::string& from, const std::string& to) { return pfa_copy_dir(Handle(from), Handle(to)); }

// The fixture of the moves between location types: a folder of two files
// and a sub-folder on the drive, and a folder on the share to move it into.
const std::string kLong(100, 'x');
const std::string kSub = "sub" + std::string(147, 's');  // too long at the share, not on the drive

Tree move_fixture() {
  return {{"drive", kDir},
          {"drive/src", kDir},
          {"drive/src/a.txt", "alpha"},
          {"drive/src/b.prt.1", std::string(5000, 'b')},
          {"drive/src/sub", kDir},
          {"drive/src/sub/c.txt", "gamma"},
          {"net", kDir},
          {"net/srv", kDir},
          {"net/srv/share", kDir},
          {"net/srv/share/" + kLong, kDir}};
}

Call move_src_to_share = [](const Folder& f) { return move_dir(f.drive("src"), Folder::share(kLong + "/landed")); };

TEST(PfaTreeSafety, AMoveBetweenLocationTypesLeavesEveryFileInOnePlace) {
  const Tree base = move_fixture();
  const std::string landed = "net/srv/share/" + kLong + "/landed";
  run({
      {"every file arrives: the source goes", base, move_src_to_share, PFA_E_NO_ERROR,
       moved(base, "drive/src", landed)},
      {"a sub-folder whose name is too long at the target: nothing moves",
       with(without(base, "drive/src/sub"), {{"drive/src/" + kSub, kDir}, {"drive/src/" + kSub + "/c.txt", "gamma"}}),
       move_src_to_share, PFA_E_INVALID_NAME,
       with(without(base, "drive/src/sub"), {{"drive/src/" + kSub, kDir}, {"drive/src/" + kSub + "/c.txt", "gamma"}})},
      {"a folder of its name there already at the target: nothing moves",
       with(base, {{landed, kDir}, {landed + "/src", kDir}}), move_src_to_share, PFA_E_EXIST,
       with(base, {{landed, kDir}, {landed + "/src", kDir}})},
      {"a link to a folder in the tree: nothing moves, the link is not entered",
       with(base,
            {{"drive/other", kDir}, {"drive/other/keep.txt", "keep"}, {"drive/src/sub/out", link_to("../../other")}}),
       move_src_to_share, PFA_E_NOT_ALLOWED,
       with(base,
            {{"drive/other", kDir}, {"drive/other/keep.txt", "keep"}, {"drive/src/sub/out", link_to("../../other")}})},
      {"the source a link itself: it stays, and so does what it points at",
       with(base, {{"drive/to_src", link_to("src")}}),
       [](const Folder& f) { return move_dir(f.drive("to_src"), Folder::share(kLong + "/landed")); }, PFA_E_NOT_ALLOWED,
       with(base, {{"drive/to_src", link_to("src")}})},
  });
}

TEST(PfaTreeSafety, AMoveThatCannotReadAFileMovesNothing) {
  // A file the caller may not read stops the copy after the files before
  // it were copied: the copies go, the source stays whole.
  const Tree base = with(move_fixture(), {{"drive/src/sub/secret.txt", "[0400] secret"}});
  Folder folder;
  make(folder.root(), base);
  ASSERT_EQ(chown((folder.root() / "drive/src/sub/secret.txt").c_str(), 65534, 65534), 0);
  EXPECT_EQ(move_src_to_share(folder), PFA_E_NO_ACCESS);
  EXPECT_EQ(snapshot(folder.root().path()), base);
}

// A tree t with a file at two depths and a link inside it, beside a folder
// other/ that it must not touch.
Tree link_fixture(const std::string& link_target) {
  return {{"drive", kDir},
          {"drive/t", kDir},
          {"drive/t/a.txt", "alpha"},
          {"drive/t/sub", kDir},
          {"drive/t/sub/b.txt", "beta"},
          {"drive/t/sub/link", link_to(link_target)},
          {"drive/other", kDir},
          {"drive/other/keep.txt", "keep"},
          {"drive/other/ro.txt", "[0444] read-only"},
          {"net", kDir},
          {"net/srv", kDir},
          {"net/srv/share", kDir}};
}

TEST(PfaTreeSafety, ARecursiveDeleteRemovesALinkAsALink) {
  const Tree sibling = link_fixture("../../other");
  const Tree ancestor = link_fixture("../..");
  const Tree file_link = link_fixture("../../other/ro.txt");
  auto remove_t = [](const Folder& f) { return pfa_remove_dir(Handle(f.drive("t")), 1, 1); };
  auto empty_t = [](const Folder& f) { return pfa_empty_dir(Handle(f.drive("t")), 1); };
  run({
      {"a link to a sibling folder", sibling, remove_t, PFA_E_NO_ERROR, without(sibling, "drive/t")},
      {"a link to an ancestor (a loop)", ancestor, remove_t, PFA_E_NO_ERROR, without(ancestor, "drive/t")},
      {"a link to a read-only file outside", file_link, remove_t, PFA_E_NO_ERROR, without(file_link, "drive/t")},
      {"emptied, a link to a sibling folder", sibling, empty_t, PFA_E_NO_ERROR,
       with(without(sibling, "drive/t"), {{"drive/t", kDir}})},
      {"the link named itself: only the link goes", sibling,
       [](const Folder& f) { return pfa_remove_dir(Handle(f.drive("t/sub/link")), 1, 1); }, PFA_E_NO_ERROR,
       without(sibling, "drive/t/sub/link")},
      {"the link named itself, to be emptied: nothing goes", sibling,
       [](const Folder& f) { return pfa_empty_dir(Handle(f.drive("t/sub/link")), 1); }, PFA_E_NOT_ALLOWED, sibling},
  });
}

// The entries that the recursive search finds below t (every name, "*"),
// relative to t.
std::set<std::string> searched(const Folder& f, int32_t* status) {
  Handle dir(f.drive("t"));
  char top[PFA_NAME_SIZE + 8] = {};
  pfa_get_full_name(dir, top);
  pfa** matches = nullptr;
  *status = 0;
  pfafs_search_a_dir(dir, "*", &matches, status, 0);
  std::set<std::string> names;
  for (int32_t i = 0; i < xar_count(&matches); i++) {
    char full[PFA_NAME_SIZE + 8] = {};
    pfa_get_full_name(matches[i], full);
    std::string rel = std::string(full).substr(strlen(top));
    while (!rel.empty() && rel.back() == '\\') rel.pop_back();
    for (char& c : rel)
      if (c == '\\') c = '/';
    names.insert(rel);
  }
  pfa_free_handle_list(matches);
  return names;
}

TEST(PfaTreeSafety, NoTreeWalkEntersALink) {
  // Each walk over a tree holding a link to a sibling folder and one holding
  // a link to an ancestor (a loop): nothing outside the tree changes, and
  // nothing is made from what lies behind the link.
  for (const char* target : {"../../other", "../.."}) {
    SCOPED_TRACE(target);
    const Tree base = link_fixture(target);
    run({
        {"remove", base, [](const Folder& f) { return pfa_remove_dir(Handle(f.drive("t")), 1, 0); }, PFA_E_NO_ERROR,
         without(base, "drive/t")},
        {"empty", base, [](const Folder& f) { return pfa_empty_dir(Handle(f.drive("t")), 0); }, PFA_E_NO_ERROR,
         with(without(base, "drive/t"), {{"drive/t", kDir}})},
        {"copy on the drive", base, [](const Folder& f) { return copy_dir(f.drive("t"), f.drive("copy")); },
         PFA_E_NOT_ALLOWED, base},
        {"move on the drive (a rename: the link moves as a link)", base,
         [](const Folder& f) { return move_dir(f.drive("t"), f.drive("renamed")); }, PFA_E_NO_ERROR,
         moved(base, "drive/t", "drive/renamed")},
        {"move to the share", base, [](const Folder& f) { return move_dir(f.drive("t"), Folder::share("t")); },
         PFA_E_NOT_ALLOWED, base},
        {"search", base,
         [](const Folder& f) {
           int32_t status = 0;
           const std::set<std::string> found = searched(f, &status);
           EXPECT_EQ(found, (std::set<std::string>{"a.txt", "sub", "sub/b.txt", "sub/link"}));
           return status;
         },
         0, base},
    });
  }
}

TEST(PfaTreeSafety, AWalkMeetingANameTooLongAsAFolderEnds) {
  // \\srv\share\s\A\B fits as a file name but not as a folder name: typed
  // as a folder without its last element, it named A, and the walk listed A
  // again in its place until the stack ran out.
  const std::string a = "s/" + std::string(107, 'a'), b = a + "/" + std::string(137, 'b');
  const Tree base = {{"net", kDir},
                     {"net/srv", kDir},
                     {"net/srv/share", kDir},
                     {"net/srv/share/s", kDir},
                     {"net/srv/share/" + a, kDir},
                     {"net/srv/share/" + b, kDir},
                     {"net/srv/share/" + b + "/c.txt", "c"}};
  run({
      {"remove", base, [](const Folder&) { return pfa_remove_dir(Handle(Folder::share("s")), 1, 1); }, PFA_E_ERROR,
       base},
      {"copy", base, [](const Folder&) { return copy_dir(Folder::share("s"), Folder::share("copy")); }, PFA_E_NOT_VALID,
       base},
  });
}

// A tree t as the user nobody meets it, beside nobody's own file b.txt
// (listed after a/): in a/ a file nobody may not delete (a/ is the
// super-user's, writable by all but sticky), or a/ a folder nobody may
// enter and write but not list.
Tree first_failure_fixture() {
  return {{"drive", kDir},
          {"drive/t", kDir},
          {"drive/t/a", kDir},
          {"drive/t/a/kept.txt", "[0666] kept"},
          {"drive/t/b.txt", "[0666] nobody's"},
          {"net", kDir},
          {"net/srv", kDir},
          {"net/srv/share", kDir}};
}

// The fixture's owners and modes: nobody owns everything but a/ and what it
// holds; a/ gets the mode given.
void hand_to_nobody(const Folder& f, mode_t a_mode) {
  const TempDir& root = f.root();
  ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
  for (const char* rel : {"drive", "drive/t", "drive/t/b.txt"}) ASSERT_TRUE(give_to_nobody(root / rel)) << rel;
  ASSERT_EQ(chmod((root / "drive/t/a").c_str(), a_mode), 0);
}

TEST(PfaTreeSafety, ATreeOperationAnswersItsFirstFailure) {
  const Tree base = first_failure_fixture();
  const Tree b_gone = without(base, "drive/t/b.txt");
  auto remove_t = [](const Folder& f) { return pfa_remove_dir(Handle(f.drive("t")), 1, 1); };
  auto empty_t = [](const Folder& f) { return pfa_empty_dir(Handle(f.drive("t")), 0); };
  auto copy_t = [](const Folder& f) { return copy_dir(f.drive("t"), f.drive("copy")); };
  struct FirstFailureCase {
    const char* what;
    mode_t a_mode;
    Call call;
    int32_t status;
    Tree after;
  } cases[] = {
      // A delete goes on past the file it cannot delete, and says so.
      {"emptied, a file in the first folder stays", 01777, empty_t, PFA_E_ERROR, b_gone},
      {"removed, a file in the first folder stays", 01777, remove_t, PFA_E_ERROR, b_gone},
      // A folder that cannot be listed cannot be checked: nothing goes.
      {"emptied, a folder that cannot be listed", 0733, empty_t, PFA_E_NO_ACCESS, base},
      {"removed, a folder that cannot be listed", 0733, remove_t, PFA_E_NO_ACCESS, base},
      // A copy without the folder's entries is no copy: it is removed.
      {"copied, a folder that cannot be listed", 0733, copy_t, PFA_E_NO_ACCESS, base},
      {"copied, every folder listed", 01777, copy_t, PFA_E_NO_ERROR,
       with(base, {{"drive/copy", kDir},
                   {"drive/copy/a", kDir},
                   {"drive/copy/a/kept.txt", "[0666] kept"},
                   {"drive/copy/b.txt", "[0666] nobody's"}})},
  };
  for (const FirstFailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    make(folder.root(), base);
    hand_to_nobody(folder, c.a_mode);
    std::string answer;
    ASSERT_TRUE(run_as_nobody([&] { return std::to_string(c.call(folder)); }, &answer));
    EXPECT_EQ(answer, std::to_string(c.status));
    EXPECT_EQ(snapshot(folder.root().path()), c.after);
  }
}

TEST(PfaTreeSafety, TheLinkTestAsksTheNameItself) {
  Folder folder;
  make(folder.root(), link_fixture("../../other"));
  EXPECT_EQ(pfa_is_link(Handle(folder.drive("t/sub/link"))), 1);
  EXPECT_EQ(pfa_is_link(Handle("c:" + folder.root().path() + "/drive/t/sub/link")), 1);
  EXPECT_EQ(pfa_is_link(Handle(folder.drive("t/sub"))), 0);
  EXPECT_EQ(pfa_is_link(Handle(folder.drive("other"))), 0);
  EXPECT_EQ(pfa_is_link(Handle(folder.drive("missing"))), 0);
  EXPECT_EQ(pfa_is_link(nullptr), 0);
  folder.root().mkdir("net/srv/share/d");
  symlink("d", (folder.root() / "net/srv/share/l").c_str());
  EXPECT_EQ(pfa_is_link(Handle(Folder::share("l"))), 1);
  EXPECT_EQ(pfa_is_link(Handle(Folder::share("d"))), 0);
}

}  // namespace pfa_tree_safety_test
