// The plug-in's menus: the buttons it sets in the host's "assembly" menu,
// the two sub-menus those buttons open, and the two actions behind them.
#pragma once
#include <stdint.h>

#include "binding/api/host_records.h"

// One button of a menu and the action id its action receives.
struct MenuButtonRow {
  const char* button;
  int32_t actionId;
  // TRUE: the button opens or closes a menu (OnSubmenuAction); FALSE: it
  // starts a category (OnCategoryAction).
  int32_t opensMenu;
};

// A sub-menu, opened by the "assembly" button of its action id.
struct SubmenuRow {
  int32_t actionId;
  // The name its file is registered and its buttons are set under.
  const char* registerName;
  // The name of the menu that is created and processed.
  const char* processName;
  const char* file;
  const MenuButtonRow* buttons;
  int32_t buttonCount;
};

struct MenuButtonTableLayout {
  const char* menu;
  const char* file;
  const char* auxFile;
  const MenuButtonRow* buttons;
  int32_t buttonCount;
  const SubmenuRow* submenus;
  int32_t submenuCount;
  ProMenubuttonAction submenuAction;
  ProMenubuttonAction categoryAction;
};

extern const MenuButtonTableLayout MenuButtonTable;

// The application data of every "assembly" button: the address of an int
// that holds 0 and that nothing reads.
extern int32_t g_assemblyMenuData;

// The sub-menu opened by an action id, or null.
const SubmenuRow* FindSubmenu(int32_t action_id);
