// Runs a scenario (scenario_steps.h) against a started module.
//
// The host's own loop takes the picks of the menus it shows itself (such as
// "assembly"); the picks that follow one, up to the next pick of such a menu
// or the next open, are queued for the menus the module processes
// (ProMenuProcess takes them in order), and must all be taken by them.
// Dialog steps go to the framework as the dialogs open (its script
// provider): the steps after a pick belong to the dialog that pick opens,
// one at a time, up to the next pick or open, or until the dialog ends; a
// dialog with no step left is cancelled. Answers (answer, constraint,
// underconstrained) are applied as soon as every dialog step before them
// has been taken (the picks before them need only be queued): between a
// dialog's steps, when a dialog ends, or before the host's own pick, so
// that they are in place for whatever the following steps bring up.
// A step that cannot be taken (no such menu, button, dialog, list or row,
// or a model that cannot be opened) ends the run.
//
// What a person at the host would see is printed as it happens: "dialog:
// CAPTION" when a dialog opens, then the rows of its model and size lists
// ("list:" lines, scenario_dialog.h) whenever they differ from what was last
// printed, "viewer: PATH" and "message: TEXT" in their place among them,
// and the host's notes (what became of a component: "assembled: ...",
// "removed: ..."); when a part dialog ends with Insert and nothing was
// assembled, "nothing assembled: WHY", from what the host saw.
#pragma once
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "emu/afx/afx_script.h"
#include "emu/host/host.h"
#include "emu/host/scenario_log.h"
#include "emu/host/scenario_steps.h"

class CDialog;

namespace zozhost {

class ScenarioRunner {
 public:
  // library: the library folder in Windows form; open steps name files
  // below it. Dialog captions and viewer paths are printed to out.
  ScenarioRunner(Host& host, std::vector<ScenarioStep> steps, std::string library, FILE* out);
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // False when a step could not be taken; error() says which and why.
  bool Run();
  const std::string& error() const { return error_; }
  // The texts of the message boxes shown, in order.
  const std::vector<std::string>& messages() const { return log_.messages(); }

 private:
  struct OpenDialog {
    CDialog* dialog;
    HWND window;
    size_t opener;      // the picks taken when it opened
    size_t journal_at;  // the journal's length when it opened or took its last step
    size_t ends_at;     // the EndDialog calls seen when it opened
  };

  bool Provide(CDialog& dialog, emuafx::Script* script);
  void PrintLists(CDialog& dialog);
  void ReportInsertion(CDialog& dialog, const OpenDialog& opened);
  void Print(const std::string& line);
  void Advance();
  void ApplyAnswer(const ScenarioStep& step);
  void TopLevelPick(const ScenarioStep& step);
  void CheckPicksTaken(const ScenarioStep& top);
  bool IsHostMenu(const std::string& menu) const;
  size_t PicksTaken() const;
  void PollLog(bool to_dialog_begin = false);
  void Fail(int32_t line, const std::string& why);

  Host& host_;
  std::vector<ScenarioStep> steps_;
  std::vector<size_t> pick_number_;  // per step: the pick lines up to it, itself included
  std::string library_;
  FILE* out_;
  LogReader log_;
  size_t next_ = 0;         // the first step not yet taken
  size_t span_end_ = 0;     // the picks before this step are handed to the host
  size_t picks_given_ = 0;  // picks taken by the host's loop or queued for the module's menus
  size_t last_dialog_step_ = 0;
  std::vector<OpenDialog> dialogs_;
  std::map<std::pair<HWND, std::string>, std::vector<std::string>> shown_lists_;
  bool failed_ = false;
  std::string error_;
};

}  // namespace zozhost
