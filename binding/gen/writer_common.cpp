// What the generator's writers share: the C spelling of parameter letters
// and the writing of an output file.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "binding/gen/bindgen_internal.h"

namespace bindgen {

// Maps parameter letters to C spellings, builds parameter lists from them, and saves generated
// text. host_letters turns a row into the letter string that host_c_type then spells one letter at
// a time; a letter with no case of its own becomes const void*.
const char* c_type(char letter) {
  switch (letter) {
    case 'i': return "int32_t";
    case 'd': return "double";
    default: return "const void*";
  }
}

const char* host_c_type(char letter) { return letter == 't' ? "const char*" : c_type(letter); }

std::string param_list(const std::string& letters) {
  if (letters.empty()) return "void";
  std::string s;
  for (size_t k = 0; k < letters.size(); ++k) {
    if (k) s += ", ";
    s += std::string(c_type(letters[k])) + " a" + std::to_string(k + 1);
  }
  return s;
}

std::string host_letters(const Row& r) {
  std::string s = r.idarg ? "" : "i";
  // Runs one step past the last parameter so that a directory can follow them all: params "ip"
  // with dir_pos 2 gives "iipt", while dir_pos -1 matches no k.
  for (size_t k = 0; k <= r.params.size(); ++k) {
    if ((int)k == r.dir_pos) s += 't';
    if (k < r.params.size()) s += r.params[k];
  }
  return s;
}

void write_if_changed(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      if (old.str() == text) return;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    std::cerr << path << ": cannot write\n";
    std::exit(1);
  }
}

}  // namespace bindgen
