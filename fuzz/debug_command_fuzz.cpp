// Fuzz target of the memory tracker's commands (memmgr_debug_command): the
// input is a list of command texts, each followed by an allocation and a
// release in the default clump, and at the end every tracker stops.
//
// Input: texts separated by a zero unit; each byte is one unit, and a byte
// 0xF8 or above takes the next two as one 16-bit unit (units_of).
//
// Checked besides memory safety and leaks: a text that begins with "o"
// leaves the default clump tracked, one with "f" leaves its tracker frozen,
// other texts change neither; after the stop no clump is tracked.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/files/path.h"
#include "fuzz/fuzz_support.h"
#include "runtime/memory/debugmem/debugmem.h"

namespace {

using qev_fuzz::fail;

void remove_dir();

// A directory of this process for the tracker's files, made current.
const std::string& dir() {
  // Never destroyed: the exit handler that removes it still needs it.
  static const std::string& path = *new std::string([] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string d = std::string(base) + "/qev_fuzz_command_" + std::to_string(getpid());
    mkdir(d.c_str(), 0700);
    // The layer's current directory only: the process keeps its own, against
    // which libFuzzer reads the seed corpus named on its command line.
    if (!SetCurrentDirectoryA(("c:" + d).c_str())) fail("no directory", d);
    atexit(remove_dir);
    if (getenv("QEV_FUZZ_VERBOSE") == nullptr) btk_port_table.set_stdout(fopen("/dev/null", "w"));
    return d;
  }());
  return path;
}

void remove_dir() {
  for (int i = -1; i < 64; i++) unlink((dir() + "/memmgr" + std::to_string(i) + ".dat").c_str());
  unlink((dir() + "/memowner.dat").c_str());
  rmdir(dir().c_str());
}

clump* default_clump() {
  void* p = memmgr_getmem(8);
  clump* c = memmgr_clump_owner(p);
  memmgr_freemem(p);
  return c;
}

void count_tracked(clump* c, int32_t, void* data) { *static_cast<int*>(data) += debugmem_state(c) != 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dir();
  clump* c = default_clump();
  std::u16string units = qev_fuzz::units_of(std::string(reinterpret_cast<const char*>(data), size));
  size_t start = 0;
  while (start <= units.size()) {
    size_t end = units.find(u'\0', start);
    if (end == std::u16string::npos) end = units.size();
    std::u16string text = units.substr(start, end - start);
    int32_t before = debugmem_state(c);
    memmgr_debug_command(text.c_str());
    int32_t after = debugmem_state(c);
    char16_t first = text.empty() ? 0 : text[0];
    if (first == u'o' && after == 0) fail("tracking did not start");
    if (first == u'f' && before != 0 && after != 2) fail("the tracker was not frozen");
    if (first != u'o' && first != u'f' && after != before) fail("the command changed the tracker");
    memmgr_freemem(memmgr_getmem(24));
    start = end + 1;
  }
  memmgr_debug_stop();
  int tracked = 0;
  memmgr_for_all_clumps(count_tracked, &tracked, 0);
  if (tracked != 0) fail("a tracker stayed");
  return 0;
}
