/* Shared between the registry sources of emu/win32 only: the key tree of a
   hive file, its file form, where the files are, the open-key handles and
   the session every call runs in. Names are UTF-8 inside. */
#ifndef EMU_WIN32_REGISTRY_INTERNAL_H
#define EMU_WIN32_REGISTRY_INTERNAL_H

#include "emu/win32/text/acp_text.h"
#include "emu/win32/registry/registry.h"

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE for one of the predefined roots. */
BOOL emu_reg_is_root(HKEY key);

/* Test seam: makes the next write of a hive file fail. STOP_BEFORE_RENAME
   stops with the new bytes written but not yet in place, as a crash there
   would, and gives them up (the call reports ERROR_REGISTRY_IO_FAILED);
   DISK_FULL makes the new file's write fail half-way with ENOSPC. */
enum { EMU_REG_FAULT_NONE = 0, EMU_REG_FAULT_STOP_BEFORE_RENAME = 1, EMU_REG_FAULT_DISK_FULL = 2 };
void emu_reg_fault_next_write(int fault);

/* Test seam: the largest hive file, in bytes, that is read or written (0
   puts back the built-in limit), so that a test reaches it without writing
   a gigabyte. */
void emu_reg_set_hive_limit(uint64_t bytes);

/* Test seam: lets the next hive that cannot be used be reported again, as
   if the process had just started. */
void emu_reg_report_again(void);

#ifdef __cplusplus
}

#include <memory>
#include <string>
#include <vector>

namespace emu_reg {

struct Value {
  std::string name;
  DWORD type;
  std::vector<BYTE> data;
};

// Keys go at most this many levels below a root: creating one deeper is
// refused, and a hive file that holds one deeper is corrupt.
constexpr size_t kDeepest = 512;

// A key of one hive file. The volatile file holds the volatile keys and,
// marked not volatile, a stand-in for each non-volatile key on the way to
// them.
struct Key {
  std::string name;         // empty for the root
  uint64_t id = 0;          // unique per key ever made; 0 for the root
  uint64_t last_write = 0;  // FILETIME
  bool is_volatile = false;
  std::vector<Value> values;                   // in the order first set
  std::vector<std::unique_ptr<Key>> children;  // in the order created

  Key() = default;
  Key(Key&&) = default;
  Key& operator=(Key&&) = default;
  // Frees the sub-tree without recursion, however deep it goes.
  ~Key();
};

Key* find_child(const Key& key, const std::string& name);
Value* find_value(Key& key, const std::string& name);

// registry_format.cpp: the file form of a tree. Encoding may throw
// std::bad_alloc, and gives false (stopping early, *out then partial) when
// the form would be longer than limit bytes; decoding gives 0 or
// ERROR_REGISTRY_CORRUPT.
bool hive_encode(const Key& root, std::string* out, uint64_t limit = UINT64_MAX);
DWORD hive_decode(const BYTE* bytes, size_t n, Key* root);

// registry_file.cpp. A hive file is at most hive_limit() bytes (kLargestHive
// unless a test set another): the reader refuses a larger one as corrupt,
// so hive_form refuses to make one (ERROR_NO_SYSTEM_RESOURCES).
constexpr uint64_t kLargestHive = uint64_t{1} << 30;
uint64_t hive_limit();
// Reads a hive file into *root (a missing file is an empty root; anything
// but a regular file is refused without waiting on it); a file that cannot
// be used is reported (report_unusable). Makes a tree's file form, and
// writes one whole, owner-only, through the one replace
// (emu/win32/files/file_replace.h). All give 0 or a Windows error code.
DWORD hive_read(const std::string& file, Key* root);
DWORD hive_form(const Key& root, std::string* form);
DWORD hive_write(const std::string& file, const std::string& form);
DWORD io_error(int err);

// registry_report.cpp: says on the standard error, once per process, that
// a file of the store cannot be used and why, since callers that drop the
// error (the framework's profile) would otherwise lose settings unseen.
void report_unusable(const std::string& file, const std::string& why);

// registry_location.cpp: the files of one hive.
struct Location {
  bool named = false;  // the folder came from EMU_REGISTRY_DIR
  std::string dir;     // the store folder
  std::string hive;    // dir/<name>.hive
  std::string lock;    // dir/<name>.lock
  std::string vdir;    // the runtime folder
  std::string vhive;   // its file for this store's volatile keys of the hive
};
DWORD locate(HKEY root, Location* out);
// Makes the folder and those above it (mode 0700) as needed.
DWORD make_folder(const std::string& dir);
// 0 when the runtime folder is a directory of ours closed to others,
// ERROR_FILE_NOT_FOUND when it is missing (unless make, which creates it),
// ERROR_ACCESS_DENIED when it cannot be trusted.
DWORD check_runtime_folder(const std::string& dir, bool make);
// 0 when the store folder is missing or a folder of ours that others may
// not write to; else ERROR_ACCESS_DENIED, reported once (report_unusable).
DWORD check_store_folder(const std::string& dir);

// registry_key.cpp: what an open-key handle (or a root) names.
struct HandleInfo {
  HKEY root;
  std::string path;  // stored names joined by '\', empty for the root
  uint64_t id;
  REGSAM sam;
};
DWORD handle_info(HKEY key, HandleInfo* out);

// Splits a sub-key path into names. For create, a leading '\' or an empty
// name is ERROR_BAD_PATHNAME and a name over 255 units
// ERROR_INVALID_PARAMETER; for open, any of those is ERROR_FILE_NOT_FOUND.
DWORD split_path(const std::string& path, bool for_create, std::vector<std::string>* names);

// A key seen through both files of its hive: per level from the root, the
// non-volatile key (or null below a volatile key) and the volatile file's
// key (or null). The last level is the key itself.
struct Node {
  std::vector<Key*> p, v;
  std::string path;
  Key* key() const { return p.back() != nullptr ? p.back() : v.back(); }
  bool is_volatile() const { return p.back() == nullptr; }
  size_t depth() const { return p.size() - 1; }
};

// One registry call: holds the process lock for its life, and for a write
// the hive's lock file from begin on; both trees are read from disk at
// begin. Nothing reaches disk before commit.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Reads the hive of key (a root or open handle) and finds the key: a
  // handle without the needed rights is ERROR_ACCESS_DENIED.
  DWORD open(HKEY key, REGSAM needed, bool write, Node* node);
  // Reads the hive of a root.
  DWORD begin(HKEY root, bool write);
  Node root_node();
  HKEY root() const { return root_; }
  REGSAM sam() const { return sam_; }

  // The key at names below base: 0 or ERROR_FILE_NOT_FOUND.
  DWORD find(const Node& base, const std::vector<std::string>& names, Node* out);
  // The same, creating missing keys with the given volatility; *created
  // tells whether the last one was made. A path that reaches more than
  // kDeepest levels below the root is ERROR_INVALID_PARAMETER.
  DWORD create(const Node& base, const std::vector<std::string>& names, bool is_volatile, Node* out, bool* created);
  // The sub-keys of a key in enumeration order.
  std::vector<const Key*> children(const Node& node);
  // Removes a key that has no sub-keys.
  void remove(const Node& node);
  // Marks the key's values changed.
  void changed(const Node& node);
  // Writes what changed.
  DWORD commit();
  // Removes the hive's files (both of them) under its lock.
  void clear(HKEY root);
  // Removes only the volatile file: what a log-off leaves.
  void logoff(HKEY root);

 private:
  DWORD lock_hive();
  bool step(Node* node, const std::string& name);
  Key* ensure_stand_ins(Node* node);
  uint64_t new_id();

  HKEY root_ = nullptr;
  REGSAM sam_ = 0;
  Location where_;
  Key p_root_, v_root_;
  bool p_dirty_ = false, v_dirty_ = false;
  int lock_fd_ = -1;
};

// Current time as a FILETIME count.
uint64_t filetime_now();

// registry_text.cpp: names and data between UTF-8 / UTF-16LE and the
// widths of the calls. A null name is the empty name; one that does not
// convert gives bad_name.
DWORD name_from_wide(LPCWSTR name, DWORD bad_name, std::string* out);
DWORD name_from_acp(LPCSTR name, DWORD bad_name, std::string* out);
DWORD name_to_wide(const std::string& name, std::u16string* out);
DWORD name_to_acp(const std::string& name, std::string* out);
bool is_string_type(DWORD type);
// UTF-16LE string data as ANSI code-page bytes and back; every unit
// converts, terminators included.
DWORD data_to_acp(const std::vector<BYTE>& wide, std::vector<BYTE>* out);
DWORD data_from_acp(const BYTE* bytes, DWORD n, std::vector<BYTE>* out);

// Hands a name to a buffer of *size units, room for the terminator
// included; on success *size is the name's length. Nothing changes when it
// does not fit.
template <typename C>
LONG give_name(const std::basic_string<C>& name, C* buffer, LPDWORD size) {
  if (name.size() >= *size) return ERROR_MORE_DATA;
  for (size_t i = 0; i < name.size(); ++i) buffer[i] = name[i];
  buffer[name.size()] = 0;
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Hands the class of a key, always empty, to an optional buffer.
template <typename C>
LONG give_class(C* buffer, LPDWORD size) {
  if (buffer != nullptr) {
    if (*size == 0) return ERROR_MORE_DATA;
    buffer[0] = 0;
  }
  if (size != nullptr) *size = 0;
  return ERROR_SUCCESS;
}

inline void give_time(uint64_t time, PFILETIME out) {
  if (out == nullptr) return;
  out->dwLowDateTime = static_cast<DWORD>(time);
  out->dwHighDateTime = static_cast<DWORD>(time >> 32);
}

// registry_query.cpp: hands n bytes to a caller's data/size pair the way
// RegQueryValueEx does.
LONG give_data(const BYTE* bytes, DWORD n, LPBYTE data, LPDWORD size);
// A copy of a value of an open key or root.
DWORD read_value(HKEY key, const std::string& name, DWORD* type, std::vector<BYTE>* data);

// registry_set.cpp: puts a value into a key of a session's tree, and
// stores a value (the core of RegSetValueEx).
void put_value(Key* key, const std::string& name, DWORD type, std::vector<BYTE> data);
DWORD write_value(HKEY key, const std::string& name, DWORD type, std::vector<BYTE> data);

// registry_open.cpp: the core of RegCreateKeyEx and RegOpenKeyEx.
LONG create_key(HKEY key, const std::string& sub_key, DWORD options, REGSAM sam, PHKEY result, LPDWORD disposition);
LONG open_key(HKEY key, const std::string& sub_key, REGSAM sam, PHKEY result);
// registry_key.cpp: a new handle for a found key.
LONG new_handle(HKEY root, const Node& node, REGSAM sam, PHKEY result);

}  // namespace emu_reg

#endif

#endif
