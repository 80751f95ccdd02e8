// The counted narrow string and the multibyte string function set.
//
// A btkString is one pointer to its text. The text sits in a heap block
// behind a header {reference count (i32), free function, size (i32)}, where
// size is the capacity including the terminating zero. Copies share one
// block; a change gives the changed string a block of its own (copy on
// write). Three states: null (no text), the shared empty string (the text of
// one process-wide block, never counted), or a counted text. A source whose
// first byte is zero is taken as the shared empty string when shared or
// copied.
//
// Character work (searching, counting characters, fields) goes through the
// string function set btkMBStrFunc::mbsMode, which follows the running mode:
// UTF-8 in "Unicode" mode, the code page in "Legacy" mode.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "basictk/baselib/threadlibsrc/threadlib.h"

// The abstract string function set; it only names the family.
class btkOBSFunc {};

// The multibyte-aware set, over the port table's functions. Its operations
// are virtual so that another set could take its place.
class btkMBSFunc final : public btkOBSFunc {
 public:
  // The byte length of the first character, at least 1.
  virtual int32_t CharLen(const char* text);
  // Compares the first characters: bytes as unsigned values when the
  // shorter one is one byte long, else memcmp over the shorter length.
  virtual int32_t CharCompare(const char* a, const char* b);
  // The characters of the text (UTF-16 units in "Unicode" mode).
  virtual size_t CharCount(const char* text);
  virtual int32_t Collate(const char* a, const char* b);
  virtual size_t ByteCountOfChars(const char* text, size_t chars);
  virtual size_t CharCountOfBytes(const char* text, size_t bytes);
  virtual char* Upper(char* text);
  virtual char* Lower(char* text);
  // The first occurrence of pattern; text itself when both are empty.
  virtual char* Find(const char* text, const char* pattern);
  virtual size_t Span(const char* text, const char* set);
  virtual size_t CSpan(const char* text, const char* set);
  virtual int32_t IsMultibyte() { return 1; }

 protected:
  ~btkMBSFunc() {}  // only Release ends the one instance
  friend class btkMBStrFunc;
};

class btkMBStrFunc {
 public:
  // The one btkMBSFunc, created at first use (by the btkString constructor
  // and by btkString::Format); null before.
  static btkMBSFunc* mbsMode;
  // Creates mbsMode when it does not exist yet; returns it.
  static btkMBSFunc* Get();
  // Frees mbsMode and sets it back to null; the static tear-down calls it
  // so that an unloaded module leaves nothing behind.
  static void Release();
};

// Field flags of CountFields, LocateField, GetField and GetFields.
enum {
  BTK_FIELD_LEADING = 1,   // a separator at the very start makes an empty field 0
  BTK_FIELD_TRAILING = 2,  // separators at the end are followed by one more, empty, field
  BTK_FIELD_EACH = 4,      // every separator delimits: runs enclose empty fields
  BTK_FIELD_STRING = 8,    // the separator is a whole string, not a set of characters
};

class btkString {
 public:
  btkString();
  // Shares the other's text.
  btkString(const btkString& other);
  btkString& operator=(const btkString& other) { return Assign(other); }
  ~btkString();

  // Drops one reference of the text and makes the string null.
  void Release();
  // Copies a C string in; null makes the string null, "" the shared empty
  // string. A pointer into the string's own text is allowed.
  btkString& SetText(const char* text);
  // Shares the other's text (an empty one makes this the shared empty
  // string without touching any count).
  btkString& Assign(const btkString& other);
  // Appends the other's text; a null string counts as empty.
  btkString& Append(const btkString& other);
  // Gives the string a block of its own holding exactly length bytes plus
  // the terminator (the old text as far as it fits, zero bytes after it);
  // 0 makes it the shared empty string.
  void SetLength(int32_t length);
  // A new string formatted with the toolkit's printf engine; a formatting
  // error gives the shared empty string. Any length.
  static btkString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // The character position of the first occurrence of pattern, or -1.
  int32_t Find(const char* pattern) const;
  // The fields of the text cut at separators (see the flags above).
  int32_t CountFields(const char* separator, int32_t flags) const;
  // The start of field n inside the text, or null.
  char* LocateField(int32_t n, const char* separator, int32_t flags) const;
  // target := field n (a new block), or the shared empty string.
  void GetField(btkString& target, int32_t n, const char* separator, int32_t flags) const;
  // target := fields n to n + k - 1 with the separators between them; a
  // negative k runs to the last field.
  void GetFields(btkString& target, int32_t n, int32_t k, const char* separator, int32_t flags) const;

  const char* Text() const { return text_; }
  char* Buffer() { return text_; }
  // Bytes before the terminator; 0 for null.
  int32_t Length() const;
  // References of a counted text; 0 for null or the shared empty string.
  int32_t RefCount() const;

 private:
  friend struct btkStringAccess;
  char* text_;
};

static_assert(sizeof(btkString) == sizeof(char*), "a counted string is one pointer");

// Guards the reference counts while the thread library's string locking is
// on (never in this system). Constant-initialised; the static set-up
// registers it.
extern thrMutex btk_string_mutex;

// The two shared empty strings: getters in a table, each starting as a
// creator that makes its block (one zero byte, or one zero 16-bit unit) with
// count 1 and then replaces itself by a plain getter.
typedef btkString* (*btk_empty_string_getter)(void);
struct btk_empty_string_table {
  btk_empty_string_getter narrow;
  btk_empty_string_getter wide;
};
extern btk_empty_string_table btk_empty_strings;

extern "C" {

btkString* btk_empty_string(void);
btkString* btk_empty_wstring(void);
// Frees the two shared empty strings and puts the creators back; the static
// tear-down calls it so that an unloaded module leaves no block behind.
void btk_empty_strings_release(void);

// The destructor's work: a counted text is released, an empty or null one
// only cleared.
void btk_string_destroy(btkString* string);
// Releases a text that is not null.
void btk_string_release_if_set(btkString* string);

// Takes the next zero-terminated string of a packed block: 0 when fewer than
// its length + 1 bytes remain; else hands it out in *out, moves the cursor
// past its terminator, lowers *remaining by length + 1 and gives 1.
int32_t btk_next_packed_string(const char** cursor, int32_t* remaining, const char** out);

// Sets the C runtime's LC_CTYPE locale from "LANG", or "PRO_LANG" when
// "LANG" is not set; nothing when neither is.
void btk_mbs_locale_init(void);

}  // extern "C"
