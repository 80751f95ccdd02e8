// The steps of a zozhost scenario file and their line form.
//
// One step per line; blank lines and lines starting with '#' are skipped:
//   open FILE                      the current model and window (FILE
//                                  relative to the library folder)
//   pick MENU BUTTON               the user picks BUTTON in MENU
//   model N|NAME|none              a click on a row of the open dialog's
//   size N|NAME|none               model, size or category list (row N
//   category N|NAME                counted from 0, the row whose first
//                                  column is NAME, or the empty area)
//   dblclick size N|NAME           a double click on a size row
//   key up|down category|model|size
//   length TEXT                    typed into the length box
//   insert, cancel, ok, enter, escape
//                                  insert and ok press button 1, cancel
//                                  button 2; enter and escape are the keys
//   answer N                       the next message box answers N
//   constraint accept|abort|error  the host's answers for the next
//   underconstrained 0|1           insertion
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

namespace zozhost {

struct ScenarioStep {
  enum class Kind {
    kOpen,
    kPick,
    // Dialog steps.
    kModel,
    kSize,
    kCategory,
    kDblClickSize,
    kKey,
    kLength,
    kInsert,
    kCancel,
    kOk,
    kEnter,
    kEscape,
    // Answers, applied where they stand.
    kAnswer,
    kConstraint,
    kUnderconstrained,
  };
  // The row a list step names.
  struct Row {
    int32_t index = -1;  // -1 with an empty name: the list's empty area
    std::string name;    // a row named by its first column
  };

  Kind kind = Kind::kOpen;
  int32_t line = 0;    // line number in the file, from 1
  std::string text;    // open: FILE; pick: MENU; length: TEXT; key: the list;
                       // constraint: accept, abort or error
  std::string button;  // pick: BUTTON; key: up or down
  Row row;             // model, size, category, dblclick size
  int32_t number = 0;  // answer, underconstrained

  bool is_dialog_step() const { return kind >= Kind::kModel && kind <= Kind::kEscape; }
  bool is_answer() const { return kind >= Kind::kAnswer; }
};

// Parses a scenario; on a bad line false, and *error says which line and why.
bool ParseScenario(const std::string& text, std::vector<ScenarioStep>* steps, std::string* error);

}  // namespace zozhost
