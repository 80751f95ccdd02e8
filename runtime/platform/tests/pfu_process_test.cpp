// Child processes and threads: piped standard streams (a Python child as
// the peer that counts and hashes what it got), no shell between the
// command and the program, waits on many children, ending processes and
// threads, the refusals of the wait, and nothing left behind: no
// descriptor and no child process beyond the baseline.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "emu/win32/console/console.h"
#include "tests/support/temp_dir.h"
#include "runtime/platform/process/pfu_process.h"
#include "tests/support/message_capture.h"
#include "runtime/platform/tests/test_files.h"
#include "tests/support/child_run.h"

namespace {

// The Python child: the count and SHA-256 of its standard input. (The
// other children are sh and printf, which start far faster.)
const char kChild[] = R"(import hashlib, sys
data = sys.stdin.buffer.read()
sys.stdout.write('%d %s\n' % (len(data), hashlib.sha256(data).hexdigest()))
)";

// Processes whose parent is this one, zombies included.
int children() {
  int n = 0;
  const std::string me = std::to_string(getpid());
  DIR* d = opendir("/proc");
  while (dirent* e = readdir(d)) {
    // /proc also holds names such as self and meminfo; a process directory has a number for its
    // name. An ended child keeps its directory until it is waited for, which is why zombies are
    // counted.
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    // The program name stands in parentheses and may itself hold blanks or a ')', so the fields
    // are counted from the last one: "42 (a) b) S 7" gives state S and parent 7.
    const size_t close = line.rfind(')');
    // A process can end between the listing and the open; its line is then empty and it is passed
    // over.
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && std::to_string(ppid) == me) ++n;
  }
  closedir(d);
  return n;
}

// The bytes a text stream writes for the data: CR dropped, LF as CR LF.
std::string to_crlf(const std::string& data) {
  std::string out;
  out.reserve(data.size() + data.size() / 8);
  for (char c : data) {
    // Together with the next step this turns "a\r\nb\n" into "a\r\nb\r\n": a CR in the data
    // vanishes, and each LF gets exactly one.
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// sha256sum prints the 64 hex digits first and the file name after them; the cut leaves the
// digits.
std::string sha256_of_file(const std::string& path) { return RunShell("sha256sum " + path).out.substr(0, 64); }

std::string read_all(PF_File_Ptr s) {
  std::string all;
  char buffer[4096];
  for (;;) {
    int32_t got = 0;
    const PF_Status st = pfu_fread(s, sizeof buffer, &got, buffer);
    // Appended before the status is looked at, so bytes that arrive together with the ending
    // status are kept. A status other than PF_EOF fails the test but still ends the loop.
    all.append(buffer, got);
    if (st != PF_OK) {
      EXPECT_EQ(st, PF_EOF);
      return all;
    }
  }
}

// Thread body that stays in read until the write end of the pipe is closed, then returns 5. The
// argument points to the caller's descriptor, which must stay open and in scope until the thread
// has ended.
uint32_t BlockOnPipe(void* argument) {
  char byte;
  while (read(*static_cast<int*>(argument), &byte, 1) > 0) {
  }
  return 5;
}

class PfuProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.touch("child.py", 0644, kChild));
    // The handles of our own standard descriptors, which a child without a
    // stream of its own gets, are made once and kept by the emulation.
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) GetStdHandle(which);
    // The baselines come last, so that whatever the handles above opened is part of them and is
    // not taken for a leak in TearDown.
    fds_before = open_descriptors();
    children_before = children();
  }
  // Every test leaves the descriptors and the children as it found them.
  void TearDown() override {
    EXPECT_EQ(opened_since(fds_before), "");
    EXPECT_EQ(children(), children_before);
  }

  // Waits for the one record; its exit code.
  static uint32_t wait_one(Pro_subproc* record) {
    // No child or thread here ends with 12345, so a wait that leaves the code unset shows up in
    // the caller's comparison.
    uint32_t code = 12345;
    // The 0 is the index of the record that ended, not a success flag; a refused wait gives -1.
    EXPECT_EQ(pro_wait_for_subproc(1, &record, &code), 0);
    return code;
  }

  TempDir dir;
  std::set<std::string> fds_before;
  int children_before = 0;
};

TEST_F(PfuProcess, EightMebibytesInTextModeArriveAsCrLf) {
  std::mt19937 random(25);
  const char alphabet[] = "abcdefghij \n\n\r\t";
  std::string data(8u << 20, 'x');
  // Of the 15 characters two are LF and one is CR, so line ends are frequent; the - 1 leaves out
  // the terminating NUL.
  for (char& c : data) c = alphabet[random() % (sizeof alphabet - 1)];
  const std::string expected = to_crlf(data);
  // Binary, so that the CR LF pairs reach the file as they are. The temporary stream is closed at
  // the end of the statement, before the file is hashed.
  std::ofstream(dir / "expected", std::ios::binary) << expected;

  PF_File_Ptr in = nullptr, out = nullptr;
  Pro_subproc* child = nullptr;
  ASSERT_EQ(pfu_spawn_piped_1(("python3 " + (dir / "child.py")).c_str(), 0, 4096, 512, &in, &out, &child), PF_OK);
  ASSERT_TRUE(in && out && child);
  EXPECT_EQ(child->kind, PRO_SUBPROC_PROCESS);
  // Pieces of every size: buffered ones and ones past half the buffer.
  for (size_t at = 0; at < data.size();) {
    // Between 1 and 12000 bytes, cut to what is left, so the last piece ends exactly at the end of
    // the data.
    const size_t n = std::min<size_t>(data.size() - at, 1 + random() % 12000);
    ASSERT_EQ(pfu_fwrite(in, static_cast<int32_t>(n), data.data() + at), PF_OK) << at;
    at += n;
  }
  // The child prints nothing until its input ends. That lets all the data be written before any
  // output is read, but reading before this close would leave both sides waiting for each other.
  EXPECT_EQ(pfu_fclose(&in), PF_OK);  // end of data for the child
  const std::string report = read_all(out);
  EXPECT_EQ(report, std::to_string(expected.size()) + " " + sha256_of_file(dir / "expected") + "\n");
  EXPECT_EQ(wait_one(child), 0u);
  pfu_fclose(&out);
  pro_subproc_free(&child);
  EXPECT_EQ(child, nullptr);
}

TEST_F(PfuProcess, EndedChildFailsTheNextWriteWithoutSigpipeAndAKilledOneGivesEndOfData) {
  struct sigaction dflt = {}, old = {};
  dflt.sa_handler = SIG_DFL;
  // Set explicitly because an ignored SIGPIPE may be inherited, and then the write below would
  // prove nothing.
  sigaction(SIGPIPE, &dflt, &old);  // a SIGPIPE would end this test program

  PF_File_Ptr in = nullptr;
  Pro_subproc* child = nullptr;
  ASSERT_EQ(pfu_spawn_piped_1("sh -c \"exit 6\"", 0, 512, 0, &in, nullptr, &child), PF_OK);
  // Waiting first makes sure that the reader is gone before the write.
  EXPECT_EQ(wait_one(child), 6u);
  // Eight times the 512-byte buffer, so the data has to go to the pipe at once and the error shows
  // in this call.
  const std::string block(4096, 'z');
  const PF_Status written = pfu_fwrite(in, static_cast<int32_t>(block.size()), block.data());
  EXPECT_NE(written, PF_OK);
  EXPECT_NE(written, PF_EOF);
  pfu_fclose(&in);
  pro_subproc_free(&child);

  PF_File_Ptr out = nullptr;
  ASSERT_EQ(pfu_spawn_piped_1("sh -c \"read line\"", 0, 64, 64, &in, &out, &child), PF_OK);
  // The child is surely still running: its read blocks as long as the input stream is open and
  // nothing is written to it.
  EXPECT_EQ(pro_subproc_running(child), 1);
  EXPECT_NE(pro_subproc_kill(child), 0);
  char buffer[16];
  int32_t got = -1;
  // The kill closes the child's end of the output pipe, so the read ends instead of blocking; got
  // goes from -1 to 0.
  EXPECT_EQ(pfu_fread(out, sizeof buffer, &got, buffer), PF_EOF);
  EXPECT_EQ(got, 0);
  // A killed child reports all ones, which no ordinary exit status (0 to 255) can be mistaken for.
  EXPECT_EQ(wait_one(child), 0xFFFFFFFFu);
  EXPECT_EQ(pro_subproc_running_2(child), 0);
  EXPECT_EQ(pro_subproc_kill_sig(child, 9), 0);  // already ended
  pfu_fclose(&in);
  pfu_fclose(&out);
  pro_subproc_free(&child);
  sigaction(SIGPIPE, &old, nullptr);
}

TEST_F(PfuProcess, TheCommandReachesTheProgramWithoutAShell) {
  PF_File_Ptr out = nullptr;
  Pro_subproc* child = nullptr;
  // Leading blanks, and everything from the first newline, are dropped.
  const std::string command = "  printf [%s]\\n ; | \"$(touch " + (dir / "ran") + ")\" `id` && a>b  \n rm x";
  ASSERT_EQ(pfu_spawn_piped_1(command.c_str(), 0, 0, 256, nullptr, &out, &child), PF_OK);
  // printf repeats its format for each argument, so every line is one argument as the program got
  // it. The double quotes only group: $(touch ...) arrives as a single argument without them.
  EXPECT_EQ(read_all(out), "[;]\n[|]\n[$(touch " + (dir / "ran") + ")]\n[`id`]\n[&&]\n[a>b]\n");
  EXPECT_EQ(wait_one(child), 0u);
  EXPECT_NE(access((dir / "ran").c_str(), F_OK), 0);
  pfu_fclose(&out);
  pro_subproc_free(&child);
}

TEST_F(PfuProcess, WithoutAnOutputStreamTheChildWritesToOurs) {
  PF_File_Ptr in = nullptr;
  Pro_subproc* child = nullptr;
  // The shell names where its own descriptor 1 leads.
  const std::string command =
      "sh -c \"read line; own=$(readlink /proc/$$/fd/1); echo $own > " + (dir / "target") + "\"";
  // The shell waits in read until the input is closed. $$ is its own process id; readlink runs
  // with its output on the pipe of the substitution, so /proc/self would name that pipe instead.
  ASSERT_EQ(pfu_spawn_piped_1(command.c_str(), 0, 0, 0, &in, nullptr, &child), PF_OK);
  pfu_fclose(&in);
  EXPECT_EQ(wait_one(child), 0u);
  pro_subproc_free(&child);
  char own[512] = {};
  // readlink writes no terminator; the zeroed array and the size less one provide it.
  ASSERT_GT(readlink("/proc/self/fd/1", own, sizeof own - 1), 0);
  std::ifstream target(dir / "target");
  std::string seen;
  std::getline(target, seen);
  EXPECT_EQ(seen, own);
}

TEST_F(PfuProcess, AFailedStartClosesEveryPipeAndGivesItsStatus) {
  // Values other than null, so that the checks below prove that a failed start clears both
  // streams.
  PF_File_Ptr in = reinterpret_cast<PF_File_Ptr>(1), out = reinterpret_cast<PF_File_Ptr>(1);
  Pro_subproc* child = nullptr;
  EXPECT_EQ(pfu_spawn_piped_1("no-such-program-here x", 0, 16, 16, &in, &out, &child), PF_NOT_EXIST);
  EXPECT_EQ(in, nullptr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(pfu_run_detached("   \n", &child), PF_NOT_EXIST);  // nothing left to run
  EXPECT_EQ(pfu_spawn(nullptr, nullptr, nullptr, nullptr, &child, 1), PF_INVALID_ARG);
  EXPECT_EQ(pfu_spawn_piped_1("sh", 0, -1, 0, &in, &out, &child), PF_INVALID_ARG);
  EXPECT_EQ(child, nullptr);
  // The descriptor count is checked in TearDown.
}

TEST_F(PfuProcess, TwoHundredSequentialSpawnsAndWaits) {
  for (int i = 0; i < 200; ++i) {
    Pro_subproc* child = nullptr;
    // The codes stay within the 0 to 255 an exit status can carry, and no two of the 200 are equal
    // (i = 37 gives 259 % 256 = 3), so a code left from an earlier child would be noticed.
    const std::string command = "sh -c \"exit " + std::to_string(i * 7 % 256) + "\"";
    ASSERT_EQ(i % 2 ? pfu_run_detached(command.c_str(), &child)
                    : pfu_spawn(command.c_str(), nullptr, nullptr, nullptr, &child, PFU_SPAWN_HIDDEN),
              PF_OK)
        << i;
    EXPECT_GT(pro_subproc_id(child), 0);
    ASSERT_EQ(wait_one(child), static_cast<uint32_t>(i * 7 % 256)) << i;
    pro_subproc_free(&child);
  }
}

TEST_F(PfuProcess, SixtyFourChildrenReleasedOneByOne) {
  struct Child {
    Pro_subproc* record;
    PF_File_Ptr in;
    uint32_t code;
  };
  std::vector<Child> waiting;
  // 64 records are the most that one wait takes; WaitRefusalsAreReported shows 65 refused.
  for (uint32_t i = 0; i < 64; ++i) {
    Child c = {nullptr, nullptr, 100 + i};
    const std::string command = "sh -c \"read line; exit " + std::to_string(c.code) + "\"";
    ASSERT_EQ(pfu_spawn_piped_1(command.c_str(), 0, 64, 0, &c.in, nullptr, &c.record), PF_OK) << i;
    waiting.push_back(c);
  }
  std::mt19937 random(64);
  while (!waiting.empty()) {
    const size_t pick = random() % waiting.size();
    ASSERT_EQ(pfu_fputs(waiting[pick].in, "go\n"), PF_OK);
    // The three bytes fit into the 64-byte buffer; without the flush the child would never see its
    // line and the wait would not return.
    ASSERT_EQ(pfu_fflush(waiting[pick].in), PF_OK);
    std::vector<Pro_subproc*> records;
    // Built anew each round in the order of waiting, so the index the wait returns can be compared
    // with pick even after erase has moved the later entries down.
    for (const Child& c : waiting) records.push_back(c.record);
    uint32_t code = 0;
    ASSERT_EQ(pro_wait_for_subproc(static_cast<int32_t>(records.size()), records.data(), &code),
              static_cast<int32_t>(pick));
    EXPECT_EQ(code, waiting[pick].code);
    pfu_fclose(&waiting[pick].in);
    pro_subproc_free(&waiting[pick].record);
    waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(pick));
  }
}

TEST_F(PfuProcess, TheSecondOfTwoEndingFirstAndOpeningByTheId) {
  PF_File_Ptr in[2] = {};
  Pro_subproc* records[2] = {};
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(pfu_spawn_piped_1(("sh -c \"read line; exit " + std::to_string(40 + i) + "\"").c_str(), 0, 0, 0, &in[i],
                                nullptr, &records[i]),
              PF_OK);
  // A second record for the same process, which has to be freed on its own.
  Pro_subproc* opened = pro_open_process(records[1]->id);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->kind, PRO_SUBPROC_PROCESS);
  EXPECT_EQ(opened->id, records[1]->id);
  EXPECT_EQ(pro_process_exists(records[0]->id), 1);
  // End of data ends the read of the second child only; the first still blocks, so the wait must
  // give index 1 and code 41.
  pfu_fclose(&in[1]);
  uint32_t code = 0;
  EXPECT_EQ(pro_wait_for_subproc(2, records, &code), 1);
  EXPECT_EQ(code, 41u);
  EXPECT_EQ(wait_one(opened), 41u);  // the opened record sees the same end
  pfu_fclose(&in[0]);
  EXPECT_EQ(wait_one(records[0]), 40u);
  // Kept aside because the records are freed before the id is looked up again.
  const int32_t gone = records[1]->id;
  for (Pro_subproc*& r : records) pro_subproc_free(&r);
  pro_subproc_free(&opened);
  EXPECT_EQ(pro_process_exists(gone), 0);
  EXPECT_EQ(pro_open_process(gone), nullptr);
  EXPECT_EQ(pro_process_exists(pro_getpid()), 1);
  // A null record stands for the calling process.
  EXPECT_EQ(pro_subproc_id(nullptr), pro_getpid());
  EXPECT_EQ(pro_getpid(), static_cast<int32_t>(getpid()));
}

TEST_F(PfuProcess, ThreadsEndByReturnExitOrKill) {
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  // Nothing is ever written to the pipe and gate[1] stays open, so only the kill can end this
  // thread.
  Pro_subproc* blocked = pro_create_thread(PRO_SUBPROC_THREAD, BlockOnPipe, &gate[0]);
  ASSERT_NE(blocked, nullptr);
  EXPECT_EQ(blocked->kind, PRO_SUBPROC_THREAD);
  EXPECT_NE(blocked->id, pro_getpid());
  EXPECT_EQ(pro_subproc_running(blocked), 1);
  EXPECT_NE(pro_subproc_kill(blocked), 0);
  EXPECT_EQ(wait_one(blocked), 0xFFFFFFFFu);
  EXPECT_EQ(pro_subproc_running(blocked), 0);
  pro_subproc_free(&blocked);

  Pro_subproc* returns = pro_create_thread(0, BlockOnPipe, &gate[0]);
  Pro_subproc* exits = pro_create_thread(
      PRO_SUBPROC_THREAD,
      [](void*) -> uint32_t {
        pro_exit_thread(77);
        return 0;
      },
      nullptr);
  ASSERT_TRUE(returns && exits);
  Pro_subproc* both[] = {returns, exits};
  uint32_t code = 0;
  // The first thread is still blocked in read, so the second one's end is reported: index 1 with
  // the 77 given to pro_exit_thread, not the 0 after it.
  EXPECT_EQ(pro_wait_for_subproc(2, both, &code), 1);
  EXPECT_EQ(code, 77u);
  // Makes read return 0, and the thread returns 5. The read end is closed only after the wait,
  // since the thread uses it until then.
  close(gate[1]);
  EXPECT_EQ(wait_one(returns), 5u);
  close(gate[0]);
  pro_subproc_free(&returns);
  pro_subproc_free(&exits);
  EXPECT_EQ(pro_create_thread(PRO_SUBPROC_THREAD, nullptr, nullptr), nullptr);
}

TEST_F(PfuProcess, WaitRefusalsAreReported) {
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  Pro_subproc* thread = pro_create_thread(PRO_SUBPROC_THREAD, BlockOnPipe, &gate[0]);
  ASSERT_NE(thread, nullptr);
  // One record more than a wait takes. The thread is blocked throughout, so none of the cases can
  // end by its finishing.
  std::vector<Pro_subproc*> many(65, thread);
  Pro_subproc* with_null[] = {thread, nullptr};
  struct Case {
    int32_t count;
    Pro_subproc* const* records;
    const char* report;
  } cases[] = {
      {0, many.data(), "too few processes."},
      {-1, many.data(), "too many processes."},
      {1001, many.data(), "too many processes."},
      {65, many.data(), "WaitForMultipleObjects () failed."},
      {2, with_null, "WaitForMultipleObjects () failed."},
  };
  // A negative count is reported as too many. With 1001 the array holds only 65 records, so the
  // count has to be refused before they are read; 65 passes that check and fails in the wait
  // itself.
  for (const Case& c : cases) {
    MessageCapture messages;
    uint32_t code = 9;
    EXPECT_EQ(pro_wait_for_subproc(c.count, c.records, &code), -1) << c.count;
    EXPECT_TRUE(messages.saw("pro_wait_for_subproc")) << c.count;
    EXPECT_TRUE(messages.saw(c.report)) << c.count << messages.console.err;
    // A refused wait leaves the caller's code untouched.
    EXPECT_EQ(code, 9u);
  }
  // Kind 0 is neither a process nor a thread, so there is nothing to end and the kill gives 0.
  Pro_subproc* neither = pro_subproc_new(0, 0, nullptr);
  EXPECT_EQ(pro_subproc_kill(neither), 0);
  EXPECT_EQ(pro_subproc_kill(nullptr), 0);
  pro_subproc_free(&neither);
  close(gate[1]);
  // The thread still ends normally after all the refused waits.
  EXPECT_EQ(wait_one(thread), 5u);
  close(gate[0]);
  pro_subproc_free(&thread);
}

TEST(PfuProcessDeathTest, ProgrammingErrorsGoToTheCrashPath) {
  EXPECT_DEATH(pro_create_thread(PRO_SUBPROC_PROCESS, BlockOnPipe, nullptr), "");
  // Built by hand around a handle value that was never opened; asking for its state must end the
  // program, not return an answer.
  Pro_subproc stale = {PRO_SUBPROC_PROCESS, 1, reinterpret_cast<void*>(0x40)};
  EXPECT_DEATH(pro_subproc_running(&stale), "");
  EXPECT_DEATH(pro_unsupported_crash(), "");
  EXPECT_DEATH(pro_unsupported_crash_2(nullptr, nullptr), "");
}

}  // namespace
