// Writes the tests' manifest: every row's letters and departures, the
// binding's address, and an invoker per distinct prototype that calls it
// with arguments of their exact types.
#include <set>
#include <sstream>

#include "binding/gen/bindgen_internal.h"

namespace bindgen {
namespace {

// One invoker serves every binding of the same prototype; a wide text is a
// 64-bit value like any other.
std::string invoker_name(const Row& r) {
  std::string letters = r.params;
  for (char& c : letters)
    if (c == 'w') c = 'p';
  return "invoke_" + (letters.empty() ? std::string("none") : letters) + (r.is_void ? "_void" : "");
}

void write_invoker(std::ostream& o, const Row& r) {
  o << "static int32_t " << invoker_name(r) << "(tk_manifest_fn f, const tk_manifest_arg* a) {\n  ";
  std::string call =
      "reinterpret_cast<" + std::string(r.is_void ? "void" : "int32_t") + " (*)(" + param_list(r.params) + ")>(f)(";
  for (size_t k = 0; k < r.params.size(); ++k) {
    if (k) call += ", ";
    char c = r.params[k];
    call += "a[" + std::to_string(k) + "]." + (c == 'w' ? 'p' : c);
  }
  call += ")";
  if (r.is_void)
    o << call << ";\n  return 0;\n}\n\n";
  else
    o << "return " << call << ";\n}\n\n";
}

std::string c_string(const std::string& s) { return s.empty() ? "nullptr" : "\"" + s + "\""; }

}  // namespace

void write_manifest(const std::string& path, const std::vector<Row>& all) {
  std::ostringstream o;
  o << "// Generated from the binding tables; do not edit.\n"
       "#include \"binding/api/tk_bindings.h\"\n#include \"binding/tests/binding_manifest.h\"\n\n";
  std::set<std::string> written;
  for (const auto& r : all)
    if (written.insert(invoker_name(r)).second) write_invoker(o, r);
  o << "extern \"C\" const tk_manifest_row tk_binding_manifest[] = {\n";
  for (const auto& r : all) {
    o << "  {\"" << r.name << "\", \"" << r.params << "\", \"" << r.entry << "\", \"" << r.report << "\", " << r.fail
      << ", " << r.is_void << ", " << c_string(r.dir_kind) << ", " << r.dir_pos << ", " << c_string(r.then) << ", "
      << r.idarg << ", reinterpret_cast<tk_manifest_fn>(" << r.name << "), " << invoker_name(r) << "},\n";
  }
  o << "};\nextern \"C\" const int32_t tk_binding_manifest_count = " << all.size() << ";\n";
  write_if_changed(path, o.str());
}

}  // namespace bindgen
