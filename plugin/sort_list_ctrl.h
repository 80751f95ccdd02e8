// A report list that keeps its own copy of every cell, sorts its rows when a
// heading is clicked (as numbers, dates or text) and takes its column widths
// from the application profile.
#pragma once
#include <stdint.h>

#include <initializer_list>

#include "emu/afx/afx.h"
#include "plugin/sort_header_ctrl.h"

// The item data of every row: a heap copy of each cell text, column 0 first.
struct ListRowRecord {
  char** texts;
  int32_t userData;
};

class CSortListCtrl : public CListCtrl {
 public:
  CSortListCtrl();
  ~CSortListCtrl() override;

  // Columns from "name,width;name,width;...". FALSE when the control
  // refuses a column; the columns inserted before it stay.
  BOOL SetColumns(const CString& columns);
  BOOL SetColumnsFromResource(UINT string_id);

  // Appends a row: texts[0] in column 0, one further text per column.
  // Missing texts are empty, texts beyond the columns are ignored. Returns
  // the new row's index, or what the control returned when it refused it.
  int32_t AddRow(const char* const* texts, int32_t count);
  int32_t AddRow(std::initializer_list<const char*> texts);

  void DeleteAllRows();
  BOOL DeleteRow(int32_t row);
  BOOL SetCellText(int32_t row, int32_t column, const char* text);
  BOOL SetRowUserData(int32_t row, int32_t data);
  int32_t GetRowUserData(int32_t row) const;
  char** GetRowTexts(int32_t row) const;

  void SortByColumn(int32_t column, BOOL ascending);
  void LoadColumnWidths();
  void SaveColumnWidths();

 protected:
  void PreSubclassWindow() override;
  void OnColumnClick(NMHDR* notify, LRESULT* result);
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  static int CompareRows(LPARAM row1, LPARAM row2, LPARAM list);
  ListRowRecord* RecordOf(int32_t row) const;
  void FreeRowTexts(int32_t row);
  // The cell text of a row's record in the sort column; empty when the
  // record or the column is missing.
  const char* SortText(const ListRowRecord* record) const;

  CSortHeaderCtrl m_header;
  int32_t m_nColumnCount;
  int32_t m_nSortColumn;
  BOOL m_bSortAscending;
};
