// A fresh process for the NT directory cache's once-per-process server
// clock: the NETAPI32 lookup and the table of servers.
//
//   nt_cache_probe loaded
//       loads NETAPI32 first; servers run an hour ahead of the local clock.
//       Prints "N <age> <answer>" for a network drive's folder written
//       20 s and 40 s ago by the server's clock, then "S <answer>" twice for
//       a drive whose server is not there, before and after its folder is
//       made (a failed server is not asked again).
//   nt_cache_probe not-loaded
//       the same drive without NETAPI32: "N <age> <answer>", then the
//       library is loaded and the question asked again.
//   nt_cache_probe trace
//       with the directory cache's trace switch on: a local folder written
//       1 s and 10 s ago is opened ("F <age> <answer>"), then checked
//       before and after a file is added ("valid <answer>").
// Each line is preceded by what the cache printed.
#include <fcntl.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"
#include "runtime/fileaccess/listing/nt_cache.h"
#include "runtime/memory/statics/toolkit_statics.h"

namespace {

constexpr int64_t kServerAhead = 3600;

void age(const std::string& path, int64_t seconds_before_server_now) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const struct timespec times[2] = {{0, UTIME_OMIT},
                                    {static_cast<time_t>(now.tv_sec + kServerAhead - seconds_before_server_now), 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void map(char letter, const std::string& dir, const char* remote) {
  emu_drive_map(letter, dir.c_str());
  emu_drive_facts facts{};
  facts.type = DRIVE_REMOTE;
  strcpy(facts.file_system, "NTFS");
  strcpy(facts.remote_name, remote);
  emu_drive_set_facts(letter, &facts);
}

int32_t open_answer(const char* path) {
  int32_t cache_ok = 0;
  HANDLE notification = nullptr;
  FILETIME written{};
  const int32_t answer = nt_cache_open_check(path, &cache_ok, &notification, &written);
  fflush(stdout);
  return answer;
}

int trace() {
  setenv("___DIR_CACHE_DEBUG", "1", 1);
  TempDir dir;
  emu_drive_map('F', dir.path().c_str());
  FILETIME written{};
  for (int64_t seconds : {1, 10}) {
    age(dir.path(), seconds + kServerAhead);
    const int32_t answer = open_answer("F:\\");
    printf("F %lld %d\n", static_cast<long long>(seconds), answer);
    fflush(stdout);
  }
  int32_t cache_ok = 0;
  HANDLE notification = nullptr;
  nt_cache_open_check("F:\\", &cache_ok, &notification, &written);
  for (int round = 0; round < 2; ++round) {
    if (round == 1) dir.touch("added.prt");
    const int32_t valid = nt_cache_still_valid("F:\\", 1, &notification, &written);
    fflush(stdout);
    printf("valid %d\n", valid);
    fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  btk_static_setup(&btk_toolkit_statics);
  const std::string scenario = argc == 2 ? argv[1] : "";
  if (scenario == "trace") return trace();
  if (scenario != "loaded" && scenario != "not-loaded") {
    fprintf(stderr, "usage: nt_cache_probe loaded | not-loaded | trace\n");
    return 2;
  }
  TempDir net, n_dir, s_dir;
  net.mkdir("srv");
  net.mkdir("srv/share");
  emu_set_network_root(net.path().c_str());
  emu_net_set_server_offset(kServerAhead);
  map('N', n_dir.path(), "\\\\srv\\share");
  map('S', s_dir.path(), "\\\\late\\share");
  set_nt_directory_caching(2);
  if (scenario == "loaded" && LoadLibraryA("NETAPI32") == nullptr) return 3;
  for (int64_t seconds : {20, 40}) {
    age(n_dir.path(), seconds);
    const int32_t answer = open_answer("N:\\");
    printf("N %lld %d\n", static_cast<long long>(seconds), answer);
    fflush(stdout);
  }
  if (scenario == "not-loaded") {
    LoadLibraryA("NETAPI32");
    age(n_dir.path(), 40);
    const int32_t answer = open_answer("N:\\");
    printf("N 40 %d\n", answer);
    return 0;
  }
  age(s_dir.path(), 40);
  int32_t answer = open_answer("S:\\");
  printf("S %d\n", answer);
  fflush(stdout);
  net.mkdir("late");
  answer = open_answer("S:\\");
  printf("S %d\n", answer);
  return 0;
}
