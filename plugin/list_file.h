// Reading a category's list file: three header lines, then one entry per
// three lines (name, description, a third value in which "#" means empty).
#pragma once
#include <functional>

#include "emu/afx/afx.h"
#include "plugin/sort_list_ctrl.h"

enum class ListFileKind {
  // Names of model files: upper case, cut before a second point (a version).
  kModels,
  // Names of sub-categories: upper case, one leading '/' or '\' removed.
  kCategories,
};

struct ListFileEntry {
  CString name;
  CString description;
  CString third;
};

// Calls `entry` for each entry with a name, in the order of the file. A file
// that cannot be opened gives no entry.
void ReadListFile(const char* path, ListFileKind kind, const std::function<void(const ListFileEntry&)>& entry);

// Appends a row (name, description) per entry to the list; with_third hands
// the third value to the row too.
void ReadListFileIntoList(const char* path, ListFileKind kind, CSortListCtrl& list, bool with_third = false);
