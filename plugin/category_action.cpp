// The action of every category button: starts the category of the id, or
// closes the menu being processed.
#include "binding/api/tk_bindings.h"
#include "plugin/category_callbacks.h"
#include "plugin/menu_actions.h"

namespace {

// Ids of buttons that do nothing at all.
bool IsInert(int32_t action_id) { return action_id == 100 || action_id == 110 || action_id == 120; }

}  // namespace

extern "C" int32_t OnCategoryAction(void* data, int32_t action_id) {
  if (CategoryCallback callback = FindCategoryCallback(action_id)) {
    // The menu stays open, so the user can open several categories in turn.
    callback(data, action_id);
  } else if (!IsInert(action_id)) {
    // "OK" of a sub-menu (-99) and unknown ids.
    ProMenuDelete();
  }
  return 0;
}
