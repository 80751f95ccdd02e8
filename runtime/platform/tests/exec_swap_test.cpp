// Another user who may write to the temporary folder puts a file of theirs
// at the batch file's name between its writing and its run: the runners
// still run the file they wrote, and nothing of the other user's runs.
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/core/sys_seam.h"
#include "runtime/platform/exec/pro_exec.h"
#include "runtime/platform/tests/exec_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/console_capture.h"

namespace {

// The .bat files below a folder (one level of sub-folders too).
void batch_files(const std::string& folder, std::vector<std::string>* out, int depth = 0) {
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode) && depth == 0) batch_files(path, out, 1);
    if (S_ISREG(st.st_mode) && name.size() > 4 && name.compare(name.size() - 4, 4, ".bat") == 0) out->push_back(path);
  }
  closedir(d);
}

// Before every seam call of the run: as soon as a batch file of the run is
// there, the other user renames a file of theirs onto its name.
struct Swapper {
  std::vector<std::string> folders;
  std::string theirs;  // a folder of the other user's own files
  std::set<std::string> seen;
  int tries = 0;
  static void act(void* self) {
    auto* s = static_cast<Swapper*>(self);
    std::vector<std::string> found;
    for (const std::string& f : s->folders) batch_files(f, &found);
    for (const std::string& target : found) {
      // Once is enough: from then on the name is theirs.
      if (!s->seen.insert(target).second) continue;
      std::string answer;
      run_as_nobody(
          [&] {
            const std::string mine = s->theirs + "/evil" + std::to_string(s->tries) + ".bat";
            return std::to_string(link((s->theirs + "/evil.bat").c_str(), mine.c_str()) == 0 &&
                                  rename(mine.c_str(), target.c_str()) == 0);
          },
          &answer);
      ++s->tries;
    }
    emu_sys_before_call(1, act, self);  // and before the next call again
  }
};

class ExecSwap : public ExecFixture {};

TEST_F(ExecSwap, ABatchFileSwappedBeforeItRunsRunsNothingOfTheOtherUsers) {
  uid_t uid;
  gid_t gid;
  if (geteuid() != 0 || !nobody_ids(&uid, &gid)) GTEST_SKIP() << "needs root and the user nobody";
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // the other user reaches the shared folders
  for (const char* f : {"open", "sticky", "theirs"}) ASSERT_TRUE(dir.mkdir(f));
  ASSERT_EQ(chmod((dir / "open").c_str(), 0777), 0);
  ASSERT_EQ(chmod((dir / "sticky").c_str(), 01777), 0);
  ASSERT_TRUE(give_to_nobody(dir / "theirs"));
  const std::string pwned = dir / "theirs/ran";
  // Their file, whichever way it is read: as a script of the shell, or line
  // by line by the interpreter.
  dir.touch("theirs/evil.bat", 0755, "touch '" + pwned + "'\n");
  ASSERT_TRUE(give_to_nobody(dir / "theirs/evil.bat"));
  const std::string ours = dir / "ours.txt";
  const std::string cmd = program("cmd",
                                  "while [ $# -gt 0 ] && [ \"$1\" != /c ]; do shift; done\nshift\n"
                                  "while IFS= read -r line; do case \"$line\" in 'set '*) ;; *) sh -c \"$line\" ;; "
                                  "esac; done < \"$1\"\n");
  ScopedEnv comspec("COMSPEC", cmd.c_str());
  const std::string mark = program("mark", "echo ran >> '" + ours + "'\n");
  const struct {
    const char* runner;
    std::function<bool()> run;
  } runners[] = {
      {"the command runner",
       [&] {
         int32_t status = -1;
         return pro_run_command((mark + "\ntrue").c_str(), 0, &status) == 0 && status == 0;
       }},
      {"the environment runner", [&] { return pro_run_via_batch_status(mark.c_str()) == 0; }},
  };
  // TMP as a folder anyone may write to, and as one shared like /tmp; the
  // system's temporary folder is shared like /tmp.
  for (const char* tmp_folder : {"open", "sticky"}) {
    const struct { const char* tmp; } f{tmp_folder};
    for (const auto& r : runners) {
      ScopedEnv tmp("TMP", (dir / f.tmp).c_str());
      ScopedEnv tmpdir("TMPDIR", (dir / "sticky").c_str());
      ::unlink(ours.c_str());
      Swapper swap{{dir / "open", dir / "sticky"}, dir / "theirs", {}, 0};
      ConsoleCapture console;
      emu_sys_before_call(1, Swapper::act, &swap);
      const bool ran = r.run();
      emu_sys_before_call(0, nullptr, nullptr);
      EXPECT_TRUE(ran) << r.runner << ", TMP " << f.tmp;
      EXPECT_EQ(slurp(ours), "ran\n") << r.runner << ", TMP " << f.tmp << ": our own file ran";
      EXPECT_FALSE(exists(pwned)) << r.runner << ", TMP " << f.tmp << ": theirs ran";
      ::unlink(pwned.c_str());
      ASSERT_FALSE(swap.seen.empty()) << r.runner << ", TMP " << f.tmp << ": the batch file was seen";
      for (const std::string& seen : swap.seen)
        EXPECT_EQ(seen.find(dir / "open/"), std::string::npos)
            << r.runner << ": nothing is made in a folder others may write to: " << seen;
    }
  }
}

}  // namespace
