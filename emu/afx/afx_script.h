// The script that stands in for the user of a modal dialog, and the event
// log that records what the framework did.
//
// Scripts are queued one per modal dialog, in order: DoModal takes the next
// one after OnInitDialog, runs the messages already posted and the pending
// paints, then each step followed again by the posted messages and paints.
// A script that ends with its dialog open cancels it as Escape does (and
// ends it with IDCANCEL if even that leaves it open); a dialog without a
// script is cancelled at once; steps left when the dialog ends are dropped.
//
// When no script is queued, DoModal asks the script provider (if one is
// set) for steps, and asks it again each time the steps it gave have run
// and the dialog is still open; a provider that feeds one step at a time
// thus sees the dialog as each step left it, and is not asked once the
// dialog has ended. The provider's "no" (false, or no steps) ends its
// dialog as a script that ends does. Once the dialog has ended (whatever
// ended it; its handlers have returned, its window is not yet destroyed),
// the provider is called one last time with a null script, so that it
// knows the dialog took no more steps.
//
// The line form, one step per line ('#' starts a comment line):
//   click-row <list> <row>      selects the row, then NM_CLICK to the parent
//   click-empty <list>          clears the selection, then NM_CLICK (row -1)
//   dblclick-row <list> <row>   as click-row, then NM_DBLCLK
//   key <list> up|down|home|end|<vk>
//                               LVN_KEYDOWN first, then the selection moves
//   click-heading <list> <col>  the heading is painted pressed, then
//                               LVN_COLUMNCLICK (reflected to the list first)
//   press <button>              BN_CLICKED (a check box toggles first)
//   check <button>              as press, for a check box only
//   enter / escape / close      BN_CLICKED of button 1 / 2 / 2 (Enter and
//                               Escape pass PreTranslateMessage first)
//   type <edit> <text>          the rest of the line becomes the edit's
//                               text (WM_SETTEXT), then EN_CHANGE
//   move <x> <y>                moves the dialog's top-left corner; WM_MOVE
//   hover <control>             WM_SETCURSOR (unless the mouse is captured)
//                               and WM_MOUSEMOVE at the control's centre
//   leave <control>             WM_MOUSEMOVE just outside the control, to
//                               the window holding the capture, else to the
//                               control's parent
//   click <control>             a click: STN_CLICKED from a static,
//                               BN_CLICKED from a button
//   answer <n>                  answer for the next message box
//   shell-result <n>            result of the next ShellExecuteA
// Mouse messages pass PreTranslateMessage before they are dispatched. A
// static without SS_NOTIFY is transparent to the mouse: hover, leave and
// click reach its parent instead, so it reports no click.
//
// Log lines of the framework (besides the dc.* lines of afx_gdi.h and the
// lines of emu/win32/user/user.h: "msgbox <caption> <text> flags=0x... -> <n>",
// "beep 0x...", "cursor.load <file>#<id>", "cursor.set <cursor>",
// "capture.set <w>", "capture.release <w>", "shell.execute verb=... file=...
// params=... dir=... show=<n> -> <n>", "comctl.init size=<n> mask=0x..."):
//   dialog.begin <template>            dialog.end <template> result=<n>
//   dialog.enddialog <template> <n>
//   script.begin <template> steps=<n>  script.none <template>
//   script.provided <template> steps=<n>
//   script.step <line form>            script.cancel <template>
//   script.dropped <template> steps=<n>  script.forced <template>
//   wnd.invalidate <w> erase=<0|1>  wnd.update <w>  wnd.redraw <w> flags=0x...
//   wnd.paint <w>  wnd.focus <w>  wnd.pos <w> l,t,r,b (the window's new
//   rectangle in its parent's client coordinates, or the screen's)
//   viewer.create <w> state=<bytes>    viewer.show <w> "<path>"
//   tooltip.add|text|show|hide <w> id=<n> "<text>"
//   module.attach <name>  module.init <name> -> <n>
//   module.exit <name> -> <n>  module.detach <name>
//   error <what went wrong>
// Texts are quoted UTF-8, converted from the ANSI code page. A window <w>
// is named by its control id; a dialog as dialog<template>; a list's header
// as <list>.header, a tooltip as <owner>.tooltip; others as
// <class>#<serial>.
#pragma once
#include <stddef.h>

#include <functional>
#include <string>
#include <vector>

#include "emu/afx/afx_string.h"
#include "emu/win32/user/user.h"

class CDialog;

namespace emuafx {

class Script {
 public:
  enum class Kind {
    kClickRow,
    kClickEmpty,
    kDblClickRow,
    kKey,
    kClickHeading,
    kPress,
    kCheck,
    kEnter,
    kEscape,
    kClose,
    kType,
    kMove,
    kHover,
    kLeave,
    kClick,
    kAnswer,
    kShellResult,
    kRun
  };
  struct Step {
    Kind kind;
    int id = 0;                         // the control (or x of a move, or the number)
    int value = 0;                      // row, column, key, y of a move
    std::string text;                   // typed text
    std::function<void(CDialog&)> run;  // kRun
  };

  Script& ClickRow(int list, int row);
  Script& ClickEmpty(int list);
  Script& DblClickRow(int list, int row);
  Script& Key(int list, UINT virtual_key);
  Script& ClickHeading(int list, int column);
  Script& Press(int button);
  Script& Check(int button);
  Script& Enter();
  Script& Escape();
  Script& Close();
  Script& Type(int edit, const char* text);
  Script& Move(int x, int y);
  Script& Hover(int control);
  Script& Leave(int control);
  Script& Click(int control);
  Script& Answer(int answer);
  Script& ShellResult(int result);
  // A test's own step: runs with the open dialog (logged as "script.step run").
  Script& Run(std::function<void(CDialog&)> fn);

  const std::vector<Step>& steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
};

// Queues a script for the next modal dialog that has none.
void QueueScript(Script script);
// Parses the line form; on a bad line nothing is queued, FALSE, and *error
// names the line.
bool QueueScriptText(const std::string& text, std::string* error = nullptr);
bool ParseScript(const std::string& text, Script* script, std::string* error);
size_t QueuedScripts();

// Steps for a dialog that has no queued script (see above): true with at
// least one step in *script, or false; a null script tells that the dialog
// has ended. A null provider removes it.
using ScriptProvider = std::function<bool(CDialog& dialog, Script* script)>;
void SetScriptProvider(ScriptProvider provider);

// Runs the posted messages and the pending paints, as after a script step.
void RunPending();

// Answers and results (also the script steps answer / shell-result).
void QueueMessageBoxAnswer(int answer);
void QueueShellResult(int result);

// The event log.
std::vector<std::string> LogLines();
// Lines equal to line, and lines that begin with prefix.
size_t LogCount(const std::string& line);
size_t LogCountPrefix(const std::string& prefix);
// Lines that begin with prefix, in order.
std::vector<std::string> LogMatching(const std::string& prefix);
void ClearLog();

// Counters of one window since it was created.
struct RedrawStats {
  int invalidations = 0;
  int updates = 0;
  int redraws = 0;
  int paints = 0;
};
RedrawStats GetRedrawStats(HWND window);

// The text of a tool registered for window (tool id) with any tooltip
// control; false when there is none.
bool ToolTipText(HWND window, UINT_PTR tool_id, CString* text);

// A recording device context not tied to a paint (tests of drawing code);
// logged as dc.begin/dc.end with the label.
HDC CreateRecordingDC(const char* label);
void DeleteRecordingDC(HDC dc);

// Windows alive, modules attached (leak and unload checks).
size_t LiveWindows();
size_t AttachedModules();

// Clears the log, the queued scripts, the script provider, answers and
// results and the cursor registrations; for the start of a test.
void Reset();

}  // namespace emuafx
