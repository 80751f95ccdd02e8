// The framework's value types: CPoint, CSize and CRect over the Windows
// POINT, SIZE and RECT, and the POSITION of list iteration.
#pragma once
#include "emu/win32/user/user.h"

// An opaque iteration position (null: no further element).
typedef struct __POSITION* POSITION;

// Adds no data to SIZE, so a CSize can be passed wherever a SIZE or a pointer to one is expected.
// CPoint and CRect keep the same rule.
class CSize : public SIZE {
 public:
  CSize() {
    cx = 0;
    cy = 0;
  }
  CSize(int x, int y) {
    cx = x;
    cy = y;
  }
  CSize(SIZE s) {
    cx = s.cx;
    cy = s.cy;
  }
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const { return !(*this == o); }
};

class CPoint : public POINT {
 public:
  CPoint() {
    x = 0;
    y = 0;
  }
  CPoint(int px, int py) {
    x = px;
    y = py;
  }
  CPoint(POINT p) {
    x = p.x;
    y = p.y;
  }
  // The point packed into a message's lParam (signed 16-bit halves).
  explicit CPoint(LPARAM packed) {
    // Each half is sign-extended, which keeps positions left of or above the origin negative:
    // 0x0014FFF6 gives x = -10, y = 20.
    x = GET_X_LPARAM(packed);
    y = GET_Y_LPARAM(packed);
  }
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
};

class CRect : public RECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  CRect(const RECT& r) {
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
  }
  // The pointer is read without a check, so it must not be null.
  CRect(LPCRECT r) {
    left = r->left;
    top = r->top;
    right = r->right;
    bottom = r->bottom;
  }
  // Right and bottom come out exclusive: corner (10, 20) with size 30 x 40 gives {10, 20, 40, 60}.
  CRect(POINT top_left, SIZE size) {
    left = top_left.x;
    top = top_left.y;
    right = left + size.cx;
    bottom = top + size.cy;
  }

  // Negative while the edges are swapped; NormalizeRect puts them in order first.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division drops the half pixel towards zero: edges 0 and 5 give 2, edges -5 and 0 give
  // -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Swapped edges count as empty too. {5, 5, 5, 9} is empty but not null, since IsRectNull wants
  // four zeros.
  BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Right and bottom edges are outside, as for every Windows rectangle.
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  // Both sides move, so the width grows by twice dx: {10, 10, 20, 20} inflated by (2, 3) becomes
  // {8, 7, 22, 23}.
  void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  // Nothing stops the edges from crossing: a width of 10 deflated by 6 ends as -2.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void NormalizeRect() {
    if (left > right) {
      LONG t = left;
      left = right;
      right = t;
    }
    if (top > bottom) {
      LONG t = top;
      top = bottom;
      bottom = t;
    }
  }
  bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const RECT& o) const { return !(*this == o); }
  // Points at this object's own fields, so a function that fills an LPRECT writes straight into
  // the CRect.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};
