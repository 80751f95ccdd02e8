// Trail variables: values that a trail replay defines and substitutes into
// the trail's lines, where "${name}" refers to one. A definition's value may
// name environment variables as "$name", expanded when it is defined.
//
// The table is process-wide, kept sorted by name in pro_wcscmp order (units
// compared as unsigned numbers), and never shrinks. Names hold at most
// TRL_NAME_MAX units, values TRL_VALUE_MAX. Every text built on the way
// (a definition's copy, an expansion, a substituted line) lies in a work
// area of TRL_WORK_UNITS units whose bound is checked before anything is
// copied into it. One thread at a time: trail replay runs on one thread.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  TRL_NAME_MAX = 30,
  TRL_VALUE_MAX = 250,
  TRL_WORK_UNITS = 264,
  // The longest line a substitution may produce; a line buffer holds one
  // unit more.
  TRL_LINE_MAX = 259,
  // Units of each listing text: a name, a blank, a value and a terminator.
  TRL_LIST_UNITS = 283,
};

// Results.
enum {
  TRL_OK = 0,
  TRL_NOT_FOUND = 4,
  TRL_EMPTY = 11,
  TRL_BAD_ARGUMENT = 92,
  TRL_NO_MEMORY = 112,
  TRL_FOUND = 125,
};

// Replaces each "${name}" of a defined name in the line by its value; "${}",
// references to undefined names and a "${" without a closing '}' stay as
// they are, and values are not scanned again. The line's buffer holds
// TRL_LINE_MAX + 1 units whenever a substitution may lengthen it. A result
// longer than TRL_LINE_MAX units is reported under "trl_substitute_variables"
// ("overflow in line %d, '%ws'") and the line is left unchanged. A null line
// does nothing.
void trl_substitute_variables(char16_t* line, int32_t line_number);

// Defines a variable from "name value": the name is the first unit (whatever
// it is) and the units after it up to white space (btk_iswspace) or '}';
// white space after the name is skipped and the rest is the value (empty
// without white space). 0 when the variable was added or replaced; 11 for
// an empty text; 92 for a null text, a name ended by '}', a name or value
// that is too long (trl_set_variable), or a text of TRL_WORK_UNITS units or
// more. The first and last arguments are not used.
int32_t trl_define_variable(int32_t unused, const char16_t* text, void* unused_too);

// Sets the variable to the value with its environment references expanded
// (trl_expand_env). 0 when added, 125 when an existing value was replaced;
// 92 for a null argument, a name over TRL_NAME_MAX units, or a value over
// TRL_VALUE_MAX units before or after expansion; 112 when the table cannot
// grow. A refusal leaves the table as it was.
int32_t trl_set_variable(const char16_t* name, const char16_t* value);

// 125 when the name is defined: *value points at its value in the table
// (valid until the next definition) and *index is its row. Else 4, *value
// null and *index the row at which the name would go (0 while nothing is
// defined). A null name gives 92 with null and 0. Either output may be null.
int32_t trl_find_variable(const char16_t* name, const char16_t** value, int32_t* index);

// The listing of the table: an xarray (xar_count of its address gives the
// count) of texts "name value", one per variable in table order, each of
// TRL_LIST_UNITS units; null when nothing is defined. The listing belongs
// to this service and is freed by the next call.
char16_t** trl_list_variables(void);

// Replaces each '$' and the name after it (the longest run of letters,
// digits (btk_iswalnum) and '_') by the value of the environment variable
// of that name (btk_getenv), nothing when it is unset, when the name is
// empty or when its narrow form needs more than 255 bytes; the '$' never
// stays. The text's buffer holds TRL_WORK_UNITS units whenever expansion
// may lengthen it; a result of TRL_WORK_UNITS units or more leaves the text
// unchanged. A null text does nothing.
void trl_expand_env(char16_t* text);

#ifdef __cplusplus
}
#endif
