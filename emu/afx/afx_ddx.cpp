// Dialog data exchange: UpdateData, the exchange record, and the exchange
// and check functions of controls, doubles and texts.
#include <math.h>
#include <stdio.h>

#include <charconv>
#include <string>

#include "emu/afx/afx_app.h"
#include "emu/afx/afx_controls.h"
#include "emu/afx/afx_dialog.h"
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

// Moves data between a dialog's controls and variables, in the direction m_bSaveAndValidate gives.
// UpdateData makes the exchange record and calls the virtual DoDataExchange, whose overrides call
// the DDX and DDV functions. DDX_Text records its control in the exchange, so that a range check
// after it can fail on that same control. A failure travels as a DataExchangeFailure exception and
// becomes FALSE here, skipping the rest of the exchange; variables already written keep their new
// values.
BOOL CWnd::UpdateData(BOOL save_and_validate) {
  CDataExchange exchange(this, save_and_validate);
  try {
    DoDataExchange(&exchange);
  } catch (const DataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

CDataExchange::CDataExchange(CWnd* dialog, BOOL save_and_validate)
    : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog), m_idLastControl(0), m_bEditLastControl(FALSE) {}

namespace {

// How error lines name the dialog: "dialog <template>" as DoModal's do.
std::string dialog_label(CWnd* dialog) {
  Window* w = dialog != nullptr ? Find(dialog->m_hWnd) : nullptr;
  if (w == nullptr) return "(no window)";
  if (w->kind == Kind::kDialog && w->template_id != 0) return "dialog " + std::to_string(w->template_id);
  return Label(w);
}

Window* child(CWnd* dialog, int id) {
  Window* w = dialog != nullptr ? Find(dialog->m_hWnd) : nullptr;
  if (w == nullptr) return nullptr;
  // Only direct children are searched, and the first one wins if an id occurs twice.
  for (Window* c : w->children)
    if (c->id == id) return c;
  return nullptr;
}

std::string format_double(double value) {
  char buf[64];
  // Fifteen digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
  snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

// A finite decimal number, blanks around it allowed: [sign] digits [.
// digits] [e [sign] digits], with at least one digit before the exponent.
bool parse_double(const std::string& text, double* value) {
  constexpr size_t kLongest = 63;
  if (text.size() > kLongest) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  size_t n = text.size();
  while (i < n && blank(text[i])) ++i;
  size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && digit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && digit(text[i])) ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "e5"
  // fail.
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < n && digit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  size_t end = i;
  while (i < n && blank(text[i])) ++i;
  // Whatever follows the trailing blanks makes the text invalid, so "1 2" is refused rather than
  // read as 1.
  if (i != n) return false;
  // from_chars takes no leading '+'.
  if (text[start] == '+') ++start;
  double parsed = 0;
  auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, parsed);
  // The conversion must use up exactly the part scanned above. A number out of range, such as
  // 1e999, fails here and leaves *value untouched.
  if (ec != std::errc() || ptr != text.data() + end || !isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
  Window* c = child(m_pDlgWnd, id);
  if (c == nullptr) {
    emu_ui_logf("error %s: no control %d to exchange", dialog_label(m_pDlgWnd).c_str(), id);
    Fail();
  }
  m_idLastControl = id;
  m_bEditLastControl = FALSE;
  return c->handle;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND handle = PrepareCtrl(id);
  // This has to follow PrepareCtrl, which clears the mark.
  m_bEditLastControl = TRUE;
  return handle;
}

void CDataExchange::Fail() {
  // The focus moves only when saving, and only once a control has been recorded; id 0 stands for
  // none so far.
  if (m_bSaveAndValidate && m_idLastControl != 0) {
    // The user corrects the control that failed.
    Window* c = child(m_pDlgWnd, m_idLastControl);
    if (c != nullptr) {
      SetFocusTo(c);
      if (m_bEditLastControl) {
        c->sel_first = 0;
        c->sel_last = static_cast<int>(c->text.size());
      }
    }
  }
  // UpdateData catches this, so the exchange functions belong inside a DoDataExchange that it
  // called.
  throw DataExchangeFailure{};
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  if (control.m_hWnd != nullptr) return;  // bound at an earlier exchange
  Window* c = child(exchange->m_pDlgWnd, id);
  if (c == nullptr) {
    emu_ui_logf("error %s: DDX_Control for id %d, which the dialog lacks", dialog_label(exchange->m_pDlgWnd).c_str(),
                id);
    exchange->Fail();
  }
  if (!control.SubclassWindow(c->handle)) {
    emu_ui_logf("error %s: control %d is already bound to another object", dialog_label(exchange->m_pDlgWnd).c_str(),
                id);
    exchange->Fail();
  }
  exchange->m_idLastControl = id;
  exchange->m_bEditLastControl = FALSE;
}

void DDX_Text(CDataExchange* exchange, int id, double& value) {
  HWND edit = exchange->PrepareEditCtrl(id);
  if (!exchange->m_bSaveAndValidate) {
    // The temporary string lives until the end of this statement, and Send returns only after the
    // message is handled, so the pointer stays valid throughout.
    Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(format_double(value).c_str()));
    return;
  }
  Window* w = Find(edit);
  double parsed;
  if (w == nullptr || !parse_double(w->text, &parsed)) {
    AfxMessageBox("Enter a number.", MB_OK | MB_ICONEXCLAMATION);
    exchange->Fail();
  }
  // The variable is assigned only after the text has parsed, so bad input leaves its former value.
  value = parsed;
}

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
  HWND edit = exchange->PrepareEditCtrl(id);
  if (!exchange->m_bSaveAndValidate) {
    Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.GetString()));
    return;
  }
  Window* w = Find(edit);
  value = w != nullptr ? w->text.c_str() : "";
}

void DDV_MinMaxDouble(CDataExchange* exchange, double const& value, double min, double max) {
  if (!exchange->m_bSaveAndValidate) return;
  // Both limits are allowed. The test asks for the accepted range, so a NaN, which fails both
  // comparisons, is rejected too. Call this right after the DDX_Text of the same control, since
  // Fail puts the focus on the control recorded last.
  if (value >= min && value <= max) return;
  std::string text = "Enter a number from " + format_double(min) + " to " + format_double(max) + ".";
  AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
  exchange->Fail();
}
