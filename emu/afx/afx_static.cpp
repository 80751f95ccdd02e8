// CStatic, CEdit and CButton: the simple controls.
#include <algorithm>

#include "emu/afx/afx_controls.h"
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

// Implements the static, edit and button wrappers on top of the framework's Window records. What
// they set is kept in the record, which each method finds through m_hWnd and checks for the right
// kind; a wrapper with no window, or with another kind of control, does nothing or returns a
// neutral value. SetBitmap and SetCheck mark the window invalid and leave the painting for later.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)

BEGIN_MESSAGE_MAP(CStatic, CWnd)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CEdit, CWnd)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CButton, CWnd)
END_MESSAGE_MAP()

namespace {

Window* of_kind(HWND handle, Kind kind) {
  Window* w = Find(handle);
  return w != nullptr && w->kind == kind ? w : nullptr;
}

}  // namespace

CStatic::CStatic() = default;
CStatic::~CStatic() = default;

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Static", text, style, rect, parent, id);
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  Window* w = of_kind(m_hWnd, Kind::kStatic);
  if (w == nullptr) return nullptr;
  HBITMAP former = w->bitmap;
  // An owned bitmap is deleted here, so the caller gets null and not a dead handle. A bitmap set
  // by an earlier call is returned undeleted.
  if (w->owns_bitmap) {
    // The bitmap the template gave is the control's own; it goes now.
    DeleteBitmapHandle(former);
    former = nullptr;
    w->owns_bitmap = false;
  }
  w->bitmap = bitmap;
  SIZE size;
  // Without either style the window takes the bitmap's size plus its borders, with the top-left
  // corner fixed: 32 by 16 with insets of 1 gives 34 by 18.
  if (bitmap != nullptr && (w->style & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)) == 0 && BitmapSize(bitmap, &size)) {
    RECT in = Insets(w);
    SetRect(w, RECT{w->rect.left, w->rect.top, w->rect.left + size.cx + in.left + in.right,
                    w->rect.top + size.cy + in.top + in.bottom});
  }
  MarkInvalid(w);
  return former;
}

HBITMAP CStatic::GetBitmap() const {
  Window* w = of_kind(m_hWnd, Kind::kStatic);
  return w != nullptr ? w->bitmap : nullptr;
}

CEdit::CEdit() = default;
CEdit::~CEdit() = default;

void CEdit::SetSel(int first, int last, BOOL) {
  Window* w = of_kind(m_hWnd, Kind::kEdit);
  if (w == nullptr) return;
  int length = static_cast<int>(w->text.size());
  if (first < 0) {  // -1 removes the selection
    // The selection collapses at its end: 2 to 5 becomes 5 to 5.
    w->sel_first = w->sel_last = std::min(w->sel_last, length);
    return;
  }
  w->sel_first = std::min(first, length);
  // With a text of 8 characters, SetSel(0, -1) selects 0 to 8 and SetSel(3, 20) selects 3 to 8.
  w->sel_last = last < 0 ? length : std::min(last, length);
}

void CEdit::GetSel(int& first, int& last) const {
  Window* w = of_kind(m_hWnd, Kind::kEdit);
  first = w != nullptr ? w->sel_first : 0;
  last = w != nullptr ? w->sel_last : 0;
}

CButton::CButton() = default;
CButton::~CButton() = default;

int CButton::GetCheck() const {
  Window* w = of_kind(m_hWnd, Kind::kButton);
  return w != nullptr ? w->check : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
  Window* w = of_kind(m_hWnd, Kind::kButton);
  if (w == nullptr) return;
  // Stored as given, without a range check, and no BN_CLICKED is sent, unlike a scripted press.
  w->check = check;
  MarkInvalid(w);
}
