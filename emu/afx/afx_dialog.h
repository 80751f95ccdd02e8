// Modal dialogs and dialog data exchange.
//
// DoModal builds the dialog window and its controls from the template of
// the current module state, runs OnInitDialog (whose base exchanges the
// data into the controls), then hands the dialog to the next queued script
// (afx_script.h); when the dialog has ended it is destroyed and DoModal
// returns its result. A missing template, a control of an unknown class or
// a DDX_Control for an id the template lacks give -1, with the reason in
// the log.
#pragma once
#include "emu/afx/afx_wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save_and_validate);

  BOOL m_bSaveAndValidate;  // TRUE: controls to members (and checks)
  CWnd* m_pDlgWnd;
  int m_idLastControl;      // the control last exchanged
  BOOL m_bEditLastControl;  // it is an edit box

  // The window of a control of the dialog; a missing one fails the exchange.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Ends the exchange as failed; the focus goes to the last control (an
  // edit box gets its text selected). Does not return.
  [[noreturn]] void Fail();
};

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  // Base: UpdateData(FALSE) (binding the controls); a failure ends the
  // dialog with -1. Returns TRUE.
  virtual BOOL OnInitDialog();
  // The dialog ends with result once the handler that called this returns.
  void EndDialog(int result);

  UINT m_nIDHelp;
  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 protected:
  // Base OnOK: UpdateData(TRUE), then EndDialog(IDOK); a failed check keeps
  // the dialog open. Base OnCancel: EndDialog(IDCANCEL). Button 1 (also
  // Enter) and button 2 (also Escape and the close box) reach them through
  // the message map when the dialog's own map has no entry for them.
  virtual void OnOK();
  virtual void OnCancel();

  DECLARE_MESSAGE_MAP()

 private:
  friend struct EmuAfxDialogAccess;
  bool ended_;
  int result_;
};

// Binds a control of the dialog to a control object (subclassing it) the
// first time; an id the dialog lacks fails the exchange.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// A double in an edit box: shown with up to 15 significant digits in the
// shortest form (100.0 shows "100"); read back only when the whole text is
// a finite decimal number (surrounding blanks allowed, at most 63 bytes),
// else the framework's message "Enter a number." and the exchange fails.
void DDX_Text(CDataExchange* exchange, int id, double& value);
// A text in an edit box.
void DDX_Text(CDataExchange* exchange, int id, CString& value);
// When saving: a value outside [min, max] shows the framework's message
// with the range and fails the exchange.
void DDV_MinMaxDouble(CDataExchange* exchange, double const& value, double min, double max);
