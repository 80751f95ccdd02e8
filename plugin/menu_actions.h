// The two actions the host calls when a button of the plug-in's menus is
// picked: with the application data and the action id the button was set
// with. Both return 0.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 10 and 9 open a sub-menu; 0 and any other id close the menu.
int32_t OnSubmenuAction(void* data, int32_t action_id);
// Starts the category of the id; 100, 110 and 120 do nothing; -99 ("OK" of
// a sub-menu) and unknown ids close the menu.
int32_t OnCategoryAction(void* data, int32_t action_id);

#ifdef __cplusplus
}
#endif
