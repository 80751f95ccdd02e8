// The test that a category's list file exists before its dialog opens.
#include "plugin/category_callbacks.h"
#include "plugin/plugin_app.h"
#include "plugin/plugin_texts.h"

extern "C" int32_t MenuFileExists(CString folder, CString list_file) {
  CFile file;
  if (file.Open(g_libraryRoot + folder + list_file, CFile::modeRead)) {
    file.Close();
    return 1;
  }
  AfxMessageBox(kTextMenuFileMissing, MB_OK);
  return 0;
}
