// Resources built in code. A module describes its dialog templates, bitmaps
// and strings in one constant table and registers it with its module state
// (AFX_REGISTER_RESOURCES); dialogs and resource lookups read the table of
// the current module state. Texts are narrow bytes in the ANSI code page.
//
// Dialog templates are in dialog units; every dialog uses the fixed base
// units of emu/win32/user/user.h (6 x 12 pixels), whatever its font.
#pragma once
#include <stddef.h>

#include "emu/win32/user/user.h"

struct AfxDialogItem {
  int id;                           // control id; -1 for a control without one
  const char* class_name;           // "SysListView32", "Button", "Static", "Edit", or a
                                    // class id "{...}" of an embedded control
  DWORD style;                      // WS_CHILD and WS_VISIBLE are implied
  const char* text;                 // null: no text
  short x, y, cx, cy;               // dialog units, in the dialog's client area
  UINT image = 0;                   // bitmap id of an SS_BITMAP static
  const BYTE* init_data = nullptr;  // initial state handed to an embedded control
  UINT init_size = 0;
  DWORD ex_style = 0;
};

struct AfxDialogTemplate {
  UINT id;
  const char* caption;
  DWORD style;
  short x, y, cx, cy;  // dialog units
  const char* font_name;
  WORD font_size;
  const AfxDialogItem* items;
  size_t item_count;
};

struct AfxBitmapResource {
  UINT id;
  int width;
  int height;
  WORD bits_per_pixel;
};

struct AfxStringResource {
  UINT id;
  const char* text;
};

struct AfxResourceTable {
  const AfxDialogTemplate* dialogs;
  size_t dialog_count;
  const AfxBitmapResource* bitmaps;
  size_t bitmap_count;
  const AfxStringResource* strings;
  size_t string_count;
};

// Lookups in the current module state's table; null when absent.
const AfxDialogTemplate* AfxFindDialogTemplate(UINT id);
const AfxBitmapResource* AfxFindBitmapResource(UINT id);
const char* AfxFindStringResource(UINT id);
