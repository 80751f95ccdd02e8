// Name parsing against Python's ntpath on the same 100,000 generated
// Windows names (drives, rooted and relative names, UNC shares, '.' and
// "..", mixed separators), in the same rounds (bench/peer_timing.h):
// ours parses each name into a handle (pfa_parse_to_pro_file, which also
// asks the disk whether a folder has the name) and builds its full name
// back (pfa_get_full_name); the peer splits each name (ntpath.split),
// splits off the extension (ntpath.splitext) and folds the head
// (ntpath.normpath). The peer runs in one child started before the timing,
// which reads the names once and works through them whenever it is asked
// on a pipe, so its start-up is not timed.
// Counters: ours_ns and peer_ns per name, ratio = ours / peer; names = the
// names each side got through (both must see them all, or the run fails).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/tests/pfa_parse_fixture.h"

extern char** environ;

namespace {

using namespace peer_timing;

const char kPythonPeer[] =
    "import ntpath, sys\n"
    "names = open(sys.argv[1]).read().split('\\n')[:-1]\n"
    "for line in sys.stdin:\n"
    "    n = 0\n"
    "    for name in names:\n"
    "        head, tail = ntpath.split(name)\n"
    "        base, ext = ntpath.splitext(tail)\n"
    "        if head: ntpath.normpath(head)\n"
    "        n += 1\n"
    "    print(n, flush=True)\n";

std::vector<std::string> generated_names(size_t count) {
  const char* roots[] = {"", "c:", "c:\\", "D:/", "\\", "/", "\\\\srv\\share\\", "//host/s/", ".\\", "..\\"};
  const char* dirs[] = {"", "dir\\", "a/b\\", "Dir\\Sub\\Deep/", "x\\.\\", "x\\..\\y\\", "p q\\r.s\\"};
  const char* files[] = {"part.prt", "Draw.DRW", "a.b.c", ".cshrc", "noext", "asm.asm.3", "model.prt|rev"};
  std::vector<std::string> names;
  names.reserve(count);
  for (size_t i = 0; names.size() < count; ++i)
    names.push_back(std::string(roots[i % 10]) + dirs[(i / 10) % 7] + std::to_string(i % 97) + files[(i / 70) % 7]);
  return names;
}

// The peer with standard input and output on pipes.
struct Peer {
  pid_t pid = -1;
  FILE* in = nullptr;
  FILE* out = nullptr;
  explicit Peer(const std::string& names_file) {
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    std::string a0 = "python3", a1 = "-c", a2 = kPythonPeer, a3 = names_file;
    char* args[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args, environ) != 0) abort();
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    in = fdopen(to_child[1], "w");
    out = fdopen(from_child[0], "r");
  }
  long Ask() {
    fputs("go\n", in);
    fflush(in);
    long answer = -1;
    if (fscanf(out, "%ld", &answer) != 1) abort();
    return answer;
  }
  ~Peer() {
    fclose(in);
    fclose(out);
    int status;
    waitpid(pid, &status, 0);
  }
};

void BM_ParseAndFullName_100000Names(benchmark::State& state) {
  pfa_parse_windows_location();
  const std::vector<std::string> names = generated_names(100000);
  char file_name[] = "/tmp/pfa_parse_bench_XXXXXX";
  const int fd = mkstemp(file_name);
  if (fd < 0) abort();
  close(fd);
  {
    std::ofstream file(file_name);
    for (const std::string& name : names) file << name << '\n';
  }
  Peer peer(file_name);
  pfa* h = nullptr;
  pfa_alloc_pro_file(&h);
  long ours = 0, theirs = 0;
  Rounds<2> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          ours = 0;
          char full[PFA_NAME_SIZE];
          for (const std::string& name : names)
            ours += pfa_parse_to_pro_file(h, name.c_str()) == PFA_E_NO_ERROR && pfa_get_full_name(h, full) == 0;
        },
        [&] { theirs = peer.Ask(); });
  }
  pfa_free_pro_file(&h);
  unlink(file_name);
  if (ours != (long)names.size() || theirs != (long)names.size()) state.SkipWithError("a side did not get every name");
  rounds.Report(state, (double)names.size(), {"peer"});
  state.counters["names"] = (double)ours;
}
BENCHMARK(BM_ParseAndFullName_100000Names)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
