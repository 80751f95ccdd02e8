// Commands against real processes: the runner and its front ends, the
// background starters through the interpreter and directly, the hidden
// version check, the direct starter's ".exe" rule, the batch runner and
// the hooks, and a load of background starts.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/console/console.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "runtime/platform/exec/pro_exec.h"
#include "runtime/platform/tests/exec_fixture.h"
#include "tests/support/console_capture.h"
#include "tests/support/fd_capture.h"
#include "tests/support/message_capture.h"

namespace {

// Runs the command functions against small shell scripts and judges them by what the scripts leave
// behind: recorded arguments, the raw command line, exit codes and files. TMP points at the test's
// own folder, so batch files land where a leftover can be counted. COMSPEC is set in the tests
// that go through an interpreter, to a script that notes what it was given. Results of a start
// without waiting have to be polled for, while a waited call can be checked at once.
class ExecRun : public ExecFixture {
 protected:
  void SetUp() override { tmp_.reset(new ScopedEnv("TMP", dir.path().c_str())); }
  std::unique_ptr<ScopedEnv> tmp_;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // A piece counts only when a line end closes it: "a\nb" gives just "a", and empty text gives no
  // lines. Callers that index the result rely on the program having written its file.
  for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
    out.push_back(text.substr(start, at - start));
  return out;
}

// Gives 0 for a folder that cannot be opened too, since the loop then ends before its first read.
int count_entries(const std::string& folder, const std::string& suffix) {
  int n = 0;
  DIR* d = opendir(folder.c_str());
  while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
    const std::string name = e->d_name;
    // The length is compared first because the subtraction would wrap for a name shorter than the
    // suffix.
    n += name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  if (d != nullptr) closedir(d);
  return n;
}

TEST_F(ExecRun, SystemCallQuotesTheProgramAndKeepsItsOption) {
  dir.mkdir("dir with blank");
  const std::string out = dir / "out.txt";
  const std::string prog = recorder("dir with blank/rec", out);
  // A value the test does not expect from the call, so a status left unwritten would be noticed.
  int32_t status = -5;
  // The program's path holds blanks and is passed without quotes. Split at the first blank, it
  // would name a program that does not exist.
  EXPECT_EQ(pro_system_call(&status, 1, "%s -o 'two words'", prog.c_str()), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lines(slurp(out))[0], "-o");
  EXPECT_EQ(lines(slurp(out))[1], "two words");
}

TEST_F(ExecRun, DollarReferencesOfSetVariablesBecomePercentNames) {
  ScopedEnv set("EXEC_SET", "value"), unset("EXEC_UNSET", nullptr);
  const std::string out = dir / "out.txt";
  const std::string rec = recorder("rec", out);
  // Single quotes keep the shell behind the runner from expanding them.
  EXPECT_EQ(pro_exec_command(1, "%s '$EXEC_SET' '$EXEC_UNSET' '$' 'a$'", rec.c_str()), 0);
  const std::vector<std::string> args = lines(slurp(out));
  // Four arguments and then the recorder's raw line are expected. Stopping here keeps the indexing
  // below in range.
  ASSERT_GE(args.size(), 4u);
  // Only a reference to a variable that is set changes. The unset name, the lone "$" and the "$"
  // at the end of a word come through as written.
  EXPECT_EQ(args[0], "%EXEC_SET%");
  EXPECT_EQ(args[1], "$EXEC_UNSET");
  EXPECT_EQ(args[2], "$");
  EXPECT_EQ(args[3], "a$");
}

TEST_F(ExecRun, LinesOneLineCannotCarryGoThroughABatchFileThatIsGoneAfterwards) {
  const std::string out = dir / "out.txt", out2 = dir / "out2.txt";
  const std::string rec = recorder("rec", out), rec2 = recorder("rec2", out2);
  // The line end inside the format makes two commands of it, and both have to run, in one call.
  EXPECT_EQ(pro_exec_command(1, "%s first\n%s second", rec.c_str(), rec2.c_str()), 0);
  EXPECT_EQ(lines(slurp(out))[0], "first");
  EXPECT_EQ(lines(slurp(out2))[0], "second");
  ::unlink(out.c_str());
  EXPECT_EQ(pro_exec_command(1, "%s \"a b\" \"c\"", rec.c_str()), 0);
  EXPECT_EQ(lines(slurp(out))[0], "a b");
  // The batch files are made in TMP, which is this folder, so one left by either call would be
  // counted.
  EXPECT_EQ(count_entries(dir.path(), ".bat"), 0);
}

TEST_F(ExecRun, SystemCallRunsAtMost2046Characters) {
  const std::string out = dir / "out.txt";
  const std::string rec = recorder("rec", out);
  const std::string head = rec + " ";
  MessageCapture messages;
  for (size_t length : {size_t{2046}, size_t{2047}, size_t{4000}}) {
    ::unlink(out.c_str());
    // Fills the command up to exactly the wanted length, counting the program's path and the blank
    // after it.
    const std::string padding(length - head.size(), 'x');
    int32_t status = -5;
    const int32_t result = pro_system_call(&status, 1, "%s%s", head.c_str(), padding.c_str());
    if (length == 2046) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(lines(slurp(out))[0], padding);
    } else {
      // A line that is too long is refused, not cut: the call gives 100, the status becomes -1 and
      // the program never runs. The file was removed at the top of the round, so an old one cannot
      // mislead the check.
      EXPECT_EQ(result, 100) << length;
      EXPECT_EQ(status, -1) << length;
      EXPECT_FALSE(exists(out)) << length;
    }
  }
  EXPECT_TRUE(messages.saw("resulting command string too long"));
}

TEST_F(ExecRun, StatusIsTheCommandsExitCode) {
  const std::string prog = program("exit7", "exit 7\n");
  int32_t status = 0;
  // The return value tells whether the command could be run, and the exit code comes through the
  // status. pro_exec_command has no status parameter and returns the exit code itself.
  EXPECT_EQ(pro_system_call(&status, 1, "%s", prog.c_str()), 0);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(pro_exec_command(1, "%s", prog.c_str()), 7);
  // On this system family the other form is the same call.
  status = 0;
  EXPECT_EQ(pro_system_call_win95(&status, 1, "%s", prog.c_str()), 0);
  EXPECT_EQ(status, 7);
  // Started without waiting, through the interpreter: no status to give.
  ScopedEnv comspec("COMSPEC", interpreter().c_str());
  status = -5;
  // The program would exit with 7, but nobody waits for it, so the status is set to 0.
  // pro_exec_command gives 1 for the same kind of start.
  EXPECT_EQ(pro_system_call(&status, 2, "%s", prog.c_str()), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pro_exec_command(2, "%s", prog.c_str()), 1);
}

TEST_F(ExecRun, TheInterpreterGetsTheLineWrappedInQuotesFromThreeQuotesOn) {
  ScopedEnv comspec("COMSPEC", interpreter().c_str());
  const std::string rec = recorder("rec", dir / "out.txt");
  struct Case {
    std::string command, raw;
  };
  // The recorded raw line begins with the interpreter's own path, so the expected texts do too.
  const std::string i = dir / "comspec";
  // Two quotes go through unchanged. With a third, the whole command gets one more pair around it,
  // and the quotes inside are not escaped.
  const Case cases[] = {
      {rec + " \"a\"", i + " /c " + rec + " \"a\""},
      {rec + " \"a\" \"b", i + " /c \"" + rec + " \"a\" \"b\""},
  };
  for (const Case& c : cases) {
    ::unlink((dir / "comspec.txt").c_str());
    // The handle belongs to the caller, who waits on it and closes it. The wait must come before
    // the read, or the interpreter may not have written its line yet.
    HANDLE process = pro_exec_background_shell_handle("%s", c.command.c_str());
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    CloseHandle(process);
    EXPECT_EQ(lines(slurp(dir / "comspec.txt"))[0], c.raw);
  }
  ::unlink((dir / "comspec.txt").c_str());
  const std::string quiet = program("quiet", "exit 0\n");
  // This form gives no handle to wait on, so the test polls for a whole line. The old file was
  // removed first because the interpreter appends to it.
  EXPECT_EQ(pro_exec_background_shell("%s \"x\" \"y\" \"z\"", quiet.c_str()), 1);
  EXPECT_EQ(lines(wait_for_line(dir / "comspec.txt"))[0], i + " /c \"" + quiet + " \"x\" \"y\" \"z\"\"");
}

TEST_F(ExecRun, WithoutInterpreterNothingStarts) {
  ScopedEnv comspec("COMSPEC", nullptr);
  const std::string rec = recorder("rec", dir / "out.txt");
  EXPECT_EQ(pro_exec_background_shell("%s", rec.c_str()), 0);
  EXPECT_EQ(pro_exec_background_shell_handle("%s", rec.c_str()), nullptr);
  // A missing interpreter gives 0 here, which sets it apart from the -1 for a command that does
  // not fit.
  EXPECT_EQ(pro_exec_command_new(1, "%s", rec.c_str()), 0);
  EXPECT_EQ(pro_run_via_batch(rec.c_str(), nullptr), 0);
  EXPECT_EQ(count_entries(dir.path(), ".bat"), 0);
  EXPECT_FALSE(exists(dir / "out.txt"));
}

TEST_F(ExecRun, BackgroundProcessStartsInTheTemporaryFolder) {
  const std::string out = dir / "out.txt";
  // Written under another name and then renamed, so the wait cannot find the file half written.
  const std::string prog = program("where", "pwd > '" + out + ".part'; mv '" + out + ".part' '" + out + "'\n");
  EXPECT_EQ(pro_start_background_process("%s", prog.c_str()), 1);
  EXPECT_EQ(wait_for(out), dir.path() + "\n");
  // Started directly, a missing program is noticed by the call itself. Through an interpreter, the
  // start of the interpreter would still succeed.
  EXPECT_EQ(pro_start_background_process("%s", (dir / "missing").c_str()), 0);
}

TEST_F(ExecRun, VersionCheckGivesZeroAndTellsANonZeroExit) {
  const std::string prog = program("three", "exit 3\n");
  const std::string good = program("zero", "exit 0\n");
  {
    ConsoleCapture console;
    FdCapture err(2);
    // The exit code 3 is not handed back: the result is 0 for any program that could be started
    // here, and the message alone tells of the bad exit.
    EXPECT_EQ(pro_spawn_for_version_check(prog.c_str(), nullptr), 0);
    EXPECT_NE(err.text().find("pro_spawn_for_version_check() : "), std::string::npos);
    // The first line on descriptor 2 is checked only for its opening words, so it is cut off here.
    // What follows it, there or on the console, must be this message and nothing else.
    EXPECT_EQ(console.err + err.text().substr(err.text().find('\n') + 1), "SPAWNED PROCESS DID NOT EXIT NORMALLY\n");
  }
  {
    ConsoleCapture console;
    FdCapture err(2);
    // The name may come already wrapped in quotes, and a program that exits with 0 leaves both
    // outputs empty.
    EXPECT_EQ(pro_spawn_for_version_check(("\"" + good + "\"").c_str(), nullptr), 0);
    EXPECT_EQ(err.text() + console.err, "");
    EXPECT_EQ(pro_spawn_for_version_check((dir / "missing").c_str(), nullptr), -1);
    EXPECT_NE(err.text().find("pro_spawn_for_version_check() : SPAWN FAILED"), std::string::npos);
  }
}

TEST_F(ExecRun, VersionCheckPassesTheWordsOfALine) {
  const std::string out = dir / "out.txt";
  std::string line = recorder("rec", out) + " -v  x";
  // The line is handed over as a writable buffer, so the test does not look at it again.
  EXPECT_EQ(pro_spawn_line_for_version_check(line.data()), 0);
  const std::vector<std::string> args = lines(slurp(out));
  ASSERT_GE(args.size(), 3u);
  EXPECT_EQ(args[0], "-v");
  EXPECT_EQ(args[1], "x");
  // The empty word between the two blanks comes back as a blank of the line.
  EXPECT_EQ(args[2], "raw=" + dir / "rec -v  x");
}

TEST_F(ExecRun, VersionCheckLineIsCutAtItsArea) {
  const std::string out = dir / "out.txt";
  const std::string rec = recorder("rec", out);
  const std::string big(3000, 'a');
  // The words after the program's name, closed by a null pointer.
  const char* args[] = {big.c_str(), "never", nullptr};
  EXPECT_EQ(pro_spawn_for_version_check(rec.c_str(), args), 0);
  const std::vector<std::string> words = lines(slurp(out));
  ASSERT_GE(words.size(), 2u);
  // One place of the area goes to the closing zero, one to the blank, and the rest of the loss is
  // the program's path. With a path of 20 characters, PRO_EXEC_VERSION_LINE_SIZE - 22 letters are
  // left.
  EXPECT_EQ(words[0], std::string(PRO_EXEC_VERSION_LINE_SIZE - 1 - rec.size() - 1, 'a'));
  // The raw line follows directly, so the second word was dropped whole and the cut line still
  // ran.
  EXPECT_EQ(words[1].rfind("raw=", 0), 0u);
}

TEST_F(ExecRun, DirectStartAppendsExeUnlessTheNameHasAnExtension) {
  struct Case {
    const char* name;  // as given
    const char* file;  // what is started
  };
  // "ab" is shorter than ".exe" itself, so a look at its last four characters would begin before
  // the name.
  const Case cases[] = {{"tool", "tool.exe"}, {"tool.exe", "tool.exe"}, {"tool.cmd", "tool.cmd"}, {"ab", "ab.exe"}};
  for (const Case& c : cases) {
    const std::string out = dir / (std::string(c.file) + ".out");
    ::unlink(out.c_str());
    // The script is made under the expected file name, not the given one, so a start under any
    // other name finds nothing.
    recorder(c.file, out);
    int32_t status = -5;
    EXPECT_EQ(pro_create_process_ex((dir / c.name).c_str(), "arg", 1, 0, 0, 0, 0, &status), 1) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(lines(slurp(out))[0], "arg") << c.name;
    ::unlink(out.c_str());
    // The same rule holds when the name comes as the command line and no program is given. The
    // output was removed before, so it must stem from this start.
    EXPECT_EQ(pro_create_process_ex(nullptr, (dir / c.name).c_str(), 1, 0, 0, 0, 1, &status), 1) << c.name;
    EXPECT_TRUE(exists(out)) << c.name;
  }
  int32_t status = 0;
  // tool.exe exists from the first round, so this is a refusal of the arguments and not a failed
  // start. It is told by -2, where the next call gives the system's error.
  EXPECT_EQ(pro_create_process_ex((dir / "tool").c_str(), "", 0, 1, 0, 0, 0, &status), 0);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(pro_create_process_ex((dir / "missing").c_str(), "", 1, 0, 0, 0, 0, &status), 0);
  EXPECT_EQ(status, 2);  // the system's error: file not found
}

TEST_F(ExecRun, CommandNewRefusesWhatDoesNotFitItsArea) {
  ScopedEnv comspec("COMSPEC", interpreter().c_str());
  const std::string out = dir / "out.txt";
  const std::string rec = recorder("rec", out);
  // Together with the path, the blank and the closing zero this fills the area exactly. The "q" in
  // the second call makes it one character too many, and that gives -1 instead of a cut command.
  const std::string pad(PRO_EXEC_NEW_COMMAND_SIZE - 1 - rec.size() - 1, 'p');
  EXPECT_EQ(pro_exec_command_new(1, "%s %s", rec.c_str(), pad.c_str()), 1);
  EXPECT_EQ(lines(slurp(out))[0], pad);
  EXPECT_EQ(pro_exec_command_new(1, "%s %sq", rec.c_str(), pad.c_str()), -1);
  int32_t status = -5;
  EXPECT_EQ(pro_exec_command_new_opts(1, 1, 0, 0, &status, "%s", program("exit4", "exit 4\n").c_str()), 1);
  EXPECT_EQ(status, 4);
}

// Built on ExecRun, so TMP is set here as well and the batch files are made in the test's folder.
class ExecBatch : public ExecRun {
 protected:
  // The interpreter runs a batch file as this system's interpreter would:
  // "set" lines set variables, their text read back as data (a caret
  // takes the next character as it is, "%%" is one '%'), other lines run.
  // It forgets the variable that only the batch file can bring back.
  std::string batch_interpreter() {
    // The script is entered twice. The first time it gets the batch file and runs it line by line.
    // The batch's last line calls the interpreter again with the program, which is no ".bat" and
    // so reaches the exec at the end. The loop reads from a redirection and not a pipe, so the
    // code of the last command survives it and becomes the exit code.
    return program(
        "cmd",
        "while [ $# -gt 0 ] && [ \"$1\" != /c ]; do shift; done\nshift\n"
        "case \"$1\" in *.bat)\n"
        "  unset EXEC_PARENT_ONLY\n"
        "  file=$(printf '%s' \"$1\" | tr '\\\\' '/')\n"
        "  printf '%s\\n' \"$file\" > '" +
            dir / "batch-name.txt" +
            "'\n"
            "  while IFS= read -r line; do\n"
            "    case \"$line\" in 'set '*)\n"
            "        export \"$(printf '%s' \"${line#set }\" | sed -e 's/%%/%/g' -e 's/\\^\\(.\\)/\\1/g')\" ;;\n"
            "      *) sh -c \"$line\"; code=$? ;; esac\n"
            "  done < \"$file\"\n"
            "  exit $code ;;\n"
            "esac\nexec /bin/sh -c \"$*\"\n");
  }
};

// Values that the interpreter or a shell would take as commands reach the
// child as they are; a value with a line end, which no "set" line can
// carry, is left out and runs nothing.
TEST_F(ExecBatch, CarriesTheEnvironmentAsData) {
  ScopedEnv comspec("COMSPEC", batch_interpreter().c_str());
  // Each touch would leave a file of its own if some layer ran it, so the name of the file found
  // tells which kind of quoting failed.
  const std::string value = "a & b | c $(touch '" + dir / "dollar" + "') `touch '" + dir / "back" +
                            "'` \"q\" 100% ^x (y) <z> ;touch '" + dir / "semi" + "'";
  ScopedEnv parent("EXEC_PARENT_ONLY", value.c_str());
  // Written out as it is, the second half would stand on a line of its own in the batch file and
  // run as a command.
  const std::string line_end = "x\ntouch '" + dir / "line" + "'";
  ScopedEnv other("EXEC_LINE_END", line_end.c_str());
  const std::string out = dir / "out.txt";
  const std::string prog = program("show", "printf '%s\\n' \"$EXEC_PARENT_ONLY\" > '" + out + "'\nexit 6\n");
  ConsoleCapture console;
  // The 6 has travelled from the program through both runs of the interpreter.
  EXPECT_EQ(pro_run_via_batch_status(prog.c_str()), 6);
  EXPECT_EQ(slurp(out), value + "\n");
  for (const char* made : {"dollar", "back", "semi", "line"}) EXPECT_FALSE(exists(dir / made)) << made;
  const std::string name = slurp(dir / "batch-name.txt");
  EXPECT_EQ(name.find(dir.path() + "/"), 0u) << name;
  EXPECT_EQ(name.find("~tempbat"), std::string::npos) << "no name anyone can foretell: " << name;
  EXPECT_EQ(count_entries(dir.path(), ".bat"), 0);
  EXPECT_NE(console.out.find("is called via CreateProcess"), std::string::npos);
}

// Takes its argument by value, so the caller's path keeps its slashes.
std::string with_backslashes(std::string name) {
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

// The folder and the program written as Windows full names with
// backslashes, the folder and the interpreter with blanks: the batch file
// is made and removed in that folder and its name, as the system spells
// it, reaches the interpreter as one argument, and the program under a folder with a blank is found and
// quoted whole with its argument kept, in the batch file's last line.
TEST_F(ExecBatch, TakesFullNamesWrittenWithBackslashes) {
  const std::string copy = dir / "batch-copy.txt";
  dir.mkdir("my cmd");
  // Notes the number of its arguments and the first of them, copies the batch file and exits
  // without running it. The copy is needed because the batch is removed when the call returns.
  const std::string comspec_path = program("my cmd/cmd",
                                           "while [ $# -gt 0 ] && [ \"$1\" != /c ]; do shift; done\nshift\n"
                                           "file=$(printf '%s' \"$1\" | tr '\\\\' '/')\n"
                                           "printf '%s\\n' \"$#\" \"$1\" > '" +
                                               dir / "batch-name.txt" + "'\ncp \"$file\" '" + copy + "'\nexit 4\n");
  ScopedEnv comspec("COMSPEC", comspec_path.c_str());
  dir.mkdir("my tmp");
  ScopedEnv tmp("TMP", with_backslashes(dir / "my tmp").c_str());
  dir.mkdir("dir with blank");
  const std::string prog = with_backslashes(program("dir with blank/show", "exit 0\n"));
  ConsoleCapture console;
  int32_t code = -5;
  ASSERT_EQ(pro_run_via_batch((prog + " an\\arg").c_str(), &code), 1);
  // The 4 is the interpreter's own code. The program would have given 0, but it never runs.
  EXPECT_EQ(code, 4);
  const std::vector<std::string> seen = lines(slurp(dir / "batch-name.txt"));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "1") << "the name is one argument";
  // TMP was given with backslashes, yet the name arrives with forward slashes, so it is compared
  // with the plain Linux path.
  EXPECT_EQ(seen[1].find(dir / "my tmp/"), 0u) << seen[1];
  const std::vector<std::string> batch = lines(slurp(copy));
  ASSERT_FALSE(batch.empty());
  // The quotes go around the program alone, and the backslash in its argument is left as it was.
  EXPECT_EQ(batch.back(), "\"" + comspec_path + "\" /e:4096 /c \"" + prog + "\" an\\arg");
  EXPECT_EQ(count_entries(dir / "my tmp", ".bat"), 0);
}

TEST_F(ExecBatch, GivesUpWithoutATemporaryFolder) {
  ScopedEnv comspec("COMSPEC", batch_interpreter().c_str());
  ScopedEnv tmp("TMP", nullptr);
  int32_t code = -5;
  EXPECT_EQ(pro_run_via_batch("true", &code), 0);
  // The code is left untouched when nothing was run. The form without that parameter has to tell
  // it through its result, -1.
  EXPECT_EQ(code, -5);
  EXPECT_EQ(pro_run_via_batch_status("true"), -1);
}

// Without a console of its own the process gets one for each start through
// the interpreter, closed again on every return.
class ExecConsole : public ExecRun {
 protected:
  void SetUp() override {
    ExecRun::SetUp();
    emu_console_set_present(FALSE);
  }
  void TearDown() override {
    // A fresh console brings back the process's own standard handles.
    emu_console_set_present(FALSE);
    // AllocConsole fails while a console is still attached, which is why presence is switched off
    // first.
    AllocConsole();
  }
};

TEST_F(ExecConsole, AConsoleOpenedForAStartIsClosedOnEveryReturn) {
  const std::string rec = recorder("rec", dir / "out.txt");
  {
    // Without an interpreter the calls return early, and the console opened for the start must be
    // closed on that way out too.
    ScopedEnv comspec("COMSPEC", nullptr);
    EXPECT_EQ(pro_exec_background_shell("%s", rec.c_str()), 0);
    EXPECT_FALSE(emu_console_present());
    EXPECT_EQ(pro_exec_command_new(1, "%s", rec.c_str()), 0);
    EXPECT_FALSE(emu_console_present());
  }
  ScopedEnv comspec("COMSPEC", interpreter().c_str());
  HANDLE process = pro_exec_background_shell_handle("%s", rec.c_str());
  ASSERT_NE(process, nullptr);
  // Checked before the wait: the console is closed when the call returns, not when the process
  // ends.
  EXPECT_FALSE(emu_console_present());
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
  int32_t status = -5;
  EXPECT_EQ(pro_exec_command_new_opts(0, 1, 0, 0, &status, "%s", program("quiet", "exit 0\n").c_str()), 1);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(emu_console_present());
  // A waited start through the interpreter lets go of the console's
  // standard handles before closing it.
  EXPECT_EQ(pro_exec_command_new(1, "%s", rec.c_str()), 1);
  EXPECT_FALSE(emu_console_present());
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), nullptr);
}

TEST_F(ExecRun, AnInvalidStandardHandleStartsNothing) {
  ScopedEnv comspec("COMSPEC", interpreter().c_str());
  const std::string out = dir / "out.txt";
  const std::string rec = recorder("rec", out);
  SetStdHandle(STD_ERROR_HANDLE, INVALID_HANDLE_VALUE);
  // The results are only noted here. They are checked after a fresh console has replaced the
  // invalid handle, so the tests that follow do not inherit it.
  const int32_t background = pro_exec_background_shell("%s", rec.c_str());
  const int32_t waited = pro_exec_command_new(1, "%s", rec.c_str());
  FreeConsole();
  AllocConsole();
  EXPECT_EQ(background, 0);
  EXPECT_EQ(waited, 0);
  EXPECT_FALSE(exists(out));
  EXPECT_TRUE(emu_console_present());
}

// The hooks are lambdas without captures, so they have to count in globals. The test resets both
// before it sets the hooks.
int g_pre = 0, g_post = 0;

TEST_F(ExecRun, HooksRunOncePerStart) {
  g_pre = g_post = 0;
  pro_set_pre_spawn_hook([] { ++g_pre; });
  pro_set_post_spawn_hook([] { ++g_post; });
  const std::string prog = program("ok", "exit 0\n");
  EXPECT_EQ(pro_system_call(nullptr, 1, "%s", prog.c_str()), 0);
  EXPECT_EQ(pro_spawn_for_version_check(prog.c_str(), nullptr), 0);
  int32_t status = 0;
  // The name gets ".exe" added and no such file exists. The failed start still runs both hooks,
  // which makes it the third of the three counted.
  EXPECT_EQ(pro_create_process_ex(nullptr, (dir / "ok").c_str(), 1, 0, 0, 0, 0, &status), 0);  // no ok.exe
  pro_set_pre_spawn_hook(nullptr);
  pro_set_post_spawn_hook(nullptr);
  // Runs after the hooks were taken off, so a count of 4 would mean that one of them was still
  // called.
  EXPECT_EQ(pro_system_call(nullptr, 1, "%s", prog.c_str()), 0);
  EXPECT_EQ(g_pre, 3);
  EXPECT_EQ(g_post, 3);
}

// Counts the children of this process that have ended but were not waited for. It gives 0 as well
// if /proc cannot be opened.
int zombies() {
  int n = 0;
  DIR* d = opendir("/proc");
  const std::string parent = std::to_string(getpid());
  while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const std::string stat = slurp(std::string("/proc/") + e->d_name + "/stat");
    // The program's name stands in brackets and may hold blanks and brackets itself, as in "12 (a)
    // b) Z 7". Only after the last bracket do the state and the parent's number follow.
    const size_t close = stat.rfind(')');
    // A process can end between the listing and the read, and then there is no line to take apart.
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && state == 'Z' &&
        std::to_string(ppid) == parent)
      ++n;
  }
  if (d != nullptr) closedir(d);
  return n;
}

TEST_F(ExecRun, ManyBackgroundStartsLeaveNothingBehind) {
  // The redirection of an empty command makes the file without starting a further process.
  const std::string prog = program("mark", ": > \"$1\"\n");
  const auto descriptors = open_descriptors();
  constexpr int kStarts = 200;
  for (int i = 0; i < kStarts; ++i)
    ASSERT_EQ(pro_start_background_process("%s %s/m%d", prog.c_str(), dir.path().c_str(), i), 1) << i;
  // An empty file and a wait that ran out both give "", so the wait's result says nothing and the
  // loop below checks that each file is there.
  for (int i = 0; i < kStarts; ++i) wait_for(dir / ("m" + std::to_string(i)));
  for (int i = 0; i < kStarts; ++i) EXPECT_TRUE(exists(dir / ("m" + std::to_string(i)))) << i;
  // The children are reaped as they end; give the last ones their moment.
  for (int i = 0; i < 2000 && zombies() != 0; ++i) {
    const timespec pause = {0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  EXPECT_EQ(zombies(), 0);
  // The starts gave the caller no handles, so the toolkit has to close whatever it opened for each
  // of the 200.
  EXPECT_EQ(opened_since(descriptors), "");
}

}  // namespace
