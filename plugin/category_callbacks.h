// The category callbacks: each opens its category's dialog when the
// category's list file exists, then activates the host's window. Arguments
// (application data, action id) are ignored; 1 when the dialog ran, 0 when
// the list file is missing.
#pragma once
#include <stdint.h>

#include "emu/afx/afx.h"
#include "plugin/category_list.h"

extern "C" {

#define QEV_DECLARE_CATEGORY_CALLBACK(id, callback, dialog, folder, list_file) \
  int32_t callback(void* data, int32_t action_id);
QEV_CATEGORY_LIST(QEV_DECLARE_CATEGORY_CALLBACK)
#undef QEV_DECLARE_CATEGORY_CALLBACK

// 1 when g_libraryRoot + folder + list file opens for reading; else shows
// "MENU文件不存在或文件名不正确！" and returns 0. C linkage, but callable
// from C++ only (the framework's string class by value).
int32_t MenuFileExists(CString folder, CString list_file);
}

// The callback of an action id, or null.
typedef int32_t (*CategoryCallback)(void* data, int32_t action_id);
CategoryCallback FindCategoryCallback(int32_t action_id);
