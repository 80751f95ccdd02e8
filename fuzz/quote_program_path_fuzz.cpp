// Fuzz target of the program-path quoting (pro_quote_program_path).
//
// Input: a byte choosing a folder prefix (none, or a temporary folder that
// holds the programs "p", "a b", "a b c" and "x y/p" and the folder "a"),
// then the rest of the command up to a zero byte.
//
// Checked: the result is an unchanged copy for a command without a blank
// or with a quote; otherwise either an unchanged copy, or the shortest
// prefix ending at a blank (or the whole command) that names a runnable
// file, in quotes when it holds a blank, followed by the rest; and that no shorter such prefix
// exists. Every handle made on the way is freed (the leak check).
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/exec/pro_exec.h"

using qev_fuzz::fail;

namespace {

std::string g_dir;

void make_program(const std::string& path) {
  FILE* f = fopen(path.c_str(), "w");
  if (f != nullptr) fclose(f);
  chmod(path.c_str(), 0755);
}

// Whether a name is a runnable file is the file layer's answer (case-free
// lookup, folding of "..", trailing separators, its access test); what is
// checked here is the choice of the prefix and the quoting.
bool runnable(const std::string& name) { return pro_is_runnable_file(name.c_str()) == 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_dir.empty()) {
    g_dir = qev_fuzz::scratch_dir("quote_fuzz");
    mkdir((g_dir + "/a").c_str(), 0755);
    mkdir((g_dir + "/x y").c_str(), 0755);
    for (const char* p : {"/p", "/a b", "/a b c", "/x y/p"}) make_program(g_dir + p);
  }
  qev_fuzz::Input in(data, size);
  const std::string command = (in.byte() % 2 == 0 ? g_dir + "/" : std::string()) + in.text();
  char* out = pro_quote_program_path(command.c_str());
  if (out == nullptr) fail("no result");
  const std::string result = out;
  memmgr_freemem(out);
  std::string expected = command;
  if (command.find(' ') != std::string::npos && command.find('"') == std::string::npos) {
    for (size_t end = command.find(' ');; end = command.find(' ', end + 1)) {
      const std::string prefix = command.substr(0, end == std::string::npos ? command.size() : end);
      // Names of 260 bytes or more make no handle.
      if (prefix.size() < 260 && runnable(prefix)) {
        // Quoted only when it holds a blank itself.
        const std::string program = prefix.find(' ') != std::string::npos ? "\"" + prefix + "\"" : prefix;
        expected = program + command.substr(prefix.size());
        break;
      }
      if (end == std::string::npos) break;
    }
  }
  if (result != expected) fail("result", result + " | expected " + expected);
  return 0;
}
