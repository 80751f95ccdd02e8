// GDI objects: pens, brushes, regions and bitmaps as records behind their
// handles, and the framework classes that own them.
#include <map>
#include <memory>

#include "emu/afx/afx_gdi_internal.h"
#include "emu/afx/afx_window_internal.h"

namespace emuafx::detail {
namespace {

// Keeps the GDI records in one map keyed by handle and gives the framework classes ownership of
// them. A Create method fills a GdiRecord and passes it to own, which drops the object's former
// handle and stores a copy through NewGdi; DeleteObject, also run by the destructor, removes it
// through DeleteGdi. Bitmaps use the same map but have only a handle and no owning object. Stock
// records refuse deletion.
std::map<HGDIOBJ, std::unique_ptr<GdiRecord>>& records() {
  // The map is allocated once and not freed, so objects destroyed during process exit can still
  // look up their handles.
  static auto* map = new std::map<HGDIOBJ, std::unique_ptr<GdiRecord>>;
  return *map;
}

}  // namespace

GdiRecord* FindGdi(HGDIOBJ handle) {
  auto it = records().find(handle);
  return it != records().end() ? it->second.get() : nullptr;
}

HGDIOBJ NewGdi(const GdiRecord& record) {
  auto r = std::make_unique<GdiRecord>(record);
  // The record's heap address is the handle; moving the unique_ptr into the map does not change
  // it.
  HGDIOBJ handle = r.get();
  records()[handle] = std::move(r);
  return handle;
}

BOOL DeleteGdi(HGDIOBJ handle) {
  GdiRecord* r = FindGdi(handle);
  if (r == nullptr || r->stock) return FALSE;
  records().erase(handle);
  return TRUE;
}

HPEN StockBlackPen() { return static_cast<HPEN>(StockBlackPenObject()->m_hObject); }

CPen* StockBlackPenObject() {
  static CPen* pen = [] {
    auto* p = new CPen;  // lives to the end of the process
    GdiRecord r{GdiRecord::Type::kPen};
    r.stock = true;
    // The handle is set directly instead of through own, so the stock record has no owner.
    p->m_hObject = NewGdi(r);
    return p;
  }();
  return pen;
}

HBITMAP CreateBitmapHandle(UINT id, int width, int height, WORD bits_per_pixel) {
  GdiRecord r{GdiRecord::Type::kBitmap};
  r.resource_id = id;
  r.width = width;
  r.height = height;
  r.bits_per_pixel = bits_per_pixel;
  return static_cast<HBITMAP>(NewGdi(r));
}

bool BitmapSize(HBITMAP bitmap, SIZE* size) {
  GdiRecord* r = FindGdi(bitmap);
  // A handle of another type fails like an unknown one, and *size is left untouched.
  if (r == nullptr || r->type != GdiRecord::Type::kBitmap) return false;
  *size = SIZE{r->width, r->height};
  return true;
}

void DeleteBitmapHandle(HBITMAP bitmap) { DeleteGdi(bitmap); }

}  // namespace emuafx::detail

using namespace emuafx::detail;

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::CGdiObject() : m_hObject(nullptr) {}

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  GdiRecord* r = FindGdi(m_hObject);
  // A stock handle stays in the object; other handles are cleared below even when their record is
  // already gone, in which case the result is FALSE.
  if (r != nullptr && r->stock) return FALSE;
  BOOL ok = DeleteGdi(m_hObject);
  m_hObject = nullptr;
  return ok;
}

namespace {

// Replaces the object's handle with a new record that it owns.
BOOL own(CGdiObject* obj, GdiRecord r) {
  obj->DeleteObject();
  // The owner must be set before NewGdi, which stores a copy of r.
  r.owner = obj;
  obj->m_hObject = NewGdi(r);
  return TRUE;
}

}  // namespace

CPen::CPen() = default;
CPen::CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  GdiRecord r{GdiRecord::Type::kPen};
  r.pen_style = style;
  r.pen_width = width;
  r.color = color;
  return own(this, r);
}

CBrush::CBrush() = default;
CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  GdiRecord r{GdiRecord::Type::kBrush};
  r.color = color;
  return own(this, r);
}

CRgn::CRgn() = default;

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  GdiRecord r{GdiRecord::Type::kRegion};
  r.rect = RECT{left, top, right, bottom};
  return own(this, r);
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
  if (rect == nullptr) return FALSE;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}
