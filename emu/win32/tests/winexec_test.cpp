// WinExec with real programs: a shell script that writes down what it
// received, the errors of programs that cannot run, and no zombie left.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// Writes its pid, its directory, whether descriptor 100 reached it, and its
// arguments after the first (the output file), one a line; the file appears
// whole.
const char kRecorder[] =
    "#!/bin/sh\n"
    "out=\"$1\"; shift\n"
    "{ echo \"$$\"; pwd\n"
    "  if [ -e /proc/$$/fd/100 ]; then echo fd100; else echo nofd; fi\n"
    "  for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
    "} > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";

void Nap() {
  struct timespec ten_ms = {0, 10 * 1000 * 1000};
  nanosleep(&ten_ms, nullptr);
}

// The lines of a file once it exists; empty after about ten seconds without.
std::vector<std::string> AwaitLines(const std::string& path) {
  for (int i = 0; i < 1000 && access(path.c_str(), F_OK) != 0; ++i) Nap();
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// State and parent of a process from /proc, false when it is gone.
bool ProcState(pid_t pid, char* state, pid_t* parent) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  std::istringstream rest(stat.substr(stat.rfind(')') + 1));
  return static_cast<bool>(rest >> *state >> *parent);
}

// Children of this process that have ended and are not reaped.
int ZombieChildren() {
  int zombies = 0;
  DIR* proc = opendir("/proc");
  while (struct dirent* e = proc != nullptr ? readdir(proc) : nullptr) {
    char state;
    pid_t parent;
    if (e->d_name[0] >= '1' && e->d_name[0] <= '9' && ProcState(atoi(e->d_name), &state, &parent) &&
        parent == getpid() && state == 'Z')
      ++zombies;
  }
  if (proc != nullptr) closedir(proc);
  return zombies;
}

class WinExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.mkdir("my dir"));
    ASSERT_TRUE(tmp_.touch("my dir/rec.sh", 0755, kRecorder));
    ASSERT_EQ(emu_drive_map('W', tmp_.path().c_str()), 0);
  }
  void TearDown() override {
    SetCurrentDirectoryA("C:\\");
    emu_drive_map('W', nullptr);
  }
  TempDir tmp_;
};

TEST_F(WinExecTest, RunsTheProgramWithWindowsArguments) {
  // A descriptor without close-on-exec must still not reach the program.
  int stray = open("/dev/null", O_RDONLY);
  ASSERT_EQ(dup2(stray, 100), 100);
  close(stray);
  ASSERT_TRUE(SetCurrentDirectoryA("W:\\my dir"));
  const std::string out = tmp_ / "out1";
  // A quoted program name with a space, found ignoring case; a quoted
  // argument, a bare one, 2n+1 and 2n backslashes before quotes, a plain
  // backslash and an empty argument.
  const std::string line = "  \"W:\\My Dir\\REC.sh\" " + out + " \"a b\" bare x\\\"y p\\\\\"q r\" back\\slash \"\"";
  EXPECT_EQ(WinExec(line.c_str(), SW_SHOWNORMAL), 33u);
  std::vector<std::string> lines = AwaitLines(out);
  close(100);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], tmp_ / "my dir") << "starts in the emulated current directory";
  EXPECT_EQ(lines[2], "nofd");
  const std::vector<std::string> args(lines.begin() + 3, lines.end());
  EXPECT_EQ(args, (std::vector<std::string>{"[a b]", "[bare]", "[x\"y]", "[p\\q r]", "[back\\slash]", "[]"}));

  // The program is not a child of this process, and nothing is left
  // unreaped here.
  const pid_t pid = atoi(lines[0].c_str());
  char state;
  pid_t parent;
  if (ProcState(pid, &state, &parent)) {
    EXPECT_NE(parent, getpid());
  }
  EXPECT_EQ(ZombieChildren(), 0);
}

TEST_F(WinExecTest, BareNamesAreFoundAlongThePath) {
  const std::string out = tmp_ / "out2";
  const std::string line = "sh \"" + (tmp_ / "my dir/rec.sh") + "\" " + out + " one";
  EXPECT_EQ(WinExec(line.c_str(), SW_SHOW), 33u);
  std::vector<std::string> lines = AwaitLines(out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "[one]");
  EXPECT_EQ(ZombieChildren(), 0);
}

TEST_F(WinExecTest, ProgramsThatCannotRun) {
  ASSERT_TRUE(tmp_.touch("plain.txt", 0644, "#!/bin/sh\n"));
  ASSERT_TRUE(tmp_.touch("noshebang", 0755, "echo not a program\n"));
  const struct {
    const char* line;
    UINT result;
  } cases[] = {
      {"W:\\missing.exe", ERROR_FILE_NOT_FOUND},
      {"emu_no_such_program_here arg", ERROR_FILE_NOT_FOUND},
      {"", ERROR_FILE_NOT_FOUND},
      {" \t ", ERROR_FILE_NOT_FOUND},
      {"W:\\nodir\\x.exe", ERROR_PATH_NOT_FOUND},
      {"Q:\\x.exe", ERROR_PATH_NOT_FOUND},   // unmapped drive
      {"W:\\plain.txt", ERROR_BAD_FORMAT},   // no execute permission
      {"W:\\noshebang", ERROR_BAD_FORMAT},   // neither a binary nor a script
      {"\"W:\\my dir\"", ERROR_BAD_FORMAT},  // a directory
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WinExec(c.line, SW_SHOW), c.result) << c.line;
    EXPECT_EQ(GetLastError(), c.result) << c.line;
  }
  EXPECT_EQ(WinExec(nullptr, SW_SHOW), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ZombieChildren(), 0);
}

}  // namespace
