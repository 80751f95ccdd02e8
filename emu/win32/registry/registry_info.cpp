// RegQueryInfoKey: counts and largest sizes of a key's sub-keys and values,
// measured in the units the same width's calls hand them out in, so that
// buffers sized from them always fit.
#include <new>

#include "emu/win32/registry/registry_internal.h"

namespace {

using namespace emu_reg;

// Filled completely before any of the caller's pointers is written. The zero defaults are the
// right answers for a key without sub-keys or values.
struct Facts {
  DWORD sub_keys = 0, max_sub_key = 0, values = 0, max_value_name = 0, max_value_size = 0;
  uint64_t last_write = 0;
};

// Converts the stored UTF-8 name and counts what comes out, since its stored length would be
// wrong: "é" is two bytes in UTF-8 but one UTF-16 unit. The terminator is not counted, so a buffer
// for give_name needs one unit more. A name that does not convert fails the whole query.
template <typename S>
DWORD length_of(const std::string& name, DWORD (*convert)(const std::string&, S*), DWORD* longest) {
  S text;
  const DWORD error = convert(name, &text);
  if (error == ERROR_SUCCESS && text.size() > *longest) *longest = static_cast<DWORD>(text.size());
  return error;
}

template <typename S>
DWORD key_facts(HKEY key, DWORD (*convert)(const std::string&, S*), bool narrow, Facts* facts) {
  // Must outlive node and children, which point into the trees it holds; only plain numbers leave
  // through facts.
  Session session;
  Node node;
  DWORD error = session.open(key, 0, false, &node);
  if (error != ERROR_SUCCESS) return error;
  // Asked of the session rather than read from the key's own list, because volatile sub-keys live
  // in the hive's other file.
  const std::vector<const Key*> children = session.children(node);
  facts->sub_keys = static_cast<DWORD>(children.size());
  for (const Key* child : children)
    if ((error = length_of(child->name, convert, &facts->max_sub_key)) != ERROR_SUCCESS) return error;
  const Key* k = node.key();
  facts->values = static_cast<DWORD>(k->values.size());
  for (const Value& v : k->values) {
    if ((error = length_of(v.name, convert, &facts->max_value_name)) != ERROR_SUCCESS) return error;
    size_t size = v.data.size();
    // String data is stored as UTF-16LE but handed to narrow callers in the ANSI code page: "abc"
    // with its terminator is 8 bytes stored and 4 converted. Other types keep their stored size in
    // both widths.
    if (narrow && is_string_type(v.type)) {
      std::vector<BYTE> text;
      if ((error = data_to_acp(v.data, &text)) != ERROR_SUCCESS) return error;
      size = text.size();
    }
    if (size > facts->max_value_size) facts->max_value_size = static_cast<DWORD>(size);
  }
  facts->last_write = k->last_write;
  return ERROR_SUCCESS;
}

template <typename C, typename S>
LONG query_info(HKEY key, C* class_name, LPDWORD class_size, LPDWORD sub_keys, LPDWORD max_sub_key_length,
                LPDWORD max_class_length, LPDWORD values, LPDWORD max_value_name_length, LPDWORD max_value_size,
                LPDWORD security_descriptor_size, PFILETIME last_write, DWORD (*convert)(const std::string&, S*),
                bool narrow) {
  // give_class reads the size whenever there is a buffer, so this pair must be refused first.
  if (class_name != nullptr && class_size == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    Facts facts;
    const DWORD error = key_facts(key, convert, narrow, &facts);
    if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
    // Runs before the counts are handed out: a class buffer of size 0 ends the call with
    // ERROR_MORE_DATA and no count written.
    const LONG status = give_class(class_name, class_size);
    if (status != ERROR_SUCCESS) return status;
    const std::pair<LPDWORD, DWORD> out[] = {{sub_keys, facts.sub_keys},
                                             {max_sub_key_length, facts.max_sub_key},
                                             {max_class_length, 0},
                                             {values, facts.values},
                                             {max_value_name_length, facts.max_value_name},
                                             {max_value_size, facts.max_value_size},
                                             {security_descriptor_size, 0}};
    // Each output is optional, and give_time makes the same null check itself.
    for (const auto& o : out)
      if (o.first != nullptr) *o.first = o.second;
    give_time(facts.last_write, last_write);
    return ERROR_SUCCESS;
  } catch (const std::bad_alloc&) {
    // Reading the hive and converting names allocate, and no exception may pass through the extern
    // "C" entry points.
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace

extern "C" LONG RegQueryInfoKeyW(HKEY key, LPWSTR class_name, LPDWORD class_size, LPDWORD reserved, LPDWORD sub_keys,
                                 LPDWORD max_sub_key_length, LPDWORD max_class_length, LPDWORD values,
                                 LPDWORD max_value_name_length, LPDWORD max_value_size,
                                 LPDWORD security_descriptor_size, PFILETIME last_write) {
  return query_info(key, class_name, class_size, sub_keys, max_sub_key_length, max_class_length, values,
                    max_value_name_length, max_value_size, security_descriptor_size, last_write, name_to_wide, false);
}

// The converter sets the unit of the name lengths and the flag that of the string data, so the two
// must change together.
extern "C" LONG RegQueryInfoKeyA(HKEY key, LPSTR class_name, LPDWORD class_size, LPDWORD reserved, LPDWORD sub_keys,
                                 LPDWORD max_sub_key_length, LPDWORD max_class_length, LPDWORD values,
                                 LPDWORD max_value_name_length, LPDWORD max_value_size,
                                 LPDWORD security_descriptor_size, PFILETIME last_write) {
  return query_info(key, class_name, class_size, sub_keys, max_sub_key_length, max_class_length, values,
                    max_value_name_length, max_value_size, security_descriptor_size, last_write, name_to_acp, true);
}
