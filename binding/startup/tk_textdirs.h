// The application's menus, text and resource directories for its language.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { TK_APP_DIR_SIZE = 272 };

int32_t tk_set_language_paths(int32_t language);
int32_t tk_set_root_resource_dir(void);
const char* tk_get_menus_dir(void);
const char* tk_get_text_dir(void);
const char* tk_get_resource_dir(void);

#ifdef __cplusplus
}
#endif
