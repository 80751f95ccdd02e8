// The names and action ids of the plug-in's menu buttons, in the order the
// buttons are set.
#include "plugin/menu_table.h"

#include <iterator>

#include "plugin/menu_actions.h"

int32_t g_assemblyMenuData = 0;

namespace {

const MenuButtonRow kAssemblyButtons[] = {
    {"ljyjgj", 10, 1},
    {"zc", 290, 0},
    {"fl", 300, 0},
    {"cl", 310, 0},
    {"th", 320, 0},
    {"mj", 330, 0},
    {"xc", 340, 0},
    {"yyqd", 350, 0},
    {"jj", 9, 1},
    {"dq", 380, 0},
    {"motor", 390, 0},
    {"qita", 400, 0},
    // The button that bears the menu's own name closes the menu.
    {"assembly", 0, 1},
};

// Joint and fastening parts.
const MenuButtonRow kJointButtons[] = {
    {"ls", 200, 0}, {"lm", 201, 0}, {"ld", 202, 0},  {"dq", 203, 0},
    {"xz", 204, 0}, {"md", 205, 0}, {"zhj", 206, 0}, {"OK", -99, 0},
};

// Jig and fixture parts.
const MenuButtonRow kJigButtons[] = {
    {"czj", 360, 0}, {"dxj", 361, 0},  {"dwj", 362, 0}, {"ddj", 363, 0}, {"ddingj", 364, 0}, {"fzzc", 365, 0},
    {"jjj", 366, 0}, {"zzzj", 367, 0}, {"qtj", 368, 0}, {"jq", 369, 0},  {"mfq", 370, 0},    {"OK", -99, 0},
};

const SubmenuRow kSubmenus[] = {
    {10, "ljyjgj", "ljyjgj", "action_asm1.mnu", kJointButtons, static_cast<int32_t>(std::size(kJointButtons))},
    {9, "jj", "jj", "action_asm9.mnu", kJigButtons, static_cast<int32_t>(std::size(kJigButtons))},
};

}  // namespace

const MenuButtonTableLayout MenuButtonTable = {
    "assembly",
    "assembly.mnu",
    "assembly.aux",
    kAssemblyButtons,
    static_cast<int32_t>(std::size(kAssemblyButtons)),
    kSubmenus,
    static_cast<int32_t>(std::size(kSubmenus)),
    &OnSubmenuAction,
    &OnCategoryAction,
};

const SubmenuRow* FindSubmenu(int32_t action_id) {
  for (int32_t i = 0; i < MenuButtonTable.submenuCount; ++i)
    if (MenuButtonTable.submenus[i].actionId == action_id) return &MenuButtonTable.submenus[i];
  return nullptr;
}
