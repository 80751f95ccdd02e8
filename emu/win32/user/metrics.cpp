// The fixed screen of the headless stand-in: metrics, dialog base units and
// system colours (values documented in emu/win32/user/user.h).
#include "emu/win32/user/user.h"

// Answers queries for screen metrics, dialog units and colours from constants, whatever the host's
// display; an index not listed gives 0.
extern "C" int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return 1280;
    case SM_CYSCREEN: return 1024;
    case SM_CXVSCROLL: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    default: return 0;
  }
}

// The low word 6 is the horizontal unit, the high word 12 the vertical one: 0x000C0006.
extern "C" LONG GetDialogBaseUnits(void) { return MAKELONG(6, 12); }

extern "C" COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_BTNFACE: return RGB(0xD4, 0xD0, 0xC8);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT: return RGB(0x80, 0x80, 0x80);
    case COLOR_BTNHIGHLIGHT:
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT: return RGB(0xFF, 0xFF, 0xFF);
    case COLOR_3DDKSHADOW: return RGB(0x40, 0x40, 0x40);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0x0A, 0x24, 0x6A);
    // This is the same value as black, so a caller cannot tell an unlisted index from
    // COLOR_WINDOWTEXT.
    default: return 0;
  }
}
