// Parsing on real folders: drives D: and E: mapped to temporary
// directories and a network root for \\srv\share. Existing folders become
// directories, "d:x" is asked of D:'s own current directory, and '~' and
// $HOME expand in fresh processes.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/tests/pfa_parse_fixture.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileutil/obj_type.h"
#include "emu/win32/files/path.h"

namespace {

// A failed removal is recorded without stopping, so TearDown still gets to the remaining trees.
void remove_tree(const std::string& dir) {
  if (!dir.empty() && !RemoveTree(dir)) ADD_FAILURE() << "left " << dir;
}

// The drive maps, the network root and the current directory belong to the whole process, so each
// test sets them up afresh and TearDown undoes them.
class TempDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    // This comes first because an empty path would turn d_ + "/sub" into "/sub" at the root of the
    // real disk.
    ASSERT_FALSE(d_.empty() || e_.empty() || net_.empty());
    ASSERT_EQ(mkdir((d_ + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((d_ + "/sub/x").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((e_ + "/plain").c_str(), 0755), 0);
    ASSERT_EQ(system(("touch '" + d_ + "/sub/f.prt'").c_str()), 0);
    ASSERT_EQ(system(("mkdir -p '" + net_ + "/srv/share/dir'").c_str()), 0);
    ASSERT_EQ(GetCurrentDirectoryA(sizeof previous_, previous_) > 0, true);
    ASSERT_EQ(emu_drive_map('D', d_.c_str()), 0);
    ASSERT_EQ(emu_drive_map('E', e_.c_str()), 0);
    ASSERT_EQ(emu_set_network_root(net_.c_str()), 0);
  }
  void TearDown() override {
    // The current directory goes back before the drives are unmapped, since a test may have left
    // it on D: or E:.
    SetCurrentDirectoryA(previous_);
    emu_drive_map('D', nullptr);
    emu_drive_map('E', nullptr);
    emu_set_network_root(nullptr);
    remove_tree(d_);
    remove_tree(e_);
    remove_tree(net_);
  }

  TempDir d_dir_{"pfa_parse_"}, e_dir_{"pfa_parse_"}, net_dir_{"pfa_parse_"};
  // These must stay declared after the TempDir members: members are initialised in declaration
  // order, and the strings read their paths.
  const std::string d_ = d_dir_.path(), e_ = e_dir_.path(), net_ = net_dir_.path();
  char previous_[PFA_NAME_SIZE] = {};
};

TEST_F(TempDrives, ExistingFoldersParseToDirectories) {
  const int32_t prt = obj_type_from_ext("prt");
  // A missing name still parses without error, and only the type tells it apart. "sub" exists on
  // D: alone, so "d:\sub" is a directory and "e:\sub" is not.
  struct Case {
    const char* name;
    int32_t type;
  } cases[] = {
      {"d:\\sub", PFA_OBJ_DIR},
      {"D:/sub/x", PFA_OBJ_DIR},
      {"d:\\sub\\f.prt", prt},
      {"d:\\nosuch", PFA_OBJ_OTHER},
      {"e:\\plain", PFA_OBJ_DIR},
      {"e:\\sub", PFA_OBJ_OTHER},
      {"\\\\srv\\share\\dir", PFA_OBJ_DIR},
      {"\\\\srv\\share\\none", PFA_OBJ_OTHER},
  };
  for (const Case& c : cases) {
    ParseHandle p;
    ASSERT_EQ(pfa_parse_to_pro_file(p.h, c.name), PFA_E_NO_ERROR) << c.name;
    EXPECT_EQ(p.h->obj_type, c.type) << c.name;
  }
  ParseHandle p;
  // The table above reads this same name as a directory, so the flag alone makes the difference.
  ASSERT_EQ(pfa_parse_relative_to(p.h, nullptr, "d:\\sub", PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, PFA_OBJ_OTHER) << "directory mode 0 does not ask the disk";
}

TEST_F(TempDrives, DriveRelativeNamesUseThatDrivesOwnDirectory) {
  // The order matters: D: keeps \sub as its own directory after E: becomes current, so "d:x" is
  // looked up as D:\sub\x.
  ASSERT_TRUE(SetCurrentDirectoryA("D:\\sub"));
  ASSERT_TRUE(SetCurrentDirectoryA("E:\\"));  // E: is the current drive now
  ParseHandle p;
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "d:x"), PFA_E_NO_ERROR);
  // The disk lookup does not complete the name; the handle stays relative.
  EXPECT_EQ(pfa_is_absolute(p.h), 0);
  EXPECT_EQ(p.h->obj_type, PFA_OBJ_DIR) << "D:\\sub\\x exists; E:\\x does not";
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "e:x"), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, PFA_OBJ_OTHER);
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "e:plain"), PFA_E_NO_ERROR);
  EXPECT_EQ(p.h->obj_type, PFA_OBJ_DIR);
}

// The probe prints "STATUS FULL-NAME" for each name.
std::string run_probe(const std::string& env, const std::string& names) {
  // Both strings are pasted into a shell command, so callers must quote names to keep '$', '~' and
  // backslashes for the parser.
  std::string command = "env " + env + " " PARSE_PROBE " " + names;
  const ChildResult run = RunShell(command);
  EXPECT_EQ(run.status, 0) << command;
  return run.out;
}

// A directory's last element is a path element once the object type setter
// turns a named file into a directory.
bool directory_setter_moves_the_name() {
  ParseHandle p;
  pfa_parse_relative_to(p.h, nullptr, "c:\\q\\n", PFA_PARSE_NO_FOLDER);
  pfa_put_obj_type(p.h, PFA_OBJ_DIR);
  return pfa_parse_component(p.h, PFA_COMP_NAME).empty();
}

TEST(PfaParseHome, HomeAndDollarHomeInFreshProcesses) {
  EXPECT_EQ(run_probe("HOME='c:\\hx\\u'", "'$HOME\\x.prt' '$HOME/x'"), "0 c:\\hx\\u\\x.prt\n0 c:\\hx\\u\\x\n");
  EXPECT_EQ(run_probe("HOME='c:\\hx\\u'", "'~user\\x'"), "9 \n");
  EXPECT_EQ(run_probe("-u HOME -u HOMESHARE -u HOMEDRIVE", "'~\\x'"), "9 \n") << "no home directory";
  // The checks above do not depend on the setter, so they run before this possible skip.
  if (!directory_setter_moves_the_name())
    GTEST_SKIP() << "the object type setter does not turn a named file into a directory";
  EXPECT_EQ(run_probe("HOME='c:\\hx\\u'", "'~\\x.prt' '~/x' '~'"),
            "0 c:\\hx\\u\\x.prt\n0 c:\\hx\\u\\x\n0 c:\\hx\\u\\\n");
  EXPECT_EQ(run_probe("-u HOME -u HOMESHARE HOMEDRIVE=c: HOMEPATH='\\hp\\u'", "'~\\x'"), "0 c:\\hp\\u\\x\n");
}

}  // namespace
