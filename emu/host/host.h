// The simulated CAD host: it loads the plug-in module, hands it a function
// table sorted by strcmp, answers the host functions, and keeps a journal of
// every call it receives.
#pragma once
#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zozhost {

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
  std::string str() const;  // a text quoted, a null text as null
};

struct Call {
  std::string entry;
  int32_t app_id = 0;
  std::vector<Arg> args;
  std::string str() const;  // "entry(app, arg, ...)"
};

// Answers of the start-up functions.
struct StartupAnswers {
  int32_t unicode_enabled = 1;     // ProToolkitUnicodeencodingIsEnabled's answer
  int32_t accept_version = 1;      // prodev_pass_version_info's result
  int32_t run_mode = 0;            // ProRunmodeGet's answer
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

  // Journal.
  void record(Call call);
  const std::vector<Call>& journal() const { return journal_; }
  std::vector<std::string> journal_entries() const;
  std::string journal_text() const;
  void clear_journal() { journal_.clear(); }

  // Strings handed out by ProZediDisplayversionGet and not yet freed.
  char* hand_out_string(const std::string& text);
  bool owns_string(const void* s) const { return handed_out_.count(s) != 0; }
  bool take_back_string(const void* s);
  size_t strings_outstanding() const { return handed_out_.size(); }

 private:
  std::map<std::string, void*> functions_;
  std::map<std::string, int32_t> answers_;
  std::vector<std::vector<HostFuncRow>> tables_;  // every table handed out, kept alive
  std::vector<Call> journal_;
  std::set<const void*> handed_out_;
};

// UTF-16 to UTF-8 for the journal.
std::string utf8_of(const char16_t* w);

}  // namespace zozhost
