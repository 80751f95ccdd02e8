// CCmdTarget: the root of the message maps, and the lookup along a chain.
#include "emu/afx/afx_msgmap.h"

// Finds the handler for a message, code and id by walking a chain of message maps from the
// object's own map to this root map, whose null base ends the walk, and calls the first match.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    // A null pfn marks the end of a map's entries, so each table needs such a last row.
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
      if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::DispatchMessageEntry(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, code, id);
  if (e == nullptr) return FALSE;
  LRESULT local = 0;
  // The handler gets a valid result pointer, preset to 0, even when the caller passes none.
  if (result == nullptr) result = &local;
  *result = 0;
  return e->pfn(this, wParam, lParam, result);
}
