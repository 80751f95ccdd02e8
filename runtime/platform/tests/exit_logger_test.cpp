// The exit's report and the session logger: the paths registered for
// deletion, the value setters, and the logger run end to end against a
// stand-in program in child processes (each with fresh process state).
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "emu/crt/crt_process.h"
#include "emu/win32/console/console.h"
#include "emu/win32/console/exception.h"
#include "emu/win32/core/memory_status.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_locale_names.h"
#include "runtime/platform/baselib_host.h"
#include "runtime/platform/exit/delete_at_exit.h"
#include "runtime/platform/logger/logger_state_internal.h"
#include "runtime/platform/logger/ziv_logger.h"
#include "runtime/platform/nt_exit.h"
#include "runtime/platform/tests/exec_fixture.h"
#include "tests/support/console_capture.h"
#include "tests/support/message_capture.h"

namespace {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
    out.push_back(text.substr(start, at - start));
  return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
  for (const std::string& e : v)
    if (e == s) return true;
  return false;
}

std::string with_prefix(const std::vector<std::string>& v, const std::string& prefix) {
  for (const std::string& e : v)
    if (e.rfind(prefix, 0) == 0) return e;
  return "";
}

// Console sink for the children: EXPECT_EXIT matches its pattern against the child's stderr, and a
// plain write leaves nothing in a buffer that _exit would drop.
int to_stderr(void*, int, const char* bytes, size_t n) { return (int)write(2, bytes, n); }

class ExitLogger : public ExecFixture {
 protected:
  // The stand-in logger: its arguments, its pid and its raw command line
  // into "logger.txt".
  std::string logger() {
    // The script writes to a ".part" file and renames it when done, so whoever waits for
    // logger.txt never reads half of it. "$$" is the pid of the shell running the script, which
    // equals the caller's own pid when the logger was put in the caller's place.
    const std::string out = dir / "logger.txt";
    return program(
        "ziv_logger.exe",
        "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo \"pid=$$\"; printf 'raw=%s\\n' \"$EMU_RAW_COMMAND_LINE\"; } > '" +
            out + ".part' && mv '" + out + ".part' '" + out + "'\n");
  }
};

TEST_F(ExitLogger, SessionStartCarriesTheSessionsFacts) {
  ScopedEnv named("ZIV_LOGGER", logger().c_str());
  ScopedEnv mem("ZIV_LOGGER_MEM", nullptr);
  EXPECT_EXIT(
      {
        if (pro_logger_init(0, u"http://log.example/cgi") != 1) _exit(3);
        pro_logger_set_version("9.1", "D42");
        pro_logger_set_idle(17);
        pro_logger_session_start();
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::vector<std::string> args = split_lines(wait_for(dir / "logger.txt"));
  EXPECT_TRUE(has(args, "url=http://log.example/cgi"));
  EXPECT_TRUE(has(args, "nm=xtop"));
  EXPECT_TRUE(has(args, "st=00000"));
  EXPECT_TRUE(has(args, std::string("la=") + lang_locale_name_of_id(lang_get_session_language())));
  EXPECT_TRUE(has(args, "vr=9.1"));
  EXPECT_TRUE(has(args, "dc=D42"));
  EXPECT_TRUE(has(args, "idle=17"));
  EXPECT_NE(with_prefix(args, "user="), "");
  EXPECT_NE(with_prefix(args, "host="), "");
  // The process id of the session, not the logger's own.
  const std::string pr = with_prefix(args, "pr=");
  // The test has to stop here on an empty result, because substr(3) throws when the string is
  // shorter than 3.
  ASSERT_NE(pr, "");
  EXPECT_NE(pr.substr(3), with_prefix(args, "pid=").substr(4));
}

// Values with blanks, quotes and backslashes reach the logger as one
// argument each, as the logger's own command line splits them.
TEST_F(ExitLogger, EachValueIsOneArgumentWhateverItHolds) {
  ScopedEnv named("ZIV_LOGGER", logger().c_str());
  ScopedEnv mem("ZIV_LOGGER_MEM", nullptr);
  EXPECT_EXIT(
      {
        if (pro_logger_init(0, u"http://log.example/a b\"c\\\\\"d e\\") != 1) _exit(3);
        pro_logger_set_version("9 1", "D 42 x=y\\");
        pro_logger_set_trail_mode(2);
        pro_logger_set_trail("c:\\my trail\\");
        pro_logger_session_start();
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::vector<std::string> args = split_lines(wait_for(dir / "logger.txt"));
  EXPECT_TRUE(has(args, "url=http://log.example/a b\"c\\\\\"d e\\")) << wait_for(dir / "logger.txt");
  EXPECT_TRUE(has(args, "vr=9 1"));
  EXPECT_TRUE(has(args, "dc=D 42 x=y\\"));
  // "x=y" would be an argument of its own if the blank inside the dc value had split it.
  EXPECT_FALSE(has(args, "x=y"));
  EXPECT_TRUE(has(args, "trail=c:\\my trail\\"));
  // The area starts zeroed and the call is offered one byte less, so the last byte stays a
  // terminator.
  char user[260] = {};
  btk_get_user_name(user, sizeof user - 1);
  EXPECT_TRUE(has(args, std::string("user=") + user));
  EXPECT_NE(with_prefix(args, "host="), "");
  // Eleven values (the trace is left out), then pid= and raw=.
  EXPECT_EQ(args.size(), 11u + 2u);
}

// The quoted form of each value against the command-line splitter of the C
// runtime: a blank, a quote, backslashes before a quote and at the end, and
// a value cut to its area without cutting an escape.
TEST(LoggerQuoting, AQuotedValueSplitsBackToItself) {
  // The area size counts the terminator: in 7 bytes, "k=ab" with both quotes takes 6 and the null
  // the last. An escape that does not fit whole is dropped together with all that follows it, so
  // the "c" of the first short case is gone too. Backslashes are doubled only before a quote or at
  // the end: x\"y becomes x\\\"y, while a\b stays as it is.
  const struct {
    const char* value;
    size_t area;
    const char* quoted;
    const char* back;
  } cases[] = {
      {"plain", 64, "\"k=plain\"", "k=plain"},
      {"", 64, "\"k=\"", "k="},
      {"a b  c", 64, "\"k=a b  c\"", "k=a b  c"},
      {"say \"hi\"", 64, "\"k=say \\\"hi\\\"\"", "k=say \"hi\""},
      {"c:\\dir\\", 64, "\"k=c:\\dir\\\\\"", "k=c:\\dir\\"},
      {"x\\\"y", 64, "\"k=x\\\\\\\"y\"", "k=x\\\"y"},
      {"a\\b", 64, "\"k=a\\b\"", "k=a\\b"},
      // Room for "k=ab and the closing quote: the quote would need two.
      {"ab\"c", 7, "\"k=ab\"", "k=ab"},
      {"ab\\", 7, "\"k=ab\"", "k=ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    char area[72];
    memset(area, 'z', sizeof area);
    logger_put_quoted(area, c.area, "k=", c.value);
    EXPECT_STREQ(area, c.quoted);
    EXPECT_EQ(area[c.area], 'z') << "nothing is written past the area";
    // A wrongly escaped end would let the value run on into "next" or break it up, so the
    // neighbours are checked as well as the value.
    const std::string line = std::string("prog ") + area + " next";
    char** split = crt_split_command_line(line.c_str());
    ASSERT_NE(split, nullptr);
    ASSERT_NE(split[1], nullptr);
    EXPECT_STREQ(split[1], c.back);
    ASSERT_NE(split[2], nullptr);
    EXPECT_STREQ(split[2], "next");
    EXPECT_EQ(split[3], nullptr);
    free(split);
  }
}

// Twelve values (url, nm, st, la, vr, dc, idle, user, host, pr, trail and trace) and the program
// make thirteen. The child hands the count back as its exit status.
TEST_F(ExitLogger, TheVectorHoldsThirteenArguments) {
  ScopedEnv named("ZIV_LOGGER", logger().c_str());
  EXPECT_EXIT(
      {
        if (pro_logger_init(0, u"u") != 1) _exit(3);
        const char* const* argv = pro_logger_argv();
        int n = 0;
        while (argv[n] != nullptr) ++n;
        _exit(n);
      },
      ::testing::ExitedWithCode(13), "");
}

TEST_F(ExitLogger, NormalEndLeavesTrailAndTraceEmpty) {
  ScopedEnv named("ZIV_LOGGER", logger().c_str());
  EXPECT_EXIT(
      {
        pro_logger_init(0, u"u");
        pro_logger_set_trail_mode(1);
        pro_logger_set_trail("trail.txt.1");
        pro_logger_set_trace("trace.txt");
        pro_logger_update_status(PRO_LOGGER_NORMAL_END);
        pro_logger_run(PRO_LOGGER_NORMAL_END);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::vector<std::string> args = split_lines(wait_for(dir / "logger.txt"));
  EXPECT_TRUE(has(args, "st=00001"));
  const std::string raw = with_prefix(args, "raw=");
  // Three blanks in a row show two empty arguments between idle and user: trail and trace keep
  // their places in the vector although their values are left out at a normal end.
  EXPECT_NE(raw.find(" idle=0   \"user="), std::string::npos) << raw;
  EXPECT_EQ(raw.find("trail"), std::string::npos);
}

TEST_F(ExitLogger, AnotherStatusPutsTheLoggerInTheProcesssPlace) {
  ScopedEnv named("ZIV_LOGGER", logger().c_str());
  ScopedEnv expected("PRO_EXPECTED_EXIT_STATUS", nullptr);
  // The child notes its pid before it exits, since afterwards the logger runs in its place. The
  // logger reporting the same pid proves that it replaced the process and was not started beside
  // it.
  const std::string pid_file = dir / "pid.txt";
  EXPECT_EXIT(
      {
        spill(pid_file, std::to_string(getpid()));
        pro_logger_init(0, u"u");
        pro_logger_set_trail_mode(1);
        pro_logger_set_trail("t.txt");
        pro_logger_set_trace_flag(1);
        pro_logger_set_trace("c.txt");
        pro_logger_set_status_flag3();
        ziv_exit(5);
      },
      ::testing::ExitedWithCode(0), "");  // the logger's own status
  const std::vector<std::string> args = split_lines(wait_for(dir / "logger.txt"));
  EXPECT_EQ(with_prefix(args, "pid="), "pid=" + slurp(pid_file));
  EXPECT_TRUE(has(args, "st=00105"));
  // The quotes around them group each into one argument of the program.
  EXPECT_TRUE(has(args, "trail=t.txt"));
  EXPECT_TRUE(has(args, "trace=c.txt"));
}

TEST_F(ExitLogger, PanicPutsTheLoggerInThePlaceWithThePanicState) {
  ScopedEnv named("ZIV_LOGGER", logger().c_str());
  EXPECT_EXIT(
      {
        emu_console_set_sink(to_stderr, nullptr);
        pro_logger_init(0, u"u");
        ziv_exit_panic();
        _exit(9);
      },
      ::testing::ExitedWithCode(0), "^ziv_exit_panic\n$");
  EXPECT_TRUE(has(split_lines(wait_for(dir / "logger.txt")), "st=00003"));
}

TEST_F(ExitLogger, LowMemoryMarksTheStatus) {
  ScopedEnv named("ZIV_LOGGER", logger().c_str());
  // 90 MiB is below the 104857600 bytes under which pro_memory_is_low answers 1, so the normal end
  // is reported as 00004 and not as 00001.
  EXPECT_EXIT(
      {
        emu_memory_status_set_avail_virtual(90ull * 1024 * 1024);
        pro_logger_init(0, u"u");
        pro_logger_update_status(PRO_LOGGER_NORMAL_END);
        pro_logger_run(PRO_LOGGER_NORMAL_END);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(has(split_lines(wait_for(dir / "logger.txt")), "st=00004"));
}

// Status 9 would mean that the status update or the run had made the logger active or filled its
// vector without pro_logger_init.
TEST_F(ExitLogger, WithoutSetUpNothingStarts) {
  ScopedEnv named("ZIV_LOGGER", logger().c_str());
  ScopedEnv expected("PRO_EXPECTED_EXIT_STATUS", nullptr);
  // No logger takes the process's place: the status is the process's own.
  EXPECT_EXIT(
      {
        pro_logger_update_status(PRO_LOGGER_OTHER_END);
        pro_logger_run(PRO_LOGGER_NORMAL_END);
        if (pro_logger_is_active() != 0 || pro_logger_argv()[0] != nullptr) _exit(9);
        ziv_exit(5);
      },
      ::testing::ExitedWithCode(5), "");
  EXPECT_FALSE(exists(dir / "logger.txt"));
}

TEST_F(ExitLogger, ReserveOnlyForASanePositiveNumber) {
  ScopedEnv named("ZIV_LOGGER", logger().c_str());
  struct Case {
    const char* value;
    bool reserved;
  };
  // The whole text must be a number above zero that stays in range: "12abc" is refused for its
  // tail and "99999999999999" for its size.
  const Case cases[] = {
      {"64", true}, {"0", false}, {"-5", false}, {"12abc", false}, {"99999999999999", false}, {"not a number", false}};
  for (const Case& c : cases) {
    ScopedEnv mem("ZIV_LOGGER_MEM", c.value);
    EXPECT_EXIT(
        {
          pro_logger_init(0, u"u");
          pro_logger_session_start();
          _exit(logger_state().reserve != nullptr ? 1 : 0);
        },
        ::testing::ExitedWithCode(c.reserved ? 1 : 0), "")
        << c.value;
  }
}

TEST_F(ExitLogger, SetUpFailures) {
  const std::string prog = logger();
  dir.mkdir("home");
  dir.mkdir("home/x86");
  dir.mkdir("home/x86/obj");
  const std::string long_dir(300, 'd');
  // A name that would be cut to the program's own path is no name for it.
  const std::string long_name = prog + std::string(260 - prog.size(), '/');
  struct Case {
    const char* name;
    const char* logger;
    std::string directory;
    const char* machine;
    std::string printed;
  };
  // A name in ZIV_LOGGER is taken before the product folder is looked at: the "named" cases have
  // neither directory nor machine set and still print nothing about them. A path that is too long
  // fails without a message.
  const Case cases[] = {
      {"no directory", nullptr, "", "x86", "can not get PRO_DIRECTORY\n"},
      {"no machine", nullptr, dir / "home", nullptr, "can not get PRO_MACHINE_TYPE\n"},
      {"missing program", nullptr, dir / "home", "x86", "can not access file " + dir / "home/x86/obj/ziv_logger.exe\n"},
      {"path too long", nullptr, long_dir, "x86", ""},
      {"named missing", "/no/such/logger", "", nullptr, "can not access file /no/such/logger\n"},
      {"named too long", long_name.c_str(), "", nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv named("ZIV_LOGGER", c.logger);
    ScopedEnv directory("PRO_DIRECTORY", c.directory.empty() ? nullptr : c.directory.c_str());
    ScopedEnv machine("PRO_MACHINE_TYPE", c.machine);
    ConsoleCapture console;
    EXPECT_EQ(pro_logger_init(0, u"u"), 0) << c.name;
    EXPECT_EQ(console.out + console.err, c.printed) << c.name;
    EXPECT_EQ(pro_logger_is_active(), 0) << c.name;
  }
  // The url is kept although the set up failed. Compared as bytes, the texts end at the first zero
  // byte, which on a little-endian machine follows the 'u' directly.
  EXPECT_STREQ(reinterpret_cast<const char*>(u"u"), reinterpret_cast<const char*>(pro_logger_url()));
  // The program under the product's folder, once it is there.
  ::link(prog.c_str(), (dir / "home/x86/obj/ziv_logger.exe").c_str());
  ScopedEnv named("ZIV_LOGGER", nullptr);
  ScopedEnv directory("PRO_DIRECTORY", (dir / "home").c_str());
  ScopedEnv machine("PRO_MACHINE_TYPE", "x86");
  // Run in a child so that the successful set up does not leave the logger active in the test
  // process.
  EXPECT_EXIT(_exit(pro_logger_init(0, u"u") == 1 && pro_logger_start_default() == 1 ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

TEST(LoggerSetters, ValuesStayInTheirAreasAndQuotesAreRefused) {
  LoggerState& s = logger_state();
  const std::string long_value(400, 'v');
  pro_logger_set_version("1.0", "DC1");
  EXPECT_STREQ(s.vr_arg, "\"vr=1.0\"");
  EXPECT_STREQ(s.dc_arg, "\"dc=DC1\"");
  // A value with a quote is refused whole and the earlier one stays, while an overlong one below
  // is cut to 260 characters and stored.
  pro_logger_set_version("bad\" x=y", "bad\"dc");
  EXPECT_STREQ(s.vr_arg, "\"vr=1.0\"");
  EXPECT_STREQ(s.dc_arg, "\"dc=DC1\"");
  pro_logger_set_version(long_value.c_str(), long_value.c_str());
  EXPECT_EQ(std::string(s.vr_arg), "\"vr=" + long_value.substr(0, 260) + "\"");
  EXPECT_EQ(std::string(s.dc_arg), "\"dc=" + long_value.substr(0, 260) + "\"");
  pro_logger_set_trail(long_value.c_str());
  EXPECT_EQ(std::string(s.trail_arg), "\"trail=" + long_value.substr(0, 260) + "\"");
  pro_logger_set_trace(long_value.c_str());
  // The trace area holds 259 characters, its quote and the terminator.
  EXPECT_EQ(std::string(s.trace_arg), "\"trace=" + long_value.substr(0, 259) + "\"");
  pro_logger_set_trace("a\"b");
  EXPECT_EQ(std::string(s.trace_arg), "\"trace=" + long_value.substr(0, 259) + "\"");
  // The result is the length of the number alone: "-2147483648" has 11 characters. The subtraction
  // is needed because 2147483648 does not fit an int.
  EXPECT_EQ(pro_logger_set_idle(-2147483647 - 1), 11);
  EXPECT_STREQ(s.idle_arg, "idle=-2147483648");
  // The state is shared by the whole process, so short values replace the long ones before other
  // tests or their children see them.
  pro_logger_set_trail("t");
  pro_logger_set_trace("c");
  pro_logger_set_version("UNKNOWN", "UNKNOWN");
  pro_logger_set_idle(0);
}

TEST(LoggerSetters, FlagsAndModes) {
  pro_logger_set_status_flag1(4);
  pro_logger_set_status_flag1(0);  // stored only while 0
  EXPECT_EQ(logger_state().flag1, 4);
  // This setter returns the value just given; those for the trail mode and the trace flag return
  // the previous one.
  EXPECT_EQ(pro_logger_set_status_flag2(3), 3);
  EXPECT_EQ(pro_logger_set_trail_mode(2), 0);
  EXPECT_EQ(pro_logger_set_trail_mode(0), 2);
  EXPECT_EQ(pro_logger_set_trace_flag(1), 0);
  EXPECT_EQ(pro_logger_trace_flag(), 1);
  EXPECT_EQ(pro_logger_set_trace_flag(0), 1);
  // Reset directly, since the setter does not put 0 over a value that is already there.
  logger_state().flag1 = 0;
  pro_logger_set_status_flag2(0);
}

TEST(MemoryIsLow, FromTheAvailableVirtualMemory) {
  EXPECT_EQ(pro_memory_is_low(), 0);
  emu_memory_status_set_avail_virtual(104857599);
  EXPECT_EQ(pro_memory_is_low(), 1);
  emu_memory_status_set_avail_virtual(104857600);
  EXPECT_EQ(pro_memory_is_low(), 0);
  emu_memory_status_set_avail_virtual(0);
  // The capture has to be in place before the failing query, whose message it must catch. A query
  // that fails counts as low memory.
  ConsoleCapture console;
  emu_memory_status_set_failing(TRUE);
  EXPECT_EQ(pro_memory_is_low(), 1);
  emu_memory_status_set_failing(FALSE);
  EXPECT_EQ(console.out, "Could not obtain memory usage by GlobalMemoryStatusEx\n");
}

class ExitPaths : public ExecFixture {};

void kind_a(int32_t kind) { fprintf(stderr, "A %d\n", kind); }
void kind_b(int32_t kind) { fprintf(stderr, "B %d\n", kind); }
// Taking its own entry out while the list is being run must not make the run skip the next one: A
// still follows R.
void removes_itself(int32_t) {
  pro_remove_exit_callback(removes_itself);
  fprintf(stderr, "R\n");
}
// The nested exit decides the status, 6 and not 0, and callbacks not yet reached are dropped: A
// never prints.
void exits_again(int32_t) {
  fprintf(stderr, "E\n");
  ziv_exit(6);
}

TEST_F(ExitPaths, CallbacksRunOnceAndSkipNoOne) {
  ScopedEnv expected("PRO_EXPECTED_EXIT_STATUS", nullptr);
  // Callbacks run in reverse order of registration, so B comes first. They are handed a kind: 3
  // for ziv_exit(3), but 1 for ziv_exit(0) below.
  EXPECT_EXIT(
      {
        pro_add_exit_callback(kind_a);
        pro_add_exit_callback(removes_itself);
        pro_add_exit_callback(kind_b);
        ziv_exit(3);
      },
      ::testing::ExitedWithCode(3), "^B 3\nR\nA 3\n$");
  // A callback that exits again: the list does not start over.
  EXPECT_EXIT(
      {
        pro_add_exit_callback(kind_a);
        pro_add_exit_callback(exits_again);
        pro_add_exit_callback(kind_b);
        ziv_exit(0);
      },
      ::testing::ExitedWithCode(6), "^B 1\nE\n$");
}

TEST_F(ExitPaths, RegisteredPathsAreDeletedAndAFullFolderKept) {
  ScopedEnv expected("PRO_EXPECTED_EXIT_STATUS", nullptr);
  dir.touch("plain.txt");
  dir.touch("readonly.txt", 0444);
  dir.touch("kept.txt");
  dir.mkdir("empty");
  dir.mkdir("outer");
  dir.mkdir("outer/inner");
  dir.mkdir("full");
  dir.touch("full/file");
  const std::string d = dir.path();
  // Registering answers 1 even for a path that does not exist, and 0 for null or an empty text.
  // Keeping a path takes it off the list, so the second call for kept.txt finds nothing and
  // answers 0. "full/" does not match the registered "full", which therefore stays listed and is
  // reported as not empty. The outer folder is registered before the inner one on purpose: it can
  // only go once the inner one has.
  EXPECT_EXIT(
      {
        emu_console_set_sink(to_stderr, nullptr);
        // Serious reports printed and continued: a report in run mode 0
        // settles them on continuing.
        dbg_err_crash_enable(1);
        dbg_err_crash_fmt("settle", "continue");
        set_run_mode(1);
        bool ok = pro_delete_at_exit((d + "/plain.txt").c_str()) == 1 &&
                  pro_delete_at_exit((d + "/readonly.txt").c_str()) == 1 &&
                  pro_delete_at_exit((d + "/kept.txt").c_str()) == 1 &&
                  pro_delete_at_exit((d + "/missing.txt").c_str()) == 1 && pro_delete_at_exit("") == 0 &&
                  pro_delete_at_exit(nullptr) == 0 && pro_delete_at_exit((d + "/empty").c_str()) == 1 &&
                  pro_delete_at_exit((d + "/outer").c_str()) == 1 &&
                  pro_delete_at_exit((d + "/outer/inner").c_str()) == 1 &&
                  pro_delete_at_exit((d + "/full").c_str()) == 1 && pro_keep_at_exit((d + "/kept.txt").c_str()) == 1 &&
                  pro_keep_at_exit((d + "/kept.txt").c_str()) == 0 && pro_keep_at_exit((d + "/full/").c_str()) == 0;
        if (!ok) _exit(9);
        ziv_exit(0);
      },
      ::testing::ExitedWithCode(0), "dir " + d + "/full is not empty");
  EXPECT_FALSE(exists(d + "/plain.txt"));
  EXPECT_FALSE(exists(d + "/readonly.txt"));
  EXPECT_TRUE(exists(d + "/kept.txt"));
  EXPECT_FALSE(exists(d + "/empty"));
  EXPECT_FALSE(exists(d + "/outer"));  // the inner folder went first
  EXPECT_TRUE(exists(d + "/full/file"));
}

// Answering 1 lets the crash path carry on after its exception, so that it reaches the callbacks.
int continue_exception(DWORD, DWORD, DWORD, const ULONG_PTR*) { return 1; }

TEST(ExitPathsCrash, CrashOutInRunModeZeroRunsCallbacksWithKindFour) {
  // Status 2 shows that tk_crash_out ended the process itself; 7 would mean it had returned. The
  // pattern is not anchored, so other output may surround the callback's line.
  EXPECT_EXIT(
      {
        emu_console_set_sink(to_stderr, nullptr);
        emu_set_exception_hook(continue_exception);
        tk_set_runmode_flag(0);
        pro_add_exit_callback(kind_a);
        tk_crash_out();
        _exit(7);
      },
      ::testing::ExitedWithCode(2), "A 4\n");
}

}  // namespace
