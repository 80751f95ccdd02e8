// The plug-in's start-up and end. Start-up takes the library root from the
// environment, asks the toolkit for its revision and sets the plug-in's
// buttons in the host's "assembly" menu; the end does nothing.
#include "plugin/plugin_entry.h"

#include "binding/api/tk_bindings.h"
#include "binding/startup/tk_text.h"
#include "emu/crt/crt_env.h"
#include "plugin/menu_table.h"
#include "plugin/plugin_app.h"

namespace {

// The one revision of the toolkit's API the plug-in is written against.
constexpr int32_t kToolkitRevision = 2;

ProMenubuttonAction ActionOf(const MenuButtonRow& row) {
  return row.opensMenu ? MenuButtonTable.submenuAction : MenuButtonTable.categoryAction;
}

}  // namespace

extern "C" int32_t PluginInitialize(int32_t, char**, const char*, const char*, char16_t* err_text) {
  g_libraryRoot = crt_getenv("QEVLIBS_DIR");
  int32_t revision = 0;
  if (ProToolkitRevisionCheck(kToolkitRevision, &revision) != 0) {
    // The host receives an empty wide string as the reason.
    ProTextWiden(err_text, "");
    return -1;
  }
  // Paths are formed as root + "\folder\...", so one trailing backslash goes.
  // ReverseFind matches whole characters only: a double-byte character whose
  // second byte is 0x5C is not a backslash.
  const int32_t length = g_libraryRoot.GetLength();
  if (length > 0 && g_libraryRoot.ReverseFind('\\') == length - 1) g_libraryRoot = g_libraryRoot.Left(length - 1);

  const MenuButtonTableLayout& table = MenuButtonTable;
  ProMenuFileRegister(table.menu, table.file, nullptr);
  ProMenuAuxfileRegister(table.menu, table.auxFile, nullptr);
  for (int32_t i = 0; i < table.buttonCount; ++i) {
    const MenuButtonRow& row = table.buttons[i];
    ProMenubuttonActionSet(table.menu, row.button, reinterpret_cast<const void*>(ActionOf(row)), &g_assemblyMenuData,
                           row.actionId);
  }
  return 0;
}

extern "C" void PluginTerminate(void) {}
