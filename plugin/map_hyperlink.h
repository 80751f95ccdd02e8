// The banner picture of every dialog as a hyperlink: a hand cursor, a
// tooltip, and a click that opens the link with the shell or, failing that,
// with the browser registered for web pages.
#pragma once
#include <stdint.h>

#include "emu/afx/afx.h"

class CMapHyperLink : public CStatic {
 public:
  CMapHyperLink();
  ~CMapHyperLink() override;

  void SetLinkAddress(const CString& address);
  CString GetLinkAddress() const;
  void SetToolTipText(const CString& text);
  CString GetToolTipText() const;
  void SetVisitedState(BOOL visited);
  BOOL GetVisitedState() const;
  void SetLinkCursor(HCURSOR cursor);
  HCURSOR GetLinkCursor() const;
  void SetAutoFit(BOOL auto_fit);
  BOOL GetAutoFit() const;

  // Opens the target; the result of the shell or of the program start,
  // greater than 32 on success.
  UINT_PTR OpenLink(const CString& target, int32_t show);
  // "Unable to open hyperlink:" with the text for the code, and an
  // exclamation icon.
  void ShowOpenError(int32_t code);
  // Reads the default string value of root\sub_key into out (out_size bytes,
  // terminator included). 0 on success; a missing key, a missing or
  // non-string value, or one that does not fit gives a non-zero status and
  // leaves out empty.
  static LONG ReadRegistryDefault(HKEY root, const char* sub_key, char* out, size_t out_size);

  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  void PreSubclassWindow() override;
  void OnLinkClicked();
  BOOL OnSetCursor(CWnd* window, UINT hit_test, UINT message);
  void OnMouseMove(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  void LoadHandCursor();
  void FitWindowToClient();

  BOOL m_bHovering;
  BOOL m_bVisited;
  BOOL m_bAutoFit;
  CString m_strLinkAddress;
  CString m_strTipText;
  HCURSOR m_hCursor;
  CToolTipCtrl m_tipCtrl;
};

// The web page of the parts library's maker, behind every dialog's banner.
extern const char* const kLibraryMakerLink;
