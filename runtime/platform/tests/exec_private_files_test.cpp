// What the toolkit makes for itself alone (private files, temporary files
// and folders, the batch files of the command runners) is its owner's on
// disk under any umask, and a temporary folder's name reaches the shell
// as a name, never as commands.
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/platform/exec/pro_exec.h"
#include "runtime/platform/tests/exec_fixture.h"
#include "tests/support/console_capture.h"

namespace {

constexpr int32_t kWait = 0;

// Entries of a folder, "." and ".." not counted.
int count_entries(const std::string& folder) {
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return -1;
  int n = 0;
  while (const dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) ++n;
  closedir(d);
  return n;
}

// Restores the umask a test changed.
struct Umask {
  explicit Umask(mode_t mask) : old(umask(mask)) {}
  ~Umask() { umask(old); }
  mode_t old;
};

// The Linux path of a handle's name; empty when it has none.
std::string disk_path(pfa* h) {
  char name[PFA_NAME_SIZE];
  char path[4096];
  if (pfa_get_full_name(h, name) != PFA_E_NO_ERROR || emu_path_to_linux(name, path, sizeof path) != 0) return "";
  std::string out = path;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Permission bits of a path as octal text, "missing" when it is not there.
std::string mode_of(const std::string& path) {
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) != 0) return "missing";
  char text[8];
  snprintf(text, sizeof text, "%o", static_cast<unsigned>(st.st_mode & 07777));
  return text;
}

class ExecPrivateFiles : public ExecFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.mkdir("tmp"));
    tmp_.reset(new ScopedEnv("TMP", (dir / "tmp").c_str()));
  }
  std::unique_ptr<ScopedEnv> tmp_;
};

TEST_F(ExecPrivateFiles, WhatTheToolkitMakesForItselfIsTheOwnersAloneUnderAnyUmask) {
  const std::string out = dir / "seen.txt";
  // Each row makes its object, notes its mode and removes it again.
  struct Row {
    const char* what;
    std::function<std::string()> make;
    const char* mode;
  };
  const Row rows[] = {
      {"private file",
       [&] {
         pfa* h = nullptr;
         pfa_alloc_pro_file(&h);
         std::string seen = "not made";
         if (pfa_parse_to_pro_file(h, (dir / "tmp/private.dat").c_str()) == PFA_E_NO_ERROR &&
             pfa_create_private_file(h, "w") == PFA_E_NO_ERROR) {
           seen = mode_of(disk_path(h));
           pfa_close(h);
           pfa_delete_file(h, 0);
         }
         pfa_free_pro_file(&h);
         return seen;
       },
       "600"},
      {"temporary file",
       [&] {
         pfa* h = pfa_new_temp_file(PFA_OBJ_OTHER, "w", 0);
         if (h == nullptr) return std::string("not made");
         const std::string seen = mode_of(disk_path(h));
         pfa_close(h);
         pfa_delete_file(h, 0);
         pfa_free_pro_file(&h);
         return seen;
       },
       "600"},
      {"temporary folder",
       [&] {
         pfa* h = nullptr;
         pfa_alloc_pro_file(&h);
         std::string seen = "not made";
         if (pfa_make_temp_dir(h) == PFA_E_NO_ERROR) {
           seen = mode_of(disk_path(h));
           pfa_delete_dir(h, 0, 1, 0);
         }
         pfa_free_pro_file(&h);
         return seen;
       },
       "700"},
      {"batch file of the command runner",
       [&] {
         // The batch is the only file of the folder while it runs.
         const std::string line = "stat -c %a " + dir / "tmp" + "/* > '" + out + "'\ntrue";
         ::unlink(out.c_str());
         int32_t status = 0;
         if (pro_run_command(line.c_str(), kWait, &status) != 0) return std::string("not run");
         const std::string text = slurp(out);
         return text.empty() ? std::string("not run") : text.substr(0, text.find('\n'));
       },
       "700"},
      {"batch file of the environment runner",
       [&] {
         ScopedEnv comspec("COMSPEC", program("cmd",
                                              "while [ $# -gt 0 ] && [ \"$1\" != /c ]; do shift; done\nshift\n"
                                              "stat -c %a \"$(printf '%s' \"$1\" | tr '\\\\' '/')\" > '" +
                                                  out + "'\n")
                                          .c_str());
         ::unlink(out.c_str());
         ConsoleCapture console;
         int32_t code = -1;
         if (pro_run_via_batch("true", &code) != 1) return std::string("not run");
         const std::string text = slurp(out);
         return text.empty() ? std::string("not run") : text.substr(0, text.find('\n'));
       },
       "700"},
  };
  for (mode_t mask : {mode_t{022}, mode_t{0}}) {
    Umask scoped(mask);
    for (const Row& row : rows) EXPECT_EQ(row.make(), row.mode) << row.what << ", umask " << mask;
  }
}

TEST_F(ExecPrivateFiles, ATemporaryFolderOfAnyNameReachesTheShellAsAName) {
  // Blanks, single quotes and a command substitution; Windows forbids the
  // double quote in names.
  const std::string folder = "t $(touch injected) it's `touch back` ; touch semi";
  ASSERT_TRUE(dir.mkdir(folder));
  ScopedEnv tmp("TMP", (dir / folder).c_str());
  const std::string out = dir / "ran.txt";
  // Two lines: they go through a batch file in that folder.
  const std::string line = "pwd > '" + out + "'\ntrue";
  int32_t status = -1;
  EXPECT_EQ(pro_run_command(line.c_str(), kWait, &status), 0);
  EXPECT_EQ(status, 0);
  const std::string cwd = slurp(out);
  ASSERT_FALSE(cwd.empty()) << "the command ran";
  const std::string where = cwd.substr(0, cwd.find('\n'));
  for (const char* made : {"injected", "back", "semi"}) {
    EXPECT_FALSE(exists(where + "/" + made)) << made;
    EXPECT_FALSE(exists(dir / made)) << made;
  }
  EXPECT_EQ(count_entries(dir / folder), 0) << "the batch file is gone";
}

}  // namespace
