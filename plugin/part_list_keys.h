// The messages a part dialog posts itself when an arrow key has been
// pressed in one of its lists. A list reports the key before it moves its
// selection; the posted message arrives after the move, so the click
// handler it runs acts on the row the key selected.
#pragma once
#include "emu/afx/afx.h"

constexpr UINT kMsgFirstListKeyMoved = WM_APP + 1;
constexpr UINT kMsgSpecListKeyMoved = WM_APP + 2;
constexpr UINT kMsgModelListKeyMoved = WM_APP + 3;

// Up or Down, the keys that move a list's selection by a row.
inline bool IsRowMoveKey(const NMHDR* notify) {
  const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(notify)->wVKey;
  return key == VK_UP || key == VK_DOWN;
}
