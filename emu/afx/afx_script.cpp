// The script's builder and queue, the queues of answers and results, the
// log's readers and the reset between tests.
#include <deque>
#include <mutex>

#include "emu/afx/afx_script_internal.h"
#include "emu/afx/afx_window_internal.h"

namespace emuafx {
namespace {

// Builds scripts as lists of steps and holds them until they are asked for. TakeScript hands out
// queued scripts oldest first, while ProvideScript has the provider function fill one for a
// particular dialog. The queue and the provider are shared between threads under g_lock. The log
// functions work on copies of the lines, and Reset returns all of this to its empty state.
std::mutex g_lock;

std::deque<Script>& queue() {
  static auto* q = new std::deque<Script>;
  return *q;
}

ScriptProvider& provider() {
  static auto* p = new ScriptProvider;
  return *p;
}

// What id and value hold depends on the kind: a row click stores the list and the row, Move stores
// x and y, and Answer puts its number in id. Returning s lets calls chain, so ClickRow(5,
// 2).Press(1) appends two steps in that order.
Script& add(Script& s, std::vector<Script::Step>& steps, Script::Kind kind, int id = 0, int value = 0) {
  Script::Step step;
  step.kind = kind;
  step.id = id;
  step.value = value;
  steps.push_back(std::move(step));
  return s;
}

}  // namespace

Script& Script::ClickRow(int list, int row) { return add(*this, steps_, Kind::kClickRow, list, row); }
Script& Script::ClickEmpty(int list) { return add(*this, steps_, Kind::kClickEmpty, list); }
Script& Script::DblClickRow(int list, int row) { return add(*this, steps_, Kind::kDblClickRow, list, row); }
Script& Script::Key(int list, UINT virtual_key) {
  return add(*this, steps_, Kind::kKey, list, static_cast<int>(virtual_key));
}
Script& Script::ClickHeading(int list, int column) { return add(*this, steps_, Kind::kClickHeading, list, column); }
Script& Script::Press(int button) { return add(*this, steps_, Kind::kPress, button); }
Script& Script::Check(int button) { return add(*this, steps_, Kind::kCheck, button); }
Script& Script::Enter() { return add(*this, steps_, Kind::kEnter); }
Script& Script::Escape() { return add(*this, steps_, Kind::kEscape); }
Script& Script::Close() { return add(*this, steps_, Kind::kClose); }
Script& Script::Type(int edit, const char* text) {
  add(*this, steps_, Kind::kType, edit);
  // back() is the step just added. Null is replaced because a std::string cannot be assigned from
  // a null pointer.
  steps_.back().text = text != nullptr ? text : "";
  return *this;
}
Script& Script::Move(int x, int y) { return add(*this, steps_, Kind::kMove, x, y); }
Script& Script::Hover(int control) { return add(*this, steps_, Kind::kHover, control); }
Script& Script::Leave(int control) { return add(*this, steps_, Kind::kLeave, control); }
Script& Script::Click(int control) { return add(*this, steps_, Kind::kClick, control); }
Script& Script::Answer(int answer) { return add(*this, steps_, Kind::kAnswer, answer); }
Script& Script::ShellResult(int result) { return add(*this, steps_, Kind::kShellResult, result); }
Script& Script::Run(std::function<void(CDialog&)> fn) {
  add(*this, steps_, Kind::kRun);
  steps_.back().run = std::move(fn);
  return *this;
}

void QueueScript(Script script) {
  std::lock_guard<std::mutex> hold(g_lock);
  queue().push_back(std::move(script));
}

bool QueueScriptText(const std::string& text, std::string* error) {
  Script script;
  // Parsing fills a local script, so a text that fails to parse queues nothing.
  if (!ParseScript(text, &script, error)) return false;
  QueueScript(std::move(script));
  return true;
}

// Replaces the earlier provider; nullptr leaves an empty function, which turns providing off.
void SetScriptProvider(ScriptProvider fn) {
  std::lock_guard<std::mutex> hold(g_lock);
  provider() = std::move(fn);
}

size_t QueuedScripts() {
  std::lock_guard<std::mutex> hold(g_lock);
  return queue().size();
}

void QueueMessageBoxAnswer(int answer) { emu_ui_queue_message_box_answer(answer); }
void QueueShellResult(int result) { emu_ui_queue_shell_result(result); }

std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  size_t n = emu_ui_log_count();
  std::string buf(8192, '\0');
  // The buffer is reused, so each line becomes a string of its own before the next one is read.
  for (size_t i = 0; i < n; ++i) lines.emplace_back(emu_ui_log_line(i, buf.data(), buf.size()));
  return lines;
}

size_t LogCount(const std::string& line) {
  size_t n = 0;
  // Counts whole-line matches only; LogCountPrefix is the one for beginnings.
  for (const std::string& l : LogLines()) n += l == line ? 1 : 0;
  return n;
}

size_t LogCountPrefix(const std::string& prefix) { return LogMatching(prefix).size(); }

std::vector<std::string> LogMatching(const std::string& prefix) {
  std::vector<std::string> out;
  // The lines are a temporary copy, so they can be moved out. A line shorter than the prefix does
  // not match, and an empty prefix matches every line.
  for (std::string& l : LogLines())
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(std::move(l));
  return out;
}

void ClearLog() { emu_ui_log_clear(); }

// ClearScripts and SetScriptProvider each take g_lock themselves, so it must not be held here. The
// log is cleared last, which also drops lines written by the earlier steps.
void Reset() {
  detail::ClearScripts();
  SetScriptProvider(nullptr);
  detail::ClearPosted();
  detail::SetFocusTo(nullptr);
  ReleaseCapture();
  emu_ui_clear_queues();
  emu_ui_clear_resource_files();
  emu_ui_reset_common_controls();
  emuviewer::clear_shown_paths();
  ClearLog();
}

namespace detail {

// Returns false on an empty queue and leaves *script as it was.
bool TakeScript(Script* script) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (queue().empty()) return false;
  *script = std::move(queue().front());
  queue().pop_front();
  return true;
}

void ClearScripts() {
  std::lock_guard<std::mutex> hold(g_lock);
  queue().clear();
}

// The provider is called unlocked: its steps may open further dialogs.
ScriptProvider current_provider() {
  std::lock_guard<std::mutex> hold(g_lock);
  // Returns a copy made under the lock, so replacing the provider during a call does not destroy
  // the function being run.
  return provider();
}

bool ProvideScript(CDialog& dialog, Script* script) {
  ScriptProvider fn = current_provider();
  *script = Script();
  // The script was emptied first, so old steps cannot count. True needs a provider that is set,
  // returns true and adds at least one step.
  return fn && fn(dialog, script) && !script->steps().empty();
}

void EndProvidedScript(CDialog& dialog) {
  ScriptProvider fn = current_provider();
  // A null script marks the end of the dialog's script, so a provider must check for it. The
  // provider is fetched anew, so one set in the meantime gets this call.
  if (fn) fn(dialog, nullptr);
}

}  // namespace detail
}  // namespace emuafx
