// The sortable list: columns from a short text, rows that own a copy of
// their texts, sorting by the clicked heading.
#include "plugin/sort_list_ctrl.h"

#include <stdlib.h>
#include <string.h>

#include "emu/crt/crt_string.h"

// Keeps a heap record behind each row's item data, holding copies of the cell texts for sorting.
// AddRow builds the record, SetCellText keeps it in step with the display, and FreeRowTexts
// releases it before the row or the window goes. A heading click passes through OnColumnClick to
// SortByColumn, whose stored column and direction CompareRows reads through the list pointer. Set
// the columns before adding rows, because a record is sized and freed by m_nColumnCount. Widths
// travel through m_header to the application profile.
BEGIN_MESSAGE_MAP(CSortListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Null becomes an empty heap text, so a record's slots can all be released with delete[].
char* CopyText(const char* text) {
  if (text == nullptr) text = "";
  const size_t n = strlen(text) + 1;
  char* copy = new char[n];
  memcpy(copy, text, n);
  return copy;
}

}  // namespace

CSortListCtrl::CSortListCtrl() : m_nColumnCount(0), m_nSortColumn(-1), m_bSortAscending(TRUE) {}

CSortListCtrl::~CSortListCtrl() = default;

void CSortListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  // From here on the list's own header window sends its messages to m_header, which the sort arrow
  // and the widths depend on.
  m_header.SubclassWindow(GetHeaderCtrl()->GetSafeHwnd());
}

BOOL CSortListCtrl::SetColumns(const CString& columns) {
  int32_t start = 0;
  for (;;) {
    const int32_t comma = columns.Find(',', start);
    // "Name,120;Size,60" yields two columns, after which start lies past the end and no comma is
    // found. A trailing name without a comma is dropped the same way.
    if (comma < 0) return TRUE;
    const CString name = columns.Mid(start, comma - start);
    start = comma + 1;
    int32_t semicolon = columns.Find(';', start);
    if (semicolon < 0) semicolon = columns.GetLength();
    const int32_t width = crt_atoi(columns.Mid(start, semicolon - start));
    start = semicolon + 1;
    const int32_t index = m_nColumnCount++;
    if (InsertColumn(index, name, LVCFMT_LEFT, width) == -1) return FALSE;
  }
}

BOOL CSortListCtrl::SetColumnsFromResource(UINT string_id) {
  const char* columns = AfxFindStringResource(string_id);
  if (columns == nullptr) return FALSE;
  return SetColumns(columns);
}

int32_t CSortListCtrl::AddRow(std::initializer_list<const char*> texts) {
  return AddRow(texts.begin(), static_cast<int32_t>(texts.size()));
}

int32_t CSortListCtrl::AddRow(const char* const* texts, int32_t count) {
  const char* first = count > 0 && texts[0] != nullptr ? texts[0] : "";
  const int32_t row = InsertItem(GetItemCount(), first);
  if (row < 0) return row;
  // One slot is kept even without columns, since copies[0] is written in any case.
  const int32_t columns = m_nColumnCount > 0 ? m_nColumnCount : 1;
  char** copies = new char*[static_cast<size_t>(columns)];
  copies[0] = CopyText(first);
  for (int32_t column = 1; column < columns; ++column) {
    const char* text = column < count && texts[column] != nullptr ? texts[column] : "";
    SetItemText(row, column, text);
    copies[column] = CopyText(text);
  }
  // From here the row owns the record, and FreeRowTexts must release it.
  SetItemData(row, reinterpret_cast<DWORD_PTR>(new ListRowRecord{copies, 0}));
  return row;
}

ListRowRecord* CSortListCtrl::RecordOf(int32_t row) const { return reinterpret_cast<ListRowRecord*>(GetItemData(row)); }

void CSortListCtrl::FreeRowTexts(int32_t row) {
  ListRowRecord* record = RecordOf(row);
  if (record == nullptr) return;
  // A record holds one text per column, or one when there are no columns.
  const int32_t columns = m_nColumnCount > 0 ? m_nColumnCount : 1;
  for (int32_t column = 0; column < columns; ++column) delete[] record->texts[column];
  delete[] record->texts;
  delete record;
  // Clearing the item data makes a second call for the same row do nothing.
  SetItemData(row, 0);
}

void CSortListCtrl::DeleteAllRows() {
  const int32_t rows = GetItemCount();
  // The records go first: once the items are deleted, nothing points to them any more.
  for (int32_t row = 0; row < rows; ++row) FreeRowTexts(row);
  DeleteAllItems();
}

BOOL CSortListCtrl::DeleteRow(int32_t row) {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  FreeRowTexts(row);
  return DeleteItem(row);
}

BOOL CSortListCtrl::SetCellText(int32_t row, int32_t column, const char* text) {
  if (!SetItemText(row, column, text)) return FALSE;
  ListRowRecord* record = RecordOf(row);
  // A column outside the record changes the displayed text only.
  if (record == nullptr || column < 0 || column >= m_nColumnCount) return TRUE;
  delete[] record->texts[column];
  record->texts[column] = CopyText(text);
  return TRUE;
}

BOOL CSortListCtrl::SetRowUserData(int32_t row, int32_t data) {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  ListRowRecord* record = RecordOf(row);
  if (record == nullptr) return FALSE;
  record->userData = data;
  return TRUE;
}

int32_t CSortListCtrl::GetRowUserData(int32_t row) const {
  if (row < 0 || row >= GetItemCount()) return 0;
  const ListRowRecord* record = RecordOf(row);
  return record != nullptr ? record->userData : 0;
}

// Hands out the record's own array, not a copy. The pointers end with the row, and SetCellText
// replaces the one for its cell.
char** CSortListCtrl::GetRowTexts(int32_t row) const {
  if (row < 0 || row >= GetItemCount()) return nullptr;
  const ListRowRecord* record = RecordOf(row);
  return record != nullptr ? record->texts : nullptr;
}

void CSortListCtrl::OnColumnClick(NMHDR* notify, LRESULT* result) {
  const int32_t column = reinterpret_cast<NMLISTVIEW*>(notify)->iSubItem;
  // A second click on the same heading reverses the order, a third restores it.
  const BOOL ascending = column != m_nSortColumn || !m_bSortAscending;
  SortByColumn(column, ascending);
  *result = 0;
}

void CSortListCtrl::SortByColumn(int32_t column, BOOL ascending) {
  m_nSortColumn = column;
  m_bSortAscending = ascending;
  m_header.SetSortIndicator(column, ascending);
  // The callback receives the item data of two rows, that is their records, not their indices.
  // Column and direction must be stored before this call because CompareRows reads them.
  SortItems(&CSortListCtrl::CompareRows, reinterpret_cast<DWORD_PTR>(this));
}

const char* CSortListCtrl::SortText(const ListRowRecord* record) const {
  if (record == nullptr || m_nSortColumn < 0 || m_nSortColumn >= m_nColumnCount) return "";
  const char* text = record->texts[m_nSortColumn];
  return text != nullptr ? text : "";
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every byte a decimal digit; the empty text counts as the number 0.
bool IsNumber(const char* text) {
  // A sign, space or decimal point fails the test, so a kind text such as "-5" or "1.5" leads to a
  // text comparison.
  for (; *text != '\0'; ++text)
    if (!IsDigit(*text)) return false;
  return true;
}

// dd/mm/yyyy
bool IsDate(const char* text) {
  // The length check makes the fixed indices below valid. Only the shape is tested, so 99/99/0000
  // passes.
  if (strlen(text) != 10) return false;
  for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!IsDigit(text[i])) return false;
  return text[2] == '/' && text[5] == '/';
}

int32_t Sign(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// atoi of the first count bytes of a text that may be shorter.
int32_t LeadingNumber(const char* text, size_t first, size_t count) {
  // Eight zeroed bytes keep the text terminated as long as count is at most 7; the callers pass 4
  // and 2. A text that ends before first gives 0.
  char part[8] = {0};
  const size_t length = strlen(text);
  if (first < length) memcpy(part, text + first, length - first < count ? length - first : count);
  return crt_atoi(part);
}

}  // namespace

int CSortListCtrl::CompareRows(LPARAM row1, LPARAM row2, LPARAM list_param) {
  const CSortListCtrl* list = reinterpret_cast<const CSortListCtrl*>(list_param);
  const char* a = list->SortText(reinterpret_cast<const ListRowRecord*>(row1));
  const char* b = list->SortText(reinterpret_cast<const ListRowRecord*>(row2));
  // The kind of comparison follows row 1's text in both directions.
  const char* kind = a;
  // Descending order swaps the operands: for row 1 "2" and row 2 "10" the call becomes Sign(10, 2)
  // = 1, which puts row 1 after row 2.
  if (!list->m_bSortAscending) {
    const char* t = a;
    a = b;
    b = t;
  }
  if (IsNumber(kind)) return Sign(crt_atoi(a), crt_atoi(b));
  if (IsDate(kind)) {
    // Year, month, day: 05/03/2024 comes before 01/04/2024, because the years tie and 3 < 4
    // settles it before the days are read.
    int32_t order = Sign(LeadingNumber(a, 6, 4), LeadingNumber(b, 6, 4));
    if (order == 0) order = Sign(LeadingNumber(a, 3, 2), LeadingNumber(b, 3, 2));
    if (order == 0) order = Sign(LeadingNumber(a, 0, 2), LeadingNumber(b, 0, 2));
    return order;
  }
  return lstrcmpA(a, b);
}

void CSortListCtrl::LoadColumnWidths() {
  CString entry;
  // The control id is the profile key, so lists with the same id share their widths.
  entry.Format("%d", GetDlgCtrlID());
  BYTE* data = nullptr;
  UINT bytes = 0;
  if (!AfxGetApp()->GetProfileBinary("ListCtrls", entry, &data, &bytes)) return;
  if (bytes != 0) {
    CMemFile file(data, bytes);
    CArchive archive(&file, CArchive::load, 4096);
    try {
      m_header.Serialize(archive);
      archive.Close();
    } catch (CArchiveException* error) {
      // A value shorter than its count says: the widths read so far stay.
      error->Delete();
    }
    m_header.Invalidate();
  }
  // GetProfileBinary allocated this with new[], and a CMemFile attached to a buffer does not free
  // it.
  delete[] data;
}

void CSortListCtrl::SaveColumnWidths() {
  CString entry;
  entry.Format("%d", GetDlgCtrlID());
  CMemFile file(1024);
  CArchive archive(&file, CArchive::store, 4096);
  m_header.Serialize(archive);
  // Closing flushes the archive's buffer; before that the file length would be too short.
  archive.Close();
  const UINT bytes = static_cast<UINT>(file.GetLength());
  // Detach passes the file's malloc block to this method, hence the free below.
  BYTE* data = file.Detach();
  AfxGetApp()->WriteProfileBinary("ListCtrls", entry, data, bytes);
  free(data);
}

void CSortListCtrl::OnDestroy() {
  const int32_t rows = GetItemCount();
  // The item data can be read only while the window and its rows exist, so the records are
  // released here and not in the destructor.
  for (int32_t row = 0; row < rows; ++row) FreeRowTexts(row);
  CListCtrl::OnDestroy();
}
