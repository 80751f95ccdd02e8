// CreateProcess with real programs: shell scripts that print what they
// received through a pipe given as their standard output, exit codes,
// waits, termination, and the errors of programs that cannot run.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// Prints each argument in brackets, then the variables and facts a test
// asks for by name in PROBE (pwd, fd100, QEV_X ...).
const char kPrinter[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
    "for p in $PROBE; do case $p in\n"
    "  pwd) pwd ;;\n"
    "  fd100) if [ -e /proc/$$/fd/100 ]; then echo fd100; else echo nofd; fi ;;\n"
    "  *) eval \"echo $p=\\$$p\" ;;\n"
    "esac; done\n"
    "exit ${STATUS:-0}\n";

// Waits for a line on its standard input, then ends with status 3.
const char kReader[] = "#!/bin/sh\nread line\nexit 3\n";

// What one run produced. The defaults stand for a program that never started, and RunW returns
// them untouched when it cannot make the pipe. The error is the last error right after the start,
// so it has a meaning only when started is false.
struct Outcome {
  BOOL started = FALSE;
  DWORD error = 0;
  std::string output;
  DWORD exit_code = 0;
};

// A Linux path written as a Windows name on C:, which maps to "/".
std::string on_c_drive(const std::string& linux_path) { return "C:" + linux_path; }

// Gives each test its own folder with two executable scripts: printer.sh reports what it received,
// reader.sh stays alive until its input brings a line or ends.
class Process : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.touch("printer.sh", 0755, kPrinter));
    ASSERT_TRUE(dir_.touch("reader.sh", 0755, kReader));
  }

  // Runs a command line (with the application name when given) to its end,
  // its standard output read through a pipe.
  Outcome RunW(const std::u16string& line, const char16_t* application = nullptr, DWORD flags = 0,
               void* environment = nullptr, const char16_t* directory = nullptr) {
    Outcome r;
    // The handles must be inheritable, and the start below must ask for inheritance, for the child
    // to receive the write end.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return r;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write_end;
    si.hStdError = write_end;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW wants a command line it may write to, hence the copy. An empty line is passed
    // as null, so the tests use an empty string to mean no command line.
    std::u16string writable = line;
    r.started = CreateProcessW(application, line.empty() ? nullptr : writable.data(), nullptr, nullptr, TRUE, flags,
                               environment, directory, &si, &pi);
    // Read before the CloseHandle calls, which could change the last error.
    r.error = GetLastError();
    // Reading ends only when the last write end is closed. If the parent kept its own, the loop
    // below would wait forever after the child had gone.
    CloseHandle(write_end);
    if (r.started) {
      // The output is drained before the wait: a child that fills the pipe blocks until someone
      // reads, and waiting first would then hang. A failed read and a read of zero bytes both end
      // the loop.
      char buffer[4096];
      DWORD got = 0;
      while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) r.output.append(buffer, got);
      EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
      // Asked only after the wait, since a running process reports STILL_ACTIVE here.
      EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &r.exit_code));
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
    CloseHandle(read_end);
    return r;
  }

  // Turns each byte into one UTF-16 unit, which is right for ASCII paths only. The path comes back
  // without quotes; callers that want them add them.
  std::u16string Script(const char* name) const {
    const std::string path = on_c_drive(dir_ / name);
    return std::u16string(path.begin(), path.end());
  }

  TempDir dir_;
};

TEST_F(Process, ArgumentsFollowTheWindowsRules) {
  // Backslashes count as escapes only in front of a quote. There, two give one and the quote keeps
  // its role, so "trail\\" yields trail\, while three give one backslash and a literal quote, so
  // odd\\\"quote yields odd\"quote. Elsewhere they stay as written, as in c:\dir\. Two quotes
  // inside a quoted part give one quote, and an empty pair is an empty argument.
  const struct {
    std::u16string tail;
    std::string argv;
  } cases[] = {
      {u"plain words", "[plain]\n[words]\n"},
      {u"\"with blank\" next", "[with blank]\n[next]\n"},
      {u"say\\\"hi\\\"", "[say\"hi\"]\n"},
      {u"\"quote \"\" inside\"", "[quote \" inside]\n"},
      {u"back\\\\slash c:\\dir\\", "[back\\\\slash]\n[c:\\dir\\]\n"},
      {u"\"trail\\\\\" next", "[trail\\]\n[next]\n"},
      {u"odd\\\\\\\"quote", "[odd\\\"quote]\n"},
      {u"\t spaced \t  out ", "[spaced]\n[out]\n"},
      {u"\"\" empty", "[]\n[empty]\n"},
      {u"caf\u00e9 \U0001F600", "[caf\xC3\xA9]\n[\xF0\x9F\x98\x80]\n"},
  };
  for (const auto& c : cases) {
    // The script prints its arguments but not its own name, so the output shows the tail alone.
    const Outcome r = RunW(u"\"" + Script("printer.sh") + u"\" " + c.tail);
    ASSERT_TRUE(r.started) << r.error;
    // The last case checks the conversion to UTF-8 too: the face is two UTF-16 units but has to
    // arrive as one sequence of four bytes.
    EXPECT_EQ(r.output, c.argv);
    EXPECT_EQ(r.exit_code, 0u);
  }
}

TEST_F(Process, TheNarrowFormTakesTheAnsiCodePage) {
  ScopedEnv acp("EMU_ACP", "1252");
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 0));
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write_end;
  PROCESS_INFORMATION pi = {};
  // In code page 1252 the byte E9 is an e with an acute accent and 80 is the euro sign, U+20AC.
  // The child must see them as C3 A9 and E2 82 AC.
  std::string line = on_c_drive(dir_ / "printer.sh") + " caf\xE9 \x80";
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(write_end);
  char buffer[256];
  DWORD got = 0;
  std::string output;
  while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  EXPECT_EQ(output, "[caf\xC3\xA9]\n[\xE2\x82\xAC]\n") << "UTF-8 on the child's side";
  WaitForSingleObject(pi.hProcess, INFINITE);
  for (HANDLE h : {pi.hProcess, pi.hThread, read_end}) CloseHandle(h);
}

TEST_F(Process, ApplicationNameDirectoryAndEnvironment) {
  // With an application name the command line is only the arguments,
  // its first one included.
  Outcome r = RunW(u"shown as this x", Script("printer.sh").c_str());
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.output, "[as]\n[this]\n[x]\n");
  // Without a command line the program gets no arguments.
  r = RunW(u"", Script("printer.sh").c_str());
  // The application name alone starts the script, which then has nothing to print in brackets.
  EXPECT_EQ(r.output, "");

  ASSERT_TRUE(dir_.mkdir("Work Dir"));
  const std::string work = on_c_drive(dir_ / "Work Dir");
  const std::u16string wide_work(work.begin(), work.end());
  // Each entry ends in a zero and the block in one more, which is the literal's own terminator.
  // PROBE selects what the script prints, and STATUS becomes its exit code.
  const char16_t block[] = u"PROBE=pwd QEV_X\0QEV_X=\u00e9t\u00e9\0STATUS=7\0";
  // The flag says that the block is UTF-16; without it the same pointer is taken as bytes, as in
  // the narrow case below.
  r = RunW(Script("printer.sh"), nullptr, CREATE_UNICODE_ENVIRONMENT, const_cast<char16_t*>(block), wide_work.c_str());
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.output, (dir_ / "Work Dir") + "\nQEV_X=\xC3\xA9t\xC3\xA9\n");
  EXPECT_EQ(r.exit_code, 7u);
  // A narrow block is in the ANSI code page.
  ScopedEnv acp("EMU_ACP", "1252");
  char narrow[] = "PROBE=QEV_X\0QEV_X=\xE9\0";
  r = RunW(Script("printer.sh"), nullptr, 0, narrow);
  EXPECT_EQ(r.output, "QEV_X=\xC3\xA9\n");
}

TEST_F(Process, TheChildFindsItsRawCommandLine) {
  // RunW passes no block by default, so the child gets the parent's variables and the script sees
  // this PROBE.
  ScopedEnv probe("PROBE", "EMU_RAW_COMMAND_LINE");
  // As given, quotes and blanks included; one the parent has is replaced.
  ScopedEnv stale("EMU_RAW_COMMAND_LINE", "stale");
  const std::u16string line = u"\"" + Script("printer.sh") + u"\" \"a b\" c";
  Outcome r = RunW(line);
  ASSERT_TRUE(r.started) << r.error;
  const std::string narrow(line.begin(), line.end());
  EXPECT_EQ(r.output, "[a b]\n[c]\nEMU_RAW_COMMAND_LINE=" + narrow + "\n");
  // With an application name only, the line is empty; a block of its own
  // gets the entry too.
  r = RunW(u"", Script("printer.sh").c_str());
  EXPECT_EQ(r.output, "EMU_RAW_COMMAND_LINE=\n");
  const char16_t block[] = u"PROBE=EMU_RAW_COMMAND_LINE\0";
  r = RunW(Script("printer.sh") + u" x", nullptr, CREATE_UNICODE_ENVIRONMENT, const_cast<char16_t*>(block));
  // Cuts the bare path out of the earlier quoted line: skip the opening quote, then take as many
  // characters as the script's name has.
  EXPECT_EQ(r.output, "[x]\nEMU_RAW_COMMAND_LINE=" +
                          std::string(narrow.begin() + 1, narrow.begin() + 1 + Script("printer.sh").size()) + " x\n");
}

TEST_F(Process, OnlyTheStandardDescriptorsReachTheChild) {
  // Descriptor 100 is open without close-on-exec, as a careless library
  // could leave one.
  ASSERT_EQ(dup2(2, 100), 100);
  ScopedEnv probe("PROBE", "fd100");
  const Outcome r = RunW(Script("printer.sh"));
  // RunW has already waited for the child, so the descriptor was open in the parent for the
  // child's whole life.
  close(100);
  EXPECT_EQ(r.output, "nofd\n");
  // A bare name is looked up along the PATH.
  const Outcome shell = RunW(u"sh -c \"exit 5\"");
  ASSERT_TRUE(shell.started) << shell.error;
  EXPECT_EQ(shell.exit_code, 5u);
}

TEST_F(Process, WaitsTimeOutWhileItRunsAndTerminationSetsTheCode) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 0));
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  // Only the input is redirected; the other two standard handles stay null.
  si.hStdInput = read_end;
  PROCESS_INFORMATION pi = {};
  std::u16string line = Script("reader.sh");
  // DETACHED_PROCESS is accepted, unlike CREATE_SUSPENDED, which a later test expects to be
  // refused.
  ASSERT_TRUE(
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr, &si, &pi));
  CloseHandle(read_end);
  // On Linux the first thread of a process has the process id as its own id.
  EXPECT_EQ(pi.dwProcessId, pi.dwThreadId);
  // The script is blocked in its read: nothing has been written, and the write end is still open
  // in this process.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // A line lets it end with its own status.
  DWORD written = 0;
  // The line end is part of the message, because the script's read waits for a whole line.
  ASSERT_TRUE(WriteFile(write_end, "go\n", 3, &written, nullptr));
  // The thread handle is signalled by the end of the child just as the process handle is.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 3u);
  // A process that has already ended cannot be terminated, and the refusal has its own error.
  EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  for (HANDLE h : {pi.hProcess, pi.hThread}) CloseHandle(h);

  // Terminated, it reports the code it was given.
  CloseHandle(write_end);
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 0));
  si.hStdInput = read_end;
  // Built again because the earlier call was free to change the buffer.
  line = Script("reader.sh");
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(read_end);
  // The write end is still open, so the script cannot finish by itself with status 3; a code of 42
  // can only come from the termination.
  ASSERT_TRUE(TerminateProcess(pi.hProcess, 42));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 42u);
  for (HANDLE h : {pi.hProcess, pi.hThread, write_end}) CloseHandle(h);
}

TEST_F(Process, AChildWhoseHandlesAreClosedIsReapedWhenItEnds) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 0));
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = read_end;
  PROCESS_INFORMATION pi = {};
  std::u16string line = Script("reader.sh");
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(read_end);
  // Closing the handles does not stop the child, which still waits for input. It does leave the
  // test with nothing to wait on, so reaping the child falls to the emulation.
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(write_end);  // the child reads the end of its input and ends
  // A zombie keeps its entry in /proc, so the entry goes away only once the child has been reaped,
  // not merely when it has exited.
  const std::string proc = "/proc/" + std::to_string(pi.dwProcessId);
  bool gone = false;
  // Polls every 10 ms up to 1000 times, about ten seconds, and stops as soon as the entry is gone.
  for (int i = 0; i < 1000 && !gone; ++i) {
    gone = access(proc.c_str(), F_OK) != 0;
    if (!gone) usleep(10 * 1000);
  }
  EXPECT_TRUE(gone) << "still there (a zombie?)";
}

TEST_F(Process, ProgramsThatCannotRun) {
  // The contents are those of the working script, so the missing execute permission is the only
  // reason to fail. The next file is the reverse: permission to run, but no program inside.
  ASSERT_TRUE(dir_.touch("not_executable.sh", 0644, kPrinter));
  ASSERT_TRUE(dir_.touch("garbage", 0755, "\x01\x02\x03\x04 not a program"));
  // A missing file and a missing directory give different errors. The suspended case names a
  // script that runs elsewhere, so the flag alone is at fault, and a line of blanks names no
  // program at all.
  const struct {
    std::u16string line;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {Script("missing.sh"), 0, ERROR_FILE_NOT_FOUND},
      {Script("missing_dir/x.sh"), 0, ERROR_PATH_NOT_FOUND},
      {u"no_such_program_anywhere_qev", 0, ERROR_FILE_NOT_FOUND},
      {Script("not_executable.sh"), 0, ERROR_ACCESS_DENIED},
      {Script("garbage"), 0, ERROR_BAD_EXE_FORMAT},
      {Script("printer.sh"), CREATE_SUSPENDED, ERROR_NOT_SUPPORTED},
      {u"   ", 0, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    const Outcome r = RunW(c.line, nullptr, c.flags);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, c.error) << std::string(c.line.begin(), c.line.end());
  }
  // The script itself can run; only the working directory is missing, and that has an error of its
  // own.
  const Outcome bad_dir = RunW(Script("printer.sh"), nullptr, 0, nullptr, u"C:\\no\\such\\dir");
  EXPECT_FALSE(bad_dir.started);
  EXPECT_EQ(bad_dir.error, ERROR_DIRECTORY);
  STARTUPINFOW si = {};
  std::u16string line = Script("printer.sh");
  // Without a PROCESS_INFORMATION there is nowhere to return the handles, so the call is refused.
  EXPECT_FALSE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
