// ICU error codes as base library status codes.
#include "runtime/encoding/converters/converter_callbacks.h"
#include "runtime/platform/baselib/btk_status.h"

// Folds ICU's many error codes into the library's smaller set of statuses, so that several causes
// can share one result; a caller that must tell them apart has to look at the ICU code itself.
extern "C" int32_t btk_icu_status(UErrorCode error) {
  switch (error) {
    case U_ILLEGAL_ARGUMENT_ERROR: return E_INVALID_ARG;
    case U_MISSING_RESOURCE_ERROR:
    case U_FILE_ACCESS_ERROR:
    case U_INVALID_TABLE_FILE: return E_NOT_FOUND;
    case U_INVALID_FORMAT_ERROR:
    case U_INVALID_TABLE_FORMAT: return E_INVALID_FORMAT;
    case U_MESSAGE_PARSE_ERROR:
    case U_PARSE_ERROR: return E_PARSE_ERROR;
    case U_MEMORY_ALLOCATION_ERROR: return E_NO_MEMORY;
    case U_INDEX_OUTOFBOUNDS_ERROR: return E_OUT_OF_RANGE;
    case U_INVALID_CHAR_FOUND:
    case U_TRUNCATED_CHAR_FOUND:
    case U_ILLEGAL_CHAR_FOUND:
    case U_ILLEGAL_ESCAPE_SEQUENCE:
    case U_UNSUPPORTED_ESCAPE_SEQUENCE: return E_INVALID_CHAR_SEQUENCE;
    case U_BUFFER_OVERFLOW_ERROR:
    case U_NO_SPACE_AVAILABLE: return E_BUFFER_OVERFLOW;
    case U_UNSUPPORTED_ERROR: return E_UNSUPPORTED;
    case U_NO_WRITE_PERMISSION: return E_ACCESS_DENIED;
    // ICU's warnings are negative: U_AMBIGUOUS_ALIAS_WARNING (-122) gives E_OK, while an unlisted
    // error such as U_INTERNAL_PROGRAM_ERROR (5) gives E_ERROR.
    default: return error <= U_ZERO_ERROR ? E_OK : E_ERROR;
  }
}

// Reads the state's first bytes as the code, so the ICU error must stay the first member.
extern "C" int32_t btk_conv_status(const void* state) { return btk_icu_status(*static_cast<const UErrorCode*>(state)); }
