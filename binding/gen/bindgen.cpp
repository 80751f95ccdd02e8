// Generates the host bindings, their declarations and the simulated host's
// recording stubs from the binding tables.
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
// '#' starts a comment.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
  std::string table, name, params, entry, report, dir_kind, then;
  int dir_pos = -1;  // -1: no directory; otherwise number of parameters before it
  int fail = -1;
  bool is_void = false, idarg = false;
  int line = 0;
};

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

std::vector<Row> read_table(const std::string& file) {
  std::ifstream in(file);
  if (!in) fail_at(file, 0, "cannot open");
  std::vector<Row> rows;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    auto w = split_words(text, file, line);
    if (w.empty()) continue;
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
    rows.push_back(r);
  }
  return rows;
}

// A wide string travels as any other 64-bit value; only the stub reads it.
const char* c_type(char letter) {
  switch (letter) {
    case 'i': return "int32_t";
    case 'd': return "double";
    default: return "const void*";
  }
}

// "int32_t a1, const void* a2"
std::string param_list(const std::string& letters) {
  if (letters.empty()) return "void";
  std::string s;
  for (size_t k = 0; k < letters.size(); ++k) {
    if (k) s += ", ";
    s += std::string(c_type(letters[k])) + " a" + std::to_string(k + 1);
  }
  return s;
}

// The host function's letters: the application id (unless idarg), the
// parameters, and 't' (a narrow text) for the directory.
std::string host_letters(const Row& r) {
  std::string s = r.idarg ? "" : "i";
  for (size_t k = 0; k <= r.params.size(); ++k) {
    if ((int)k == r.dir_pos) s += 't';
    if (k < r.params.size()) s += r.params[k];
  }
  return s;
}

std::string host_type(const std::string& letters) {
  std::string s = "int32_t (*)(";
  for (size_t k = 0; k < letters.size(); ++k) {
    if (k) s += ", ";
    s += letters[k] == 't' ? "const char*" : c_type(letters[k]);
  }
  return s + ")";
}

std::string dir_getter(const std::string& kind) { return "tk_get_" + kind + "_dir()"; }

void write_binding(std::ostream& o, const Row& r) {
  std::string ret = r.is_void ? "void" : "int32_t";
  o << "static tk_binding_cell cell_" << r.name << " = {\"" << r.entry << "\", \"" << r.report << "\", nullptr};\n";
  o << "extern \"C\" " << ret << " " << r.name << "(" << param_list(r.params) << ") {\n";
  if (r.dir_pos >= 0) o << "  const char* dir = " << dir_getter(r.dir_kind) << ";\n";
  o << "  auto host = (" << host_type(host_letters(r)) << ")tk_binding_resolve(&cell_" << r.name << ");\n";
  o << "  if (host == nullptr) return" << (r.is_void ? "" : " " + std::to_string(r.fail)) << ";\n";
  std::string args = r.idarg ? "" : "tk_app_id";
  for (size_t k = 0; k <= r.params.size(); ++k) {
    if ((int)k == r.dir_pos) args += std::string(args.empty() ? "" : ", ") + "dir";
    if (k < r.params.size()) args += std::string(args.empty() ? "" : ", ") + "a" + std::to_string(k + 1);
  }
  if (r.is_void) {
    o << "  host(" << args << ");\n";
  } else if (!r.then.empty()) {
    o << "  int32_t status = host(" << args << ");\n";
    o << "  return status == 0 ? " << r.then << "(a1) : status;\n";
  } else {
    o << "  return host(" << args << ");\n";
  }
  o << "}\n\n";
}

void write_stub(std::ostream& o, const Row& r) {
  std::string letters = host_letters(r);
  o << "static int32_t stub_" << r.name << "(";
  for (size_t k = 0; k < letters.size(); ++k) {
    if (k) o << ", ";
    o << (letters[k] == 't' ? "const char*" : c_type(letters[k])) << " h" << k;
  }
  if (letters.empty()) o << "void";
  o << ") {\n";
  // h0 is the application id, or the int that replaces it.
  if (letters.size() > 1) {
    o << "  const tkhost_arg args[] = {";
    for (size_t k = 1; k < letters.size(); ++k) {
      if (k > 1) o << ", ";
      o << "tkhost_arg_" << letters[k] << "(h" << k << ")";
    }
    o << "};\n";
    o << "  return tkhost_stub_call(\"" << r.entry << "\", h0, args, " << letters.size() - 1 << ");\n";
  } else {
    o << "  return tkhost_stub_call(\"" << r.entry << "\", h0, nullptr, 0);\n";
  }
  o << "}\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_dir, header, stubs;
  std::vector<std::string> tables;
  for (int k = 1; k < argc; ++k) {
    std::string a = argv[k];
    if (a == "--out-dir" && k + 1 < argc)
      out_dir = argv[++k];
    else if (a == "--header" && k + 1 < argc)
      header = argv[++k];
    else if (a == "--stubs" && k + 1 < argc)
      stubs = argv[++k];
    else
      tables.push_back(a);
  }
  if (out_dir.empty() || header.empty() || stubs.empty() || tables.empty()) {
    std::cerr << "usage: bindgen --out-dir DIR --header FILE --stubs FILE TABLE...\n";
    return 2;
  }

  std::vector<Row> all;
  std::set<std::string> names;
  for (const auto& t : tables) {
    for (auto& r : read_table(t)) {
      if (!names.insert(r.name).second) fail_at(t, r.line, "binding listed twice: " + r.name);
      all.push_back(r);
    }
  }
  for (const auto& r : all)
    if (!r.then.empty() && !names.count(r.then)) fail_at(r.table, r.line, "then= names no binding");

  std::ofstream h(header);
  h << "// Generated from the binding tables; do not edit.\n#pragma once\n#include <stdint.h>\n\n"
       "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
  for (const auto& r : all) h << (r.is_void ? "void " : "int32_t ") << r.name << "(" << param_list(r.params) << ");\n";
  h << "\n#ifdef __cplusplus\n}\n#endif\n";

  std::map<std::string, std::vector<const Row*>> by_table;
  for (const auto& r : all) by_table[r.table].push_back(&r);
  for (const auto& [table, rows] : by_table) {
    std::ofstream o(out_dir + "/" + table + "_bindings.cpp");
    o << "// Generated from binding/api/tables/" << table
      << ".tbl; do not edit.\n"
         "#include \"binding/api/tk_bindings.h\"\n#include \"binding/startup/tk_startup.h\"\n"
         "#include \"binding/startup/tk_textdirs.h\"\n\n";
    for (const Row* r : rows) write_binding(o, *r);
  }

  std::ofstream s(stubs);
  s << "// Generated from the binding tables; do not edit.\n#include \"emu/host/stub_registry.h\"\n\n";
  for (const auto& r : all) write_stub(s, r);
  s << "const tkhost_stub_row tkhost_generated_stubs[] = {\n";
  for (const auto& r : all)
    s << "  {\"" << r.entry << "\", \"" << host_letters(r) << "\", (void*)stub_" << r.name << "},\n";
  s << "};\nconst int32_t tkhost_generated_stub_count = " << all.size() << ";\n";
  return 0;
}
