// The C runtime's process functions with real programs (the system's sh and
// printf), and its environment and temporary names.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/crt/crt_env.h"
#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_process.h"
#include "emu/crt/crt_tmp.h"
#include "emu/crt/crt_types.h"
#include "emu/win32/files/path.h"
#include "tests/support/child_run.h"
#include "tests/support/fd_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks how a command line is split, then uses that behaviour in real child processes, whose exit
// codes and output show what arguments, directory and environment they received. Split copies the
// strings before releasing the array with a single `free`, which covers the strings as well. The
// later tests turn to the environment and to temporary names, where TMP and the mapped drive U:
// decide the folder. Current directory, drive map and environment are process-wide, so tests that
// change them set them back at their end, leaving U: before it is unmapped.
std::vector<std::string> Split(const char* line) {
  std::vector<std::string> out;
  char** argv = crt_split_command_line(line);
  for (char** a = argv; a != nullptr && *a != nullptr; ++a) out.push_back(*a);
  free(argv);
  return out;
}

// A doubled quote inside quotes yields one literal quote and leaves quoting on: in `p "a""b" c`
// the quote after b closes the argument, so the next space separates c.
TEST(CrtCommandLine, WindowsRules) {
  using V = std::vector<std::string>;
  struct Case {
    const char* line;
    V args;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog\t a  ", {"", "prog", "a"}},  // leading white space: an empty program name
      {"\"a b\"c d", {"a bc", "d"}},        // the program name goes on after a quote
      {"\"C:\\Program Files\\x.exe\" \"a b\" c", {"C:\\Program Files\\x.exe", "a b", "c"}},
      {"p a\\\\b c\\d", {"p", "a\\\\b", "c\\d"}},  // backslashes not before a quote
      {"p \"a\\\"b\"", {"p", "a\"b"}},             // 2n+1 backslashes: a literal quote
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},         // 2n backslashes: n, and the quote groups
      {"p \"a\"\"b\" c", {"p", "a\"b", "c"}},      // "" inside quotes
      {"p \"\"", {"p", ""}},                       // an empty argument
      {"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},     // program names take no escapes
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.args) << c.line;
}

TEST(CrtSpawn, ArgumentsAreJoinedAndSplitAgain) {
  // The C runtime joins the arguments with spaces and the program splits
  // the line again: an argument with spaces falls apart unless quoted.
  const char* argv[] = {"printf", "[%s]", "a b", "\"c d\"", "e\\\"f", nullptr};
  intptr_t rc = 0;
  // The child writes to descriptor 1 directly, so the capture has to work on the descriptor and
  // not on a stream of this process.
  std::string out = CaptureFd(1, [&] { rc = _spawnvp(_P_WAIT, "printf", argv); });
  EXPECT_EQ(rc, 0);
  // The joined line is `printf [%s] a b "c d" e\"f`. printf reuses its format for each remaining
  // argument, so each bracket pair is one argument as the child saw it.
  EXPECT_EQ(out, "[a][b][c d][e\"f]");
}

TEST(CrtSpawn, ExitCodesModesAndErrors) {
  // The inner quotes keep `exit 7` one argument after joining. Without them sh would take `exit`
  // as the whole command and 7 as its `$0`, and would end with 0.
  const char* exit7[] = {"sh", "-c", "\"exit 7\"", nullptr};
  EXPECT_EQ(_spawnvp(_P_WAIT, "sh", exit7), 7);
  EXPECT_EQ(_spawnv(_P_WAIT, "c:\\bin\\sh", exit7), 7) << "a Windows name of the program";

  // With `_P_NOWAIT` the result is a handle for `_cwait`, not an exit code. `_cwait` returns that
  // handle and stores the plain code 7, not the host's encoded wait status.
  intptr_t child = _spawnvp(_P_NOWAIT, "sh", exit7);
  ASSERT_GT(child, 0);
  int status = -1;
  EXPECT_EQ(_cwait(&status, child, 0), child);
  EXPECT_EQ(status, 7);

  const char* argv[] = {"nothing-such", nullptr};
  EXPECT_EQ(_spawnvp(_P_WAIT, "nothing-such-program", argv), -1);
  EXPECT_EQ(errno, CRT_ENOENT);
  EXPECT_EQ(_spawnv(_P_WAIT, "sh", exit7), -1) << "without p, a bare name is looked up only in the current directory";
  EXPECT_EQ(errno, CRT_ENOENT);
  EXPECT_EQ(_spawnvp(99, "sh", exit7), -1);
  EXPECT_EQ(errno, CRT_EINVAL);
  // A detached child gives 0 at once; its exit code 7 is not reported.
  EXPECT_EQ(_spawnvp(_P_DETACH, "sh", exit7), 0);

  // The wide form and an environment of the caller's.
  const char* env[] = {"CRT_SPAWN_PROBE=42", nullptr};
  const char* probe[] = {"sh", "-c", "\"exit $CRT_SPAWN_PROBE\"", nullptr};
  // The environment passed holds no PATH, yet sh must still be found.
  EXPECT_EQ(_spawnvpe(_P_WAIT, "sh", probe, env), 42);
  const char16_t* wide[] = {u"sh", u"-c", u"\"exit 3\"", nullptr};
  EXPECT_EQ(_wspawnvp(_P_WAIT, u"sh", wide), 3);
}

TEST(CrtSpawn, ProgramsStartInTheEmulatedCurrentDirectory) {
  TempDir dir;
  ASSERT_EQ(emu_drive_map('U', dir.path().c_str()), 0);
  ASSERT_EQ(SetCurrentDirectoryA("U:\\"), TRUE);
  // The relative redirection puts the file in the shell's own directory, so both the place of
  // here.txt and its content show where the child started.
  EXPECT_EQ(crt_system("pwd > here.txt"), 0);
  const char* argv[] = {"sh", "-c", "\"exit 5\"", nullptr};
  EXPECT_EQ(_spawnvp(_P_WAIT, "sh", argv), 5);
  SetCurrentDirectoryA("C:\\");
  emu_drive_map('U', nullptr);
  FILE* f = fopen((dir / "here.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[4096] = {0};
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  fclose(f);
  // `fgets` keeps the newline that pwd writes after the path.
  EXPECT_EQ(std::string(line), dir.path() + "\n");
}

TEST(CrtSpawn, SystemAndExec) {
  // A null command asks whether a command processor exists; nonzero means yes.
  EXPECT_NE(crt_system(nullptr), 0);
  EXPECT_EQ(crt_system("exit 9"), 9);
  // The shell's printf builds é from the octal bytes 303 251, and `test` exits with 0 only if the
  // command carried the same two bytes.
  EXPECT_EQ(_wsystem(u"test \"$(printf '\\303\\251')\" = \u00E9"), 0) << "the command reaches the shell as UTF-8";

  // exec replaces the process: run it in a child.
  const ChildResult child = RunForked([] {
    // 99 can come back only if `_execvp` returns, so status 11 shows that the child was replaced.
    const char* argv[] = {"sh", "-c", "\"exit 11\"", nullptr};
    _execvp("sh", argv);
    return 99;
  });
  ASSERT_TRUE(child.started);
  EXPECT_EQ(child.status, 11);
  const char* argv[] = {"x", nullptr};
  // A failing exec returns to its caller, so this one needs no child.
  EXPECT_EQ(_execv("U:\\no\\such\\program", argv), -1);
  EXPECT_EQ(errno, CRT_ENOENT);
}

TEST(CrtEnv, NamesIgnoreCaseAndNameEqualsRemoves) {
  ASSERT_EQ(_putenv("Crt_Env_Probe=one two"), 0);
  EXPECT_STREQ(getenv("Crt_Env_Probe"), "one two") << "the process environment itself changes";
  EXPECT_STREQ(crt_getenv("CRT_ENV_PROBE"), "one two");
  const char16_t* wide = _wgetenv(u"crt_env_probe");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"one two");
  EXPECT_EQ(_wgetenv(u"crt_env_probe"), wide) << "unchanged: the same pointer";
  // Setting the name in another case replaces the existing entry: the lower-case lookup below
  // finds the new value.
  ASSERT_EQ(_wputenv(u"CRT_ENV_PROBE=\u00E9"), 0);
  EXPECT_STREQ(crt_getenv("crt_env_probe"), "\xC3\xA9");
  EXPECT_EQ(std::u16string(_wgetenv(u"CRT_ENV_PROBE")), u"\u00E9");
  ASSERT_EQ(_putenv("CRT_ENV_PROBE="), 0);
  EXPECT_EQ(crt_getenv("CRT_ENV_PROBE"), nullptr);
  EXPECT_EQ(_wgetenv(u"CRT_ENV_PROBE"), nullptr);
  EXPECT_EQ(_putenv("no equals sign"), -1);
  EXPECT_EQ(errno, CRT_EINVAL);
  // An equals sign alone is not enough: an empty name is refused too.
  EXPECT_EQ(_putenv("=x"), -1);
  EXPECT_EQ(errno, CRT_EINVAL);
}

// TMP serves when this process may write to it and no other user could
// swap what is made there: else the caller's folder, else the system's
// temporary folder. The caller's own folder is its choice; TMP is never
// changed.
TEST(CrtTemporaryNames, ATmpThatCannotServeIsPassedOver) {
  TempDir dir;
  ASSERT_EQ(emu_drive_map('U', dir.path().c_str()), 0);
  ASSERT_TRUE(dir.mkdir("mine"));
  const struct {
    const char* what;
    // 01777 passes because the sticky bit stops other users from renaming or deleting entries they
    // do not own; 0777 and 0770 lack it, and 0555 denies writing even to the owner.
    mode_t tmp_mode;
    const char* tempnam_in;  // where _tempnam("U:\\mine") puts its name
  } cases[] = {
      {"closed to others", 0700, "U:\\t\\"},       {"shared like /tmp", 01777, "U:\\t\\"},
      {"not to be written", 0555, "U:\\mine\\"},   {"anyone may write", 0777, "U:\\mine\\"},
      {"its group may write", 0770, "U:\\mine\\"},
  };
  ASSERT_TRUE(dir.mkdir("open"));
  ASSERT_EQ(chmod((dir / "open").c_str(), 0777), 0);
  for (const auto& c : cases) {
    ASSERT_TRUE(dir.mkdir("t"));
    // `chmod` sets the exact bits, sticky bit included, whatever the umask.
    ASSERT_EQ(chmod((dir / "t").c_str(), c.tmp_mode), 0);
    ASSERT_EQ(_putenv("TMP=U:\\t"), 0);
    char* name = _tempnam("U:\\mine", "pre");
    ASSERT_NE(name, nullptr) << c.what;
    EXPECT_EQ(std::string(name).find(std::string(c.tempnam_in) + "pre"), 0u) << c.what << ": " << name;
    free(name);
    // This folder has mode 0777, which would disqualify it as TMP, but a folder named by the
    // caller is not held to that test.
    name = crt_tempnam_in("U:\\open", "pre");
    ASSERT_NE(name, nullptr) << c.what;
    EXPECT_EQ(std::string(name).find("U:\\open\\pre"), 0u) << c.what << ": the caller's folder first: " << name;
    free(name);
    EXPECT_STREQ(crt_getenv("TMP"), "U:\\t") << c.what;
    // `rmdir` succeeds only on an empty directory, so it also shows that asking for a name left no
    // file in TMP.
    ASSERT_EQ(rmdir((dir / "t").c_str()), 0);
  }
  ASSERT_EQ(_putenv("TMP="), 0);
  emu_drive_map('U', nullptr);
}

TEST(CrtTemporaryNames, FreeNamesInTheirForms) {
  TempDir dir;
  ASSERT_EQ(emu_drive_map('U', dir.path().c_str()), 0);
  ASSERT_EQ(SetCurrentDirectoryA("U:\\"), TRUE);

  char buf[CRT_L_TMPNAM];
  ASSERT_EQ(crt_tmpnam(buf), buf);
  EXPECT_EQ(buf[0], '\\');
  EXPECT_EQ(buf[1], 's');
  EXPECT_NE(strchr(buf, '.'), nullptr);
  // With a null argument the name lies in storage of the runtime's, so it is not freed here, and
  // `buf` still holds the first name to compare with.
  char* kept = crt_tmpnam(nullptr);
  ASSERT_NE(kept, nullptr);
  EXPECT_STRNE(kept, buf) << "each call gives a new name";
  char16_t wide[CRT_L_TMPNAM];
  ASSERT_EQ(_wtmpnam(wide), wide);
  EXPECT_EQ(wide[0], u'\\');

  // TMP has to be gone for the folder argument to decide.
  ASSERT_EQ(_putenv("TMP="), 0);
  ASSERT_TRUE(dir.mkdir("t"));
  char* name = _tempnam("U:\\t", "pre");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(strncmp(name, "U:\\t\\pre", 8), 0) << name;
  free(name);
  name = _tempnam("U:\\missing", "pre");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name).rfind(SystemTempFolderOnDriveC() + "pre", 0), 0u)
      << "a missing directory gives the shared temporary folder: " << name;
  free(name);

  char tmpl[] = "U:\\fileXXXXXX";
  ASSERT_EQ(_mktemp(tmpl), tmpl);
  // U:\file takes indexes 0 to 6, so index 7 is the first replaced X.
  EXPECT_EQ(tmpl[7], 'a');
  ASSERT_TRUE(dir.touch(std::string(tmpl + 3)));
  char again[] = "U:\\fileXXXXXX";
  ASSERT_EQ(_mktemp(again), again);
  EXPECT_EQ(again[7], 'b') << "a taken name moves to the next letter";
  // Only five X characters: the template needs six.
  char bad[] = "U:\\fileXXXXX";
  EXPECT_EQ(_mktemp(bad), nullptr);
  EXPECT_EQ(errno, CRT_EINVAL);

  SetCurrentDirectoryA("C:\\");
  emu_drive_map('U', nullptr);
}

}  // namespace
