// The simulated CAD host: it loads the plug-in module, hands it a function
// table sorted by strcmp, answers the host functions, and keeps a journal of
// every call it receives.
#pragma once
#include <stdint.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "binding/api/host_records.h"

namespace zozhost {

// Statuses of the host functions.
enum : int32_t {
  kHostOk = 0,
  kHostError = -1,      // a model file that is not a well-formed model, or another failure
  kHostBadInputs = -2,  // an argument the call cannot take: not a live handle, a null or foreign pointer
  kHostAborted = -3,    // the user ended an interaction
  kHostNotFound = -4,   // no such file, model, table, parameter, menu or window
  kHostInUse = -5,      // a model that an assembly or a window still uses
};

// A model of the session, for the scenario runner and tests.
struct SessionModel {
  std::string name;     // file name without version, as stored; an instance model's instance name
  int32_t type = 0;     // 1 assembly, 2 part
  std::string generic;  // an instance model's generic, else empty
  int32_t regenerations = 0;
  ProMdl handle = nullptr;
};

// A component of an assembly, for the scenario runner and tests.
struct ComponentInfo {
  int32_t feature_id = 0;
  std::string model;     // the generic's name for an instance
  std::string instance;  // the instance name, or "-"
  std::string length;    // the model's LENGTH after its last regeneration, or "-"
  bool constrained = false;
  std::string line() const;  // "40 BOLT_M10.PRT M10X40 100"
};

struct HostState;  // the session behind the host functions (host_state_internal.h)

// One row of the table handed to the module: 16 bytes, as the module reads it.
struct HostFuncRow {
  void* func;
  const char* name;
};
static_assert(sizeof(HostFuncRow) == 16);

struct Arg {
  explicit Arg(char k = 'p') : kind(k) {}
  char kind;  // 'i', 'd', 'p', 't' (narrow text), 'w' (wide text, kept as UTF-8)
  int32_t i = 0;
  double d = 0.0;
  const void* p = nullptr;  // a 'p' value, or the address of a text
  std::string text;
  std::string name;         // a 'p' value's stable name, given when the call is recorded
  std::string str() const;  // a text quoted, a null text or pointer as null, a pointer by its name
};

struct Call {
  std::string entry;
  int32_t app_id = 0;
  std::vector<Arg> args;
  std::string str() const;  // "entry(app, arg, ...)"
};

// Answers of the start-up functions.
struct StartupAnswers {
  int32_t unicode_enabled = 1;  // ProToolkitUnicodeencodingIsEnabled's answer
  int32_t accept_version = 1;   // prodev_pass_version_info's result
  int32_t run_mode = 0;         // ProRunmodeGet's answer
  std::string display_version = "Horizon 4.0 M140";
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The one host whose functions currently answer.
  static Host& current();

  // The function map from which tables are built.
  void set_function(const std::string& entry, void* func);
  void remove_function(const std::string& entry);
  bool has_function(const std::string& entry) const;
  // A new table of the current map, sorted by strcmp; stays valid while the host lives.
  const std::vector<HostFuncRow>& make_table();

  // Fixed status for an entry (stubs and start-up functions alike).
  void set_answer(const std::string& entry, int32_t status);
  int32_t answer(const std::string& entry, int32_t fallback) const;
  StartupAnswers startup;

  // Journal. A pointer is journaled by a name that does not depend on where
  // things lie in memory, so that two runs journal the same text: a live
  // model handle as "model#N" (N its load order), a live host array as
  // "array#N" (N its allocation order), any other pointer as "ptr#N", N
  // counting the distinct addresses in the order they were first seen.
  void record(Call call);
  const std::vector<Call>& journal() const { return journal_; }
  std::vector<std::string> journal_entries() const;
  std::string journal_text() const;
  void clear_journal() {  // pointers are named afresh after it
    journal_.clear();
    pointer_names_.clear();
  }

  // Strings handed out by ProZediDisplayversionGet and not yet freed.
  char* hand_out_string(const std::string& text);
  bool owns_string(const void* s) const { return handed_out_.count(s) != 0; }
  bool take_back_string(const void* s);
  size_t strings_outstanding() const { return handed_out_.size(); }

  // The host's own doings, for the scenario runner and tests (not journaled).
  // Loads a model file (a Windows name) as ProMdlLoad does and shows it in the
  // current window: a new window, or the one that already shows it.
  int32_t open(const std::string& windows_path);
  ProMdl current_model() const;
  int32_t current_window() const;  // 0 when none
  int32_t refreshes(int32_t window) const;
  // Menu picks, taken in order by ProMenuProcess and by the host's own loop.
  void queue_pick(const std::string& menu, const std::string& button);
  size_t picks_pending() const;
  // The host's loop picks a button of a menu it shows itself (such as
  // "assembly"): -4 for an unknown menu or button, -2 for a menu that the
  // module creates and processes; otherwise the action's result.
  int32_t pick(const std::string& menu, const std::string& button);
  // Picks every queued pick with pick(); stops at the first that fails.
  int32_t run_picks();
  // Picks that ProMenuProcess took but could not run (no such button), "menu/button".
  std::vector<std::string> dropped_picks() const;
  // Answers for the next component assembled, each taken by that insertion:
  // ProAsmcompIsUnderconstrained's flag (else 1) and the status with which
  // the constraint dialog ends (0 accept, -3 abort, -2 error; else 0, the
  // usual user's choice).
  void script_underconstrained(int32_t flag);
  void script_constraint_answer(int32_t status);
  std::vector<SessionModel> session() const;
  std::vector<ComponentInfo> components() const;  // of the current model, when an assembly
  std::vector<ComponentInfo> components(ProMdl assembly) const;
  // What the host saw become of components, as a person at the host would
  // read it, in order: "assembled: COMPONENT", "removed: WHY (COMPONENT)",
  // "nothing assembled: WHY" (COMPONENT as ComponentInfo::line). Each note
  // also goes to the sink when one is set.
  void note(const std::string& text);
  const std::vector<std::string>& notes() const { return notes_; }
  void set_note_sink(std::function<void(const std::string&)> sink) { note_sink_ = std::move(sink); }
  // Menu files the module registered that are not in the directory it
  // named: "DIR\FILE", in order.
  const std::vector<std::string>& missing_menu_files() const;
  // A parameter's value after the model's last regeneration.
  bool parameter(ProMdl model, const std::string& name, double* value) const;
  size_t arrays_outstanding() const;
  HostState& state() { return *state_; }

 private:
  std::string name_of(const void* p);
  std::map<std::string, void*> functions_;
  std::map<std::string, int32_t> answers_;
  std::vector<std::vector<HostFuncRow>> tables_;  // every table handed out, kept alive
  std::vector<Call> journal_;
  std::map<const void*, std::string> pointer_names_;
  std::vector<std::string> notes_;
  std::function<void(const std::string&)> note_sink_;
  std::set<const void*> handed_out_;
  std::unique_ptr<HostState> state_;
};

// UTF-16 to UTF-8 for the journal.
std::string utf8_of(const char16_t* w);

}  // namespace zozhost
