// Generates the host bindings, their declarations, the simulated host's
// recording stubs and the tests' manifest from the binding tables.
//
// A table row: NAME PARAMS [DEPARTURE...]
//   PARAMS      letters separated by commas: i (int32), p (64-bit value), d (double),
//               w (a 64-bit value that points to a wide, UTF-16 string: the binding passes
//               it as p, the simulated host's stub journals the text as UTF-8); () for none
//   fail=N      value returned when the host entry is missing (default -1)
//   void        the binding returns nothing
//   dir=K@end   the directory K (menus, text, resource) follows the last parameter
//   dir=K@N     the directory K is inserted after the first N parameters
//   then=NAME   when the host returns 0, call binding NAME with the same argument
//   entry=NAME  host entry name (default: NAME_v)
//   report=TXT  name used in the missing-entry report (default: the entry name);
//               may be written in double quotes to keep blanks
//   idarg       the first (int) parameter replaces the application id
// '#' starts a comment. Each table states its number of rows once, in a
// line "# count: N"; a table without it, or with another number of rows,
// fails the build.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "binding/gen/bindgen_internal.h"

using bindgen::Row;

namespace {

[[noreturn]] void fail_at(const std::string& file, int line, const std::string& why) {
  std::cerr << file << ":" << line << ": " << why << "\n";
  std::exit(1);
}

std::vector<std::string> split_words(const std::string& s, const std::string& file, int line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isspace((unsigned char)s[i])) ++i;
    if (i >= s.size() || s[i] == '#') break;
    std::string w;
    while (i < s.size() && !isspace((unsigned char)s[i])) {
      if (s[i] == '"') {
        size_t end = s.find('"', i + 1);
        if (end == std::string::npos) fail_at(file, line, "unterminated quote");
        w += s.substr(i + 1, end - i - 1);
        i = end + 1;
      } else {
        w += s[i++];
      }
    }
    out.push_back(w);
  }
  return out;
}

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string b = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = b.find_last_of('.');
  return dot == std::string::npos ? b : b.substr(0, dot);
}

// The number a "# count: N" line states, or -1 for any other line.
int stated_count(const std::string& text, const std::string& file, int line) {
  const std::string key = "# count:";
  if (text.compare(0, key.size(), key) != 0) return -1;
  std::string rest = text.substr(key.size());
  size_t at = rest.find_first_not_of(' ');
  if (at == std::string::npos || rest.find_first_not_of("0123456789", at) != std::string::npos)
    fail_at(file, line, "a count line is \"# count: N\"");
  return std::stoi(rest.substr(at));
}

Row read_row(const std::vector<std::string>& w, const std::string& file, int line) {
  if (w.size() < 2) fail_at(file, line, "a row needs a name and a parameter list");
  Row r;
  r.table = base_name(file);
  r.name = w[0];
  r.line = line;
  r.params = w[1] == "()" ? "" : w[1];
  std::string compact;
  for (char c : r.params) {
    if (c == ',') continue;
    if (c != 'i' && c != 'p' && c != 'd' && c != 'w') fail_at(file, line, "bad parameter letter");
    compact += c;
  }
  r.params = compact;
  r.entry = r.name + "_v";
  for (size_t k = 2; k < w.size(); ++k) {
    const std::string& d = w[k];
    auto value = [&](const char* key) { return d.substr(std::string(key).size()); };
    if (d == "void")
      r.is_void = true;
    else if (d == "idarg")
      r.idarg = true;
    else if (d.rfind("fail=", 0) == 0)
      r.fail = std::stoi(value("fail="));
    else if (d.rfind("entry=", 0) == 0)
      r.entry = value("entry=");
    else if (d.rfind("report=", 0) == 0)
      r.report = value("report=");
    else if (d.rfind("then=", 0) == 0)
      r.then = value("then=");
    else if (d.rfind("dir=", 0) == 0) {
      std::string v = value("dir=");
      size_t at = v.find('@');
      if (at == std::string::npos) fail_at(file, line, "dir needs KIND@POS");
      r.dir_kind = v.substr(0, at);
      if (r.dir_kind != "menus" && r.dir_kind != "text" && r.dir_kind != "resource")
        fail_at(file, line, "unknown directory kind");
      std::string pos = v.substr(at + 1);
      r.dir_pos = pos == "end" ? (int)r.params.size() : std::stoi(pos);
      if (r.dir_pos < 0 || r.dir_pos > (int)r.params.size()) fail_at(file, line, "bad directory position");
    } else
      fail_at(file, line, "unknown departure '" + d + "'");
  }
  if (r.report.empty()) r.report = r.entry;
  if (r.idarg && (r.params.empty() || r.params[0] != 'i')) fail_at(file, line, "idarg needs a first int");
  if (!r.then.empty() && r.params.size() != 1) fail_at(file, line, "then= needs exactly one parameter");
  return r;
}

// The rows of one table, checked against the count the table states.
std::vector<Row> read_table(const std::string& file) {
  std::ifstream in(file);
  if (!in) fail_at(file, 0, "cannot open");
  std::vector<Row> rows;
  std::string text;
  int line = 0, count = -1, count_line = 0;
  while (std::getline(in, text)) {
    ++line;
    int n = stated_count(text, file, line);
    if (n >= 0) {
      if (count >= 0) fail_at(file, line, "a second count line");
      count = n;
      count_line = line;
      continue;
    }
    auto w = split_words(text, file, line);
    if (!w.empty()) rows.push_back(read_row(w, file, line));
  }
  if (count < 0) fail_at(file, 0, "the table states no \"# count: N\"");
  if ((int)rows.size() != count)
    fail_at(file, count_line,
            "the table states " + std::to_string(count) + " rows but has " + std::to_string(rows.size()));
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_dir, header, stubs_dir, manifest;
  std::vector<std::string> tables;
  for (int k = 1; k < argc; ++k) {
    std::string a = argv[k];
    if (a == "--out-dir" && k + 1 < argc)
      out_dir = argv[++k];
    else if (a == "--header" && k + 1 < argc)
      header = argv[++k];
    else if (a == "--stubs-dir" && k + 1 < argc)
      stubs_dir = argv[++k];
    else if (a == "--manifest" && k + 1 < argc)
      manifest = argv[++k];
    else
      tables.push_back(a);
  }
  if (out_dir.empty() || header.empty() || stubs_dir.empty() || manifest.empty() || tables.empty()) {
    std::cerr << "usage: bindgen --out-dir DIR --header FILE --stubs-dir DIR --manifest FILE TABLE...\n";
    return 2;
  }

  std::vector<Row> all;
  std::set<std::string> names;  // exact names: rows that differ in case only are two bindings
  std::set<std::string> seen_tables;
  for (const auto& t : tables) {
    if (!seen_tables.insert(base_name(t)).second) fail_at(t, 0, "two tables of one name");
    for (auto& r : read_table(t)) {
      if (!names.insert(r.name).second) fail_at(t, r.line, "binding listed twice: " + r.name);
      all.push_back(r);
    }
  }
  for (const auto& r : all)
    if (!r.then.empty() && !names.count(r.then)) fail_at(r.table, r.line, "then= names no binding");

  bindgen::Tables by_table;
  for (const auto& r : all) by_table[r.table].push_back(&r);
  bindgen::write_bindings(out_dir, header, by_table, all);
  bindgen::write_stubs(stubs_dir, by_table, all);
  bindgen::write_manifest(manifest, all);
  return 0;
}
