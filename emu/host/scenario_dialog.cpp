// Translating a scenario's dialog steps for the open part dialog
// (scenario_dialog.h).
#include "emu/host/scenario_dialog.h"

#include "emu/host/scenario_log.h"

namespace zozhost {
namespace {

using Kind = ScenarioStep::Kind;

constexpr int kFirstList = 3003;
constexpr int kSizeList = 3004;
constexpr int kSecondList = 3006;  // the model list of a two-level dialog, the length box of a profile

// Null both when no control has the id and when the control is of another class, so an edit box
// 3006 does not make a dialog two-level.
CListCtrl* list_of(CDialog& dialog, int id) {
  CWnd* w = dialog.GetDlgItem(id);
  return w != nullptr && w->IsKindOf(RUNTIME_CLASS(CListCtrl)) ? static_cast<CListCtrl*>(w) : nullptr;
}

bool two_level(CDialog& dialog) { return list_of(dialog, kSecondList) != nullptr; }

// The list a step names, by its word; 0 when the dialog has none.
int list_id(CDialog& dialog, const std::string& which) {
  if (which == "size") return kSizeList;
  if (which == "model") return two_level(dialog) ? kSecondList : kFirstList;
  // Any other word ends here. A dialog without categories gives 0, so that a category step fails
  // instead of clicking in the model list, which has the same id 3003.
  return two_level(dialog) ? kFirstList : 0;  // categories
}

// Folds ASCII letters only ('a', 97, becomes 'A', 65); the bytes of other UTF-8 characters must
// match exactly. The size test keeps b[i] in range.
bool same_ascii_case_free(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The row index a step names in the list, or -1 when there is none.
int row_index(CListCtrl& list, const ScenarioStep::Row& row) {
  int count = list.GetItemCount();
  // A name takes precedence over the index. Only the upper end is tested here: with 5 rows, 4 is
  // returned and 5 gives -1.
  if (row.name.empty()) return row.index < count ? row.index : -1;
  // Of several rows with the same name, the first one is taken.
  for (int i = 0; i < count; ++i)
    if (same_ascii_case_free(Utf8OfAcp(list.GetItemText(i, 0).GetString()), row.name)) return i;
  return -1;
}

// The row in the form the step gave it, for a message: a bare number, or the name in quotes.
std::string row_text(const ScenarioStep::Row& row) {
  return row.name.empty() ? std::to_string(row.index) : Quoted(row.name);
}

bool list_step(CDialog& dialog, const ScenarioStep& step, const std::string& which, emuafx::Script* script,
               std::string* why) {
  int id = list_id(dialog, which);
  CListCtrl* list = id != 0 ? list_of(dialog, id) : nullptr;
  if (list == nullptr) {
    *why = "the dialog has no " + which + " list";
    return false;
  }
  // A key step names a list but no row, so it is finished before the row is looked at.
  if (step.kind == Kind::kKey) {
    script->Key(id, step.button == "up" ? VK_UP : VK_DOWN);
    return true;
  }
  // Neither an index nor a name means "none". This must come before row_index, whose -1 would be
  // reported as a missing row.
  if (step.row.index < 0 && step.row.name.empty()) {
    script->ClickEmpty(id);
    return true;
  }
  int row = row_index(*list, step.row);
  if (row < 0) {
    *why = "the " + which + " list has no row " + row_text(step.row);
    return false;
  }
  if (step.kind == Kind::kDblClickSize)
    script->DblClickRow(id, row);
  else
    script->ClickRow(id, row);
  return true;
}

bool button_step(CDialog& dialog, int id, emuafx::Script* script, std::string* why) {
  if (dialog.GetDlgItem(id) == nullptr) {
    *why = "the dialog has no button " + std::to_string(id);
    return false;
  }
  script->Press(id);
  return true;
}

}  // namespace

// The script is added to only right before a true return; on false it is as it was and *why is
// set.
bool DialogStepScript(CDialog& dialog, const ScenarioStep& step, emuafx::Script* script, std::string* why) {
  switch (step.kind) {
    case Kind::kModel: return list_step(dialog, step, "model", script, why);
    case Kind::kSize:
    case Kind::kDblClickSize: return list_step(dialog, step, "size", script, why);
    case Kind::kCategory: return list_step(dialog, step, "category", script, why);
    // For a key step the text holds the list's word, and the button holds the direction.
    case Kind::kKey: return list_step(dialog, step, step.text, script, why);
    case Kind::kLength: {
      CWnd* edit = dialog.GetDlgItem(kSecondList);
      // The class is tested too, since 3006 is a list in a two-level dialog.
      if (edit == nullptr || !edit->IsKindOf(RUNTIME_CLASS(CEdit))) {
        *why = "the dialog has no length box";
        return false;
      }
      script->Type(kSecondList, step.text.c_str());
      return true;
    }
    case Kind::kInsert:
    case Kind::kOk: return button_step(dialog, IDOK, script, why);
    case Kind::kCancel: return button_step(dialog, IDCANCEL, script, why);
    // These two address no control, so there is nothing to look up and they cannot fail.
    case Kind::kEnter: script->Enter(); return true;
    case Kind::kEscape: script->Escape(); return true;
    default: *why = "not a dialog step"; return false;
  }
}

std::vector<std::string> ListLines(CDialog& dialog, const std::string& which) {
  std::vector<std::string> lines;
  int id = list_id(dialog, which);
  CListCtrl* list = id != 0 ? list_of(dialog, id) : nullptr;
  if (list == nullptr) return lines;
  CHeaderCtrl* header = list->GetHeaderCtrl();
  // A list without header columns is still read as one column, so its first text is shown.
  int columns = header != nullptr && header->GetItemCount() > 0 ? header->GetItemCount() : 1;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    std::string line = "list: " + which + (list->GetItemState(row, LVIS_SELECTED) != 0 ? " * " : "   ");
    for (int column = 0; column < columns; ++column) {
      if (column > 0) line += " | ";
      // A line break inside a cell is written out, so that each row stays one line.
      line += OneLine(Utf8OfAcp(list->GetItemText(row, column).GetString()));
    }
    lines.push_back(line);
  }
  // Tells a list without rows from a missing list, which returned no lines above.
  if (lines.empty()) lines.push_back("list: " + which + " (empty)");
  return lines;
}

bool IsPartDialog(CDialog& dialog) { return list_of(dialog, kSizeList) != nullptr; }

std::string DialogCaption(CDialog& dialog) {
  CString caption;
  dialog.GetWindowText(caption);
  return Utf8OfAcp(caption.GetString());
}

}  // namespace zozhost
