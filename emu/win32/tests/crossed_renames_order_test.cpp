// Two processes move a file from a to b and from b to a over whatever is
// there, a third copies new files over either name and a fourth reads
// both, all at once for two seconds, on a disk and in memory: some serial
// order of all their calls, each placed between its start and its end,
// explains every answer, every read and what the names hold at the end.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emu/win32/tests/two_names_history.h"
#include "emu/win32/win32.h"
#include "tests/support/copy_calls.h"
#include "tests/support/self_child.h"
#include "tests/support/temp_dir.h"

namespace {

using copy_calls::wide;
using two_names::Call;

int64_t now_ns() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

std::string content_of(int64_t id) { return "content " + std::to_string(id) + "\n"; }

// The content a file's bytes hold, -1 for bytes no writer wrote.
int64_t content_id(const std::string& bytes) {
  if (bytes.rfind("content ", 0) != 0) return -1;
  const int64_t id = atoll(bytes.c_str() + 8);
  return bytes == content_of(id) ? id : -1;
}

// Reads a name whole as a reader who lets others write, rename and delete.
Call read_name(const std::u16string& name, uint32_t kind) {
  Call c{now_ns(), 0, kind, 0, 0};
  const HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    c.error = GetLastError();
  } else {
    char buffer[64];
    DWORD got = 0;
    c.value = ReadFile(h, buffer, sizeof buffer, &got, nullptr) ? content_id(std::string(buffer, got)) : -1;
    CloseHandle(h);
  }
  c.end = now_ns();
  return c;
}

Call look_at(const std::u16string& name, uint32_t kind) {
  Call c{now_ns(), 0, kind, 0, 1};
  if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) c.error = GetLastError();
  c.end = now_ns();
  return c;
}

Call move_once(const std::u16string& from, const std::u16string& to, uint32_t kind) {
  Call c{now_ns(), 0, kind, 0, 0};
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) c.error = GetLastError();
  c.end = now_ns();
  return c;
}

// Writes content id into the writer's own source, then copies it over a
// name; only the copy is the call.
Call copy_new(const std::string& source, const std::u16string& to, uint32_t kind, int64_t id) {
  const std::string bytes = content_of(id);
  const int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (fd >= 0) close(fd);
  Call c{now_ns(), 0, kind, 0, id};
  if (!written)
    c.error = ERROR_WRITE_FAULT;
  else if (!CopyFileW(wide(source).c_str(), to.c_str(), FALSE))
    c.error = GetLastError();
  c.end = now_ns();
  return c;
}

// One process's part, run in a child of its own (StartSelfChild): the
// role, the folder of a and b, the log to write its calls to and the span
// on CLOCK_MONOTONIC to make them in come from the environment.
TEST(CrossedRenamesOrder, DISABLED_OneRole) {
  const char* role_text = getenv("CROSSED_ROLE");
  if (role_text == nullptr) GTEST_SKIP() << "run by CrossedRenamesOrder's tests";
  const int role = atoi(role_text);
  const std::string dir = getenv("CROSSED_DIR"), log = getenv("CROSSED_LOG");
  const int64_t from = atoll(getenv("CROSSED_FROM")), until = atoll(getenv("CROSSED_UNTIL"));
  const std::u16string a = wide(dir + "/a"), b = wide(dir + "/b");
  // The first call sets up what later ones share; it changes nothing.
  GetFileAttributesW(wide(dir).c_str());
  std::vector<Call> calls;
  calls.reserve(1 << 20);
  const struct timespec start = {static_cast<time_t>(from / 1000000000), static_cast<long>(from % 1000000000)};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &start, nullptr);
  for (int64_t i = 0; now_ns() < until && calls.size() < calls.capacity(); ++i) {
    switch (role) {
      case 0: calls.push_back(move_once(a, b, two_names::kMoveAB)); break;
      case 1: calls.push_back(move_once(b, a, two_names::kMoveBA)); break;
      case 2:
        calls.push_back(
            copy_new(dir + "/source", i % 2 == 0 ? a : b, i % 2 == 0 ? two_names::kCopyA : two_names::kCopyB, i + 2));
        break;
      default: {
        const uint32_t kind = static_cast<uint32_t>(two_names::kReadA + i % 4);
        const std::u16string& name = i % 2 == 0 ? a : b;
        calls.push_back(kind <= two_names::kReadB ? read_name(name, kind) : look_at(name, kind));
      }
    }
  }
  FILE* out = fopen(log.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(fwrite(calls.data(), sizeof(Call), calls.size(), out), calls.size());
  ASSERT_EQ(fclose(out), 0);
}

std::vector<Call> read_log(const std::string& path) {
  std::vector<Call> calls;
  FILE* in = fopen(path.c_str(), "rb");
  if (in == nullptr) return calls;
  Call c;
  while (fread(&c, sizeof c, 1, in) == 1) calls.push_back(c);
  fclose(in);
  return calls;
}

// What a name holds at the end: 0 for nothing.
int64_t held(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[64];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  return got < 0 ? -1 : content_id(std::string(buffer, static_cast<size_t>(got)));
}

TEST(CrossedRenamesOrder, EveryAnswerFitsOneOrderOfTheCalls) {
  for (const bool in_memory : {false, true}) {
    SCOPED_TRACE(in_memory ? "in memory" : "on a disk");
    const std::string parent = in_memory ? MemoryFolder() : "";
    if (in_memory && parent.empty()) continue;  // no folder in memory here
    TempDir dir("emu_crossed_", parent), logs("emu_crossed_logs_");
    ASSERT_TRUE(dir.write("a", content_of(1)));
    // Each child starts its calls at one moment, once all are running.
    const int64_t from = now_ns() + 500000000LL, until = from + 2000000000LL;
    std::vector<pid_t> children;
    for (int role = 0; role < 4; ++role)
      children.push_back(
          StartSelfChild("CrossedRenamesOrder.DISABLED_OneRole",
                         {"CROSSED_ROLE=" + std::to_string(role), "CROSSED_DIR=" + dir.path(),
                          "CROSSED_LOG=" + (logs / std::to_string(role)), "CROSSED_FROM=" + std::to_string(from),
                          "CROSSED_UNTIL=" + std::to_string(until)}));
    for (pid_t child : children) ASSERT_EQ(ChildStatus(child), 0);
    std::vector<std::vector<Call>> calls;
    for (int role = 0; role < 4; ++role) {
      calls.push_back(read_log(logs / std::to_string(role)));
      EXPECT_FALSE(calls.back().empty()) << "process " << role << " made no call";
    }
    const two_names::State final{held(dir / "a"), held(dir / "b")};
    const std::string unexplained = two_names::explain(calls, {1, 0}, final);
    EXPECT_TRUE(unexplained.empty()) << unexplained;
  }
}

}  // namespace
