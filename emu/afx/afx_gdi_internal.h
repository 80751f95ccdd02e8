// Internal to the framework: the records behind GDI handles (pens, brushes,
// regions, bitmaps). A handle is the address of its record, checked
// against the live records before use.
#pragma once
#include "emu/afx/afx_gdi.h"

namespace emuafx::detail {

struct GdiRecord {
  enum class Type { kPen, kBrush, kRegion, kBitmap } type;
  int pen_style = PS_SOLID;
  int pen_width = 1;
  COLORREF color = 0;
  RECT rect{};                // regions
  int width = 0, height = 0;  // bitmaps
  WORD bits_per_pixel = 0;
  UINT resource_id = 0;
  CGdiObject* owner = nullptr;  // the object that made it, while it lives
  bool stock = false;           // never deleted
};

GdiRecord* FindGdi(HGDIOBJ handle);
HGDIOBJ NewGdi(const GdiRecord& record);
// FALSE for an unknown or stock handle.
BOOL DeleteGdi(HGDIOBJ handle);
// The pen every device context starts with, and its framework object.
HPEN StockBlackPen();
CPen* StockBlackPenObject();

}  // namespace emuafx::detail
