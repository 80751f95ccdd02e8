// Reads the text of a model file: `param NAME VALUE`, `instance NAME
// [PARAM=VALUE ...]` and, in assemblies, `component FILE [INSTANCE]`, one
// statement a line, '#' lines and blank lines ignored. Anything else makes
// the whole file malformed, so a load never half-succeeds.
#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include "emu/host/host_state_internal.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/utf.h"

namespace zozhost {

// Names end up in 32-unit wide buffers of the module: 31 units and the terminator.
static const size_t kMaxNameUnits = 31;

// The call with a null buffer and no room only measures. SIZE_MAX for ill-formed text is above any
// length limit, so name_ok refuses it with the same comparison.
size_t utf16_units(const std::string& text) {
  size_t n = emu_utf8_to_utf16(text.data(), text.size(), nullptr, 0);
  return n == EMU_UTF_INVALID ? SIZE_MAX : n;
}

bool same_name(const std::string& a, const std::string& b) {
  return emu_name_compare_nocase(a.c_str(), b.c_str()) == 0;
}

// Looks at the last extension only, so "gear.prt.3" gives 0; strip the version first, as
// HostState::load does.
int32_t model_type_of_name(const std::string& name) {
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return 0;
  std::string ext = name.substr(dot + 1);
  if (same_name(ext, "prt")) return PRO_MDL_PART;
  if (same_name(ext, "asm")) return PRO_MDL_ASSEMBLY;
  return 0;
}

// For "gear.prt.12" the last dot leaves two digits, so *version is 12 and "gear.prt" returns.
// "gear.prt" has a single dot and comes back whole with version 0.
std::string strip_version(const std::string& name, int32_t* version) {
  *version = 0;
  size_t dot = name.find_last_of('.');
  size_t digits = dot == std::string::npos ? 0 : name.size() - dot - 1;
  // Nine digits at most, so the number fits; "name.9" alone has no type to version.
  if (digits == 0 || digits > 9 || name.find('.') == dot) return name;
  int32_t v = 0;
  for (size_t k = dot + 1; k < name.size(); ++k) {
    // One non-digit makes the ending part of the name: "a.b.1x" returns unchanged, with *version
    // still 0.
    if (name[k] < '0' || name[k] > '9') return name;
    v = v * 10 + (name[k] - '0');
  }
  *version = v;
  return name.substr(0, dot);
}

namespace {

// Runs of spaces and tabs count as one separator and no field is ever empty, so parse_model_text
// may read f[0][0] once it knows the list is not empty.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> out;
  size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    size_t start = k;
    while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
    if (k > start) out.push_back(line.substr(start, k - start));
  }
  return out;
}

bool number_of(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  double v = strtod(text.c_str(), &end);
  // The whole field must be a number: "12mm" stops at the "m" and fails. "1e999" overflows to
  // infinity and is refused, as is "nan".
  if (end != text.c_str() + text.size() || !isfinite(v)) return false;
  *value = v;
  return true;
}

bool name_ok(const std::string& name) {
  size_t units = utf16_units(name);
  return units != 0 && units <= kMaxNameUnits;
}

// Works for any element with a name member. Since the comparison is case-free, "LEN" and "len" are
// duplicates.
template <typename T>
bool has_named(const std::vector<T>& list, const std::string& name) {
  for (const T& item : list)
    if (same_name(item.name, name)) return true;
  return false;
}

// Needs at least one field. On false, *out may hold the statements read before, so the caller must
// discard it.
bool read_statement(const std::vector<std::string>& f, int32_t type, ModelText* out) {
  if (f[0] == "param") {
    ModelParam p;
    // The field count is tested first, which keeps f[1] and f[2] in range.
    if (f.size() != 3 || !name_ok(f[1]) || has_named(out->params, f[1]) || !number_of(f[2], &p.value)) return false;
    p.name = f[1];
    out->params.push_back(p);
    return true;
  }
  if (f[0] == "instance") {
    if (f.size() < 2 || !name_ok(f[1]) || has_named(out->instances, f[1])) return false;
    FamInstance inst{f[1], {}};
    for (size_t k = 2; k < f.size(); ++k) {
      // Splits at the first "=": "LEN=12.5" gives the name "LEN" and the value 12.5. "=5" fails on
      // its empty name and "LEN=" on its empty number.
      size_t eq = f[k].find('=');
      if (eq == std::string::npos) return false;
      ModelParam p{f[k].substr(0, eq), 0.0};
      if (!name_ok(p.name) || has_named(inst.overrides, p.name) || !number_of(f[k].substr(eq + 1), &p.value))
        return false;
      // An override need not match a param statement; HostState::instance_model adds an unmatched
      // one to the instance's parameters.
      inst.overrides.push_back(p);
    }
    out->instances.push_back(inst);
    return true;
  }
  if (f[0] == "component") {
    // No duplicate check here: an assembly may list the same component several times, and each
    // line becomes its own feature on loading.
    if (type != PRO_MDL_ASSEMBLY || f.size() < 2 || f.size() > 3) return false;
    if (f.size() == 3 && !name_ok(f[2])) return false;
    out->components.push_back({f[1], f.size() == 3 ? f[2] : ""});
    return true;
  }
  return false;
}

}  // namespace

bool parse_model_text(const std::string& text, int32_t type, ModelText* out) {
  *out = ModelText{};
  // Skips a UTF-8 byte order mark, which would otherwise stick to the first keyword and make the
  // file malformed.
  size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // Lets the last line go without a newline; the next start then lies past the end and stops the
    // loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f = fields_of(line);
    if (f.empty() || f[0][0] == '#') continue;
    if (!read_statement(f, type, out)) return false;
  }
  return true;
}

}  // namespace zozhost
