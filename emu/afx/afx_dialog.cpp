// CDialog: the modal run of a dialog from its template, and its ending.
#include "emu/afx/afx_app_internal.h"
#include "emu/afx/afx_dialog.h"
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

// Buttons 1 and 2 end the dialog unless the dialog's own map takes them.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

struct EmuAfxDialogAccess {
  static bool ended(const CDialog* d) { return d->ended_; }
  static int result(const CDialog* d) { return d->result_; }
};

namespace emuafx::detail {

bool DialogEnded(CDialog* dialog) { return EmuAfxDialogAccess::ended(dialog); }

int DialogTemplateOf(CDialog* dialog) { return static_cast<int>(dialog->m_nIDTemplate); }

}  // namespace emuafx::detail

CDialog::CDialog(UINT template_id, CWnd* parent)
    : m_nIDHelp(template_id), m_nIDTemplate(template_id), m_pParentWnd(parent), ended_(false), result_(0) {}

CDialog::~CDialog() = default;

namespace {

// Shows the built dialog: everything in it needs its first paint.
void show(Window* dialog) {
  dialog->style |= WS_VISIBLE;
  std::vector<Window*> all{dialog};
  for (size_t i = 0; i < all.size(); ++i)
    for (Window* c : all[i]->children) all.push_back(c);
  for (Window* w : all) MarkInvalid(w);
}

// The focus of a dialog whose OnInitDialog left it to the framework: the
// first visible, enabled control that takes the tab key.
void focus_first(Window* dialog) {
  for (Window* c : dialog->children) {
    if ((c->style & (WS_TABSTOP | WS_VISIBLE)) == (WS_TABSTOP | WS_VISIBLE) && (c->style & WS_DISABLED) == 0) {
      SetFocusTo(c);
      return;
    }
  }
}

}  // namespace

INT_PTR CDialog::DoModal() {
  emu_ui_logf("dialog.begin %u", m_nIDTemplate);
  int result = -1;
  const AfxDialogTemplate* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
  if (tmpl == nullptr) {
    emu_ui_logf("error dialog %u: no template %u in module %s", m_nIDTemplate, m_nIDTemplate,
                emu_afx_module_name(AfxGetModuleState()).c_str());
  } else if (m_hWnd != nullptr) {
    emu_ui_logf("error dialog %u: already open", m_nIDTemplate);
  } else {
    ended_ = false;
    result_ = 0;
    if (BuildDialog(this, tmpl)) {
      HWND self = m_hWnd;
      BOOL default_focus = OnInitDialog();
      Window* w = Find(self);
      if (!ended_ && w != nullptr) {
        if (default_focus) focus_first(w);
        show(w);
        RunScript(this);
      }
      if (ended_) {
        result = result_;
      } else {
        emu_ui_logf("error dialog %u: window destroyed before EndDialog", m_nIDTemplate);
      }
      // WM_DESTROY reaches the dialog and then every control.
      DestroyWindow();
    }
  }
  emu_ui_logf("dialog.end %u result=%d", m_nIDTemplate, result);
  return result;
}

BOOL CDialog::OnInitDialog() {
  if (!UpdateData(FALSE)) EndDialog(-1);
  return TRUE;
}

void CDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
  emu_ui_logf("dialog.enddialog %u %d", m_nIDTemplate, result);
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
