// Builds the three text directories below "<root>\text", preferring the
// language's own folder, then "usascii", then the text folder itself.
#include <stdarg.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "binding/startup/tk_startup.h"
#include "binding/startup/tk_textdirs.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_locale_names.h"
#include "runtime/fileutil/files/is_directory.h"

// Holds the menus, text and resource paths in static buffers that the getters hand out directly.
// tk_set_language_paths probes for a language folder and then composes all three paths, while
// tk_set_root_resource_dir replaces only the resource path. Callers therefore see new content
// through pointers they already hold, and the buffers are empty until a setter has run.
static char g_menus_dir[TK_APP_DIR_SIZE];
static char g_text_dir[TK_APP_DIR_SIZE];
static char g_resource_dir[TK_APP_DIR_SIZE];

static const int kUsasciiLanguage = 6;

// Composes one directory into its 272-byte buffer; a longer path is cut
// rather than written past the buffer.
static void compose(char* dir, const char* format, ...) {
  va_list va;
  va_start(va, format);
  btk_vsnprintf(dir, TK_APP_DIR_SIZE, format, va);
  va_end(va);
}

extern "C" int32_t tk_set_language_paths(int32_t language) {
  const char* root = tk_text_root ? tk_text_root : "";
  const char sep = '\\';
  lang_set_session_language(language);

  const char* name = lang_locale_name_of_id(language);
  bool found = false;
  // An empty name would compose the text folder with a trailing separator, which could pass the
  // directory test and hide the fallback.
  if (name[0] != '\0') {
    compose(g_text_dir, "%s%ctext%c%s", root, sep, sep, name);
    found = is_directory(g_text_dir);
  }
  if (!found) {
    // Replacing name here makes the menus and resource paths below use the folder that was found.
    name = lang_locale_name_of_id(kUsasciiLanguage);
    compose(g_text_dir, "%s%ctext%c%s", root, sep, sep, name);
    found = is_directory(g_text_dir);
  }
  if (found) {
    // With root "C:\tk" and name "german" this gives "C:\tk\text\german\menus".
    compose(g_menus_dir, "%s%ctext%c%s%cmenus", root, sep, sep, name, sep);
    compose(g_resource_dir, "%s%ctext%c%s%cresource", root, sep, sep, name, sep);
  } else {
    compose(g_menus_dir, "%s%ctext%cmenus", root, sep, sep);
    compose(g_text_dir, "%s%ctext", root, sep);
    compose(g_resource_dir, "%s%ctext%cresource", root, sep, sep);
  }
  return 0;
}

// Call it after tk_set_language_paths, which would otherwise overwrite the resource path again.
extern "C" int32_t tk_set_root_resource_dir(void) {
  const char* root = tk_text_root ? tk_text_root : "";
  compose(g_resource_dir, "%s%ctext%cresource", root, '\\', '\\');
  return 0;
}

extern "C" const char* tk_get_menus_dir(void) { return g_menus_dir; }
extern "C" const char* tk_get_text_dir(void) { return g_text_dir; }
extern "C" const char* tk_get_resource_dir(void) { return g_resource_dir; }
