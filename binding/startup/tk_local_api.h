// The API functions the toolkit answers itself, without a host function:
// application facts, entries of a toolkit mode this library does not
// serve, value records, wide text, formatted output and input, and the
// encoding converters. Results are ProTkStatus values (-2 for bad input)
// unless stated.
#pragma once
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#include "binding/api/host_records.h"

#ifdef __cplusplus
extern "C" {
#endif

// Application facts.
int32_t ProApplicationPathGet(char16_t* buffer);
int32_t ProApplicationTextdirGet(char16_t* buffer);
int32_t ProApplicationEnd(void);
// Not served here: each prints "function <name> is not supported\n".
// ProZediStart gives -8, the others the length of the line.
int32_t ProToolkitMain(int32_t argc, char** argv);
int32_t ProZediStart(char* path, char** text_path);
int32_t ProEventProcess(void);

// A tagged value: the type, then 128 bytes of data from byte 8.
typedef struct tk_tagged_value {
  int32_t type;
  int32_t reserved;
  union {
    unsigned char bytes[128];
    void* pointer;
    char16_t wname[64];
  } data;
} tk_tagged_value;

// An item entry: a kind (-1, or at most 25), 100 bytes of item data, a
// reference id and a tagged value.
typedef struct tk_item_entry {
  int32_t kind;
  unsigned char item[100];
  int32_t reference_id;
  tk_tagged_value value;
} tk_item_entry;

// An item set: a name of at most 31 units, an id, a flag and a host array
// of item entries.
typedef struct tk_item_set {
  char16_t name[32];
  int32_t id;
  int32_t flag;
  tk_item_entry* items;
} tk_item_set;

// One element of a named value array (a host array): a wide name of at
// most 31 units and 16 bytes of value.
typedef struct tk_named_value {
  char16_t name[32];
  unsigned char value[16];
} tk_named_value;

// A typed value is the host's parameter value record: the type (50 double,
// 51 wide string of at most 79 units, 52 and 54 int, 53 16-bit int, 57 no
// value), the value from byte 8.
typedef ProParamvalue tk_typed_value;
enum { TK_TYPED_VALUE_WSTRING_UNITS = 80 };

typedef int32_t (*tk_item_filter)(tk_item_entry* entry, void* data);
typedef int32_t (*tk_item_action)(tk_item_entry* entry, int32_t status, void* data);

int32_t ProTaggedvalueInit(int32_t type, const void* data, tk_tagged_value* out);
// Copies length bytes (1 to 128) into the data part: -2 for null data or
// another length, and nothing is copied.
int32_t ProTaggedvalueDataSet(int32_t type, const void* data, int32_t length, tk_tagged_value* out);
int32_t ProTaggedvalueWnameSet(const char16_t* name, tk_tagged_value* out);
int32_t ProTaggedvaluePointerSet(void* pointer, tk_tagged_value* out);
int32_t ProTaggedvalueData32Set(const void* data, tk_tagged_value* out);
int32_t ProTaggedvalueData16Set(const void* data, tk_tagged_value* out);
int32_t ProItementryInit(const void* item, int32_t kind, int32_t reference_id, const tk_tagged_value* value,
                         tk_item_entry* out);
// At most 31 units, padded with zeros to 31; the 32nd unit is never
// written (nor read).
int32_t ProItemsetNameGet(const tk_item_set* set, char16_t* out);
int32_t ProItemsetNameSet(tk_item_set* set, const char16_t* name);
int32_t ProItemsetIdGet(const tk_item_set* set, int32_t* out);
int32_t ProItemsetIdSet(tk_item_set* set, int32_t id);
int32_t ProItemsetFlagGet(const tk_item_set* set, int32_t* out);
int32_t ProItemsetFlagSet(tk_item_set* set, int32_t flag);
// Every entry through the filter (-7 skips the action) and the action
// until one gives a status other than 0, which is then the result.
int32_t ProItemsetItemsVisit(tk_item_set* set, tk_item_filter filter, tk_item_action action, void* data);
// A null source for a type that carries a value, or a wide string of 80
// units or more, gives -2 and nothing is stored.
int32_t ProTypedvalueSet(tk_typed_value* value, const void* source, int32_t type);
int32_t ProTypedvalueInit(tk_typed_value* value, const void* source, int32_t type);
// A wide string goes out with its terminator: out must hold 80 units.
int32_t ProTypedvalueGet(const tk_typed_value* value, int32_t type, void* out);
int32_t ProTypedvalueTypeGet(const tk_typed_value* value, int32_t* out);
int32_t ProTypedvalueTypeIsValid(int32_t type);
// The first element whose name equals the given one (over at most 32
// units) has its 16 value bytes copied out; -4 when none does.
int32_t ProNamedvalueFind(const tk_named_value* array, const char16_t* name, void* out);

// Wide text.
int32_t ProWtextLengthGet(const char16_t* text, int32_t* out);
int32_t ProWtextCompare(const char16_t* a, const char16_t* b, int32_t count, int32_t* out);
int32_t ProWtextCopy(const char16_t* source, char16_t* destination, int32_t count);
int32_t ProWtextConcatenate(const char16_t* source, char16_t* destination, int32_t count);
int32_t ProWtextToUpper(const char16_t* source, char16_t* destination);
int32_t ProWtextToLower(const char16_t* source, char16_t* destination);

// Formatted output and input over the toolkit's printf and scanf engines.
int32_t ProFmtVfprintf(FILE* file, const char* format, va_list va);
int32_t ProFmtVprintf(const char* format, va_list va);
int32_t ProFmtVwprintf(const char16_t* format, va_list va);
int32_t ProFmtVsprintf(char* buffer, const char* format, va_list va);
int32_t ProFmtVfwprintf(FILE* file, const char16_t* format, va_list va);
int32_t ProFmtVswprintf(char16_t* buffer, int32_t size, const char16_t* format, va_list va);
int32_t ProFmtVsnprintf(char* buffer, int32_t size, const char* format, va_list va);
int32_t ProFmtVscanf(const char* format, va_list va);
int32_t ProFmtVwscanf(const char16_t* format, va_list va);
int32_t ProFmtVfscanf(FILE* file, const char* format, va_list va);
int32_t ProFmtVfwscanf(FILE* file, const char16_t* format, va_list va);
int32_t ProFmtVsscanf(const char* text, const char* format, va_list va);
int32_t ProFmtVswscanf(const char16_t* text, const char16_t* format, va_list va);
int32_t ProFmtFprintf(FILE* file, const char* format, ...);
int32_t ProFmtPrintf(const char* format, ...);
int32_t ProFmtWprintf(const char16_t* format, ...);
int32_t ProFmtSprintf(char* buffer, const char* format, ...);
int32_t ProFmtFwprintf(FILE* file, const char16_t* format, ...);
int32_t ProFmtSwprintf(char16_t* buffer, const char16_t* format, ...);
int32_t ProFmtSnprintf(char* buffer, int32_t size, const char* format, ...);
int32_t ProFmtScanf(const char* format, ...);
int32_t ProFmtWscanf(const char16_t* format, ...);
int32_t ProFmtFscanf(FILE* file, const char* format, ...);
int32_t ProFmtFwscanf(FILE* file, const char16_t* format, ...);
int32_t ProFmtSscanf(const char* text, const char* format, ...);
int32_t ProFmtSwscanf(const char16_t* text, const char16_t* format, ...);

// Encoding converters: (source, its length in units, destination, its
// capacity in units[, substitution, substituted flag out]). A null
// destination, a capacity below -1, or a non-null source of length 0 or
// less: -2. Capacity -1: no bound (the destination holds the whole text).
// The substitution passes as the converter's mode: a byte or 16-bit unit
// taken unsigned, 0 meaning none (an unmappable character then fails). The
// flag (may be null) becomes 1 when a character was substituted. Results:
// 0; -2 for bad or unmappable input; -6 when the destination is full; -1
// otherwise.
int32_t ProCodeconvWcsToOswcs(const char16_t* source, int32_t length, char16_t* destination, int32_t capacity,
                              char16_t substitution, int32_t* substituted);
int32_t ProCodeconvWcsToLegacy(const char16_t* source, int32_t length, char* destination, int32_t capacity,
                               char substitution, int32_t* substituted);
int32_t ProCodeconvWcsToNative(const char16_t* source, int32_t length, char* destination, int32_t capacity,
                               char substitution, int32_t* substituted);
int32_t ProCodeconvMbsToOswcs(const char* source, int32_t length, char16_t* destination, int32_t capacity,
                              char16_t substitution, int32_t* substituted);
int32_t ProCodeconvMbsToLegacy(const char* source, int32_t length, char* destination, int32_t capacity,
                               char substitution, int32_t* substituted);
int32_t ProCodeconvMbsToNative(const char* source, int32_t length, char* destination, int32_t capacity,
                               char substitution, int32_t* substituted);
int32_t ProCodeconvOswcsToWcs(const char16_t* source, int32_t length, char16_t* destination, int32_t capacity);
int32_t ProCodeconvOswcsToMbs(const char16_t* source, int32_t length, char* destination, int32_t capacity);
int32_t ProCodeconvLegacyToWcs(const char* source, int32_t length, char16_t* destination, int32_t capacity);
int32_t ProCodeconvLegacyToMbs(const char* source, int32_t length, char* destination, int32_t capacity);
int32_t ProCodeconvNativeToWcs(const char* source, int32_t length, char16_t* destination, int32_t capacity);
int32_t ProCodeconvNativeToMbs(const char* source, int32_t length, char* destination, int32_t capacity);
// A converter's status as a ProTkStatus.
int32_t ProCodeconvStatusMap(int32_t status);

#ifdef __cplusplus
}

static_assert(sizeof(tk_tagged_value) == 136, "tagged value");
static_assert(sizeof(tk_item_entry) == 248, "item entry");
static_assert(__builtin_offsetof(tk_item_entry, value) == 112, "item entry value");
static_assert(sizeof(tk_item_set) == 80, "item set");
static_assert(sizeof(tk_named_value) == 80, "named value");
#endif
