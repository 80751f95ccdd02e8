// The recording device context: each HDC is a record of its current pen,
// position, clip and saved states; CDC writes every operation to the log
// in the fixed form of afx_gdi.h.
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "emu/afx/afx_gdi_internal.h"
#include "emu/afx/afx_window_internal.h"

namespace emuafx::detail {
namespace {

// Keeps one record per device context handle and turns drawing calls into log lines instead of
// pixels. A CDC holds just the handle, and its drawing methods look the record up on each call, so
// a handle that was deleted or never attached gives a failure value or no action. Pen, position
// and clip form one state, which SaveDC copies onto the record's stack and RestoreDC puts back. A
// record must be made by CreateDC before Attach accepts its handle, and DeleteDC ends it even if a
// CDC still holds the handle.
struct Pen {
  HPEN handle;
  int width;
  COLORREF color;
};

struct DcState {
  Pen pen;
  POINT position{0, 0};
  bool has_clip = false;
  RECT clip{};
};

struct Dc {
  std::string label;
  DcState state;
  std::vector<DcState> saved;
};

// The map is allocated once and not freed, so it stays usable while static objects are destroyed
// at exit.
std::map<HDC, std::unique_ptr<Dc>>& dcs() {
  static auto* map = new std::map<HDC, std::unique_ptr<Dc>>;
  return *map;
}

Dc* find_dc(HDC dc) {
  auto it = dcs().find(dc);
  return it != dcs().end() ? it->second.get() : nullptr;
}

std::string rect_text(const RECT& r) {
  char buf[64];
  snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
  return buf;
}

}  // namespace

HDC CreateDC(const std::string& label) {
  auto dc = std::make_unique<Dc>();
  dc->label = label;
  dc->state.pen = Pen{StockBlackPen(), 1, 0};
  // The record's address serves as its handle, which makes it unique among live contexts. Moving
  // the unique_ptr into the map leaves that address unchanged.
  HDC handle = reinterpret_cast<HDC>(dc.get());
  dcs()[handle] = std::move(dc);
  emu_ui_logf("dc.begin %s", label.c_str());
  return handle;
}

void DeleteDC(HDC handle) {
  Dc* dc = find_dc(handle);
  if (dc == nullptr) return;
  emu_ui_logf("dc.end %s", dc->label.c_str());
  // Erasing frees the record, so its label has to be logged first.
  dcs().erase(handle);
}

}  // namespace emuafx::detail

namespace emuafx {

HDC CreateRecordingDC(const char* label) { return detail::CreateDC(label != nullptr ? label : "dc"); }
void DeleteRecordingDC(HDC dc) { detail::DeleteDC(dc); }

}  // namespace emuafx

using namespace emuafx::detail;

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::CDC() : m_hDC(nullptr) {}
CDC::~CDC() = default;

BOOL CDC::Attach(HDC dc) {
  // An object that already holds a handle must Detach before it can take another one.
  if (m_hDC != nullptr || find_dc(dc) == nullptr) return FALSE;
  m_hDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = nullptr;
  return dc;
}

int CDC::SaveDC() {
  Dc* dc = find_dc(m_hDC);
  if (dc == nullptr) return 0;
  dc->saved.push_back(dc->state);
  int level = static_cast<int>(dc->saved.size());
  emu_ui_logf("dc.save %d", level);
  return level;
}

BOOL CDC::RestoreDC(int level) {
  Dc* dc = find_dc(m_hDC);
  if (dc == nullptr) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  // Negative levels count back from the latest save: with 3 saved states, -1 becomes 3 + 1 - 1 = 3
  // and -3 becomes 1.
  if (level < 0) level = count + 1 + level;
  if (level < 1 || level > count) return FALSE;
  dc->state = dc->saved[level - 1];
  // The restored level and those above it are dropped. Restoring level 2 of 3 leaves one saved
  // state, so the next SaveDC returns 2.
  dc->saved.resize(level - 1);
  emu_ui_logf("dc.restore %d", level);
  return TRUE;
}

int CDC::SelectClipRgn(CRgn* region) {
  Dc* dc = find_dc(m_hDC);
  if (dc == nullptr) return ERROR_REGION;
  if (region == nullptr) {
    dc->state.has_clip = false;
    emu_ui_log("dc.clip none");
    return SIMPLEREGION;
  }
  GdiRecord* r = FindGdi(region->m_hObject);
  if (r == nullptr || r->type != GdiRecord::Type::kRegion) return ERROR_REGION;
  dc->state.has_clip = true;
  // The rectangle is copied, so the clip does not depend on the region object afterwards.
  dc->state.clip = r->rect;
  emu_ui_logf("dc.clip %s", rect_text(r->rect).c_str());
  // An empty rectangle is still set as the clip; only the return value tells it apart.
  return r->rect.left >= r->rect.right || r->rect.top >= r->rect.bottom ? NULLREGION : SIMPLEREGION;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (find_dc(m_hDC) == nullptr || rect == nullptr) return;
  emu_ui_logf("dc.fillsolidrect %s color=0x%08X", rect_text(*rect).c_str(), color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
  if (find_dc(m_hDC) == nullptr || rect == nullptr) return;
  // With a null brush, or one that has no record, the fill is still logged, with color 0.
  GdiRecord* r = brush != nullptr ? FindGdi(brush->m_hObject) : nullptr;
  COLORREF color = r != nullptr ? r->color : 0;
  emu_ui_logf("dc.fillrect %s brush=0x%08X", rect_text(*rect).c_str(), color);
}

int CDC::DrawText(const char* text, int count, LPRECT rect, UINT format) {
  if (find_dc(m_hDC) == nullptr || rect == nullptr) return 0;
  if (text == nullptr) text = "";
  // A negative count takes the whole string; otherwise the text ends at count bytes or at the
  // terminator, whichever comes first.
  size_t length = count < 0 ? strlen(text) : strnlen(text, static_cast<size_t>(count));
  std::string part(text, length);
  // Measuring changes the rectangle and logs nothing. Each byte counts as 6 pixels on a single
  // line of 12, so "abc" with left 10 gives right 28.
  if ((format & DT_CALCRECT) != 0) {
    rect->right = rect->left + 6 * static_cast<LONG>(length);
    rect->bottom = rect->top + 12;
    return 12;
  }
  char quoted[1024];
  emu_ui_quote(part.c_str(), quoted, sizeof quoted);
  emu_ui_logf("dc.drawtext %s flags=0x%08X %s", rect_text(*rect).c_str(), format, quoted);
  return 12;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  return DrawText(text.GetString(), text.GetLength(), rect, format);
}

CSize CDC::GetTextExtent(const char* text, int count) const {
  // Uses the same fixed metric as DrawText but needs no device context, so it also works on an
  // unattached object.
  size_t length = text == nullptr ? 0 : count < 0 ? strlen(text) : strnlen(text, static_cast<size_t>(count));
  return CSize(6 * static_cast<int>(length), 12);
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

CPen* CDC::SelectObject(CPen* pen) {
  Dc* dc = find_dc(m_hDC);
  if (dc == nullptr || pen == nullptr) return nullptr;
  GdiRecord* r = FindGdi(pen->m_hObject);
  if (r == nullptr || r->type != GdiRecord::Type::kPen) return nullptr;
  // The former pen must be looked up before the state is overwritten. If it has no record or no
  // owning object, the stock black pen object is returned, so the caller still has a pen to select
  // back.
  GdiRecord* former = FindGdi(dc->state.pen.handle);
  CPen* former_object =
      former != nullptr && former->owner != nullptr ? static_cast<CPen*>(former->owner) : StockBlackPenObject();
  dc->state.pen = Pen{static_cast<HPEN>(pen->m_hObject), r->pen_width, r->color};
  emu_ui_logf("dc.select pen=%d,0x%08X", r->pen_width, r->color);
  return former_object;
}

CPoint CDC::MoveTo(int x, int y) {
  Dc* dc = find_dc(m_hDC);
  if (dc == nullptr) return CPoint();
  CPoint previous(dc->state.position);
  dc->state.position = POINT{x, y};
  emu_ui_logf("dc.moveto %d,%d", x, y);
  return previous;
}

BOOL CDC::LineTo(int x, int y) {
  Dc* dc = find_dc(m_hDC);
  if (dc == nullptr) return FALSE;
  // The line ends at the new current position, so successive calls draw a connected path. The log
  // names just the end point; the start is that of the preceding move or line.
  dc->state.position = POINT{x, y};
  emu_ui_logf("dc.lineto %d,%d pen=%d,0x%08X", x, y, dc->state.pen.width, dc->state.pen.color);
  return TRUE;
}
