// Portable path splitting and the file-system operations of the portable
// layer: listings, status, directories and trees, renames and moves, names
// and modes, and the rule that an over-long path touches nothing.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "emu/win32/net/host_name.h"
#include "emu/win32/files/path.h"
#include "emu/win32/system/sysinfo.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/os_family.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/platform/tests/pfu_path_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/message_capture.h"

namespace {

// Checks path splitting on plain text, then the file operations on real scratch directories. Files
// are laid out and checked by their Linux names from ScratchDir::disk, while the layer gets the
// "c:" names from ScratchDir::at. The PfuFiles tests run with the scratch directory mapped as
// drive T: and made current, and the fixture undoes both afterwards. Statuses appear as plain
// numbers: 1 is success, 3 the end of a listing, 5 a name that is not found, 11 an overlong path
// and 16 a refused move. Splitting cuts at the last separator of any of the three kinds, and a
// bare root gives 29.
TEST(PfuSplitPath, DirectoryPartAndBaseName) {
  struct Case {
    const char* path;
    PF_Status status;
    const char* directory;
    const char* base;
  } cases[] = {
      {"|", 29, "|", ""},       {"c:|", 29, "c:|", ""},
      {"c:|x", 1, "c:|", "x"},  {"|x", 1, "|", "x"},
      {"x", 1, "", "x"},        {"", 1, "", ""},
      {"a|b|c", 1, "a|b", "c"}, {"a/b\\c", 1, "a/b", "c"},
      {"a|b|", 1, "a|b", ""},   {"c:\\d\\e", 1, "c:\\d", "e"},
  };
  for (const Case& c : cases) {
    // The buffers start as "junk" so that an output the call fails to write is noticed: "x" must
    // give an empty directory, not an untouched one.
    char directory[PFU_PATH_SIZE] = "junk", base[PFU_PATH_SIZE] = "junk";
    EXPECT_EQ(pfu_split_path(c.path, directory, base), c.status) << c.path;
    EXPECT_STREQ(directory, c.directory) << c.path;
    EXPECT_STREQ(base, c.base) << c.path;
    EXPECT_EQ(pfu_split_path(c.path, nullptr, nullptr), c.status) << c.path;  // both outputs optional
  }
  MessageCapture messages;
  char directory[PFU_PATH_SIZE] = "junk", base[PFU_PATH_SIZE] = "junk";
  // Only the base name is too long, yet both outputs become empty, so the short directory part "a"
  // is not handed out either.
  EXPECT_EQ(pfu_split_path(("a|" + std::string(300, 'b')).c_str(), directory, base), 11);
  EXPECT_STREQ(directory, "");
  EXPECT_STREQ(base, "");
  EXPECT_TRUE(messages.saw("OVERFLOW."));
}

TEST(PfuSplitPath, DirPartFallsBackToTheCurrentDirectoryAndBaseNamePointsIntoThePath) {
  char cwd[PFU_PATH_SIZE], directory[PFU_PATH_SIZE], base[PFU_PATH_SIZE];
  ASSERT_EQ(pfu_get_cwd(cwd), 1);
  // A name without a directory gives the current directory here, where pfu_split_path gives an
  // empty string.
  EXPECT_EQ(pfu_dir_part("x.txt", directory, base), 1);
  EXPECT_STREQ(directory, cwd);
  EXPECT_STREQ(base, "x.txt");
  EXPECT_EQ(pfu_dir_part("a|x.txt", directory, base), 1);
  EXPECT_STREQ(directory, "a");
  EXPECT_EQ(pfu_dir_part("|", directory, base), 29);

  const char* paths[] = {"a|b", "a\\b", "a/b", "x", "a|", "c:|d/e\\f|g"};
  const char* bases[] = {"b", "b", "b", "x", "", "g"};
  for (size_t i = 0; i < sizeof paths / sizeof *paths; ++i) {
    const char* found = pfu_base_name(paths[i]);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, bases[i]);
    // The upper bound includes the terminator, because the base name of "a|" is the empty string
    // at the end of the path.
    EXPECT_TRUE(found >= paths[i] && found <= paths[i] + strlen(paths[i]));  // inside the text, not a copy
  }
  // Null means that there was no path at all. A path that ends in a separator gives an empty
  // string instead, so callers must handle both.
  EXPECT_EQ(pfu_base_name(""), nullptr);
  EXPECT_EQ(pfu_base_name(nullptr), nullptr);
}

// The parent must be followed by a separator or by the end of the child: "a|bc" is not inside
// "a|b", but "a|b" is inside itself with an empty rest. An empty or null parent holds everything,
// and the rest is then the whole child. Upper and lower case differ, so "A|b|c" is not inside
// "a|b".
TEST(PfuIsParentPath, PrefixMustEndAtASeparator) {
  struct Case {
    const char* child;
    const char* parent;  // null: no parent
    int32_t result;
    const char* rest;
  } cases[] = {
      {"a|bc", "a|b", 0, ""},      {"a|b|c", "a|b", 1, "c"},   {"a|b", "a|b", 1, ""},   {"a|b", "a|b|c", 0, ""},
      {"a|b", "", 1, "a|b"},       {"a|b", nullptr, 1, "a|b"}, {"A|b|c", "a|b", 0, ""}, {"a/b/c/", "a\\b", 1, "c"},
      {"c:|x|y", "c:|", 1, "x|y"}, {"x|y", "x|y|", 1, ""},
  };
  for (const Case& c : cases) {
    char child[PFU_PATH_SIZE], parent[PFU_PATH_SIZE], rest[PFU_PATH_SIZE] = "junk";
    // The call rewrites both paths in place, so it needs writable copies and not the table's
    // literals.
    strcpy(child, c.child);
    if (c.parent) strcpy(parent, c.parent);
    EXPECT_EQ(pfu_is_parent_path(child, c.parent ? parent : nullptr, rest), c.result) << c.child << " in " << c.parent;
    EXPECT_STREQ(rest, c.rest) << c.child << " in " << c.parent;
  }
  char child[] = "a/b/c", parent[] = "a\\b";
  EXPECT_EQ(pfu_is_parent_path(child, parent, nullptr), 1);
  EXPECT_STREQ(child, "a|b|c");  // both normalised in place
  EXPECT_STREQ(parent, "a|b");

  MessageCapture messages;
  char empty[] = "", rest[PFU_PATH_SIZE];
  EXPECT_EQ(pfu_is_parent_path(empty, parent, rest), 0);
  EXPECT_TRUE(messages.saw("child path cannot be empty."));
  std::string long_child = "a|b|" + std::string(300, 'c');
  // The answer is 0 although "a|b" does hold this child, so 0 alone does not prove that the child
  // lies elsewhere.
  EXPECT_EQ(pfu_is_parent_path(long_child.data(), parent, rest), 0);  // the rest would not fit
  EXPECT_TRUE(messages.saw("OVERFLOW."));
}

// A scratch directory that is also mapped as drive T: and made the
// current directory, so that whatever an operation would do to an empty
// name ("\*", the current directory) stays inside it, and the test sees it.
class PfuFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    // Saved in the system's form: at a drive's root the portable form is
    // "C:", which names the drive's current directory instead.
    ASSERT_GT(GetCurrentDirectoryA(sizeof saved_cwd, saved_cwd), 0u);
    // The mapping comes first, because the change of directory below already names the drive.
    ASSERT_EQ(emu_drive_map('T', dir.disk().c_str()), 0);
    ASSERT_EQ(pfu_chdir("T:|"), 1);
  }
  void TearDown() override {
    // Leave T: before its mapping goes, or the current directory would name a drive that no longer
    // exists. A failure here is only recorded, so the drive is still unmapped.
    EXPECT_TRUE(SetCurrentDirectoryA(saved_cwd)) << saved_cwd;
    emu_drive_map('T', nullptr);
  }
  ScratchDir dir;
  char saved_cwd[PFU_PATH_SIZE];
};

// Visitor for pfu_walk_tree. It copies the path and the record into the vector passed as user, so
// the results stay valid after the walk, and returns 0 to let the walk go on.
int32_t collect(void* user, const char* path, PF_Stat* status, int32_t) {
  static_cast<std::vector<std::pair<std::string, PF_Stat>>*>(user)->emplace_back(path, *status);
  return 0;
}

// Runs a table of operations on one overlong name and expects 11 and a message from each.
// Afterwards it checks the output variables, the files and the current directory, so an operation
// that reported the error but still acted on a cut or empty name is found out.
TEST_F(PfuFiles, AnOverlongPathFailsEveryOperationWith11AndTouchesNothing) {
  dir.write("keep.txt", "kept");
  dir.write("sub/inner.txt", "inner");
  dir.write("cwd/here.txt", "here");
  // The current directory gets a file of its own, so an operation that took the bad name for an
  // empty one would damage here.txt, which is checked below.
  ASSERT_EQ(pfu_chdir(dir.at("cwd").c_str()), 1);
  // A cut copy of this name would still name "sub" (separators fold), and an
  // empty one would name the current directory or, with "\*", the drive root.
  const std::string too_long = dir.at("sub") + std::string(300, '/');
  const char* p = too_long.c_str();
  const std::string good = dir.at("keep.txt");
  const char* g = good.c_str();
  char out[PFU_PATH_SIZE];
  pfu_dir* listing = nullptr;
  char** names = nullptr;
  std::vector<std::pair<std::string, PF_Stat>> walked;
  PF_Stat status;
  // Starts at -1, so the 0 expected below shows that the failed pfu_file_size wrote its output.
  int32_t size = -1;
  // The lambdas hold references to the locals above, and several share one output variable. The
  // checks after the loop therefore cover what all of them together left behind.
  const std::vector<std::pair<const char*, std::function<PF_Status()>>> operations = {
      {"mkdir", [&] { return pfu_mkdir(p); }},
      {"rmdir", [&] { return pfu_rmdir(p); }},
      {"remove_file", [&] { return pfu_remove_file(p); }},
      {"remove_file_checked", [&] { return pfu_remove_file_checked(p, 1); }},
      {"make_path", [&] { return pfu_make_path(p, 1, 1); }},
      {"remove_tree", [&] { return pfu_remove_tree(p, 1, 0); }},
      {"remove_tree checked", [&] { return pfu_remove_tree(p, 1, 1); }},
      {"rename from", [&] { return pfu_rename(p, g, 0); }},
      {"rename to", [&] { return pfu_rename(g, p, 0); }},
      {"move from", [&] { return pfu_move(p, g, 0, 1); }},
      {"move to", [&] { return pfu_move(g, p, 0, 1); }},
      {"stat", [&] { return pfu_stat(p, &status); }},
      {"file_size", [&] { return pfu_file_size(p, &size); }},
      {"set_file_time", [&] { return pfu_set_file_time(p, 1000); }},
      {"walk_tree", [&] { return pfu_walk_tree(p, collect, &walked); }},
      {"open_dir", [&] { return pfu_open_dir(p, &listing); }},
      {"list_dir", [&] { return pfu_list_dir(p, nullptr, &names); }},
      {"chdir", [&] { return pfu_chdir(p); }},
      {"make_abs_path", [&] { return pfu_make_abs_path(p, out); }},
      {"ensure_access", [&] { return pfu_ensure_access(p, 0, 0); }},
  };
  for (const auto& [name, operation] : operations) {
    MessageCapture messages;
    EXPECT_EQ(operation(), 11) << name;
    EXPECT_TRUE(messages.saw("OVERFLOW.")) << name;
  }
  EXPECT_EQ(listing, nullptr);
  EXPECT_EQ(names, nullptr);
  EXPECT_TRUE(walked.empty());
  EXPECT_EQ(size, 0);
  EXPECT_STREQ(out, "");
  // These three return a yes or no and not a status, so an overlong path is simply a no.
  EXPECT_EQ(pfu_is_dir(p), 0);
  EXPECT_EQ(pfu_is_link(p), 0);
  EXPECT_EQ(pfu_first_allow(p), 0);
  for (const char* rel : {"keep.txt", "sub/inner.txt", "cwd/here.txt"}) EXPECT_TRUE(dir.exists(rel)) << rel;
  EXPECT_EQ(dir.read("keep.txt"), "kept");
  // Three entries are keep.txt, sub and cwd: nothing was added or removed at the top level.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.disk()), fs::directory_iterator()), 3);
  char cwd[PFU_PATH_SIZE];
  ASSERT_EQ(pfu_get_cwd(cwd), 1);
  // The directory was entered by its "c:" name, so it is reported on drive C: as the Linux path
  // with '|' for '/', and not on T:, which maps the same place.
  std::string expected = "C:" + dir.disk("cwd");
  std::replace(expected.begin(), expected.end(), '/', '|');
  EXPECT_EQ(std::string(cwd), expected);
}

TEST_F(PfuFiles, ListingSkipsDotEntriesMatchesPatternsAndEndsWith3) {
  for (const char* f : {"b.txt", "a.txt", "c.dat", "sub/x.txt"}) dir.write(f, "x");
  pfu_dir* listing = nullptr;
  ASSERT_EQ(pfu_open_dir(dir.at().c_str(), &listing), 1);
  char name[PFU_PATH_SIZE];
  std::vector<std::string> all;
  while (pfu_read_dir(listing, name) == 1) all.push_back(name);
  // The names come sorted, although b.txt was written before a.txt.
  EXPECT_EQ(all, (std::vector<std::string>{"a.txt", "b.txt", "c.dat", "sub"}));
  EXPECT_EQ(pfu_read_dir(listing, name), 3);
  // Reading on after the end must give 3 again, neither starting over nor failing in another way.
  EXPECT_EQ(pfu_read_dir(listing, name), 3);
  pfu_close_dir(&listing);
  EXPECT_EQ(listing, nullptr);
  pfu_close_dir(&listing);  // a closed listing stays closed

  for (const char* pattern : {"*.txt", "?.dat", "", static_cast<const char*>(nullptr)}) {
    // The trailing '|' must make no difference to the folder that is listed.
    ASSERT_EQ(pfu_open_dir((dir.at() + "|").c_str(), &listing), 1);
    std::vector<std::string> matched;
    while (pfu_read_dir_match(listing, pattern, name) == 1) matched.push_back(name);
    pfu_close_dir(&listing);
    std::vector<std::string> expected;
    // The expected names are picked from the full listing in its own order, so the comparison
    // checks the order of the matches as well. Null and an empty pattern both select everything.
    for (const std::string& n : all)
      if (pattern == nullptr || *pattern == '\0' || fnmatch(pattern, n.c_str(), 0) == 0) expected.push_back(n);
    EXPECT_EQ(matched, expected) << (pattern ? pattern : "null");
  }

  char** list = nullptr;
  ASSERT_EQ(pfu_list_dir(dir.at("sub").c_str(), "*", &list), 1);
  ASSERT_EQ(xar_count(&list), 1);
  EXPECT_STREQ(list[0], "x.txt");
  int32_t step = 0;
  xar_params(&list, nullptr, &step, nullptr, nullptr);
  EXPECT_EQ(step, 4);
  // The caller frees the list together with its strings.
  xar_free_with_items(&list);
  // An empty directory gives an empty list, a missing one its status and no
  // list; a file cannot be searched.
  fs::create_directory(dir.disk("empty"));
  ASSERT_EQ(pfu_list_dir(dir.at("empty").c_str(), nullptr, &list), 1);
  EXPECT_EQ(xar_count(&list), 0);
  // An empty folder still gives a list that has to be freed. Only the failed call below gives
  // null, so null means failure and not "no entries".
  xar_free_with_items(&list);
  EXPECT_EQ(pfu_list_dir(dir.at("missing").c_str(), nullptr, &list), 5);
  EXPECT_EQ(list, nullptr);
  // A file opened as a folder answers 5, the same as a missing name, so the status does not tell
  // the two apart.
  EXPECT_EQ(pfu_open_dir(dir.at("a.txt").c_str(), &listing), 5);
  EXPECT_EQ(listing, nullptr);
  EXPECT_EQ(pfu_open_dir("", &listing), 5);

  // A drive's root has no dot entries; empty, it is still a directory.
  ASSERT_EQ(emu_drive_map('U', dir.disk("empty").c_str()), 0);
  ASSERT_EQ(pfu_open_dir("U:|", &listing), 1);
  EXPECT_EQ(pfu_read_dir(listing, name), 3);
  pfu_close_dir(&listing);
  emu_drive_map('U', nullptr);
}

TEST_F(PfuFiles, StatusRecordAndTheQuestionsAnsweredFromIt) {
  dir.write("file.bin", std::string(1234, 'z'));
  fs::create_directory(dir.disk("d"));
  fs::create_directory_symlink(dir.disk("d"), dir.disk("dlink"));
  fs::create_symlink(dir.disk("file.bin"), dir.disk("flink"));
  struct stat st;
  ASSERT_EQ(::stat(dir.disk("file.bin").c_str(), &st), 0);

  PF_Stat status;
  ASSERT_EQ(pfu_stat(dir.at("file.bin").c_str(), &status), 1);
  EXPECT_EQ(status.is_dir, 0);
  EXPECT_EQ(status.is_link, 0);
  EXPECT_EQ(status.size, 1234);
  EXPECT_EQ(status.mtime, st.st_mtim.tv_sec);
  EXPECT_EQ(status.allow[0] + status.allow[1] + status.allow[2], 3);
  // The C runtime's status names user and group 0 (as on Windows).
  EXPECT_EQ(status.owner_class, getuid() == 0 ? 6 : getgid() == 0 ? 3 : 0);
  int32_t size = 0;
  EXPECT_EQ(pfu_file_size(dir.at("file.bin").c_str(), &size), 1);
  EXPECT_EQ(size, 1234);
  EXPECT_EQ(pfu_stat(dir.at("missing").c_str(), &status), 5);
  // The record is optional: with a null pointer the missing file still answers 5.
  EXPECT_EQ(pfu_stat(dir.at("missing").c_str(), nullptr), 5);
  EXPECT_EQ(pfu_file_size(dir.at("missing").c_str(), &size), 5);

  struct Case {
    const char* rel;
    int32_t is_dir, is_link, allowed;
  } cases[] = {{"file.bin", 0, 0, 1}, {"d", 1, 0, 1}, {"dlink", 1, 1, 1}, {"flink", 0, 1, 1}, {"missing", 0, 0, 0}};
  // The folder question follows a link while the link question looks at the link itself, so dlink
  // is both a folder and a link, and flink is a link but no folder.
  for (const Case& c : cases) {
    const std::string path = dir.at(c.rel);
    EXPECT_EQ(pfu_is_dir(path.c_str()), c.is_dir) << c.rel;
    EXPECT_EQ(pfu_is_link(path.c_str()), c.is_link) << c.rel;
    EXPECT_EQ(pfu_first_allow(path.c_str()), c.allowed) << c.rel;
    EXPECT_EQ(pfu_second_allow(path.c_str()), c.allowed) << c.rel;
    EXPECT_EQ(pfu_third_allow(path.c_str()), c.allowed) << c.rel;
  }
}

TEST_F(PfuFiles, SetFileTimeSetsBothTimesAsStatSeesThem) {
  dir.write("f.txt", "x");
  EXPECT_EQ(pro_os_is_not_nt(), 0);  // so the name goes with backslashes
  // The values run from 0 to 2147483647, the largest a signed 32-bit number holds. Each is read
  // back through the system's stat and through pfu_stat, so a shift made in one direction and
  // undone in the other would still show.
  for (int32_t t : {0, 86400, 1234567890, 2147483647}) {
    ASSERT_EQ(pfu_set_file_time(dir.at("f.txt").c_str(), t), 1) << t;
    struct stat st;
    ASSERT_EQ(::stat(dir.disk("f.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, t);
    EXPECT_EQ(st.st_atim.tv_sec, t);
    PF_Stat status;
    ASSERT_EQ(pfu_stat(dir.at("f.txt").c_str(), &status), 1);
    EXPECT_EQ(status.mtime, t);
  }
  EXPECT_EQ(pfu_set_file_time(dir.at("missing").c_str(), 5), 5);
  // An empty name counts as not found; it must not stand for the current directory.
  EXPECT_EQ(pfu_set_file_time("", 5), 5);
}

TEST_F(PfuFiles, DirectoriesAndFilesComeAndGo) {
  dir.write("file", "x");
  EXPECT_EQ(pfu_mkdir(dir.at("d").c_str()), 1);
  EXPECT_TRUE(fs::is_directory(dir.disk("d")));
  // The steps build on each other: the folder made above is now in the way, which gives 7, while a
  // missing parent below gives 5.
  EXPECT_EQ(pfu_mkdir(dir.at("d").c_str()), 7);
  EXPECT_EQ(pfu_mkdir(dir.at("no/d").c_str()), 5);
  EXPECT_EQ(pfu_rmdir(dir.at("d").c_str()), 1);
  EXPECT_EQ(pfu_rmdir(dir.at("d").c_str()), 5);
  EXPECT_EQ(pfu_remove_file(dir.at("file").c_str()), 1);
  EXPECT_EQ(pfu_remove_file(dir.at("file").c_str()), 5);
  EXPECT_EQ(pfu_remove_file_checked(dir.at("file").c_str(), 1), 1);  // a missing file counts as removed
  EXPECT_EQ(pfu_remove_file_checked(dir.at("file").c_str(), 0), 1);

  dir.write("plain", "x");
  // A file at the full path answers 14 even when creating is asked for.
  EXPECT_EQ(pfu_make_path(dir.at("plain").c_str(), 1, 1), 14);
  EXPECT_EQ(pfu_make_path(dir.at().c_str(), 0, 0), 1);
  // With the second argument 0 a missing path is only reported, and not even its first level is
  // made. With 1, as below, all three levels appear.
  EXPECT_EQ(pfu_make_path(dir.at("p/q/r").c_str(), 0, 0), 5);
  EXPECT_FALSE(dir.exists("p"));
  EXPECT_EQ(pfu_make_path(dir.at("p/q/r").c_str(), 1, 1), 1);
  EXPECT_TRUE(fs::is_directory(dir.disk("p/q/r")));
  EXPECT_EQ(pfu_make_path(dir.at("plain/q").c_str(), 1, 0), 14);  // a parent that is a file
  EXPECT_EQ(pfu_make_path("s|t", 1, 0), 1);                       // relative to the current directory
  EXPECT_TRUE(fs::is_directory(dir.disk("s/t")));
}

TEST_F(PfuFiles, RemoveTreeRemovesEverythingButFollowsNoLink) {
  for (const char* f : {"tree/a.txt", "tree/sub/b.txt", "tree/sub/deeper/c.txt", "outside/precious.txt"})
    dir.write(f, "data");
  fs::create_directory(dir.disk("tree/empty"));
  // Following this link would delete precious.txt, and following the loop below would lead back
  // into the tree being removed. The dangling link has no target, so it can only go if the link
  // itself is removed.
  fs::create_directory_symlink(dir.disk("outside"), dir.disk("tree/sub/to_outside"));
  fs::create_directory_symlink(dir.disk("tree"), dir.disk("tree/sub/loop"));
  fs::create_symlink(dir.disk("outside/precious.txt"), dir.disk("tree/file_link"));
  fs::create_symlink(dir.disk("gone"), dir.disk("tree/dangling"));
  EXPECT_NE(pfu_remove_tree(dir.at("tree").c_str(), 0, 0), 1) << "not empty, not recursive";
  EXPECT_TRUE(dir.exists("tree/a.txt"));
  EXPECT_EQ(pfu_remove_tree(dir.at("tree").c_str(), 1, 1), 1);
  EXPECT_FALSE(dir.exists("tree"));
  EXPECT_EQ(dir.read("outside/precious.txt"), "data");

  // A tree given by a link to a directory: the link goes, the target stays.
  fs::create_directory_symlink(dir.disk("outside"), dir.disk("link_root"));
  EXPECT_EQ(pfu_remove_tree(dir.at("link_root").c_str(), 1, 0), 1);
  EXPECT_FALSE(dir.exists("link_root"));
  EXPECT_EQ(dir.read("outside/precious.txt"), "data");

  // A missing tree counts as removed. A file is refused with 14 and stays, and an empty name
  // answers 5 and does not stand for the current directory.
  EXPECT_EQ(pfu_remove_tree(dir.at("missing").c_str(), 1, 1), 1);
  EXPECT_EQ(pfu_remove_tree(dir.at("outside/precious.txt").c_str(), 1, 0), 14);
  EXPECT_EQ(pfu_remove_tree("", 1, 0), 5);
  EXPECT_TRUE(dir.exists("outside/precious.txt"));
}

// As the user nobody: in tree/, nobody's own, a/ is the super-user's (with
// the super-user's kept.txt) and listed before nobody's b.txt. With a/
// sticky nobody may not delete kept.txt; with a/ 0733 nobody may not list
// a/. A tree operation goes on past such an entry and answers the first
// failure; the walk and the listing tell a folder that cannot be read from
// one that is not there.
TEST_F(PfuFiles, TreeOperationsAnswerTheirFirstFailure) {
  struct Case {
    const char* what;
    mode_t a_mode;
    std::function<PF_Status(const std::string& tree)> call;
    PF_Status status;
    // Tells whether b.txt outlives the call. In the removal rows it must be gone although a/
    // failed before it, which shows that the work went on past the failure.
    bool b_remains;
  } cases[] = {
      {"remove, a file that cannot go", 01777, [](const std::string& t) { return pfu_remove_tree(t.c_str(), 1, 0); },
       PF_ACCESS_DENIED, false},
      {"remove, a folder that cannot be listed", 0733,
       [](const std::string& t) { return pfu_remove_tree(t.c_str(), 1, 0); }, PF_ACCESS_DENIED, false},
      {"walk, a folder that cannot be listed", 0733,
       [](const std::string& t) {
         // Three entries are tree, a and b.txt; kept.txt is out of reach while a/ cannot be
         // listed, and makes a fourth in the 0755 row. A wrong count becomes PF_TRAP, which no row
         // expects, so it fails the status check.
         std::vector<std::pair<std::string, PF_Stat>> walked;
         const PF_Status status = pfu_walk_tree(t.c_str(), collect, &walked);
         // Every entry that could be reached was walked.
         return walked.size() == 3 ? status : PF_TRAP;
       },
       PF_ACCESS_DENIED, true},
      {"walk, every folder listed", 0755,
       [](const std::string& t) {
         std::vector<std::pair<std::string, PF_Stat>> walked;
         const PF_Status status = pfu_walk_tree(t.c_str(), collect, &walked);
         return walked.size() == 4 ? status : PF_TRAP;
       },
       PF_OK, true},
      {"list, a folder that cannot be listed", 0733,
       [](const std::string& t) {
         char** names = nullptr;
         const PF_Status status = pfu_list_dir((t + "/a").c_str(), nullptr, &names);
         xar_free_with_items(&names);
         return status;
       },
       PF_ACCESS_DENIED, true},
  };
  // The user nobody must be able to pass through the scratch directory to reach the tree.
  ASSERT_EQ(chmod(dir.disk().c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new tree, because the removal rows take b.txt away and the mode of
    // a/ differs.
    fs::remove_all(dir.disk("tree"));
    dir.write("tree/a/kept.txt", "kept");
    dir.write("tree/b.txt", "b");
    // Only these two change hands; a/ and kept.txt stay with the user running the test. Handing
    // over a/ as well would let nobody list it and delete from it.
    for (const char* rel : {"tree", "tree/b.txt"}) ASSERT_TRUE(give_to_nobody(dir.disk(rel)));
    ASSERT_EQ(chmod(dir.disk("tree/a").c_str(), c.a_mode), 0);
    std::string answer;
    ASSERT_TRUE(run_as_nobody([&] { return std::to_string(c.call(dir.at("tree"))); }, &answer));
    EXPECT_EQ(answer, std::to_string(c.status));
    EXPECT_EQ(dir.read("tree/a/kept.txt"), "kept");
    EXPECT_EQ(dir.exists("tree/b.txt"), c.b_remains);
  }
}

TEST_F(PfuFiles, WalkTreeReportsALinkToADirectoryWithoutEnteringIt) {
  dir.write("w/a.txt", "a");
  dir.write("w/sub/b.txt", "bb");
  dir.write("elsewhere/hidden.txt", "x");
  fs::create_directory_symlink(dir.disk("elsewhere"), dir.disk("w/sub/link"));
  fs::create_directory_symlink(dir.disk("w"), dir.disk("w/sub/loop"));
  std::vector<std::pair<std::string, PF_Stat>> walked;
  ASSERT_EQ(pfu_walk_tree(dir.at("w").c_str(), collect, &walked), 1);
  std::set<std::string> seen;
  for (const auto& [path, status] : walked) {
    // Cutting the scratch directory's own name leaves, for example, "/w|a.txt": the start keeps
    // the caller's '/', and what the walk adds is joined with '|'.
    const std::string rel = path.substr(dir.at().size());
    // The link question comes first, because a link to a folder is also reported as a folder and
    // would otherwise be recorded as " dir".
    seen.insert(rel + (status.is_link ? " link" : status.is_dir ? " dir" : " " + std::to_string(status.size)));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"/w dir", "/w|a.txt 1", "/w|sub dir", "/w|sub|b.txt 2", "/w|sub|link link",
                                         "/w|sub|loop link"}));
  walked.clear();
  // A file given as the start is reported as a single entry. The missing name below adds nothing,
  // so the count stays at 1.
  EXPECT_EQ(pfu_walk_tree(dir.at("w/a.txt").c_str(), collect, &walked), 1);
  EXPECT_EQ(walked.size(), 1u);
  EXPECT_EQ(pfu_walk_tree(dir.at("missing").c_str(), collect, &walked), 5);
  EXPECT_EQ(walked.size(), 1u);
}

TEST_F(PfuFiles, RenameReplacesAndMoveNeverLosesTheSource) {
  dir.write("a", "A");
  dir.write("b", "B");
  EXPECT_EQ(pfu_rename(dir.at("a").c_str(), dir.at("b").c_str(), 0), 1);
  EXPECT_EQ(dir.read("b"), "A");
  EXPECT_FALSE(dir.exists("a"));
  EXPECT_EQ(pfu_rename(dir.at("a").c_str(), dir.at("c").c_str(), 0), 5);

  dir.write("src/f.txt", "source");
  dir.write("dst/old.txt", "old");
  EXPECT_EQ(pfu_move(dir.at("src").c_str(), dir.at("dst").c_str(), 0, 1), 1);  // an existing directory goes first
  EXPECT_EQ(dir.read("dst/f.txt"), "source");
  EXPECT_FALSE(dir.exists("dst/old.txt"));
  EXPECT_FALSE(dir.exists("src"));
  dir.write("c", "C");
  EXPECT_EQ(pfu_move(dir.at("b").c_str(), dir.at("c").c_str(), 0, 0), 1);
  EXPECT_EQ(dir.read("c"), "A");
  // A missing source is found out before the target is touched, so c keeps its bytes.
  EXPECT_EQ(pfu_move(dir.at("nothing").c_str(), dir.at("c").c_str(), 0, 0), 5);
  EXPECT_EQ(dir.read("c"), "A");

  // Onto a directory that holds the source, or into the source itself:
  // refused before anything is removed.
  dir.write("outer/inner/f.txt", "keep");
  EXPECT_EQ(pfu_move(dir.at("outer/inner").c_str(), dir.at("outer").c_str(), 0, 0), 16);
  // OUTER names the same folder as outer here, so the refusal cannot rest on comparing the
  // spelling as pfu_is_parent_path does.
  EXPECT_EQ(pfu_move(dir.at("OUTER").c_str(), dir.at("outer/inner").c_str(), 0, 0), 16);
  dir.write("a b/in/f.txt", "keep");  // a blank stops normalising, not the check
  EXPECT_EQ(pfu_move(dir.at("a b").c_str(), dir.at("a b/in").c_str(), 0, 0), 16);
  EXPECT_EQ(dir.read("outer/inner/f.txt"), "keep");
  EXPECT_EQ(dir.read("a b/in/f.txt"), "keep");
  // The same entry under another spelling is a rename, not a removal.
  EXPECT_EQ(pfu_move(dir.at("c").c_str(), dir.at("C").c_str(), 0, 0), 1);
  EXPECT_EQ(dir.read("C"), "A");
}

// A second name of the same file: the rename drops the source name, as a
// rename onto any existing file takes its place; the move refuses one
// object under two names and keeps both.
TEST_F(PfuFiles, RenameOntoAHardLinkDropsTheSourceAndMoveRefusesIt) {
  for (const char* target : {"hl.txt", "HL.TXT", "sub/hl.txt"}) {
    SCOPED_TRACE(target);
    fs::remove_all(dir.disk("sub"));
    fs::remove(dir.disk("h.txt"));
    fs::remove(dir.disk("hl.txt"));
    // The name on disk: HL.TXT reaches hl.txt through the layer, but the Linux checks below need
    // the real spelling.
    const std::string link_at = std::string(target) == "sub/hl.txt" ? "sub/hl.txt" : "hl.txt";
    dir.write("h.txt", "H");
    fs::create_directories(fs::path(dir.disk(link_at)).parent_path());
    ASSERT_EQ(::link(dir.disk("h.txt").c_str(), dir.disk(link_at).c_str()), 0);
    // The refused move has to come first, since the rename below needs both names still in place.
    EXPECT_EQ(pfu_move(dir.at("h.txt").c_str(), dir.at(target).c_str(), 0, 0), 16);
    EXPECT_TRUE(dir.exists("h.txt"));
    EXPECT_EQ(fs::hard_link_count(dir.disk(link_at)), 2u);
    // A plain POSIX rename between two names of one file does nothing and reports success. The
    // layer must drop the source name itself, which the link count falling from 2 to 1 confirms.
    EXPECT_EQ(pfu_rename(dir.at("h.txt").c_str(), dir.at(target).c_str(), 0), 1);
    EXPECT_FALSE(dir.exists("h.txt"));
    EXPECT_EQ(dir.read(link_at), "H");
    EXPECT_EQ(fs::hard_link_count(dir.disk(link_at)), 1u);
  }
}

TEST_F(PfuFiles, CurrentDirectoryAndFormat) {
  fs::create_directory(dir.disk("here"));
  // The relative name is taken from T:, where the fixture left the current directory, so the
  // result reads "T:|here".
  EXPECT_EQ(pfu_chdir("here"), 1);
  char cwd[PFU_PATH_SIZE];
  ASSERT_EQ(pfu_get_cwd(cwd), 1);
  EXPECT_STREQ(cwd, "T:|here");
  EXPECT_EQ(pfu_chdir("missing"), 5);
  EXPECT_EQ(pfu_chdir(""), 5);
  // The field is five wide, so 3.14 gets a blank in front.
  EXPECT_STREQ(pfu_format(nullptr, "%d|%s|%5.2f", 42, "x", 3.14159), "42|x| 3.14");
}

TEST(PfuHostNames, NamesOrTheDefaultCutToTheBuffer) {
  char expected[64], name[64];
  DWORD size = sizeof expected;
  ASSERT_TRUE(GetComputerNameA(expected, &size));
  EXPECT_EQ(pfu_get_computer_name(name, sizeof name), 1);
  EXPECT_STREQ(name, expected);
  EXPECT_EQ(pfu_get_user_name(name, sizeof name), 1);
  EXPECT_GT(strlen(name), 0u);

  ASSERT_EQ(emu_set_host_name("averylonghostname"), 0u);
  char small[5] = "????";
  // The buffer has room for four characters and the terminator. A name that does not fit is not
  // cut: the answer is 0 and the buffer holds the start of the default text.
  EXPECT_EQ(pfu_get_computer_name(small, sizeof small), 0);
  EXPECT_STREQ(small, "Unkn");
  // GetComputerNameA has overwritten size with the length of the name, so the room is set again
  // before the next call.
  size = sizeof expected;
  ASSERT_TRUE(GetComputerNameA(expected, &size));
  EXPECT_EQ(pfu_get_computer_name(name, sizeof name), 1);
  EXPECT_STREQ(name, expected);
  EXPECT_EQ(emu_set_host_name(nullptr), 0u);
  EXPECT_EQ(pfu_get_user_name(small, 2), 0);
  EXPECT_STREQ(small, "U");
  EXPECT_EQ(pfu_get_user_name(small, 0), 0);
  EXPECT_STREQ(small, "U");  // no room: untouched
}

TEST(PfuModes, DefaultsAndThePermissionInterfaceWithoutEffect) {
  int32_t dir_mode = 0, file_mode = 0;
  pfu_set_default_modes(0750, 0640);
  pfu_get_default_dir_mode(&dir_mode);
  pfu_get_default_file_mode(&file_mode);
  EXPECT_EQ(dir_mode, 0750);
  EXPECT_EQ(file_mode, 0640);
  // The defaults outlive this test, so the values set above must not stay in force for later ones.
  pfu_set_default_modes(0777, 0666);

  ScratchDir dir;
  dir.write("f", "x");
  // An existing file answers 2 here and not 1, so a caller that compares with 1 would take it for
  // a failure.
  EXPECT_EQ(pfu_ensure_access(dir.at("f").c_str(), 0, 0), 2);
  EXPECT_EQ(pfu_ensure_access_2(dir.at("f").c_str(), 0, 0), 2);
  EXPECT_EQ(pfu_ensure_access(dir.at("missing").c_str(), 0, 0), 5);
  char parent[PFU_PATH_SIZE];
  int32_t saved = -1, changed = -1;
  EXPECT_EQ(pfu_check_parent(dir.at("f").c_str(), 0777, parent, &saved, &changed), 1);
  // The parent comes back in the caller's own spelling, with '/' kept. No mode was changed, so the
  // restore below has nothing to undo.
  EXPECT_EQ(std::string(parent), dir.at());
  EXPECT_EQ(changed, 0);
  // A root has no parent and answers 29, as it does in pfu_split_path.
  EXPECT_EQ(pfu_check_parent("|", 0777, parent, &saved, &changed), 29);
  EXPECT_EQ(pfu_restore_mode(dir.at("f").c_str(), saved), 1);
  EXPECT_EQ(pfu_modes_equal(1, 2), 1);
  EXPECT_EQ(pfu_noop_1(nullptr), 1);
  EXPECT_EQ(pfu_mode_change_owner("f", 0), 0);
  EXPECT_EQ(pfu_mode_change_group("f", 0), 0);
  EXPECT_EQ(pfu_mode_change_other("f", 0), 0);
}

TEST(PfuGetPath, OnlyADiskFileHasAPath) {
  char name[] = "c:|dir|file.txt";
  PF_File disk = {};
  disk.kind = PFU_DISK_FILE;
  disk.name = name;
  char out[PFU_PATH_SIZE] = "junk";
  pfu_get_path(&disk, out);
  EXPECT_STREQ(out, name);
  // The copy keeps its name, so the empty result below must come from the kind and not from a
  // missing name.
  PF_File pipe = disk;
  pipe.kind = PFU_PIPE;
  for (PF_File* stream : {&pipe, static_cast<PF_File*>(nullptr)}) {
    MessageCapture messages;
    // Filled again on each pass, or the empty string from the pipe would hide a null stream that
    // writes nothing.
    strcpy(out, "junk");
    pfu_get_path(stream, out);
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(messages.saw("Not a disk file."));
  }
}

}  // namespace
