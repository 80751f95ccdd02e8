// Writes the simulated host's recording stubs: one file per table, so that
// they compile in parallel, and an index that lists them all for the host.
#include <sstream>

#include "binding/gen/bindgen_internal.h"

namespace bindgen {
namespace {

// "int32_t h0, const void* h1"
std::string stub_params(const std::string& letters) {
  if (letters.empty()) return "void";
  std::string s;
  for (size_t k = 0; k < letters.size(); ++k) {
    if (k) s += ", ";
    s += std::string(host_c_type(letters[k])) + " h" + std::to_string(k);
  }
  return s;
}

void write_stub(std::ostream& o, const Row& r) {
  std::string letters = host_letters(r);
  o << "int32_t " << r.name << "(" << stub_params(letters) << ") {\n";
  // h0 is the application id, or the int that replaces it. A wide text has
  // the type of any 64-bit value, so only its own record says 'w'.
  if (letters.find('w') == std::string::npos) {
    o << "  return record(\"" << r.entry << "\"";
    for (size_t k = 0; k < letters.size(); ++k) o << ", h" << k;
    o << ");\n}\n\n";
    return;
  }
  o << "  const tkhost_arg args[] = {";
  for (size_t k = 1; k < letters.size(); ++k) {
    if (k > 1) o << ", ";
    o << "tkhost_arg_" << letters[k] << "(h" << k << ")";
  }
  o << "};\n";
  o << "  return tkhost_stub_call(\"" << r.entry << "\", h0, args, " << letters.size() - 1 << ");\n}\n\n";
}

// Records a call with one argument record per parameter, each of the kind
// its type gives; one function per prototype keeps the stubs small to compile.
const char* const kRecord =
    "namespace {\n\n"
    "template <typename T>\n"
    "tkhost_arg arg_of(T v) {\n"
    "  if constexpr (std::is_same_v<T, int32_t>) return tkhost_arg_i(v);\n"
    "  else if constexpr (std::is_same_v<T, double>) return tkhost_arg_d(v);\n"
    "  else if constexpr (std::is_same_v<T, const char*>) return tkhost_arg_t(v);\n"
    "  else return tkhost_arg_p(v);\n"
    "}\n\n"
    "template <typename... A>\n"
    "int32_t record(const char* entry, int32_t app, A... a) {\n"
    "  if constexpr (sizeof...(A) == 0) {\n"
    "    return tkhost_stub_call(entry, app, nullptr, 0);\n"
    "  } else {\n"
    "    const tkhost_arg args[] = {arg_of(a)...};\n"
    "    return tkhost_stub_call(entry, app, args, sizeof...(A));\n"
    "  }\n"
    "}\n\n"
    "}  // namespace\n\n";

}  // namespace

void write_stubs(const std::string& out_dir, const Tables& tables, const std::vector<Row>& all) {
  for (const auto& [table, rows] : tables) {
    std::ostringstream o;
    o << "// Generated from binding/api/tables/" << table
      << ".tbl; do not edit.\n#include <type_traits>\n\n#include \"emu/host/stub_registry.h\"\n\n"
      << kRecord << "namespace tkhost_stub {\n\n";
    for (const Row* r : rows) write_stub(o, *r);
    o << "}  // namespace tkhost_stub\n";
    write_if_changed(out_dir + "/" + table + "_stubs.cpp", o.str());
  }

  std::ostringstream s;
  s << "// Generated from the binding tables; do not edit.\n#include \"emu/host/stub_registry.h\"\n\n"
       "namespace tkhost_stub {\n";
  for (const auto& r : all) s << "int32_t " << r.name << "(" << stub_params(host_letters(r)) << ");\n";
  s << "}  // namespace tkhost_stub\n\nconst tkhost_stub_row tkhost_generated_stubs[] = {\n";
  for (const auto& r : all)
    s << "  {\"" << r.entry << "\", \"" << host_letters(r) << "\", (void*)tkhost_stub::" << r.name << "},\n";
  s << "};\nconst int32_t tkhost_generated_stub_count = " << all.size() << ";\n";
  write_if_changed(out_dir + "/generated_stubs.cpp", s.str());
}

}  // namespace bindgen
