// The shared work of the one-level and profile dialogs.
#include "plugin/one_level_lists.h"

#include "plugin/list_file.h"
#include "plugin/plugin_app.h"
#include "plugin/plugin_texts.h"

// Fills the two lists and the preview of a part dialog, and reads back what Insert needs. Init and
// ClickPart both join library root, folder and part name into a path, give it to the viewer and
// list the model's instances in specs. The row numbers and model names are references to the
// dialog's members, so they persist although the dialog makes a fresh OneLevelLists for each call.
void OneLevelLists::Init() {
  SetUpPartDialog(dialog, menuFile, link);
  SetUpPartList(parts, kColumnsParts);
  SetUpPartList(specs, kColumnsSpecs);
  ReadListFileIntoList(g_libraryRoot + folder + menuFile, ListFileKind::kModels, parts);

  parts.SetFocus();
  partRow = 0;
  SelectRow(parts, partRow, 0);
  CString path;
  const int32_t row = SelectedRow(parts);
  const CString name = row >= 0 ? parts.GetItemText(row, 0) : CString();
  if (!name.IsEmpty()) {
    path = g_libraryRoot + folder + name;
    viewer.LoadPreviewFile(path);
    previewModel = name;
    cancelModel = name;
  }
  // An empty list leaves the path empty: the load-failure message follows.
  ListModelInstances(path, specs, specRow, InstanceNames::kToolkitNarrow);
}

void OneLevelLists::ClickPart(InstanceNames names) {
  const int32_t row = SelectedRow(parts);
  if (row < 0) return;
  SelectRow(parts, partRow, row);
  const CString name = parts.GetItemText(row, 0);
  CString path;
  if (!name.IsEmpty()) {
    path = g_libraryRoot + folder + name;
    // The viewer has the new model before the previous one is erased.
    viewer.LoadPreviewFile(path);
    ErasePreviewModel(previewModel);
    previewModel = name;
  }
  // Set even when the name is empty: Cancel then has no name to erase, while previewModel still
  // holds the last model shown.
  cancelModel = name;
  ListModelInstances(path, specs, specRow, names);
}

bool OneLevelLists::Choice(CString* path, CString* instance) const {
  const int32_t row = SelectedRow(parts);
  if (row < 0) return false;
  const CString name = parts.GetItemText(row, 0);
  if (name.IsEmpty()) return false;
  *path = g_libraryRoot + folder + name;
  // No selected size is still a valid choice: the instance comes back empty and the result is
  // true.
  const int32_t size_row = SelectedRow(specs);
  *instance = size_row >= 0 ? specs.GetItemText(size_row, 0) : CString();
  return true;
}
