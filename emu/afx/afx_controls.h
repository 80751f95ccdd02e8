// The common controls: list (report view) with its header, static, edit,
// button and tooltip. The data live in the window records, so a control
// object only needs to be bound to the window (DDX_Control, SubclassWindow
// or its own Create); every operation on an unbound object fails softly
// (FALSE, -1, 0 or an empty text).
#pragma once
#include "emu/afx/afx_wnd.h"

class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)
 public:
  CHeaderCtrl();
  ~CHeaderCtrl() override;

  // -1 when the object has no window.
  int GetItemCount() const;
  // Reads or writes the fields the mask names (HDI_WIDTH, HDI_TEXT,
  // HDI_FORMAT, HDI_LPARAM); a changed item repaints the header.
  BOOL GetItem(int index, HDITEM* item) const;
  BOOL SetItem(int index, HDITEM* item);
  // The item's rectangle in the header's client area (items side by side
  // from x 0, the header's full height of 20 pixels).
  BOOL GetItemRect(int index, LPRECT rect) const;

  // Paints an item whose format holds HDF_OWNERDRAW; called for each such
  // item whenever the header is painted, with a recording device context.
  // Base: nothing.
  virtual void DrawItem(LPDRAWITEMSTRUCT draw);

  DECLARE_MESSAGE_MAP()
};

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
 public:
  CListCtrl();
  ~CListCtrl() override;

  using CWnd::Create;
  // A list window of the given style (LVS_REPORT ...), with its header.
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Columns: the index of the new column (an index past the end appends),
  // or -1. Width -1 gives 0 pixels; the format's alignment goes to the
  // header item (HDF_STRING plus HDF_LEFT / HDF_RIGHT / HDF_CENTER).
  int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1, int sub_item = -1);
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  CHeaderCtrl* GetHeaderCtrl();

  // Rows: InsertItem returns the new row's index (an index past the end
  // appends) or -1.
  int InsertItem(int item, const char* text);
  int GetItemCount() const;
  BOOL SetItemText(int item, int sub_item, const char* text);
  CString GetItemText(int item, int sub_item) const;
  int GetItemText(int item, int sub_item, char* buffer, int size) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();

  // States (LVIS_SELECTED, LVIS_FOCUSED) under a mask; item -1 sets every
  // row. Under LVS_SINGLESEL selecting a row deselects the others; one row
  // at most holds the focus.
  UINT GetItemState(int item, UINT mask) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  // The next row after start (-1: from the first) with the flags
  // (LVNI_SELECTED, LVNI_FOCUSED; LVNI_ALL any), or -1.
  int GetNextItem(int start, int flags) const;
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& position) const;
  UINT GetSelectedCount() const;

  DWORD SetExtendedStyle(DWORD ex_style);  // returns the former one
  DWORD GetExtendedStyle() const;

  // Stable merge sort of the rows by their item data; rows keep their
  // texts and states. compare(a, b, data) > 0 puts b before a; the sort
  // reads only rows of the list whatever the comparison returns.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);

  DECLARE_MESSAGE_MAP()
};

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  CStatic();
  ~CStatic() override;
  using CWnd::Create;
  virtual BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xffff);
  // Returns the former bitmap. Without SS_CENTERIMAGE or
  // SS_REALSIZEIMAGE the control takes the bitmap's size.
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;

  DECLARE_MESSAGE_MAP()
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  CEdit();
  ~CEdit() override;
  // Selects characters first..last (last -1: to the end).
  void SetSel(int first, int last, BOOL no_scroll = FALSE);
  void GetSel(int& first, int& last) const;

  DECLARE_MESSAGE_MAP()
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  CButton();
  ~CButton() override;
  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  int GetCheck() const;
  void SetCheck(int check);

  DECLARE_MESSAGE_MAP()
};

class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  CToolTipCtrl();
  ~CToolTipCtrl() override;
  using CWnd::Create;
  // A tooltip window owned by parent; it goes with its owner.
  virtual BOOL Create(CWnd* parent, DWORD style = 0);
  // A tool: the area rect (the whole client area when null) of wnd, shown
  // with text; id tells tools of one window apart.
  BOOL AddTool(CWnd* wnd, const char* text, LPCRECT rect = nullptr, UINT_PTR id = 0);
  void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id = 0);
  void GetText(CString& text, CWnd* wnd, UINT_PTR id = 0) const;
  int GetToolCount() const;
  // Mouse messages over a tool's area show its tip, others hide it (logged
  // as "tooltip.show" / "tooltip.hide").
  void RelayEvent(LPMSG message);

  DECLARE_MESSAGE_MAP()
};
