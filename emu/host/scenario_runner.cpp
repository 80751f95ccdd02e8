// The scenario runner (scenario_runner.h): the host's loop over the steps,
// the picks handed to the module's menus, and the framework's provider of
// dialog steps.
#include "emu/host/scenario_runner.h"

#include "emu/host/host_state_internal.h"
#include "emu/host/read_access.h"
#include "emu/host/scenario_dialog.h"

namespace zozhost {

using Kind = ScenarioStep::Kind;

ScenarioRunner::ScenarioRunner(Host& host, std::vector<ScenarioStep> steps, std::string library, FILE* out)
    : host_(host), steps_(std::move(steps)), library_(std::move(library)), out_(out) {
  size_t picks = 0;
  for (const ScenarioStep& s : steps_) pick_number_.push_back(picks += s.kind == Kind::kPick ? 1 : 0);
  // A note comes after whatever the framework showed before it.
  // A note comes after whatever the framework showed before it, the rows of
  // the open dialog's lists included: a step (a double click) may change
  // the selection and insert in one.
  host_.set_note_sink([this](const std::string& note) {
    PollLog();
    if (!dialogs_.empty()) PrintLists(*dialogs_.back().dialog);
    Print(note);
  });
}

ScenarioRunner::~ScenarioRunner() {
  emuafx::SetScriptProvider(nullptr);
  host_.set_note_sink(nullptr);
}

void ScenarioRunner::Print(const std::string& line) { fprintf(out_, "%s\n", line.c_str()); }

bool ScenarioRunner::Run() {
  emuafx::SetScriptProvider([this](CDialog& dialog, emuafx::Script* script) { return Provide(dialog, script); });
  while (!failed_) {
    PollLog();
    Advance();
    if (failed_ || next_ == steps_.size()) break;
    const ScenarioStep& step = steps_[next_++];
    if (step.kind == Kind::kOpen) {
      std::string path = library_ + "\\" + step.text;
      for (char& c : path) c = c == '/' ? '\\' : c;
      int32_t status = host_.open(path);
      if (status != kHostOk) {
        // A file the host cannot read is named as such; the status alone
        // does not tell a refusal from a file that is not there. A file it
        // can read was refused for what it is.
        std::string problem = ReadProblemOfWindowsName(path);
        if (problem.empty() && status == kHostBadInputs) problem = "not a model file name (*.prt or *.asm)";
        if (problem.empty() && status == kHostError)
          problem = "not a well-formed model file, or a component of it cannot be read";
        Fail(step.line, "cannot open " + path + (problem.empty() ? "" : ": " + problem) + " (status " +
                            std::to_string(status) + ")");
      }
    } else if (step.kind == Kind::kPick) {
      TopLevelPick(step);
    } else {
      Fail(step.line, "no dialog is open");
    }
  }
  PollLog();
  emuafx::SetScriptProvider(nullptr);
  return !failed_;
}

// Answers are applied as soon as the steps before them have been taken;
// queued picks are passed, as the module's menus take them themselves.
void ScenarioRunner::Advance() {
  while (!failed_ && next_ < steps_.size()) {
    const ScenarioStep& step = steps_[next_];
    if (step.is_answer())
      ApplyAnswer(step);
    else if (step.kind != Kind::kPick || next_ >= span_end_)
      return;
    ++next_;
  }
}

void ScenarioRunner::ApplyAnswer(const ScenarioStep& step) {
  if (step.kind == Kind::kAnswer) {
    emuafx::QueueMessageBoxAnswer(step.number);
    return;
  }
  if (step.kind == Kind::kUnderconstrained) {
    host_.script_underconstrained(step.number);
  } else {
    host_.script_constraint_answer(step.text == "accept"  ? kHostOk
                                   : step.text == "abort" ? kHostAborted
                                                          : kHostBadInputs);
  }
}

bool ScenarioRunner::IsHostMenu(const std::string& menu) const {
  auto it = host_.state().menus.find(menu);
  return it != host_.state().menus.end() && !it->second.module_run;
}

size_t ScenarioRunner::PicksTaken() const { return picks_given_ - host_.state().picks.size(); }

void ScenarioRunner::TopLevelPick(const ScenarioStep& step) {
  if (!IsHostMenu(step.text)) {
    Fail(step.line, "no menu " + Quoted(step.text) + " is open");
    return;
  }
  // The picks of the module's menus that follow, for ProMenuProcess.
  const size_t start = next_;
  size_t end = next_;
  for (; end < steps_.size() && steps_[end].kind != Kind::kOpen; ++end) {
    const ScenarioStep& s = steps_[end];
    if (s.kind != Kind::kPick) continue;
    if (IsHostMenu(s.text)) break;
    host_.queue_pick(s.text, s.button);
    ++picks_given_;
  }
  span_end_ = end;
  ++picks_given_;
  size_t dropped = host_.dropped_picks().size();
  int32_t status = host_.pick(step.text, step.button);
  if (status == kHostNotFound) {
    Fail(step.line, "menu " + Quoted(step.text) + " has no button " + Quoted(step.button));
    return;
  }
  PollLog();
  Advance();
  if (failed_) return;
  // Every pick handed to the module's menus must have been taken and run.
  std::vector<std::string> now_dropped = host_.dropped_picks();
  for (size_t i = dropped; i < now_dropped.size(); ++i) {
    for (size_t k = start; k < span_end_; ++k) {
      const ScenarioStep& s = steps_[k];
      if (s.kind == Kind::kPick && s.text + "/" + s.button == now_dropped[i]) {
        Fail(s.line, "menu " + Quoted(s.text) + " has no button " + Quoted(s.button));
        return;
      }
    }
  }
  if (!host_.state().picks.empty()) {
    size_t first_left = PicksTaken() + 1;
    for (size_t k = start; k < span_end_; ++k)
      if (steps_[k].kind == Kind::kPick && pick_number_[k] == first_left) {
        bool known = host_.state().menus.count(steps_[k].text) != 0;
        Fail(steps_[k].line, (known ? "menu " : "no menu ") + Quoted(steps_[k].text) +
                                 (known ? " is not being processed" : " is open"));
        return;
      }
    Fail(step.line, "picks were left untaken");
  }
}

bool ScenarioRunner::Provide(CDialog& dialog, emuafx::Script* script) {
  if (script == nullptr) {
    // The dialog has ended: what it showed is printed, answers that follow
    // its last step are applied before anything else happens.
    PollLog();
    if (!dialogs_.empty() && dialogs_.back().window == dialog.m_hWnd) {
      // The lists as the dialog's last step left them (its window is still
      // there): a double click that ended it may have changed them.
      PrintLists(dialog);
      ReportInsertion(dialog, dialogs_.back());
      dialogs_.pop_back();
    }
    // A later dialog may get the same window handle: its lists are new.
    for (auto it = shown_lists_.begin(); it != shown_lists_.end();)
      it = it->first.first == dialog.m_hWnd ? shown_lists_.erase(it) : std::next(it);
    Advance();
    return false;
  }
  if (dialogs_.empty() || dialogs_.back().window != dialog.m_hWnd) {
    PollLog(true);
    dialogs_.push_back({&dialog, dialog.m_hWnd, PicksTaken(), host_.journal().size(), log_.EndsSeen()});
    Print("dialog: " + DialogCaption(dialog));
  }
  PollLog();
  PrintLists(dialog);
  Advance();
  if (failed_ || next_ == steps_.size() || !steps_[next_].is_dialog_step()) return false;
  const ScenarioStep& step = steps_[next_];
  size_t owner = pick_number_[next_];
  size_t opener = dialogs_.back().opener;
  if (owner > opener) return false;  // a step for the dialog of a later pick
  if (owner < opener) {
    Fail(step.line, "no dialog is open");
    return false;
  }
  std::string why;
  if (!DialogStepScript(dialog, step, script, &why)) {
    Fail(step.line, why + " (dialog \"" + DialogCaption(dialog) + "\")");
    return false;
  }
  last_dialog_step_ = next_++;
  dialogs_.back().journal_at = host_.journal().size();
  return true;
}

void ScenarioRunner::PrintLists(CDialog& dialog) {
  for (const char* which : {"model", "size"}) {
    std::vector<std::string> lines = ListLines(dialog, which);
    std::vector<std::string>& shown = shown_lists_[{dialog.m_hWnd, which}];
    if (lines == shown) continue;
    shown = lines;
    for (const std::string& line : lines) Print(line);
  }
}

// A part dialog that ended with Insert (its result IDOK) has had the module
// insert the chosen model by the time it ends. When the module asked the
// host for no component, the host says why as far as it can tell.
void ScenarioRunner::ReportInsertion(CDialog& dialog, const OpenDialog& opened) {
  if (!IsPartDialog(dialog) || log_.LastEndResult(dialog.m_nIDTemplate, opened.ends_at) != IDOK) return;
  const std::vector<Call>& journal = host_.journal();
  bool loaded = false;
  for (size_t k = opened.journal_at; k < journal.size(); ++k) {
    if (journal[k].entry == "ProAsmcompAssemble_v") return;  // the host noted what became of it
    loaded = loaded || journal[k].entry == "ProMdlLoad_v";
  }
  const Model* current = host_.state().model(host_.current_model());
  std::string why = current == nullptr                  ? "no model is current"
                    : current->type == PRO_MDL_PART     ? "the current model is a part"
                    : current->type != PRO_MDL_ASSEMBLY ? "the current model is no assembly"
                    : !loaded                           ? "the module asked the host to load no model"
                                                        : "the module asked the host for no component";
  Print("nothing assembled: " + why);
}

void ScenarioRunner::PollLog(bool to_dialog_begin) {
  std::vector<std::string> errors = log_.Poll(out_, to_dialog_begin);
  if (!errors.empty() && !failed_) Fail(steps_.empty() ? 0 : steps_[last_dialog_step_].line, errors.front());
}

void ScenarioRunner::Fail(int32_t line, const std::string& why) {
  if (failed_) return;
  failed_ = true;
  error_ = "line " + std::to_string(line) + ": " + why;
  // Nothing more is picked: the menus being processed return.
  host_.state().picks.clear();
}

}  // namespace zozhost
