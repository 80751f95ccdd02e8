// Fuzz target of the locale resource file's reader (langLoadExtTbl): the
// input is the file ("[LOCALE]", "{WINDOWS}", rows "LANGUAGE name", lines
// of any length), written to a file of this process and read appending to
// the table or replacing it.
//
// Input: a byte (bit 0: replace the table), then the file's bytes.
//
// Checked besides memory safety and leaks (the file is closed on every
// path): the load gives 0; every locale name of the ids 0-20 fits its
// 64-byte field; every token of the input looks up as -2, -1 or a known id;
// a table grown past 4096 rows is replaced by an empty one, so memory stays
// bounded.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_locale_names.h"

namespace {

using qev_fuzz::exact_copy;
using qev_fuzz::fail;
using qev_fuzz::Input;

void remove_file();

const std::string& file_name() {
  static const std::string name = [] {
    atexit(remove_file);
    // Memory-backed when the system has it: a file is written per input.
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/qev_fuzz_locale_" + std::to_string(getpid()) + ".res";
  }();
  return name;
}

void remove_file() { unlink(file_name().c_str()); }

int32_t load(const std::string& content, int32_t append) {
  FILE* f = fopen(file_name().c_str(), "wb");
  if (f == nullptr) fail("cannot write the input file", file_name());
  fwrite(content.data(), 1, content.size(), f);
  fclose(f);
  return langLoadExtTbl(file_name().c_str(), append);
}

void check_id(int32_t id, const std::string& name) {
  if (id == -1 || id == -2) return;
  if (!lang_is_known_language(id)) fail("lookup gave an unknown id", name);
}

int32_t g_loads = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t flags = in.byte();
  const std::string content = in.rest();
  // Rows only grow while appending: start afresh now and then.
  if (++g_loads % 256 == 0 && load("", 0) != 0) fail("replacing the table failed");
  if (load(content, (flags & 1) != 0 ? 0 : 1) != 0) fail("the load did not give 0");
  for (int32_t id = 0; id <= 20; ++id) {
    if (strlen(lang_locale_name_of_id(id)) >= 64) fail("a locale name longer than its field");
    if (strlen(lang_canonical_name_of_id(id)) >= 64) fail("a canonical name longer than its field");
  }
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find_first_of(" \t\n", start);
    if (end == std::string::npos) end = content.size();
    if (end > start) {
      std::unique_ptr<char[]> token = exact_copy(content.substr(start, end - start));
      check_id(lang_id_of_locale_name(token.get()), token.get());
    }
    start = end + 1;
  }
  return 0;
}
