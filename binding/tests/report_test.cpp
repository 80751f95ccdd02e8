// The run mode and the debug modes, the serious-error, ORDER_DEBUG and INFO
// reports, the crash-out and the fatal abort, through the probe module
// under the simulated host.
#include <ctype.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "binding/tests/module_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

using Report = int32_t (*)(const char*, const char*, ...);
using IntFn = int32_t (*)(int32_t);
using FilterHook = int32_t (*)(const char*, const char*);
using ContinueHook = void (*)(const char*, const char*);
using CrashHook = void (*)(const char16_t*, char);
using ExceptionHook = int (*)(uint32_t, uint32_t, uint32_t, const uintptr_t*);
using ConsoleSink = int (*)(void*, int, const char*, size_t);

// The console line of a serious report that continues. The continue hook gets a slightly different
// wording, with a single dash and no newline, so that text is spelled out separately where it is
// checked.
const char kContinued[] = "dbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n";

// Narrows 16-bit text by cutting each unit to a char, which keeps the text intact only for ASCII.
// A null pointer gives an empty string.
std::string ascii(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

// What the hooks of one test saw.
struct Seen {
  // One entry per hook call, the two arguments joined by a bar, as in "f|boom 3". A null second
  // argument is stored as "(null)".
  std::vector<std::string> filter, continued;
  // With 0 the report continues, even in run mode 1 where it would otherwise crash out.
  int32_t filter_answer = 0;
  Report nested = nullptr;  // a report the filter makes from inside a report
  // Starts at a value the tests do not expect from a report, so a nested call that never happened
  // cannot pass for one that returned 0.
  int32_t nested_result = -5;
};
// The hooks are plain function pointers without a context argument, so they reach the running test
// through this pointer. It is null outside a test, and the hooks do not check for that.
Seen* g_seen = nullptr;

// Records the call first and only then makes the nested report. If nested reports were not dropped
// before the filter, this hook would call itself without end.
int32_t filter_hook(const char* name, const char* text) {
  g_seen->filter.push_back(std::string(name) + "|" + (text != nullptr ? text : "(null)"));
  if (g_seen->nested != nullptr) g_seen->nested_result = g_seen->nested("inner", "not shown");
  return g_seen->filter_answer;
}
void continue_hook(const char* first, const char* second) {
  g_seen->continued.push_back(std::string(first) + "|" + (second != nullptr ? second : "(null)"));
}

// Runs each test against the probe module with its console output captured, and gives the hooks a
// fresh record, because the framework builds a new fixture object per test.
class ReportTest : public ConsoleProbeTest {
 protected:
  void SetUp() override {
    ConsoleProbeTest::SetUp();
    g_seen = &seen;
  }
  void TearDown() override {
    g_seen = nullptr;
    ConsoleProbeTest::TearDown();
  }
  // Starts up with the host's run mode.
  void start(int32_t run_mode) {
    // Must be set before initialize, since start-up asks the host for the run mode and takes over
    // the answer.
    host.startup.run_mode = run_mode;
    ASSERT_EQ(module.initialize(host, args), 0);
    // Drops whatever start-up printed, so that a test compares only the output of its own calls.
    console.clear();
  }
  Report fn(const char* name) { return sym<Report>(name); }
  IntFn int_fn(const char* name) { return sym<IntFn>(name); }

  Seen seen;
};

// The result tells whether the line was printed: 1 in run mode 1, 0 in run mode 0. Without a name,
// both the prefix and the "(INFO MESSAGE)" suffix are left out.
TEST_F(ReportTest, InfoLinesFollowTheHostRunMode) {
  const struct {
    int32_t run_mode;
    const char* name;
    int32_t result;
    const char* line;
  } cases[] = {
      {1, "f", 1, "f:  x 7 (INFO MESSAGE)\n"},
      {1, nullptr, 1, "x 7\n"},
      {0, "f", 0, ""},
  };
  // Each case starts up again in the same test, so the last one also shows that a change from run
  // mode 1 to 0 silences the messages.
  for (const auto& c : cases) {
    start(c.run_mode);
    EXPECT_EQ(fn("dbg_info_msg")(c.name, "x %d", 7), c.result);
    EXPECT_EQ(console, c.line) << c.run_mode;
  }
}

TEST_F(ReportTest, TextsPrintWholeWithTheToolkitsConversions) {
  start(1);
  enable_reports();
  // Longer than the 258 characters to which the crash hook's text is cut, to show that the printed
  // line has no such limit.
  const std::string long_text(300, 'a');
  EXPECT_EQ(fn("dbg_info_msg")("f", "%s", long_text.c_str()), 1);
  EXPECT_EQ(console, "f:  " + long_text + " (INFO MESSAGE)\n");
  console.clear();
  // 16-bit text, a 64-bit size prefix and argument positions.
  fn("dbg_info_msg")("f", "%ws %I64d", u"wide", int64_t{12345678901234});
  // The positions swap the arguments: 7 is the first and "b" the second, so the text is "b-7".
  fn("dbg_order_debug_msg")("g", "%2$s-%1$d", 7, "b");
  // A null format counts as empty text. The name and the suffix are still printed, which leaves
  // three spaces between them.
  fn("dbg_order_debug_msg")("h", nullptr);
  EXPECT_EQ(console, "f:  wide 12345678901234 (INFO MESSAGE)\ng:  b-7 (ORDER_DEBUG)\nh:   (ORDER_DEBUG)\n");
  console.clear();
  EXPECT_EQ(fn("dbg_err_crash_fmt")("e", "%s|%ws", long_text.c_str(), u"w"), 1);
  EXPECT_EQ(console, "e:  " + long_text + "|w\n" + kContinued);
}

// Starts in run mode 1 so that the silence comes from the reports being switched off and not from
// the run mode. The unimplemented-case call still returns its 13, which callers get whether or not
// anything is reported.
TEST_F(ReportTest, SwitchedOffReportsDoNothing) {
  start(1);
  sym<ContinueHook (*)(ContinueHook)>("dbg_set_continue_hook")(continue_hook);
  EXPECT_EQ(fn("dbg_err_crash_fmt")("f", "boom"), 0);
  EXPECT_EQ(fn("dbg_order_debug_msg")("f", "trace"), 0);
  EXPECT_EQ(sym<int32_t (*)(const char*)>("dbg_unimplemented_case")("f"), 13);
  EXPECT_EQ(console, "");
  EXPECT_TRUE(seen.continued.empty());
}

// Run mode 0 settles the ORDER_DEBUG flag at 0 for good: reports continue,
// also once the run mode has changed.
TEST_F(ReportTest, SeriousReportContinuesAfterARunModeZeroStart) {
  // There is no start() before this, so the run mode is still 0 when the first report is made.
  int_fn("dbg_err_crash_enable")(1);
  sym<ContinueHook (*)(ContinueHook)>("dbg_set_continue_hook")(continue_hook);
  EXPECT_EQ(fn("dbg_err_crash_fmt")("f", "boom %d", 1), 1);
  // In run mode 0 the report's own line "f:  boom 1" is left out and only the continuing line
  // appears. After the change to run mode 1 below, both are printed.
  EXPECT_EQ(console, kContinued);
  EXPECT_EQ(seen.continued,
            std::vector<std::string>{"dummy message|dbg_err_crash() - continuing from serious error (ORDER_DEBUG)."});
  console.clear();
  int_fn("set_run_mode")(1);
  EXPECT_EQ(fn("dbg_err_crash_fmt")("f", "boom %d", 2), 1);
  EXPECT_EQ(sym<int32_t (*)(const char*)>("dbg_unimplemented_case")("g"), 13);
  EXPECT_EQ(console, std::string("f:  boom 2\n") + kContinued + "g:  unimplemented case\n" + kContinued);
}

TEST_F(ReportTest, FilterHookLetsAReportContinueAndNestedReportsAreDropped) {
  start(1);
  int_fn("dbg_err_crash_enable")(1);  // the ORDER_DEBUG flag becomes 1 at the first report
  sym<FilterHook (*)(FilterHook)>("dbg_err_set_filter_hook")(filter_hook);
  // The filter calls the same report function again while the outer report is still in progress.
  seen.nested = fn("dbg_err_crash_fmt");
  EXPECT_EQ(fn("dbg_err_crash_fmt")("f", "boom %d", 3), 1);
  // A single entry shows that the nested report was dropped before it reached the filter; its
  // result of 0 and the missing "inner" line show the same.
  EXPECT_EQ(seen.filter, std::vector<std::string>{"f|boom 3"});
  EXPECT_EQ(seen.nested_result, 0);
  EXPECT_EQ(console, std::string("f:  boom 3\n") + kContinued);
}

TEST_F(ReportTest, ErrorBreakReportsItsMessageAsText) {
  start(1);
  enable_reports();
  sym<ContinueHook (*)(ContinueHook)>("dbg_set_continue_hook")(continue_hook);
  // The message holds conversions on purpose. Were it used as a format, %s and %n would read
  // arguments that were never passed.
  sym<void (*)(const char*)>("error_break")("50% done %s %n");
  EXPECT_EQ(console, std::string("error_break:  50% done %s %n\n") + kContinued);
  // One error_break calls the continue hook twice. The first call carries the raw message with a
  // null second argument.
  ASSERT_EQ(seen.continued.size(), 2u);
  EXPECT_EQ(seen.continued[0], "50% done %s %n|(null)");
}

// In run mode 9029 a change to 1111 or 2222 is refused unless ALLOW_SINGLE_STEP says yes, in lower
// case too. A refusal prints its explanation and leaves the mode as it was.
TEST_F(ReportTest, SingleStepModesDuringRegressionRuns) {
  start(9029);
  enable_reports();
  const struct {
    const char* allow;  // "ALLOW_SINGLE_STEP", null for unset
    int32_t mode;
    int32_t after;
  } cases[] = {{nullptr, 1111, 9029}, {"NO", 2222, 9029}, {"yes", 1111, 1111}};
  for (const auto& c : cases) {
    ScopedEnv allow("ALLOW_SINGLE_STEP", c.allow);
    // Puts the mode back for each case, so that an accepted change cannot carry over into the next
    // one.
    int_fn("set_run_mode")(9029);
    console.clear();
    // The result is the mode before the call, so it is 9029 for accepted and refused changes
    // alike. Only get_run_mode tells them apart.
    EXPECT_EQ(int_fn("set_run_mode")(c.mode), 9029);
    EXPECT_EQ(sym<int32_t (*)()>("get_run_mode")(), c.after) << (c.allow ? c.allow : "unset");
    const bool refused = c.after == 9029;
    // A position of 0 means that the console begins with the refusal; anything printed after it is
    // not checked.
    EXPECT_EQ(console.find("can_change_run_mode:  Cannot change to single step mode in regression run mode\n"
                           "unless environment variable ALLOW_SINGLE_STEP is set to YES\n") == 0,
              refused);
  }
  // Outside run mode 9029 the same change to 1111 needs no permission.
  int_fn("set_run_mode")(0);
  EXPECT_EQ(int_fn("set_run_mode")(1111), 0);
  EXPECT_EQ(sym<int32_t (*)()>("get_run_mode")(), 1111);
}

TEST_F(ReportTest, DebugModesShowPicksAndTheDebugOutputSwitch) {
  // Keeps a value in the caller's environment from turning the picks on before mode 1112 does.
  ScopedEnv picks("PRO_SHOW_PICKS_MODE", nullptr);
  auto on = int_fn("is_debug_mode_on");
  EXPECT_EQ(on(9998), 0);
  // A debug mode counts as on when it equals the current run mode, even if it was never added.
  int_fn("set_run_mode")(9998);
  EXPECT_EQ(on(9998), 1);
  int_fn("set_run_mode")(0);
  // Adds the mode three times, so that the single removal below has duplicates to clear.
  for (int k = 0; k < 3; ++k) int_fn("add_debug_mode")(9998);
  int_fn("add_debug_mode")(2000);
  EXPECT_EQ(on(9998), 1);
  int_fn("remove_debug_mode")(9998);  // every copy
  EXPECT_EQ(on(9998), 0);
  EXPECT_EQ(on(2000), 1);
  EXPECT_EQ(sym<int32_t (*)()>("clear_debug_modes")(), 0);
  EXPECT_EQ(on(2000), 0);

  auto show_picks = sym<int32_t (*)()>("show_picks_mode");
  EXPECT_EQ(show_picks(), 0);
  int_fn("add_debug_mode")(1112);
  EXPECT_EQ(show_picks(), 1);
  int_fn("remove_debug_mode")(1112);
  EXPECT_EQ(show_picks(), 1);  // for good

  // Switching the output on puts the run mode at -1 and returns the mode before it, 0. Switching
  // it off returns that -1 and goes back to 0.
  EXPECT_EQ(int_fn("set_debug_output")(1), 0);
  EXPECT_EQ(sym<int32_t (*)()>("get_run_mode")(), -1);
  EXPECT_EQ(sym<int32_t (*)()>("tk_get_runmode_flag")(), 1);
  EXPECT_EQ(int_fn("set_debug_output")(0), -1);
  EXPECT_EQ(sym<int32_t (*)()>("get_run_mode")(), 0);
  EXPECT_EQ(sym<int32_t (*)()>("tk_get_runmode_flag")(), 0);
}

// No debug mode is added here, so the environment variable alone has to turn the picks on.
TEST_F(ReportTest, ShowPicksFromTheEnvironment) {
  ScopedEnv picks("PRO_SHOW_PICKS_MODE", "");
  EXPECT_EQ(sym<int32_t (*)()>("show_picks_mode")(), 1);
}

TEST_F(ReportTest, DisplayHostName) {
  // Without a display host the machine's computer name stands in: the
  // host name up to its first dot, upper-cased, at most 15 characters.
  char host[256] = "";
  gethostname(host, sizeof host);
  // strcspn gives the length up to the first dot, or the whole length when there is none.
  std::string local(host, strcspn(host, "."));
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  for (char& c : local) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // The minimum matters because resize would pad a shorter name with null characters.
  // "BUILD-SERVER-NUMBER1" becomes "BUILD-SERVER-NU".
  local.resize(std::min<size_t>(local.size(), 15));
  // Has no colon, so the whole value is the host name, and it comes back cut to 255 characters.
  const std::string long_host(300, 'h');
  const struct {
    const char* display;
    std::string host;
  } cases[] = {
      {"host1:0.0", "host1"},
      {"unix:0", local},
      {":0", local},
      {nullptr, local},
      {long_host.c_str(), std::string(255, 'h')},
  };
  for (const auto& c : cases) {
    ScopedEnv display("DISPLAY", c.display);
    // A host named in DISPLAY comes back as written, in lower case here; only the computer name
    // that stands in is upper-cased.
    EXPECT_EQ(sym<const char* (*)()>("dbg_display_host_name")(), c.host) << (c.display ? c.display : "unset");
  }
}

TEST_F(ReportTest, TracebackNamesAndTheAutoTracebackFlag) {
  ScopedEnv option("ZIV_TRACELOG_OPT", nullptr);
  auto set = sym<void (*)(const char*, int32_t)>("traceback_name_set");
  auto get = sym<const char* (*)()>("traceback_name_get");
  // The default, as no name has been set yet.
  EXPECT_STREQ(get(), "traceback.log");
  set("a", 0);
  set("b", 0);  // the name before is freed (the leak check would see it)
  EXPECT_STREQ(get(), "traceback_b.log");
  set(nullptr, 1);
  const std::string stamped = get();
  // The time stamp varies, so only the length and the start are compared: 12 characters of
  // "traceback_b_", 14 of stamp and 4 of ".log" make 30. The null name kept the earlier "b".
  ASSERT_EQ(stamped.size(), strlen("traceback_b_yy_mm_dd_hh_mm.log")) << stamped;
  EXPECT_EQ(stamped.rfind("traceback_b_", 0), 0u);
  setenv("ZIV_TRACELOG_OPT", "0", 1);
  set(nullptr, 0);
  // The stamp is not kept: the last call goes back to the plain name.
  EXPECT_STREQ(get(), "traceback_b.log");

  ScopedEnv crash("ALLOW_CRASH", nullptr);
  auto flag = sym<int32_t (*)()>("get_auto_traceback_flag");
  EXPECT_EQ(flag(), 0);
  setenv("ALLOW_CRASH", "1", 1);
  EXPECT_EQ(flag(), 1);
  unsetenv("ALLOW_CRASH");
  // Once the variable has raised the flag, removing the variable does not lower it again.
  EXPECT_EQ(flag(), 1);
  // The flag was read twice after it was raised, yet the notice appears once.
  EXPECT_EQ(console, "Allowing Crash: get_auto_traceback_flag()\n");
  // The setter returns the value before the call.
  EXPECT_EQ(int_fn("set_auto_traceback_flag")(0), 1);
}

// ----------------------------------------------------------- the aborts

struct HookCall {
  std::string message, path;
  int32_t line = 0;
};
// Points at a local of the running test, which has to reset it to null before that local goes
// away.
HookCall* g_hook_call = nullptr;
// What abort_hook answers: 0 cancels the abort, anything else lets it go on.
int32_t g_hook_answer = 0;

// Copies both texts into strings, so the record stays valid after the abort call has returned.
// Only the message may be null; the path must not be.
int32_t abort_hook(const char* message, const char* path, int32_t line) {
  g_hook_call->message = message != nullptr ? message : "(null)";
  g_hook_call->path = path;
  g_hook_call->line = line;
  return g_hook_answer;
}

// Points "BTK_ABORT_HOOK:<pid>" at the hook for the life of the object.
class AbortHookVariable {
 public:
  // Builds the name once and keeps it, so that the destructor removes exactly the variable set
  // here.
  AbortHookVariable() : name_("BTK_ABORT_HOOK:" + std::to_string(getpid())) {
    char value[32];
    // The hook is passed as its address in text form, which has a meaning only inside this
    // process.
    snprintf(value, sizeof value, "%p", reinterpret_cast<void*>(&abort_hook));
    setenv(name_.c_str(), value, 1);
  }
  ~AbortHookVariable() { unsetenv(name_.c_str()); }

 private:
  std::string name_;
};

using Abort = int32_t (*)(const char*, const char*, int32_t);

TEST_F(ReportTest, AbortHookNamedByTheEnvironmentCancelsTheAbort) {
  HookCall call;
  g_hook_call = &call;
  g_hook_answer = 0;
  AbortHookVariable variable;
  // A cancelled abort returns 0 to its caller and prints nothing, so the test can go on in the
  // same process.
  EXPECT_EQ(sym<Abort>("btk_abort")("stop", "src/file.cpp", 42), 0);
  EXPECT_EQ(call.message, "stop");
  EXPECT_EQ(call.path, "src/file.cpp");
  EXPECT_EQ(call.line, 42);
  EXPECT_EQ(console, "");
  g_hook_call = nullptr;
}

// Child processes: their console goes to the standard error, which the
// death test reads; the standard output too (the abort writes there).
int to_stderr(void*, int, const char* bytes, size_t n) { return (int)write(2, bytes, n); }
// Answers that the exception was handled. Without this hook the process ends with the "Unhandled
// exception" line and status 0x25.
int handle_exception(uint32_t, uint32_t, uint32_t, const uintptr_t*) { return 1; }
void exit_callback(int32_t kind) { fprintf(stderr, "exit callback kind %d\n", kind); }
// Prints the length as well, so that the expected output also pins where a long text was cut.
void crash_hook(const char16_t* text, char kind) {
  const std::string s = ascii(text);
  fprintf(stderr, "crash hook %c %zu: %s\n", kind, s.size(), s.c_str());
}

// Each EXPECT_EXIT body runs in a child process. Hooks, environment changes and reloads made there
// do not reach the parent, so several such checks can follow one another in a test.
class ReportDeathTest : public ReportTest {
 protected:
  // In the child: the console and the standard output on the standard error.
  void to_stderr_in_child() {
    exit_without_leak_check();
    sym<ConsoleSink (*)(ConsoleSink, void*)>("emu_console_set_sink")(to_stderr, nullptr);
    // The framework matches only the child's standard error. Making descriptor 1 a copy of 2
    // brings the abort's standard output into the same text.
    dup2(2, 1);
  }
  void handle_exceptions() { sym<ExceptionHook (*)(ExceptionHook)>("emu_set_exception_hook")(handle_exception); }
};

TEST_F(ReportDeathTest, AbortPrintsItsMessageAndExitsOne) {
  EXPECT_EXIT(
      {
        to_stderr_in_child();
        sym<Abort>("btk_abort")("stopped here", "f.cpp", 3);
      },
      ::testing::ExitedWithCode(1), "^stopped here\n$");
  // A null message prints nothing at all, but the process still ends with status 1.
  EXPECT_EXIT(
      {
        to_stderr_in_child();
        sym<Abort>("btk_abort")(nullptr, "f.cpp", 3);
      },
      ::testing::ExitedWithCode(1), "^$");
  // A hook that answers non-zero lets the stop go on.
  HookCall call;
  g_hook_call = &call;
  g_hook_answer = 1;
  AbortHookVariable variable;
  EXPECT_EXIT(
      {
        to_stderr_in_child();
        sym<Abort>("btk_abort")("still stopping", "f.cpp", 3);
      },
      ::testing::ExitedWithCode(1), "^still stopping\n$");
  g_hook_call = nullptr;
}

// An exit status keeps only the low byte, so exception code 0xC0000025 shows up as 0x25. A child
// whose reload fails leaves with 9, which matches neither expected status.
TEST_F(ReportDeathTest, NonInteractiveAbortRaisesTheExceptionAfterItsMessage) {
  // The flag is read when the module loads.
  EXPECT_EXIT(
      {
        module.unload();
        setenv("NOINTERACT", "1", 1);
        std::string error;
        if (!module.load(path_, &error)) _exit(9);
        to_stderr_in_child();
        sym<Abort>("btk_abort")("halt", "f.cpp", 3);
      },
      ::testing::ExitedWithCode(0x25), "^halt\nNointeractive mode - aborting.\nUnhandled exception 0xC0000025\n$");
  // A handler that lets the exception return: status 1.
  EXPECT_EXIT(
      {
        module.unload();
        setenv("NOINTERACT", "1", 1);
        std::string error;
        if (!module.load(path_, &error)) _exit(9);
        to_stderr_in_child();
        handle_exceptions();
        sym<Abort>("btk_abort")("halt", "f.cpp", 3);
      },
      ::testing::ExitedWithCode(1), "^halt\nNointeractive mode - aborting.\n$");
}

// Callbacks added with pro_add_exit_callback run on this path, after the error line. When the
// expected status equals the actual one, 2 and 2 here, the process ends with 0 and prints both.
TEST_F(ReportDeathTest, CrashOutRunsTheExitPathWithStatusTwo) {
  using AddCallback = int32_t (*)(void (*)(int32_t));
  EXPECT_EXIT(
      {
        to_stderr_in_child();
        handle_exceptions();
        sym<AddCallback>("pro_add_exit_callback")(exit_callback);
        sym<int32_t (*)()>("tk_crash_out")();
      },
      ::testing::ExitedWithCode(2), "^Serious internal error; cannot continue.\nexit callback kind 4\n$");
  // A test harness that expects status 2 turns it into 0.
  EXPECT_EXIT(
      {
        setenv("PRO_EXPECTED_EXIT_STATUS", "2", 1);
        to_stderr_in_child();
        handle_exceptions();
        sym<int32_t (*)()>("tk_crash_out")();
      },
      ::testing::ExitedWithCode(0), "^Serious internal error; cannot continue.\nStatus - expected: 2, actual: 2\n$");
}

// In run mode 1 the crash-out raises a signal instead of taking the exit path with status 2. The
// default action for SIGSEGV is restored first, because an installed handler could turn the signal
// into an ordinary exit.
TEST_F(ReportDeathTest, CrashOutInADiagnosticRunModeRaisesSignal11) {
  start(1);
  EXPECT_EXIT(
      {
        to_stderr_in_child();
        handle_exceptions();
        signal(SIGSEGV, SIG_DFL);
        sym<int32_t (*)()>("tk_crash_out")();
      },
      ::testing::KilledBySignal(SIGSEGV), "^RAISING SIGNAL : Signal number : 11\n$");
}

TEST_F(ReportDeathTest, EnabledReportInRunModeOneCrashesOut) {
  start(1);
  const std::string long_text(300, 'a');
  // The crash text: the prefix "f  :" and the text, cut to 258 characters.
  const std::string crash_text = "f  :" + std::string(254, 'a');
  // Fixes the order: the full line on the console, the hook with the cut text, the hook with the
  // closing line of 52 characters, that line on the console, then the exception. The parentheses
  // are escaped because the expected output is a regular expression.
  EXPECT_EXIT(
      {
        to_stderr_in_child();
        int_fn("dbg_err_crash_enable")(1);
        sym<CrashHook (*)(CrashHook)>("dbg_set_crash_hook")(crash_hook);
        fn("dbg_err_crash_fmt")("f", "%s", long_text.c_str());
      },
      ::testing::ExitedWithCode(0x25),
      "^f:  " + long_text + "\ncrash hook E 258: " + crash_text +
          "\ncrash hook E 52: dbg_err_crash\\(\\) -- crashing out in ORDER_DEBUG ONLY.\n"
          "dbg_err_crash\\(\\) -- crashing out in ORDER_DEBUG ONLY.\nUnhandled exception 0xC0000025\n$");
  // A short text reaches the crash hook whole.
  EXPECT_EXIT(
      {
        to_stderr_in_child();
        int_fn("dbg_err_crash_enable")(1);
        sym<CrashHook (*)(CrashHook)>("dbg_set_crash_hook")(crash_hook);
        fn("dbg_err_crash_fmt")("f", "boom");
      },
      ::testing::ExitedWithCode(0x25), "crash hook E 8: f  :boom\n");
}

}  // namespace
