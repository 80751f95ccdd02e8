// Lookups in the resource table of the current module state.
#include "emu/afx/afx_app.h"

// Finds dialog templates, bitmaps and strings by a linear search of the current module's table. A
// module without a table gives null, like an unknown id, and the first of duplicate ids wins.
// Results point into the table itself.
const AfxDialogTemplate* AfxFindDialogTemplate(UINT id) {
  const AfxResourceTable* t = AfxGetModuleState()->m_pResources;
  for (size_t i = 0; t != nullptr && i < t->dialog_count; ++i)
    if (t->dialogs[i].id == id) return &t->dialogs[i];
  return nullptr;
}

const AfxBitmapResource* AfxFindBitmapResource(UINT id) {
  const AfxResourceTable* t = AfxGetModuleState()->m_pResources;
  for (size_t i = 0; t != nullptr && i < t->bitmap_count; ++i)
    if (t->bitmaps[i].id == id) return &t->bitmaps[i];
  return nullptr;
}

const char* AfxFindStringResource(UINT id) {
  const AfxResourceTable* t = AfxGetModuleState()->m_pResources;
  for (size_t i = 0; t != nullptr && i < t->string_count; ++i)
    if (t->strings[i].id == id) return t->strings[i].text;
  return nullptr;
}
