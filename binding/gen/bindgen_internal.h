// A binding table row as the generator reads it, the C spellings every
// writer shares, and the writers of its outputs.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace bindgen {

struct Row {
  std::string table, name, params, entry, report, dir_kind, then;
  int dir_pos = -1;  // -1: no directory; otherwise number of parameters before it
  int fail = -1;
  bool is_void = false, idarg = false;
  int line = 0;
};

// Rows grouped by table (file name without .tbl), in table order.
using Tables = std::map<std::string, std::vector<const Row*>>;

// The C type of a parameter letter; a wide string travels as any other
// 64-bit value.
const char* c_type(char letter);
// "int32_t a1, const void* a2", or "void" for none.
std::string param_list(const std::string& letters);
// The host function's letters: the application id (unless idarg), the
// parameters, and 't' (a narrow text) for the directory at its place.
std::string host_letters(const Row& r);
// The C type of a host letter ('t' a narrow text).
const char* host_c_type(char letter);

// Writes `text` to `path` unless the file already holds it, so that an
// unchanged output keeps its time and is not compiled again.
void write_if_changed(const std::string& path, const std::string& text);

// The outputs: one bindings file per table and the header that declares
// them all; one stubs file per table and their index; the test manifest.
void write_bindings(const std::string& out_dir, const std::string& header, const Tables& tables,
                    const std::vector<Row>& all);
void write_stubs(const std::string& out_dir, const Tables& tables, const std::vector<Row>& all);
void write_manifest(const std::string& path, const std::vector<Row>& all);

}  // namespace bindgen
