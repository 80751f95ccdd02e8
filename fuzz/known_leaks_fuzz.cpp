// Fuzz target of the memory tracker's known-leaks reader: the input is the
// clump file a previous run left ("name owner-id request-id size" lines of
// any length and shape), read when a tracker starts on a clump; then the
// clump makes blocks that the file may name, and writes its own file.
//
// Input: a byte (how many blocks to make, up to 63), then the file's bytes.
//
// Checked besides memory safety and leaks: no block is reported as found
// again more than once, nor more blocks than the file has lines; the clump
// file written afterwards lists exactly the blocks still in use.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/files/path.h"
#include "fuzz/fuzz_support.h"
#include "runtime/memory/debugmem/debugmem.h"

namespace {

using qev_fuzz::fail;
using qev_fuzz::Input;

constexpr int32_t kIndex = 5;

void remove_dir();

// A directory of this process for the tracker's files, made current.
const std::string& dir() {
  // Never destroyed: the exit handler that removes it still needs it.
  static const std::string& path = *new std::string([] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string d = std::string(base) + "/qev_fuzz_leaks_" + std::to_string(getpid());
    mkdir(d.c_str(), 0700);
    // The layer's current directory only: the process keeps its own, against
    // which libFuzzer reads the seed corpus named on its command line.
    if (!SetCurrentDirectoryA(("c:" + d).c_str())) fail("no directory", d);
    atexit(remove_dir);
    return d;
  }());
  return path;
}

std::string file(const char* name) { return dir() + "/" + name; }

void remove_dir() {
  unlink(file("memmgr5.dat").c_str());
  rmdir(dir().c_str());
}

std::string read_all(const std::string& name) {
  std::string text;
  FILE* f = fopen(name.c_str(), "rb");
  if (f == nullptr) return text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  fclose(f);
  return text;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static clump* c = memmgr_create_clump(0, 0);
  Input in(data, size);
  const int blocks = in.byte() % 64;
  const std::string content = in.rest();
  FILE* f = fopen(file("memmgr5.dat").c_str(), "wb");
  if (f == nullptr) fail("cannot write the input file");
  fwrite(content.data(), 1, content.size(), f);
  fclose(f);

  // The reports go to the layer's standard output.
  char* text = nullptr;
  size_t text_size = 0;
  FILE* out = open_memstream(&text, &text_size);
  FILE* previous = btk_port_table.get_stdout();
  btk_port_table.set_stdout(out);
  memmgr_debug_tracking_start(c, kIndex, nullptr);
  if (debugmem_state(c) != 1) fail("no tracker");

  std::vector<void*> made;
  for (int i = 0; i < blocks; i++) {
    made.push_back(memmgr_getmem_in_clump(c, 8 * (uint32_t)(i % 5 + 1)));
    // Every third block goes again at once.
    if (i % 3 == 2) {
      memmgr_freemem(made.back());
      made.pop_back();
    }
  }
  btk_port_table.set_stdout(previous);
  fclose(out);
  std::string output(text, text_size);
  free(text);
  if (getenv("QEV_FUZZ_VERBOSE") != nullptr) fputs(output.c_str(), stderr);
  size_t reports = count(output, "won't get released");
  if (reports > (size_t)blocks || reports > count(content, "\n") + 1) fail("more reports than there can be", output);
  if (debugmem_write_clump_file(c) != 0) fail("the clump file was not written");
  std::string written = read_all(file("memmgr5.dat"));
  size_t listed = 0;
  for (char ch : written) listed += ch == '\n';
  if (listed != made.size()) fail("the clump file does not list the blocks in use", written);
  for (void* p : made) memmgr_freemem(p);
  debugmem_stop(c);
  return 0;
}
