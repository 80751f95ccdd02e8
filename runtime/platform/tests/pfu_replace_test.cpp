// Identity of files and folders across spellings, and copies and moves
// that never destroy a target before its replacement is whole: every file
// of the fixture compared, bytes included, after each failure.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "emu/win32/files/path.h"
#include "runtime/platform/paths/pfu_identity.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/fresh_process.h"
#include "runtime/platform/tests/pfu_path_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/file_limit.h"

namespace {

// Every entry under the scratch folder with its bytes ("d" for a folder).
std::string snapshot(const ScratchDir& dir) {
  std::string out;
  for (const auto& e : fs::recursive_directory_iterator(dir.disk())) {
    out += fs::relative(e.path(), dir.disk()).string();
    out += e.is_directory() ? " d\n" : " [" + dir.read(fs::relative(e.path(), dir.disk()).string()) + "]\n";
  }
  return out;
}

// Every name under the scratch folder, dot names included: a temporary of
// any kind left behind shows among them.
std::set<std::string> names(const ScratchDir& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir.disk())) out.insert(fs::relative(e.path(), dir.disk()));
  return out;
}

class PfuReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(emu_set_network_root(net.path().c_str()), 0);
    net.mkdir("srv");
    ASSERT_EQ(symlink(dir.disk().c_str(), (net / "srv/share").c_str()), 0);
  }
  void TearDown() override { emu_set_network_root(nullptr); }
  std::string share(const std::string& rel) const { return "\\\\srv\\share\\" + rel; }
  ScratchDir dir;
  TempDir net;
};

TEST_F(PfuReplace, IdentitySeesThroughSpellings) {
  dir.write("a.txt", "A");
  dir.write("b.txt", "B");
  ASSERT_EQ(link(dir.disk("a.txt").c_str(), dir.disk("h.txt").c_str()), 0);
  fs::create_directories(dir.disk("p/child"));
  ASSERT_EQ(symlink("p", dir.disk("lnk").c_str()), 0);
  struct Case {
    const char* what;
    std::string a, b;
    int32_t same, nested;
  } cases[] = {
      {"one name", dir.at("a.txt"), dir.at("a.txt"), 1, 1},
      {"share and drive", dir.at("a.txt"), share("a.txt"), 1, 1},
      {"hard link", share("h.txt"), dir.at("a.txt"), 1, 1},
      {"two files", dir.at("a.txt"), dir.at("b.txt"), 0, 0},
      {"link in a parent", dir.at("lnk/child"), dir.at("p/child"), 1, 1},
      {"parent through a link", dir.at("lnk/child"), dir.at("p"), 0, 1},
      {"share folder and its drive child", share("p"), dir.at("p/child"), 0, 1},
      {"drive child and share ancestor", dir.at("p/child"), share(""), 0, 1},
      {"siblings", dir.at("p"), dir.at("b.txt"), 0, 0},
      {"missing inside", dir.at("p/none"), share("p"), -1, 1},
      {"both missing", dir.at("x"), dir.at("y"), -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pfu_same_object(c.a.c_str(), c.b.c_str()), c.same) << c.what;
    EXPECT_EQ(pfu_nested_dirs(c.a.c_str(), c.b.c_str()), c.nested) << c.what;
    EXPECT_EQ(pfu_nested_dirs(c.b.c_str(), c.a.c_str()), c.nested) << c.what << " (turned round)";
  }
}

TEST_F(PfuReplace, TempSiblingsShareTheFolderAndDiffer) {
  char one[PFU_PATH_SIZE], two[PFU_PATH_SIZE];
  ASSERT_EQ(pfu_temp_sibling("c:\\d\\e\\f.txt", one, sizeof one), 1);
  ASSERT_EQ(pfu_temp_sibling("c:\\d\\e\\f.txt", two, sizeof two), 1);
  EXPECT_EQ(std::string(one).substr(0, 9), "c:\\d\\e\\~q");
  EXPECT_NE(std::string(one), std::string(two));
  ASSERT_EQ(pfu_temp_sibling("c:|d|f", one, sizeof one), 1);
  EXPECT_EQ(std::string(one).substr(0, 6), "c:|d|~");
  EXPECT_EQ(pfu_temp_sibling("c:\\d\\f", one, 8), 0);
}

// A copy whose write fails, onto an existing target and onto none: the
// target keeps its bytes (or is not there) and no temporary stays.
TEST_F(PfuReplace, AFailedCopyLeavesTheTargetWholeAndNoPart) {
  const std::string big(4096, 'n');
  struct Case {
    const char* what;
    bool target_exists;
    bool data_only;
  } cases[] = {
      {"copy onto a file", true, false},
      {"copy onto nothing", false, false},
      {"data onto a file", true, true},
      {"data onto nothing", false, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir.disk("t"));
    dir.write("t/src", big);
    if (c.target_exists) dir.write("t/dst", "old bytes");
    const std::string before = snapshot(dir);
    const std::string from = dir.at("t/src"), to = dir.at("t/dst");
    const int32_t status = with_file_limit(1024, [&] {
      return c.data_only ? pfu_copy_file_data(from.c_str(), to.c_str()) : pfu_copy_file(from.c_str(), to.c_str(), 1);
    });
    EXPECT_NE(status, 1) << c.what;
    EXPECT_EQ(snapshot(dir), before) << c.what;
  }
}

TEST_F(PfuReplace, CopiesReplaceWholeAndRefuseTheSourceItself) {
  // A file status asks the identity stubs, which speak once per process.
  in_fresh_process([&] {
    dir.write("a.txt", "source");
    dir.write("b.txt", "old");
    EXPECT_EQ(pfu_copy_file(dir.at("a.txt").c_str(), dir.at("b.txt").c_str(), 0), 1);
    EXPECT_EQ(dir.read("b.txt"), "source");
    // The source under another spelling: refused, nothing cut.
    EXPECT_NE(pfu_copy_file_data(dir.at("a.txt").c_str(), share("a.txt").c_str()), 1);
    EXPECT_EQ(dir.read("a.txt"), "source");
    // A target with another name is written in place: both names see it.
    ASSERT_EQ(link(dir.disk("b.txt").c_str(), dir.disk("h.txt").c_str()), 0);
    dir.write("c.txt", "newer");
    EXPECT_EQ(pfu_copy_file(dir.at("c.txt").c_str(), dir.at("b.txt").c_str(), 0), 1);
    EXPECT_EQ(dir.read("h.txt"), "newer");
    EXPECT_EQ(names(dir), (std::set<std::string>{"a.txt", "b.txt", "c.txt", "h.txt"})) << "no temporary is left";
  });
}

// A move over an existing target whose rename fails: the source's folder
// takes no change for nobody. Everything stays as it was.
TEST_F(PfuReplace, AFailedMoveLosesNeitherSideAndAGoodOneLeavesNoAside) {
  // A file status asks the identity stubs, which speak once per process.
  in_fresh_process([&] {
    struct Case {
      const char* what;
      bool source_dir, target_dir;
    } cases[] = {
        {"file over file", false, false},
        {"folder over folder", true, true},
        {"folder over file", true, false},
    };
    for (const Case& c : cases) {
      fs::remove_all(dir.disk("m"));
      if (c.source_dir)
        dir.write("m/ro/src/in.txt", "moving");
      else
        dir.write("m/ro/src", "moving");
      if (c.target_dir)
        dir.write("m/rw/dst/keep.txt", "kept");
      else
        dir.write("m/rw/dst", "kept");
      for (const char* d : {"m", "m/ro", "m/rw", "m/ro/src", "m/rw/dst"}) give_to_nobody(dir.disk(d));
      if (c.source_dir) give_to_nobody(dir.disk("m/ro/src/in.txt"));
      if (c.target_dir) give_to_nobody(dir.disk("m/rw/dst/keep.txt"));
      chmod(dir.disk("m/ro").c_str(), 0555);
      chmod(dir.disk(".").c_str(), 0755);
      const std::string before = snapshot(dir);
      std::string answer;
      const std::string from = dir.at("m/ro/src"), to = dir.at("m/rw/dst");
      ASSERT_TRUE(run_as_nobody([&] { return std::to_string(pfu_move(from.c_str(), to.c_str(), 0, 0)); }, &answer));
      EXPECT_NE(answer, "1") << c.what;
      EXPECT_EQ(snapshot(dir), before) << c.what;
      chmod(dir.disk("m/ro").c_str(), 0755);
      EXPECT_EQ(pfu_move(from.c_str(), to.c_str(), 0, 0), 1) << c.what;
      EXPECT_EQ(c.source_dir ? dir.read("m/rw/dst/in.txt") : dir.read("m/rw/dst"), "moving") << c.what;
      std::set<std::string> moved{"m", "m/ro", "m/rw", "m/rw/dst"};
      if (c.source_dir) moved.insert("m/rw/dst/in.txt");
      EXPECT_EQ(names(dir), moved) << c.what << ": no temporary nor aside is left";
    }
  });
}

TEST_F(PfuReplace, MoveRefusesOneObjectUnderTwoNames) {
  // A file status asks the identity stubs, which speak once per process.
  in_fresh_process([&] {
    dir.write("a.txt", "A");
    fs::create_directories(dir.disk("p/child"));
    ASSERT_EQ(symlink("p", dir.disk("lnk").c_str()), 0);
    const std::string before = snapshot(dir);
    EXPECT_EQ(pfu_move(dir.at("a.txt").c_str(), share("a.txt").c_str(), 0, 0), 16);
    EXPECT_EQ(pfu_move(dir.at("lnk/child").c_str(), dir.at("p").c_str(), 0, 0), 16);
    EXPECT_EQ(pfu_move(share("p").c_str(), dir.at("p/child").c_str(), 0, 0), 16);
    EXPECT_EQ(snapshot(dir), before);
  });
}

}  // namespace
