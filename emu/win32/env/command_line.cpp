// The Windows rules that split a command line into arguments.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/env/command_line.h"

namespace {

// Walks the line once; with out null it only counts arguments and bytes.
void split(const char* p, char** argv, char* out, size_t* argc, size_t* bytes) {
  size_t n_args = 0;
  size_t n_bytes = 0;
  auto emit = [&](char c) {
    if (out != nullptr) out[n_bytes] = c;
    ++n_bytes;
  };
  auto start_arg = [&]() {
    if (argv != nullptr) argv[n_args] = out + n_bytes;
    ++n_args;
  };
  // The program name: a quote toggles quoting and is dropped, white space
  // outside quotes ends it, backslashes are plain characters. A line that
  // starts with white space has an empty program name.
  if (*p != '\0') {
    start_arg();
    bool quoted = false;
    for (; *p != '\0' && (quoted || (*p != ' ' && *p != '\t')); ++p) {
      if (*p == '"')
        quoted = !quoted;
      else
        emit(*p);
    }
    emit('\0');
  }
  bool in_quote = false;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    start_arg();
    for (;;) {
      bool copy = true;
      size_t slashes = 0;
      while (*p == '\\') {
        ++p;
        ++slashes;
      }
      if (*p == '"') {
        if (slashes % 2 == 0) {
          if (in_quote && p[1] == '"') {
            ++p;  // "" inside quotes is one literal quote
          } else {
            copy = false;
            in_quote = !in_quote;
          }
        }
        slashes /= 2;
      }
      while (slashes-- > 0) emit('\\');
      if (*p == '\0' || (!in_quote && (*p == ' ' || *p == '\t'))) break;
      if (copy) emit(*p);
      ++p;
    }
    emit('\0');
  }
  *argc = n_args;
  *bytes = n_bytes;
}

}  // namespace

extern "C" char** emu_split_command_line(const char* line) {
  if (line == nullptr) line = "";
  size_t argc = 0, bytes = 0;
  split(line, nullptr, nullptr, &argc, &bytes);
  size_t vector_bytes = (argc + 1) * sizeof(char*);
  char** argv = static_cast<char**>(malloc(vector_bytes + bytes + 1));
  if (argv == nullptr) return nullptr;
  char* text = reinterpret_cast<char*>(argv) + vector_bytes;
  split(line, argv, text, &argc, &bytes);
  argv[argc] = nullptr;
  return argv;
}
