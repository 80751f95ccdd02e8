// Drawing: a recording device context and its objects. Nothing is drawn;
// every operation of a CDC is written to the log in a fixed form, with
// rectangles as left,top,right,bottom and colours as 0x00BBGGRR:
//   dc.begin <window>            a paint of the window starts
//   dc.end <window>
//   dc.save <level>              dc.restore <level>
//   dc.clip l,t,r,b              dc.clip none
//   dc.fillsolidrect l,t,r,b color=0x...
//   dc.fillrect l,t,r,b brush=0x...
//   dc.select pen=<width>,0x...
//   dc.moveto x,y
//   dc.lineto x,y pen=<width>,0x...
//   dc.drawtext l,t,r,b flags=0x... "<text as UTF-8>"
// A new device context holds a 1-pixel solid black pen at 0,0.
#pragma once
#include "emu/afx/afx_object.h"
#include "emu/afx/afx_string.h"
#include "emu/afx/afx_types.h"

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  CGdiObject();
  ~CGdiObject() override;  // deletes the object it holds
  HGDIOBJ m_hObject;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL DeleteObject();

 protected:
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen();
  CPen(int style, int width, COLORREF color);
  BOOL CreatePen(int style, int width, COLORREF color);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush();
  explicit CBrush(COLORREF color);
  BOOL CreateSolidBrush(COLORREF color);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  CRgn();
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(LPCRECT rect);
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC();
  ~CDC() override;  // a context still attached is only detached
  HDC m_hDC;
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  BOOL Attach(HDC dc);
  HDC Detach();

  // The new state's level (1, 2, ...); RestoreDC(-1) restores the last.
  int SaveDC();
  BOOL RestoreDC(int level);
  // The rectangle of the region becomes the clip; null removes it. Returns
  // SIMPLEREGION, NULLREGION or ERROR_REGION.
  int SelectClipRgn(CRgn* region);

  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FillRect(LPCRECT rect, CBrush* brush);

  // count -1: up to the terminator. Returns the text's height (12).
  int DrawText(const char* text, int count, LPRECT rect, UINT format);
  int DrawText(const CString& text, LPRECT rect, UINT format);
  // 6 pixels per byte, 12 high.
  CSize GetTextExtent(const char* text, int count) const;
  CSize GetTextExtent(const CString& text) const;

  // Returns the former pen: its CPen, or a framework-owned one for the
  // context's initial pen.
  CPen* SelectObject(CPen* pen);
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
};
