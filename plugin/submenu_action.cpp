// Opening the plug-in's sub-menus. Each opening registers the sub-menu's
// file and sets its buttons again, then the host shows the menu until one of
// its actions deletes it.
#include "binding/api/tk_bindings.h"
#include "plugin/menu_actions.h"
#include "plugin/menu_table.h"

extern "C" int32_t OnSubmenuAction(void* data, int32_t action_id) {
  const SubmenuRow* submenu = FindSubmenu(action_id);
  if (submenu == nullptr) {
    // 0 (the "assembly" button) and anything unknown close the menu.
    ProMenuDelete();
    return 0;
  }
  ProMenuFileRegister(submenu->registerName, submenu->file, nullptr);
  for (int32_t i = 0; i < submenu->buttonCount; ++i) {
    const MenuButtonRow& row = submenu->buttons[i];
    // The sub-menu's buttons hand on the data this call received.
    ProMenubuttonActionSet(submenu->registerName, row.button,
                           reinterpret_cast<const void*>(MenuButtonTable.categoryAction), data, row.actionId);
  }
  int32_t menu_id = 0;
  ProMenuCreate(0, submenu->processName, &menu_id);
  int32_t action = 0;
  ProMenuProcess(submenu->processName, &action);
  return 0;
}
