// Files and peers for the tests of the coder copies: corpora, whole-file
// reads and writes, a peer program run over a file, and a copy between two
// handles opened by name.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace coder_test {

inline std::string random_bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

// Lines of words, as the models' text files are.
inline std::string text_bytes(size_t n, uint32_t seed) {
  static const char* const kWords[] = {"screw", "M8", "length", "0.25", "washer", "family", "table", "steel", "8.8"};
  std::mt19937 rng(seed);
  std::string out;
  while (out.size() < n) out += std::string(kWords[rng() % 9]) + (rng() % 7 == 0 ? "\n" : " ");
  out.resize(n);
  return out;
}

inline void write_file(const std::string& name, const std::string& bytes) {
  FILE* f = fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr) << name;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

inline std::string read_file(const std::string& name) {
  std::string bytes;
  FILE* f = fopen(name.c_str(), "rb");
  if (f == nullptr) return "(no file)";
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

// The peer command's output over the file; a missing peer fails the test.
inline std::string peer(const std::string& command, const std::string& in, int* status = nullptr) {
  const std::string out = in + ".peer";
  const int raw = system((command + " <" + in + " >" + out + " 2>/dev/null").c_str());
  const int code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  EXPECT_NE(code, 127) << "peer missing: " << command;
  if (status != nullptr) *status = code;
  return read_file(out);
}

// Opens source "rb" and target "wb" by name, runs the copy, closes both.
template <class Copy>
int32_t copy_files(const std::string& from, const std::string& to, Copy copy) {
  pfa* source = pfa_open_name(from.c_str(), "rb", 0);
  pfa* target = pfa_open_name(to.c_str(), "wb", 0);
  EXPECT_NE(source, nullptr) << from;
  EXPECT_NE(target, nullptr) << to;
  const int32_t status = source != nullptr && target != nullptr ? copy(source, target) : -100;
  pfa_dispose(&source);
  pfa_dispose(&target);
  return status;
}

}  // namespace coder_test
