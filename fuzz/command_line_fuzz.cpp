// Fuzz target of the Windows command-line splitting (emu_split_command_line,
// which CreateProcess and WinExec use).
//
// Input: the command line, up to its first zero byte.
//
// Checked: the vector is well formed (argc strings, then null, all inside
// the one block); it is what a second reading of the rules gives, written
// here character by character as the rules are stated; and quoting the
// arguments again by the Windows rules and splitting that line gives back
// the same arguments.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "emu/win32/env/command_line.h"
#include "fuzz/fuzz_support.h"

namespace {

using qev_fuzz::fail;

bool blank(char c) { return c == ' ' || c == '\t'; }

// The rules as stated: the program name ends at white space outside
// quotes, its quotes toggle and are dropped; in the other arguments 2n
// backslashes before a quote give n and the quote counts, 2n+1 give n and
// a literal quote, "" inside quotes is a literal quote, other backslashes
// are plain.
std::vector<std::string> model(const std::string& line) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = line.size();
  if (n == 0) return args;
  std::string program;
  bool quoted = false;
  for (; i < n && (quoted || !blank(line[i])); ++i) {
    if (line[i] == '"')
      quoted = !quoted;
    else
      program += line[i];
  }
  args.push_back(program);
  bool in_quote = false;
  for (;;) {
    while (i < n && blank(line[i])) ++i;
    if (i == n) break;
    std::string arg;
    while (i < n && (in_quote || !blank(line[i]))) {
      if (line[i] == '\\') {
        size_t slashes = 0;
        while (i < n && line[i] == '\\') ++slashes, ++i;
        if (i < n && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg += '"';
            ++i;
          }
          // An even count leaves the quote for the next round.
        } else {
          arg.append(slashes, '\\');
        }
        continue;
      }
      if (line[i] == '"') {
        if (in_quote && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          in_quote = !in_quote;
          ++i;
        }
        continue;
      }
      arg += line[i++];
    }
    args.push_back(arg);
  }
  return args;
}

// An argument quoted so that the rules give it back: as it is when it has
// no white space or quote and is not empty; else in quotes, each quote
// after its backslashes doubled and escaped, and the backslashes before the
// closing quote doubled.
std::string quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') {
      out.append(2 * slashes + 1, '\\');
    } else {
      out.append(slashes, '\\');
    }
    slashes = 0;
    out += c;
  }
  out.append(2 * slashes, '\\');
  return out + "\"";
}

std::vector<std::string> split(const std::string& line) {
  char** argv = emu_split_command_line(line.c_str());
  if (argv == nullptr) fail("emu_split_command_line", "null");
  std::vector<std::string> args;
  for (char** a = argv; *a != nullptr; ++a) {
    // Every string lives inside the block, after the vector.
    if (reinterpret_cast<char*>(*a) < reinterpret_cast<char*>(a + 1)) fail("emu_split_command_line", "string outside");
    args.emplace_back(*a);
  }
  free(argv);
  return args;
}

std::string show(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) out += "[" + a + "]";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  const std::vector<std::string> args = split(line);
  const std::vector<std::string> expected = model(line);
  if (args != expected) fail("emu_split_command_line", "differs from the rules: " + show(args) + " " + show(expected));
  if (args.empty()) return 0;
  // A program name never holds a quote, so quotes around it give it back.
  std::string again = "\"" + args[0] + "\"";
  for (size_t i = 1; i < args.size(); ++i) again += " " + quote(args[i]);
  if (split(again) != args) fail("emu_split_command_line", "quoted again differs: " + again + " " + show(split(again)));
  return 0;
}
