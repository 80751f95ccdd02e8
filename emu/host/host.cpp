// The simulated host's function map, table building, answers and journal.
#include "emu/host/host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <stdexcept>

#include "emu/host/host_calls_internal.h"
#include "emu/host/host_state_internal.h"
#include "emu/host/startup_functions.h"
#include "emu/host/stub_registry.h"

namespace zozhost {

// Keeps the one live simulated host and the data behind its function table: a map from entry name
// to function, fixed answers per entry, and a journal of calls. The constructor registers this
// host and fills the map, from which make_table builds sorted rows. Calls reach the host through
// Host::current(), so one must be alive whenever a host function runs. Recorded pointers get
// stable names, which lets the journals of two runs be compared as text.
static Host* g_current = nullptr;

std::string utf8_of(const char16_t* w) {
  std::string out;
  if (w == nullptr) return "(null)";
  for (size_t k = 0; w[k] != 0; ++k) {
    uint32_t cp = w[k];
    // Reading w[k + 1] stays in bounds: w[k] is not the terminator, so at worst the next unit is,
    // and 0 fails the low surrogate test.
    if (cp >= 0xD800 && cp <= 0xDBFF && w[k + 1] >= 0xDC00 && w[k + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which the last branch below
      // writes as F0 9F 98 80.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (w[k + 1] - 0xDC00);
      ++k;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // An unpaired surrogate has no valid UTF-8 form, so U+FFFD stands in for it and the journal
      // text stays well-formed.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += (char)cp;
    } else if (cp < 0x800) {
      out += (char)(0xC0 | (cp >> 6));
      out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += (char)(0xE0 | (cp >> 12));
      out += (char)(0x80 | ((cp >> 6) & 0x3F));
      out += (char)(0x80 | (cp & 0x3F));
    } else {
      out += (char)(0xF0 | (cp >> 18));
      out += (char)(0x80 | ((cp >> 12) & 0x3F));
      out += (char)(0x80 | ((cp >> 6) & 0x3F));
      out += (char)(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string Arg::str() const {
  char buf[64];
  switch (kind) {
    case 'i': return std::to_string(i);
    // Seventeen significant digits tell any two different doubles apart; 0.1 prints as
    // 0.10000000000000001.
    case 'd': snprintf(buf, sizeof buf, "%.17g", d); return buf;
    case 't':
    case 'w':
      // The test is on the address, not the text, so a null string prints as null and an empty one
      // as "".
      if (p == nullptr) return "null";
      return "\"" + text + "\"";
    default:
      if (p == nullptr) return "null";
      if (!name.empty()) return name;
      // Reached only by a pointer that was never given a name; its raw address differs from run to
      // run.
      snprintf(buf, sizeof buf, "%p", p);
      return buf;
  }
}

// Entry "F" with app id 3, the integer 7 and a null pointer gives "F(3, 7, null)".
std::string Call::str() const {
  std::string s = entry + "(" + std::to_string(app_id);
  for (const Arg& a : args) s += ", " + a.str();
  return s + ")";
}

Host::Host() : state_(std::make_unique<HostState>()) {
  // Throwing here leaves g_current on the first host, since a constructor that throws never gets
  // its destructor run.
  if (g_current != nullptr) throw std::logic_error("only one simulated host at a time");
  g_current = this;
  for (int32_t k = 0; k < tkhost_generated_stub_count; ++k)
    functions_[tkhost_generated_stubs[k].entry] = tkhost_generated_stubs[k].func;
  // The real host functions take the place of their stubs.
  install_startup_functions(*this);
  install_model_functions(*this);
  install_famtable_functions(*this);
  install_array_functions(*this);
  install_parameter_functions(*this);
  install_assembly_functions(*this);
  install_window_functions(*this);
  install_menu_functions(*this);
}

Host::~Host() {
  // Frees the strings that the module did not give back; take_back_string removes the others from
  // the set, so none is freed twice.
  for (const void* s : handed_out_) free(const_cast<void*>(s));
  g_current = nullptr;
}

Host& Host::current() {
  if (g_current == nullptr) {
    fprintf(stderr, "zozhost: a host function was called with no host alive\n");
    abort();
  }
  return *g_current;
}

void Host::set_function(const std::string& entry, void* func) { functions_[entry] = func; }
void Host::remove_function(const std::string& entry) { functions_.erase(entry); }
bool Host::has_function(const std::string& entry) const { return functions_.count(entry) != 0; }

const std::vector<HostFuncRow>& Host::make_table() {
  std::vector<HostFuncRow> rows;
  rows.reserve(functions_.size());
  for (const auto& [name, func] : functions_) rows.push_back({func, name.c_str()});
  // std::map orders by std::string, which is the unsigned byte order of strcmp.
  std::sort(rows.begin(), rows.end(),
            [](const HostFuncRow& a, const HostFuncRow& b) { return strcmp(a.name, b.name) < 0; });
  tables_.push_back(std::move(rows));
  return tables_.back();
}

void Host::set_answer(const std::string& entry, int32_t status) { answers_[entry] = status; }

// A status explicitly set to 0 is found and returned too; the fallback serves only entries with no
// answer set.
int32_t Host::answer(const std::string& entry, int32_t fallback) const {
  auto it = answers_.find(entry);
  return it == answers_.end() ? fallback : it->second;
}

// Names are fixed now, while the handles are live. A model or array freed later keeps its name in
// this entry, even if its address is reused.
void Host::record(Call call) {
  for (Arg& a : call.args)
    if (a.kind == 'p' && a.p != nullptr && a.name.empty()) a.name = name_of(a.p);
  journal_.push_back(std::move(call));
}

void Host::note(const std::string& text) {
  notes_.push_back(text);
  if (note_sink_) note_sink_(text);
}

// Models and arrays are looked up first, so a live handle is named by its serial and not by its
// address. An array serial of 0 means the pointer is no live array.
std::string Host::name_of(const void* p) {
  if (const Model* m = state_->model(p)) return "model#" + std::to_string(m->serial);
  if (uint32_t serial = state_->array_serial(p)) return "array#" + std::to_string(serial);
  auto [it, added] = pointer_names_.emplace(p, std::string());
  // The size already counts the entry just added, so the first unknown pointer becomes ptr#1. Seen
  // again, the same address gets the same name until the journal is cleared.
  if (added) it->second = "ptr#" + std::to_string(pointer_names_.size());
  return it->second;
}

std::vector<std::string> Host::journal_entries() const {
  std::vector<std::string> names;
  for (const Call& c : journal_) names.push_back(c.entry);
  return names;
}

std::string Host::journal_text() const {
  std::string s;
  for (const Call& c : journal_) s += c.str() + "\n";
  return s;
}

std::vector<SessionModel> Host::session() const {
  std::vector<SessionModel> out;
  for (const auto& [serial, m] : state_->models)
    out.push_back({m->name, m->type, m->generic_name, m->regenerations, m->handle});
  return out;
}

char* Host::hand_out_string(const std::string& text) {
  char* s = strdup(text.c_str());
  // A failed strdup returns null and is not tracked, so strings_outstanding counts real
  // allocations only.
  if (s != nullptr) handed_out_.insert(s);
  return s;
}

// Frees only pointers that hand_out_string gave and that are still outstanding. A foreign pointer,
// or the same one a second time, returns false and is left alone.
bool Host::take_back_string(const void* s) {
  auto it = handed_out_.find(s);
  if (it == handed_out_.end()) return false;
  free(const_cast<void*>(*it));
  handed_out_.erase(it);
  return true;
}

}  // namespace zozhost

// Every generated stub lands here: record the call, give the fixed answer.
int32_t tkhost_stub_call(const char* entry, int32_t app_id, const tkhost_arg* args, int32_t count) {
  zozhost::Host& host = zozhost::Host::current();
  std::vector<zozhost::Arg> journaled;
  for (int32_t k = 0; k < count; ++k) {
    switch (args[k].kind) {
      case 'i': journaled.push_back(zozhost::arg_i(args[k].i)); break;
      case 'd': journaled.push_back(zozhost::arg_d(args[k].d)); break;
      case 't': journaled.push_back(zozhost::arg_t(static_cast<const char*>(args[k].p))); break;
      case 'w': journaled.push_back(zozhost::arg_w(static_cast<const char16_t*>(args[k].p))); break;
      // Any kind other than the four above is journaled as a pointer, and record then names it.
      default: journaled.push_back(zozhost::arg_p(args[k].p)); break;
    }
  }
  // A stub does nothing else: the status set for its entry is its answer.
  return zozhost::enter(host, entry, app_id, std::move(journaled));
}
