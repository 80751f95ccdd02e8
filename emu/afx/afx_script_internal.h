// Internal to the framework: the script queue and the line form of steps.
#pragma once
#include <string>

#include "emu/afx/afx_script.h"

namespace emuafx::detail {

// Takes the next queued script; false when none is queued.
bool TakeScript(Script* script);
void ClearScripts();
// Asks the script provider for steps for dialog; false when none is set,
// it says no, or it gives no step.
bool ProvideScript(CDialog& dialog, Script* script);
// Tells the script provider that dialog has ended.
void EndProvidedScript(CDialog& dialog);
// A step in its line form, for the log ("run" for a test's own step).
std::string StepText(const Script::Step& step);

}  // namespace emuafx::detail
