// Shared by the registry administration files only.
#pragma once
#include <stdint.h>

#include "runtime/platform/registry/nt_registry.h"

// What nt_reg_read_text found.
enum {
  NT_REG_READ = 0,      // the text is in the destination
  NT_REG_NO_KEY = 1,    // the key did not open: destination untouched
  NT_REG_NO_VALUE = 2,  // no such value (or another failure): emptied
  NT_REG_TOO_LONG = 3,  // the value does not fit NT_REG_TEXT_SIZE: emptied
};

// nt_reg_get_string, telling why a value was not read.
int32_t nt_reg_read_text(HKEY root, const char* sub_key, const char* value_name, char* destination);
