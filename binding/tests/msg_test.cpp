// Framed messages, the print utilities and the status names, through the
// probe module: dropped with the load-time flags, on the standard-error
// pseudo file or in the log file once the debug output is on.
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "binding/tests/module_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Message = void (*)(const char*, const char*, ...);
using LevelMessage = void (*)(const char*, char, const char*, ...);
using Veto = int32_t (*)(const char*);
using PrintInts = void (*)(void*, const char*, const int32_t*, int32_t);

// Binary mode keeps the byte-order mark and line ends as they are on disk. A file that cannot be
// opened reads as an empty string, so a missing log shows up as a failed comparison.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The veto is a plain function pointer without a context argument, so it reaches the running test
// through these globals. This one points at the fixture's vector between SetUp and TearDown, and
// is null otherwise.
std::vector<std::string>* g_vetoed = nullptr;
Message g_nested = nullptr;
// Zero is the answer that keeps a fatal message from raising; the tests that install the veto rely
// on it to run on.
int32_t g_veto_answer = 0;

// Called by the module while a fatal message is in progress. The name is recorded first; a message
// sent through g_nested then arrives inside the outer one, which is the re-entry case.
int32_t veto(const char* name) {
  g_vetoed->push_back(name);
  if (g_nested != nullptr) g_nested("nested", "dropped");
  return g_veto_answer;
}

// Each test gets a freshly loaded module, so the debug output, the veto and the log file name set
// by one test do not carry over to the next.
class MsgTest : public ConsoleProbeTest {
 protected:
  void SetUp() override {
    ConsoleProbeTest::SetUp();
    g_vetoed = &vetoed;
    g_nested = nullptr;
  }
  void TearDown() override {
    g_vetoed = nullptr;
    ConsoleProbeTest::TearDown();
  }
  void debug_output(int32_t on) { sym<int32_t (*)(int32_t)>("set_debug_output")(on); }
  Message message(const char* name) { return sym<Message>(name); }

  std::vector<std::string> vetoed;
};

// The debug output is not switched on here, so even the fatal message neither prints nor ends the
// process.
TEST_F(MsgTest, LoadTimeFlagsDropEveryMessage) {
  message("msg_report_fatal")("f", "fatal %d", 1);
  message("msg_report_info")("f", "info");
  sym<LevelMessage>("msg_report_level")("f", 'W', "level");
  EXPECT_EQ(console, "");
}

TEST_F(MsgTest, FramedMessagesOnTheStandardErrorPseudoFile) {
  debug_output(1);
  // Clears the combined text only; console_err still holds everything since SetUp, so the exact
  // comparison below also requires that nothing reached the standard error earlier.
  console.clear();
  message("msg_report_info")("f", "n=%d", 5);
  sym<LevelMessage>("msg_report_level")("g", 'W', "%s", "careful");
  // A fatal message that the veto keeps from raising is written, and the
  // caller goes on.
  sym<void (*)(Veto)>("msg_set_fatal_veto")(veto);
  message("msg_report_fatal")("h", "fatal %ws", u"wide");
  // Long enough to show that a message of 3000 characters comes out whole, with its frame and
  // closing newline.
  const std::string long_text(3000, 'x');
  message("msg_report_info")("i", "%s", long_text.c_str());
  EXPECT_EQ(console_err,
            "\n*** INFO MESSAGE from f : ***\n\tn=5\n"
            "\n*** W-LEVEL ERROR in g : ***\n\tcareful\n"
            "\n*** FATAL ERROR in h : ***\n\tfatal wide\n"
            "\n*** INFO MESSAGE from i : ***\n\t" +
                long_text + "\n");
  // The sink adds both streams to console but only stream 2 to console_err, so equality means that
  // nothing went to the standard output.
  EXPECT_EQ(console, console_err);
  // Only the fatal message consults the veto, once, with the name it was given; the info and level
  // messages do not.
  EXPECT_EQ(vetoed, std::vector<std::string>{"h"});
  // Off again: dropped.
  debug_output(0);
  console.clear();
  message("msg_report_info")("f", "gone");
  EXPECT_EQ(console, "");
}

TEST_F(MsgTest, AMessageInsideAMessageIsDropped) {
  debug_output(1);
  sym<void (*)(Veto)>("msg_set_fatal_veto")(veto);
  g_nested = message("msg_report_info");
  console.clear();
  // The outer message asks the veto, which sends "nested" before returning 0. Only the outer frame
  // may appear: the nested text is dropped, not queued for later.
  message("msg_report_fatal")("outer", "text");
  EXPECT_EQ(console_err, "\n*** FATAL ERROR in outer : ***\n\ttext\n");
  // The flag is down again afterwards.
  g_nested = nullptr;
  message("msg_report_info")("after", "shown");
  EXPECT_NE(console_err.find("INFO MESSAGE from after"), std::string::npos);
}

TEST_F(MsgTest, LogFileReplacedThenAppendedOrTheStandardErrorWhenItCannotOpen) {
  TempDir scratch("qev_msg_log_");
  ASSERT_FALSE(scratch.path().empty());
  const std::filesystem::path dir = scratch.path();
  const std::filesystem::path log = dir / "messages.log";
  // Old content makes the replacement visible: the first message must remove this line, and the
  // second must keep the first.
  std::ofstream(log) << "from an earlier run\n";
  auto set_log = sym<void (*)(const char*)>("msg_set_log_file");
  set_log(zozhost::windows_name_of(log.string()).c_str());
  debug_output(1);
  console.clear();
  message("msg_report_info")("f", "first");
  // A text file the layer writes new in the Unicode running mode starts
  // with the UTF-8 byte-order mark; appending adds none.
  EXPECT_EQ(read_file(log), "\xEF\xBB\xBF\n*** INFO MESSAGE from f : ***\n\tfirst\n");
  message("msg_report_info")("g", "second");
  EXPECT_EQ(read_file(log),
            "\xEF\xBB\xBF\n*** INFO MESSAGE from f : ***\n\tfirst\n"
            "\n*** INFO MESSAGE from g : ***\n\tsecond\n");
  // Covers both messages and both streams: with a log that opens, nothing is copied to the
  // console.
  EXPECT_EQ(console, "");
  // A log in a folder that does not exist: the standard-error pseudo file.
  set_log(zozhost::windows_name_of((dir / "missing" / "messages.log").string()).c_str());
  message("msg_report_info")("h", "third");
  EXPECT_EQ(console_err, "\n*** INFO MESSAGE from h : ***\n\tthird\n");
  set_log(nullptr);
}

TEST_F(MsgTest, PrintUtilities) {
  auto print_ints = sym<PrintInts>("msg_pfa_print_ints");
  const int32_t three[] = {1, 2, 3};
  print_ints(nullptr, "n", three, 3);
  print_ints(nullptr, "empty", nullptr, 0);
  EXPECT_EQ(console_err, "n[1, 2, 3]\nempty[]\n");

  // Many values: written piece by piece, never cut.
  std::vector<int32_t> many(1000);
  std::string expected = "m[";
  for (int32_t i = 0; i < 1000; ++i) {
    // The lowest value is -999000000, which still fits in 32 bits. The expected text comes to
    // nearly 12000 characters, so a fixed buffer of a few thousand would show as a cut.
    many[i] = -1000000 * i;
    expected += (i > 0 ? ", " : "") + std::to_string(many[i]);
  }
  console_err.clear();
  print_ints(nullptr, "m", many.data(), 1000);
  EXPECT_EQ(console_err, expected + "]\n");
  // The formatter gets no buffer size, so the caller must provide the room. The expected text
  // still lacks its closing bracket; the two extra bytes hold that bracket and the terminating
  // null, an exact fit.
  std::vector<char> formatted(expected.size() + 2, '#');
  EXPECT_EQ(sym<int32_t (*)(char*, const char*, const int32_t*, int32_t)>("msg_format_ints")(formatted.data(), "m",
                                                                                             many.data(), 1000),
            0);
  EXPECT_EQ(std::string(formatted.data()), expected + "]");

  // Arrays: null, of ints, of another element size, with a dirty tail.
  auto alloc = sym<void* (*)(int32_t, int32_t, int32_t)>("xar_alloc_global");
  auto append = sym<void* (*)(void*, int32_t, const void*)>("xar_append_general");
  auto free_array = sym<void (*)(void*)>("xar_free");
  auto print_array = sym<void (*)(void*, const char*, const void*)>("msg_pfa_print_xarray");
  // The second argument is the element size in bytes, 4 here and 8 for the wide array. Append and
  // free take the address of the variable that holds the array, whereas the print function takes
  // the array itself.
  void* ints = alloc(0, 4, 4);
  append(&ints, 3, three);
  void* wide = alloc(0, 8, 4);
  const int64_t one = 1;
  append(&wide, 1, &one);
  void* dirty = alloc(0, 4, 8);
  append(&dirty, 3, three);             // past the first block: room grows by 8
  // Values occupy indexes 0 to 2, so index 5 is spare room inside the grown block. A nonzero value
  // there is enough for the array to print as <INVALID>; it is zeroed again before the free.
  static_cast<int32_t*>(dirty)[5] = 9;  // in the spare room past the three
  console_err.clear();
  print_array(nullptr, "a", nullptr);
  print_array(nullptr, "b", ints);
  print_array(nullptr, "c", wide);
  print_array(nullptr, "d", dirty);
  EXPECT_EQ(console_err, "a<NULL>\nb[1, 2, 3]\nc<INVALID>\nd<INVALID>\n");
  static_cast<int32_t*>(dirty)[5] = 0;
  free_array(&ints);
  free_array(&wide);
  free_array(&dirty);

  console.clear();
  console_err.clear();
  auto fprintf_fn = sym<int32_t (*)(FILE*, const char*, ...)>("msg_fprintf");
  // The result counts the bytes written: "k=4|w" and the newline make 6, with the wide string
  // counted as converted.
  EXPECT_EQ(fprintf_fn(nullptr, "%s=%d|%ws\n", "k", 4, u"w"), 6);  // null: the standard error
  EXPECT_EQ(console_err, "k=4|w\n");
  EXPECT_EQ(console, console_err);
}

TEST_F(MsgTest, StatusNamesAndLowestSetBit) {
  auto name = sym<const char* (*)(int32_t)>("pro_tk_error_name");
  // Codes without a name, such as the gaps at -40 and -64 and the positive 1, must give an empty
  // string; a null pointer would fail the comparison.
  const struct {
    int32_t code;
    const char* name;
  } names[] = {{0, "PRO_TK_NO_ERROR"},
               {-1, "PRO_TK_GENERAL_ERROR"},
               {-39, "PRO_TK_E_IN_USE"},
               {-40, ""},
               {-41, "PRO_TK_BSPL_UNSUITABLE_DEGREE"},
               {-63, "PRO_TK_CHECK_OMITTED"},
               {-64, ""},
               {-93, "PRO_TK_APP_XS_CALLBACKS"},
               {-96, "PRO_TK_APP_VERSION_MISMATCH"},
               {-98, "PRO_TK_APP_NEW_VERSION"},
               {1, ""}};
  for (const auto& n : names) EXPECT_STREQ(name(n.code), n.name) << n.code;
  auto lowest = sym<int32_t (*)(int32_t)>("lowest_set_bit");
  // Positions count from 1, with 0 for no bit set. For 12, binary 1100, the lowest set bit is the
  // third, giving 3; INT32_MIN has only the top bit, giving 32.
  const int32_t bits[][2] = {{0, 0}, {1, 1}, {12, 3}, {INT32_MIN, 32}, {-1, 1}, {0x40000000, 31}};
  for (const auto& b : bits) EXPECT_EQ(lowest(b[0]), b[1]) << b[0];
}

// The re-entry flag is down before the crash-out: a message from the
// exception handler that the crash-out raises is written.
Message g_handler_message = nullptr;
// Sends an info message while the crash-out is under way. With this handler installed the process
// ends by SIGSEGV instead of exiting with a status.
int report_from_handler(uint32_t, uint32_t, uint32_t, const uintptr_t*) {
  g_handler_message("handler", "inside");
  return 1;
}
// A death test matches what the child writes to its real standard error; text captured in the
// child's memory would never reach the parent. Both streams go straight to descriptor 2, with no
// buffer to lose when the process ends.
int console_sink_to_stderr(void*, int, const char* bytes, size_t n) { return (int)write(2, bytes, n); }

using MsgDeathTest = MsgTest;

TEST_F(MsgDeathTest, FatalMessageCrashesOutWhenRaisingIsOn) {
  using Sink = int (*)(void*, int, const char*, size_t);
  using Handler = int (*)(uint32_t, uint32_t, uint32_t, const uintptr_t*);
  // No veto is installed, so the fatal message raises. An exit status keeps only the low byte, so
  // 0xC0000025 is seen by the parent as 0x25.
  EXPECT_EXIT(
      {
        exit_without_leak_check();
        sym<Sink (*)(Sink, void*)>("emu_console_set_sink")(console_sink_to_stderr, nullptr);
        debug_output(1);
        message("msg_report_fatal")("f", "cannot go on");
      },
      ::testing::ExitedWithCode(0x25),
      "^\n\\*\\*\\* FATAL ERROR in f : \\*\\*\\*\n\tcannot go on\nUnhandled exception 0xC0000025\n$");
  // Runs in its own child, so the debug output has to be switched on again. The default SIGSEGV
  // action is restored so that the signal really kills the process, which is what the parent
  // checks for.
  EXPECT_EXIT(
      {
        exit_without_leak_check();
        sym<Sink (*)(Sink, void*)>("emu_console_set_sink")(console_sink_to_stderr, nullptr);
        g_handler_message = message("msg_report_info");
        sym<Handler (*)(Handler)>("emu_set_exception_hook")(report_from_handler);
        signal(SIGSEGV, SIG_DFL);
        debug_output(1);
        message("msg_report_fatal")("f", "cannot go on");
      },
      ::testing::KilledBySignal(SIGSEGV),
      "FATAL ERROR in f.*INFO MESSAGE from handler : \\*\\*\\*\n\tinside\nRAISING SIGNAL : Signal number : 11\n$");
}

}  // namespace
