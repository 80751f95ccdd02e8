// A scenario's dialog steps in the framework's script form, for the part
// dialog that is open. The lists are found by what the dialog holds: a
// list 3006 makes it a two-level dialog (categories 3003, models 3006),
// otherwise the models are list 3003; sizes are list 3004 in every part
// dialog, and an edit box 3006 is the length of a profile.
#pragma once
#include <string>
#include <vector>

#include "emu/afx/afx.h"
#include "emu/afx/afx_script.h"
#include "emu/host/scenario_steps.h"

namespace zozhost {

// The script of one dialog step; false, and *why, when the dialog cannot
// take it (no such list, row, box or button).
bool DialogStepScript(CDialog& dialog, const ScenarioStep& step, emuafx::Script* script, std::string* why);

// The rows of the dialog's model or size list (which: "model" or "size")
// as "list: WHICH * COLUMN | COLUMN ...", one per row in the order shown,
// "*" marking a selected row (a blank the others); "list: WHICH (empty)"
// for a list without rows; nothing when the dialog has no such list.
std::vector<std::string> ListLines(CDialog& dialog, const std::string& which);

// True for a part dialog: one with a size list.
bool IsPartDialog(CDialog& dialog);

// The dialog's caption in UTF-8.
std::string DialogCaption(CDialog& dialog);

}  // namespace zozhost
