// The wrapper of the embedded model viewer that every part dialog shows its
// selected model in.
#pragma once

#include "emu/afx/afx.h"

class CPvactivexctrl1 : public CWnd {
  DECLARE_DYNCREATE(CPvactivexctrl1)

 public:
  CPvactivexctrl1();
  ~CPvactivexctrl1() override;

  // The viewer's class id.
  static const char* GetControlClsid();

  // Creates the viewer as an embedded control (the class name and the
  // creation context are not used).
  BOOL Create(const char* class_name, const char* window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr) override;

  // Shows the model file of the path (a narrow text in the system code
  // page).
  void LoadPreviewFile(const char* path);
};
