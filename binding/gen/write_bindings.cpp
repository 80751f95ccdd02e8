// Writes one file of bindings per table, and the header that declares every
// binding: each binding has its own cell and calls its host entry through a
// pointer of its exact prototype.
#include <sstream>

#include "binding/gen/bindgen_internal.h"

namespace bindgen {
namespace {

std::string host_type(const std::string& letters) {
  std::string s = "int32_t (*)(";
  for (size_t k = 0; k < letters.size(); ++k) {
    if (k) s += ", ";
    s += host_c_type(letters[k]);
  }
  return s + ")";
}

// A binding without departure, or whose only departure is its failure
// value, is one call of forward() below.
bool plain(const Row& r) { return !r.is_void && r.dir_pos < 0 && r.then.empty() && !r.idarg; }

std::string call_args(const Row& r) {
  std::string args = r.idarg ? "" : "tk_app_id";
  for (size_t k = 0; k <= r.params.size(); ++k) {
    if ((int)k == r.dir_pos) args += std::string(args.empty() ? "" : ", ") + "dir";
    if (k < r.params.size()) args += std::string(args.empty() ? "" : ", ") + "a" + std::to_string(k + 1);
  }
  return args;
}

void write_binding(std::ostream& o, const Row& r) {
  std::string ret = r.is_void ? "void" : "int32_t";
  const std::string names = "\"" + r.entry + "\", \"" + r.report + "\"";
  o << "static tk_binding_cell cell_" << r.name << ";\n";
  o << "extern \"C\" " << ret << " " << r.name << "(" << param_list(r.params) << ") {\n";
  if (plain(r)) {
    std::string args;
    for (size_t k = 0; k < r.params.size(); ++k) args += ", a" + std::to_string(k + 1);
    o << "  return forward<" << r.fail << ">(&cell_" << r.name << ", " << names << args << ");\n}\n\n";
    return;
  }
  // The directory is read at every call, before the lookup.
  if (r.dir_pos >= 0) o << "  const char* dir = tk_get_" << r.dir_kind << "_dir();\n";
  o << "  auto host = (" << host_type(host_letters(r)) << ")tk_binding_resolve(&cell_" << r.name << ", " << names
    << ");\n";
  o << "  if (host == nullptr) return" << (r.is_void ? "" : " " + std::to_string(r.fail)) << ";\n";
  if (r.is_void) {
    o << "  host(" << call_args(r) << ");\n";
  } else if (!r.then.empty()) {
    o << "  int32_t status = host(" << call_args(r) << ");\n";
    o << "  return status == 0 ? " << r.then << "(a1) : status;\n";
  } else {
    o << "  return host(" << call_args(r) << ");\n";
  }
  o << "}\n\n";
}

// The template step of every plain binding: find the host entry (the cell
// caches it), else return the failure value; call it with the application id
// first, through a pointer of the binding's own prototype. One function per
// prototype keeps the generated code small to compile.
const char* const kForward =
    "namespace {\n\n"
    "template <int32_t Fail, typename... A>\n"
    "int32_t forward(tk_binding_cell* cell, const char* entry, const char* report, A... a) {\n"
    "  auto host = reinterpret_cast<int32_t (*)(int32_t, A...)>(tk_binding_resolve(cell, entry, report));\n"
    "  if (host == nullptr) return Fail;\n"
    "  return host(tk_app_id, a...);\n"
    "}\n\n"
    "}  // namespace\n\n";

}  // namespace

void write_bindings(const std::string& out_dir, const std::string& header, const Tables& tables,
                    const std::vector<Row>& all) {
  std::ostringstream h;
  h << "// Generated from the binding tables; do not edit.\n#pragma once\n#include <stdint.h>\n\n"
       "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
  for (const auto& r : all) h << (r.is_void ? "void " : "int32_t ") << r.name << "(" << param_list(r.params) << ");\n";
  h << "\n#ifdef __cplusplus\n}\n#endif\n";
  write_if_changed(header, h.str());

  for (const auto& [table, rows] : tables) {
    std::ostringstream o;
    o << "// Generated from binding/api/tables/" << table
      << ".tbl; do not edit.\n"
         "#include \"binding/api/tk_bindings.h\"\n#include \"binding/startup/tk_startup.h\"\n"
         "#include \"binding/startup/tk_textdirs.h\"\n\n"
      << kForward;
    for (const Row* r : rows) write_binding(o, *r);
    write_if_changed(out_dir + "/" + table + "_bindings.cpp", o.str());
  }
}

}  // namespace bindgen
