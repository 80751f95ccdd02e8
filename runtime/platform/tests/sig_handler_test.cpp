// The signal layer: handler records and their comments, install, query,
// raise and send with their result codes, handler sets, the debug stacks
// and the masks. Handlers are installed on the C runtime's SIGINT (2),
// SIGTERM (15) and SIGBREAK (21) and put back to the default at the end of
// each test; ends of the process run in death tests.
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "emu/crt/crt_signal.h"
#include "emu/win32/console/console.h"
#include "emu/win32/console/exception.h"
#include "runtime/platform/signals/sig_handler.h"
#include "tests/support/child_run.h"
#include "tests/support/console_capture.h"

namespace {

// Written by counting_handler and cleared before each test, so a test can tell whether a raise
// reached the handler and with which number.
int g_handler_calls = 0;
int g_last_signal = 0;
void counting_handler(int signal) {
  ++g_handler_calls;
  g_last_signal = signal;
}
// Does nothing; it serves as a second address that can be told apart from counting_handler.
void other_handler(int) {}

// Handlers belong to the whole process, so one left behind would change what the next test finds
// as the previous handler. The teardown covers three signals only; a test that touches another one
// has to put it back itself.
class SigHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    g_handler_calls = 0;
    g_last_signal = 0;
  }
  void TearDown() override {
    for (int s : {CRT_SIGINT, CRT_SIGTERM, CRT_SIGBREAK}) crt_signal(s, SIG_DFL);
  }
  // Looks the handler up through sig_query without raising the signal. A failed query is reported
  // but does not stop the calling test.
  static Sig_handler_fn current(int32_t signal) {
    Sig_handler_record r;
    EXPECT_EQ(sig_query(signal, &r), SIG_R_OK);
    return r.handler;
  }
};

// An unsupported signal (-1) keeps at most 27 characters of its comment, so that the 11 letters of
// the mark still fit: 30 letters are cut to 27, while 26 stay whole. A supported signal has the
// full SIG_COMMENT_MAX characters for its text.
TEST_F(SigHandler, RecordCommentsAreCutAndMarkedUnsupported) {
  const std::string twenty_six(26, 'd'), thirty(30, 'c'), sixty(60, 'x');
  struct Case {
    int32_t signal;
    const char* comment;
    std::string expected;
  };
  const Case cases[] = {
      {-1, "a", "aUNSUPPORTED"},
      {-1, thirty.c_str(), std::string(27, 'c') + "UNSUPPORTED"},
      {-1, twenty_six.c_str(), twenty_six + "UNSUPPORTED"},
      {-1, nullptr, "UNSUPPORTED"},
      {2, sixty.c_str(), std::string(SIG_COMMENT_MAX, 'x')},
      {2, nullptr, ""},
  };
  for (const Case& c : cases) {
    Sig_handler_record r;
    // Filled with junk first, so that a field the fill forgets to write shows up in the checks
    // below.
    memset(&r, 0x5A, sizeof r);
    ASSERT_EQ(sig_record_fill(&r, c.signal, counting_handler, nullptr, nullptr, 0, c.comment), 1);
    EXPECT_EQ(std::string(r.comment), c.expected) << c.signal << " " << (c.comment ? c.comment : "(null)");
    EXPECT_EQ(r.handler, counting_handler);
    EXPECT_EQ(r.mask_on_delivery, 0u);
    EXPECT_EQ(r.mask_on_install, 0u);
    EXPECT_EQ(r.flags, 0);
  }
  // The two masks share no bit, so a mix-up of delivery and install would be seen.
  const Sig_mask delivery = 0x6, install = 0x80000000u;
  Sig_handler_record r;
  ASSERT_EQ(sig_record_fill(&r, 15, other_handler, &delivery, &install, 9, "term"), 1);
  EXPECT_EQ(r.signal, 15);
  EXPECT_EQ(r.mask_on_delivery, delivery);
  EXPECT_EQ(r.mask_on_install, install);
  EXPECT_EQ(r.flags, 9);
  EXPECT_STREQ(r.comment, "term");
  EXPECT_EQ(sig_record_clear(&r), 1);
  EXPECT_EQ(r.handler, nullptr);
  EXPECT_EQ(r.flags, 0);
  EXPECT_STREQ(r.comment, "");
  EXPECT_EQ(sig_record_fill(nullptr, 2, nullptr, nullptr, nullptr, 0, "x"), 0);
  EXPECT_EQ(sig_record_clear(nullptr), 0);
}

// Covers the result codes of install, query and raise in turn. The same bad signal is not reported
// alike by all three: for 9, install and query give SIG_R_SYSTEM_ERROR, but raise gives
// SIG_R_APP_ERROR.
TEST_F(SigHandler, InstallQueryAndRaiseGiveTheirResultCodes) {
  Sig_handler_record r, previous;
  sig_record_fill(&r, CRT_SIGINT, counting_handler, nullptr, nullptr, 0, "int");
  memset(&previous, 0x5A, sizeof previous);
  ASSERT_EQ(sig_install(&r, &previous), SIG_R_OK);
  EXPECT_EQ(previous.signal, CRT_SIGINT);
  EXPECT_EQ(previous.handler, SIG_DFL);
  EXPECT_STREQ(previous.comment, "");
  EXPECT_EQ(current(CRT_SIGINT), counting_handler);
  EXPECT_EQ(current(CRT_SIGINT), counting_handler);  // the query puts it back

  // The handler gets the runtime's number, and is reset before it runs.
  EXPECT_EQ(sig_raise(CRT_SIGINT), SIG_R_OK);
  EXPECT_EQ(g_handler_calls, 1);
  EXPECT_EQ(g_last_signal, CRT_SIGINT);
  EXPECT_EQ(current(CRT_SIGINT), SIG_DFL);

  sig_record_fill(&r, -1, counting_handler, nullptr, nullptr, 0, nullptr);
  // A value that install must overwrite: even when the signal is unsupported, the previous record
  // is filled in, with signal -1.
  previous.signal = 7;
  EXPECT_EQ(sig_install(&r, &previous), SIG_R_NOT_SUPPORTED);
  EXPECT_EQ(previous.signal, -1);
  EXPECT_EQ(sig_install(&r, nullptr), SIG_R_NOT_SUPPORTED);
  EXPECT_EQ(sig_install(nullptr, &previous), SIG_R_BAD_ARGS);
  sig_record_fill(&r, 9, counting_handler, nullptr, nullptr, 0, nullptr);  // not a runtime signal
  EXPECT_EQ(sig_install(&r, &previous), SIG_R_SYSTEM_ERROR);

  EXPECT_EQ(sig_query(CRT_SIGINT, nullptr), SIG_R_BAD_ARGS);
  EXPECT_EQ(sig_query(-1, &r), SIG_R_NOT_SUPPORTED);
  EXPECT_EQ(sig_query(9, &r), SIG_R_SYSTEM_ERROR);

  EXPECT_EQ(sig_raise(-1), SIG_R_NOT_SUPPORTED);
  EXPECT_EQ(sig_raise(9), SIG_R_APP_ERROR);
  EXPECT_EQ(sig_raise(33), SIG_R_APP_ERROR);
  // Still the one call from the successful raise: the refused raises ran no handler.
  EXPECT_EQ(g_handler_calls, 1);
  // Two separate codes count as success, 0 and 4; the values around them do not.
  for (int32_t result : {0, 4}) EXPECT_EQ(sig_is_ok(result), 1) << result;
  for (int32_t result : {1, 2, 3, -1, 5}) EXPECT_EQ(sig_is_ok(result), 0) << result;
}

TEST_F(SigHandler, AlarmSignalIsKeptByTheAlarmTimer) {
  // Signal 14 is the alarm timer's: installing gives back the handler it
  // replaced, and a query leaves the alarm handler in place.
  Sig_handler_record r, previous;
  sig_record_fill(&r, 14, counting_handler, nullptr, nullptr, 0, "alarm");
  ASSERT_EQ(sig_install(&r, &previous), SIG_R_OK);
  // Kept because the teardown does not reset signal 14: the restore below must bring back exactly
  // this handler.
  const Sig_handler_fn before = previous.handler;
  EXPECT_EQ(current(14), counting_handler);
  EXPECT_EQ(current(14), counting_handler);
  ASSERT_EQ(sig_restore_handler(&previous), 1);
  EXPECT_EQ(current(14), before);
}

// These wrappers return 1 or 0 instead of a result code. An unsupported signal counts as success,
// a null record fails silently, and a refusal by the runtime returns 0 and prints a line.
TEST_F(SigHandler, InstallHandlerAndRestoreReportFailuresThroughPerror) {
  Sig_handler_record r, previous;
  const Sig_mask install = 0x4;
  sig_record_fill(&r, CRT_SIGTERM, counting_handler, nullptr, &install, 0, nullptr);
  memset(&previous, 0x5A, sizeof previous);
  ASSERT_EQ(sig_install_handler(&r, &previous), 1);
  EXPECT_EQ(previous.handler, SIG_DFL);
  EXPECT_EQ(previous.mask_on_install, 0u);  // the process mask is not kept here
  EXPECT_EQ(current(CRT_SIGTERM), counting_handler);
  EXPECT_EQ(sig_restore_handler(&previous), 1);
  EXPECT_EQ(current(CRT_SIGTERM), SIG_DFL);

  sig_record_fill(&r, -1, counting_handler, nullptr, nullptr, 0, nullptr);
  previous.signal = 3;
  EXPECT_EQ(sig_install_handler(&r, &previous), 1);
  EXPECT_EQ(previous.signal, -1);
  // Restoring a record for signal -1 succeeds as well, so callers can pair install and restore
  // without a special case.
  EXPECT_EQ(sig_restore_handler(&r), 1);
  EXPECT_EQ(sig_install_handler(nullptr, &previous), 0);
  EXPECT_EQ(sig_restore_handler(nullptr), 0);

  sig_record_fill(&r, 9, counting_handler, nullptr, nullptr, 0, nullptr);
  ::testing::internal::CaptureStderr();
  // Signal 9 is refused both ways. The text goes to the process's real stderr, which is why
  // gtest's capture is used here and not ConsoleCapture; the operation's name in the line tells
  // the two failures apart.
  EXPECT_EQ(sig_install_handler(&r, &previous), 0);
  EXPECT_EQ(sig_restore_handler(&r), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "INSTALL_SIGNAL_HANDLER : Failed in Install: Invalid argument\n"
            "INSTALL_SIGNAL_HANDLER : Failed in Restore: Invalid argument\n");

  // Here 0 means success, the reverse of the install wrappers above.
  EXPECT_EQ(sig_set_handler(CRT_SIGBREAK, other_handler), 0);
  EXPECT_EQ(current(CRT_SIGBREAK), other_handler);
  // The result is the number of handlers installed: one for SIGINT, one for SIGTERM.
  EXPECT_EQ(sig_install_default_pair(counting_handler), 2);
  EXPECT_EQ(current(CRT_SIGINT), counting_handler);
  EXPECT_EQ(current(CRT_SIGTERM), counting_handler);
  EXPECT_EQ(sig_install_unsupported_once(counting_handler), nullptr);
  EXPECT_EQ(sig_install_unsupported_once(other_handler), nullptr);
}

// A set goes through prepare, install, restore and release in that order. Install needs a prepared
// set that is not in use, and restore needs one that is; a call out of order returns 0 and changes
// nothing.
TEST_F(SigHandler, HandlerSetsInstallAndRestoreOnceEach) {
  Sig_handler_set set = {};
  // One of each kind: 2 and 15 can be installed, -1 is unsupported and 9 is refused by the
  // runtime.
  const int32_t signals[] = {CRT_SIGINT, -1, 9, CRT_SIGTERM};
  EXPECT_EQ(sig_prepare_set(nullptr, signals, 4, counting_handler, nullptr), 0);
  EXPECT_EQ(sig_prepare_set(&set, nullptr, 4, counting_handler, nullptr), 0);
  EXPECT_EQ(sig_prepare_set(&set, signals, 0, counting_handler, nullptr), 0);
  EXPECT_EQ(ctsu_set_signal_handlers(&set), 0);  // not prepared
  EXPECT_EQ(ctsu_restore_signal_handlers(&set), 0);
  ASSERT_EQ(sig_prepare_set(&set, signals, 4, counting_handler, ""), 1);
  EXPECT_EQ(set.count, 4);
  EXPECT_STREQ(set.records[0].comment, "ctsu_set_signal_handlers");
  // The name has 24 characters, below the 27 allowed before the mark, so it is not cut.
  EXPECT_STREQ(set.records[1].comment, "ctsu_set_signal_handlersUNSUPPORTED");
  EXPECT_EQ(set.records[3].signal, CRT_SIGTERM);

  // SIGTERM gets a handler other than the default first, so the restore has to bring back the
  // saved one and cannot pass by merely resetting to the default.
  sig_set_handler(CRT_SIGTERM, other_handler);
  ::testing::internal::CaptureStderr();
  // The install succeeds as a whole although signal 9 fails: the failure is printed and the
  // remaining signals are still installed.
  ASSERT_EQ(ctsu_set_signal_handlers(&set), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "INSTALL_SIGNAL_HANDLER : Failed in Install: Invalid argument\n");
  EXPECT_EQ(set.in_use, 1);
  // An entry points at the saved record inside the same set, or is null when that signal was not
  // installed. A copy of a set in use would therefore still point into the original.
  EXPECT_EQ(set.installed[0], &set.saved[0]);
  EXPECT_EQ(set.installed[1], &set.saved[1]);
  EXPECT_EQ(set.installed[2], nullptr);  // signal 9 was refused
  EXPECT_EQ(set.installed[3], &set.saved[3]);
  EXPECT_EQ(current(CRT_SIGINT), counting_handler);
  EXPECT_EQ(current(CRT_SIGTERM), counting_handler);

  // The refused second install must not save again: that would overwrite the saved handlers with
  // the set's own, and the restore would then have nothing older to bring back.
  EXPECT_EQ(ctsu_set_signal_handlers(&set), 0);  // reported: see the death tests
  EXPECT_EQ(set.in_use, 1);
  EXPECT_EQ(set.installed[3], &set.saved[3]);  // unchanged

  ASSERT_EQ(ctsu_restore_signal_handlers(&set), 1);
  EXPECT_EQ(set.in_use, 0);
  // With the pointers cleared, a second restore has nothing left to put back.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(set.installed[i], nullptr) << i;
  EXPECT_EQ(current(CRT_SIGINT), SIG_DFL);
  EXPECT_EQ(current(CRT_SIGTERM), other_handler);
  EXPECT_EQ(ctsu_restore_signal_handlers(&set), 0);
  EXPECT_EQ(set.in_use, 0);

  // Installed again after the restore, the set works as the first time.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ctsu_set_signal_handlers(&set), 1);
  EXPECT_EQ(ctsu_restore_signal_handlers(&set), 1);
  ::testing::internal::GetCapturedStderr();
  // Frees what prepare made; the records pointer is null afterwards.
  sig_release_set(&set);
  EXPECT_EQ(set.records, nullptr);
}

// A debug stack keeps its bottom record for good, so the case needs stacks
// no earlier test or round has used: it runs in a child process of its own.
TEST_F(SigHandler, DebugStackHoldsTwentyRecordsPerSignal) {
  const ChildResult r = RunSelf("SigHandlerChild.DISABLED_DebugStackHoldsTwentyRecordsPerSignal");
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

// A suite of its own with the same setup. The DISABLED_ prefix keeps its test out of an ordinary
// gtest run; the test above names it for the child process.
class SigHandlerChild : public SigHandler {};

TEST_F(SigHandlerChild, DISABLED_DebugStackHoldsTwentyRecordsPerSignal) {
  ConsoleCapture console;
  Sig_handler_record r;
  // The values -1 and 40 lie just outside the accepted signals 0 to 39. The top of such a signal
  // reads 0, the same as for an empty stack or one holding a single record, so the top alone does
  // not show whether a record is there.
  for (int32_t outside : {-1, 40, 1000, -40}) {
    sig_record_fill(&r, outside, other_handler, nullptr, nullptr, 0, "outside");
    EXPECT_EQ(sig_stack_push(&r), SIG_R_BAD_ARGS) << outside;
    EXPECT_EQ(sig_stack_pop(outside, &r), SIG_R_BAD_ARGS) << outside;
    EXPECT_EQ(sig_stack_top(outside), 0) << outside;
  }
  EXPECT_EQ(sig_stack_push(nullptr), SIG_R_BAD_ARGS);
  EXPECT_EQ(sig_stack_top(39), 0);
  EXPECT_EQ(console.err, "");

  constexpr int32_t kSignal = 39;
  for (int i = 0; i < MAX_SIGSTACK_SIZE; ++i) {
    // The index goes into both flags and comment, so each record can be recognised when it comes
    // back.
    sig_record_fill(&r, kSignal, other_handler, nullptr, nullptr, i, std::to_string(i).c_str());
    ASSERT_EQ(sig_stack_push(&r), SIG_R_OK) << i;
    EXPECT_EQ(sig_stack_top(kSignal), i);
  }
  // The twenty-first push is refused and leaves the top at index 19.
  EXPECT_EQ(sig_stack_push(&r), SIG_R_APP_ERROR);
  EXPECT_EQ(console.err, "EXCEEDED DEBUG SIGNAL HANDLER STACK\nINCREASE THE VALUE OF MAX_SIGSTACK_SIZE \n");
  EXPECT_EQ(sig_stack_top(kSignal), 19);
  EXPECT_EQ(sig_stack_top(0), 0);  // a neighbour stays empty

  Sig_handler_record below;
  EXPECT_EQ(sig_stack_pop(kSignal, nullptr), SIG_R_BAD_ARGS);
  // A pop drops the top record and hands back the one beneath it, which becomes the new top. After
  // pushes 0 to 19 the first pop thus gives record 18, and the nineteenth gives record 0. Had the
  // pop with a null pointer removed a record, the first value here would be 17.
  for (int i = MAX_SIGSTACK_SIZE - 2; i >= 0; --i) {
    ASSERT_EQ(sig_stack_pop(kSignal, &below), SIG_R_OK) << i;
    EXPECT_STREQ(below.comment, std::to_string(i).c_str());
    EXPECT_EQ(below.flags, i);
    EXPECT_EQ(sig_stack_top(kSignal), i);
  }
  // The capture keeps adding to its text, so it is emptied before the next message is compared.
  console.err.clear();
  // The bottom record has nothing beneath it to hand back, so this pop fails and the record stays.
  EXPECT_EQ(sig_stack_pop(kSignal, &below), SIG_R_APP_ERROR);  // one record left
  EXPECT_EQ(console.err, "EXHAUSTED DEBUG SIGNAL HANDLER STACK\n");
  EXPECT_EQ(sig_stack_top(kSignal), 0);
  console.err.clear();
  EXPECT_EQ(sig_stack_pop(38, &below), SIG_R_APP_ERROR);  // empty
  EXPECT_EQ(console.err, "EXHAUSTED DEBUG SIGNAL HANDLER STACK\n");
}

TEST_F(SigHandler, MaskBitsAreTheSignalModulo32) {
  struct Case {
    int32_t signal;
    Sig_mask bit;
  };
  // The bit is the signal's low five bits, also for negative numbers: -1 has them all set and
  // gives bit 31, where C's % would give -1; -32 and INT32_MIN give bit 0. Signals 32 apart share
  // a bit, so 1 and 33 cannot be told apart in a mask.
  const Case cases[] = {{0, 1u},   {1, 2u},         {31, 0x80000000u},       {32, 1u}, {33, 2u}, {-1, 0x80000000u},
                        {-32, 1u}, {INT32_MIN, 1u}, {INT32_MAX, 0x80000000u}};
  for (const Case& c : cases) {
    Sig_mask m = 0;
    EXPECT_EQ(sig_mask_add(c.signal, &m), 1);
    EXPECT_EQ(m, c.bit) << c.signal;
    EXPECT_EQ(sig_mask_has(c.signal, &m), 1) << c.signal;
    EXPECT_EQ(sig_mask_is_empty(&m), 0);
    // Removing from a full mask shows that just the one bit goes.
    EXPECT_EQ(sig_mask_fill(&m), 1);
    EXPECT_EQ(sig_mask_remove(c.signal, &m), 1);
    EXPECT_EQ(m, ~c.bit) << c.signal;
    EXPECT_EQ(sig_mask_has(c.signal, &m), 0) << c.signal;
  }
  Sig_mask m = 0x1234, copy = 0;
  EXPECT_EQ(sig_mask_copy(&m, &copy), 1);
  EXPECT_EQ(copy, 0x1234u);
  EXPECT_EQ(sig_mask_clear(&m), 1);
  EXPECT_EQ(sig_mask_is_empty(&m), 1);
  // Clears the mask like sig_mask_clear but returns 0 on success, so its result does not tell
  // success from a null pointer.
  EXPECT_EQ(sig_mask_reset(&copy), 0);
  EXPECT_EQ(copy, 0u);
  for (int32_t s : {2, -1}) {
    EXPECT_EQ(sig_mask_add(s, nullptr), 0);
    EXPECT_EQ(sig_mask_remove(s, nullptr), 0);
    EXPECT_EQ(sig_mask_has(s, nullptr), 0);
  }
  // A null mask is reported as not empty, the same answer as for a mask with bits set.
  EXPECT_EQ(sig_mask_is_empty(nullptr), 0);
  EXPECT_EQ(sig_mask_clear(nullptr), 0);
  EXPECT_EQ(sig_mask_fill(nullptr), 0);
  EXPECT_EQ(sig_mask_reset(nullptr), 0);
  EXPECT_EQ(sig_mask_copy(nullptr, &m), 0);
  EXPECT_EQ(sig_mask_copy(&m, nullptr), 0);

  // The process mask is not supported, which counts as success.
  using Exchange = int32_t (*)(const Sig_mask*, Sig_mask*);
  // All three behave alike: the old mask is written as 0 whatever it held, one null pointer is
  // accepted, and two null pointers fail.
  for (Exchange f : {sig_mask_set, sig_mask_get, sig_mask_exchange}) {
    Sig_mask next = 0x10, old = 0xFF;
    EXPECT_EQ(f(&next, &old), 1);
    EXPECT_EQ(old, 0u);
    EXPECT_EQ(f(&next, nullptr), 1);
    EXPECT_EQ(f(nullptr, nullptr), 0);
  }
  EXPECT_EQ(sig_mask_op_1(nullptr), SIG_R_NOT_SUPPORTED);
  EXPECT_EQ(sig_mask_op_2(nullptr, nullptr), SIG_R_NOT_SUPPORTED);
  EXPECT_EQ(sig_mask_op_3(nullptr, nullptr, nullptr), SIG_R_NOT_SUPPORTED);
  EXPECT_EQ(sig_mask_op_4(nullptr, nullptr, nullptr), SIG_R_NOT_SUPPORTED);

  ConsoleCapture console;
  m = 0x2a;
  sig_mask_print(&m);
  // Lower-case hexadecimal with no line end.
  EXPECT_EQ(console.err, "0x2a");
  // Called twice to show that a repeated initialisation succeeds too.
  EXPECT_EQ(sig_init(), 1);
  EXPECT_EQ(sig_init(), 1);
  EXPECT_EQ(sig_true(7), 1);
  EXPECT_EQ(sig_is_special(0), 0);
}

// A child that runs until it is ended.
Pro_subproc* start_sleeper() {
  // The shell's exec replaces it with sleep, so the handle refers to the sleeping process itself
  // and ending it leaves no orphan behind. The result is null when the spawn fails, which callers
  // check; they also free the handle.
  Pro_subproc* child = nullptr;
  EXPECT_EQ(pfu_spawn("sh -c \"exec sleep 30\"", nullptr, nullptr, nullptr, &child, 0), PF_OK);
  return child;
}

// Blocks until the child has ended and returns its exit code. The handle stays usable and still
// has to be freed.
uint32_t wait_for(Pro_subproc* child) {
  uint32_t code = 0;
  EXPECT_EQ(pro_wait_for_subproc(1, &child, &code), 0);
  return code;
}

TEST_F(SigHandler, SendEndsAChildOnlyForSignal15AndUnsupported) {
  Pro_subproc* child = start_sleeper();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(sig_send(child, 9), SIG_R_NOT_SUPPORTED);
  EXPECT_EQ(sig_send(child, CRT_SIGINT), SIG_R_NOT_SUPPORTED);
  // Neither refused signal may have touched the child, otherwise the successful send below would
  // prove nothing.
  EXPECT_EQ(pro_subproc_running(child), 1);
  EXPECT_EQ(sig_send(child, CRT_SIGTERM), SIG_R_OK);
  // A child ended by sig_send reports an exit code with all bits set, for signal 15 as well as for
  // -1.
  EXPECT_EQ(wait_for(child), 0xFFFFFFFFu);
  EXPECT_EQ(sig_send(child, CRT_SIGTERM), SIG_R_SYSTEM_ERROR);  // already ended
  EXPECT_EQ(sig_send(nullptr, CRT_SIGTERM), SIG_R_BAD_ARGS);
  pro_subproc_free(&child);

  child = start_sleeper();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(sig_send(child, -1), SIG_R_OK);
  EXPECT_EQ(wait_for(child), 0xFFFFFFFFu);
  pro_subproc_free(&child);
}

TEST_F(SigHandler, SendVerbosePrintsTheResult) {
  Pro_subproc* running = start_sleeper();
  Pro_subproc* ended = start_sleeper();
  ASSERT_NE(running, nullptr);
  ASSERT_NE(ended, nullptr);
  ASSERT_EQ(sig_send(ended, CRT_SIGTERM), SIG_R_OK);
  // Without this wait the child might still be running when the cases below expect a send to it to
  // fail.
  wait_for(ended);
  struct Case {
    Pro_subproc* process;
    int32_t signal;
    const char* line;
    int32_t result;
  };
  // The order matters: the running child has to survive the first case, because the last one ends
  // it. For the ended child both lines say SYSTEM ERROR, yet signal -1 still returns 1 where 15
  // returns 0: an unsupported signal counts as success even when the send fails.
  const Case cases[] = {
      {running, 9, "OPERATION NOT SUPPORTED\n", 1},
      {nullptr, 15, "BAD ARGS\n", 0},
      {ended, 15, "SYSTEM ERROR\n", 0},
      {ended, -1, "SYSTEM ERROR\n", 1},
      {running, 15, "SENT SIGNAL\n", 1},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(sig_send_verbose(c.process, c.signal), c.result) << c.signal << c.line;
    EXPECT_EQ(console.err, "SENDING SIGNAL : Signal number : " + std::to_string(c.signal) + "\n" + c.line);
  }
  EXPECT_EQ(wait_for(running), 0xFFFFFFFFu);
  pro_subproc_free(&running);
  pro_subproc_free(&ended);
}

// Death tests match what the child writes to descriptor 2, so the emulated console is sent there.
// A direct write has no buffer that _exit could lose.
int sink_to_stderr(void*, int, const char* bytes, size_t n) { return (int)write(2, bytes, n); }
int continue_from_exception(DWORD, DWORD, DWORD, const ULONG_PTR*) { return 1; }

TEST(SigHandlerDeathTest, DefaultHandlerEndsWithStatusZero) {
  // The statement runs in a child process. Status 7 would mean that the handler returned instead
  // of ending the process, and the anchored pattern allows no output besides the one line.
  EXPECT_EXIT(
      {
        emu_console_set_sink(sink_to_stderr, nullptr);
        sig_set_handler(CRT_SIGTERM, sig_default_handler);
        sig_raise(CRT_SIGTERM);
        _exit(7);
      },
      ::testing::ExitedWithCode(0), "^signal handler code should be executed here \n$");
}

// Misuse of a set is a serious error: its report names the operation (in
// run mode 1, which prints the text; the report may then crash out).
void misuse_set(bool restore) {
  emu_console_set_sink(sink_to_stderr, nullptr);
  emu_set_exception_hook(continue_from_exception);
  crt_signal(CRT_SIGSEGV, SIG_DFL);
  static const int32_t signals[] = {CRT_SIGBREAK};
  static Sig_handler_set set = {};
  sig_prepare_set(&set, signals, 1, other_handler, "misuse");
  // One complete install and restore comes first, so that the restore further down is the second
  // one.
  if (restore) {
    ctsu_set_signal_handlers(&set);
    ctsu_restore_signal_handlers(&set);
  }
  set_run_mode(1);
  dbg_err_crash_enable(1);
  if (restore)
    ctsu_restore_signal_handlers(&set);
  else {
    // The first install is valid; the second finds the set in use and is the one reported.
    ctsu_set_signal_handlers(&set);
    ctsu_set_signal_handlers(&set);
  }
  // EXPECT_DEATH needs a non-zero exit, so the test also holds if the report returns.
  _exit(1);
}

TEST(SigHandlerDeathTest, SetMisuseIsReported) {
  // The pattern may match anywhere in the output, so the report can print more text around it.
  EXPECT_DEATH(misuse_set(false), "ctsu_set_signal_handlers:  Handlers already in use\\.\n");
  EXPECT_DEATH(misuse_set(true), "ctsu_restore_signal_handlers:  Can't restore handlers twice\\.\n");
}

TEST(SigHandlerDeathTest, RaisedSegmentationFaultAndCrashOutInRunModeOneEndBySignal11) {
  EXPECT_EXIT(
      {
        crt_signal(CRT_SIGSEGV, SIG_DFL);  // the sanitizer's own handler would exit instead
        sig_raise(CRT_SIGSEGV);
        _exit(7);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  // The crash-out must raise signal 11 itself: the line about raising it is the last output, and
  // reaching _exit(7) would fail the test.
  EXPECT_EXIT(
      {
        emu_console_set_sink(sink_to_stderr, nullptr);
        emu_set_exception_hook(continue_from_exception);
        crt_signal(CRT_SIGSEGV, SIG_DFL);
        tk_set_runmode_flag(1);
        tk_crash_out();
        _exit(7);
      },
      ::testing::KilledBySignal(SIGSEGV), "RAISING SIGNAL : Signal number : 11\n$");
}

}  // namespace
