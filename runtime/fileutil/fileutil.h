// The statuses and buffer sizes that the file utilities share.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Status codes of the narrow splitter and composer.
enum {
  FILEUTIL_OK = 0,
  FILEUTIL_TOO_LONG = 1,   // a composed name of 260 bytes or more
  FILEUTIL_NO_OUTPUT = 3,  // a null out
  FILEUTIL_BAD_NAME = 11,  // a name over 260 bytes, or a part over its buffer
};
// Limits: whole names, and the result buffers of split_file_name.
enum {
  FILEUTIL_NAME_MAX = 260,
  FILEUTIL_DIR_BUF = 272,
  FILEUTIL_PART_BUF = 40,
  FILEUTIL_VERSION_BUF = 32,
  FILEUTIL_PATH_UNITS = 264,  // a wide path of at most 263 units and its terminator
};

// Status of a parser given a null argument that it needs.
enum { FILEUTIL_NULL_ARGUMENT = 92 };

// Working limits of versioned names: 260 units with the version suffix,
// 79 in the file-name part, narrow forms of up to 783 bytes, 256 units for
// File_rename.
enum { FILEUTIL_FILE_PART_MAX = 79, FILEUTIL_NARROW_NAME_BYTES = 784, FILEUTIL_RENAME_MAX = 256 };

// Results of the name parsers: units of the process-wide part buffers of
// parse_os_filename and of the bracket operations (a whole name of 260
// units and its terminator); longest base name; buffer of a model or
// instance name (31 units and the terminator); longest extension of a model
// name; entries of special_name_chars.
enum {
  FILEUTIL_OS_PART_UNITS = 261,
  FILEUTIL_BASE_MAX = 65,
  FILEUTIL_MODEL_UNITS = 32,
  FILEUTIL_MODEL_EXT_MAX = 3,
  FILEUTIL_SPECIAL_CHAR_COUNT = 21,
};
// Status of a name that the file access layer cannot parse, of a base name
// over 65 units and of a family name on a type that cannot have one.
enum { FILEUTIL_PARSE_FAILED = 100 };

// A result that cannot be formed (FILEUTIL_NULL_ARGUMENT is a missing one).
enum { FILEUTIL_NO_RESULT = 100 };

#ifdef __cplusplus
}
#endif
