// Sorted containers over the growable block: a set of plain elements and
// maps of rows {key, value}. Both keep their elements in compare order and
// find them by binary search.
#pragma once
#include <stdint.h>
#include <string.h>

#include <type_traits>

#include "basictk/baselib/inc/btkxarray.h"

// Orders plain values (integers, pointers as unsigned 64-bit numbers).
template <class T>
int32_t btk_compare_values(const void* key, const void* element) {
  if constexpr (std::is_pointer_v<T>) {
    uintptr_t a = reinterpret_cast<uintptr_t>(*static_cast<const T*>(key));
    uintptr_t b = reinterpret_cast<uintptr_t>(*static_cast<const T*>(element));
    return a < b ? -1 : (b < a ? 1 : 0);
  } else {
    const T& a = *static_cast<const T*>(key);
    const T& b = *static_cast<const T*>(element);
    return a < b ? -1 : (b < a ? 1 : 0);
  }
}

// Orders NUL-terminated keys byte by byte as unsigned bytes (strcmp order).
int32_t btk_compare_string_keys(const void* key, const void* element);

template <class T, class Impl, class IterImpl>
class btkSetBase : public btkXArrayBase<T, Impl, IterImpl> {
 public:
  explicit btkSetBase(btk_compare_fn order) : compare(order) {}

  // False when the element is there already or the block cannot grow.
  bool Add(const T& element) {
    int32_t at = 0;
    if (this->Find(&element, compare, &at)) return false;
    return this->InsertAt(static_cast<uint32_t>(at), element);
  }
  bool Remove(const T& element) {
    int32_t at = 0;
    return this->Find(&element, compare, &at) && this->RemoveAt(static_cast<uint32_t>(at), 1);
  }
  bool Contains(const T& element) const {
    int32_t at = 0;
    return this->Find(&element, compare, &at);
  }

  btk_compare_fn compare;
};

template <class T>
class btkSet : public btkSetBase<T, btkXArrayImpl, btkIterImpl> {
 public:
  explicit btkSet(btk_compare_fn order = btk_compare_values<T>) : btkSetBase<T, btkXArrayImpl, btkIterImpl>(order) {}
};

// A count kept per key, as in the set of thread-safe statics.
struct intStruct {
  int32_t value = 0;
};

template <class K, class V>
struct btkMapRow {
  K key;
  V value;
};

template <class K, class V, class Impl, class MapIterImpl>
class btkMapBase : public btkXArrayBase<btkMapRow<K, V>, Impl, btkIterImpl> {
 public:
  typedef btkMapRow<K, V> Row;
  typedef void (*RowCallback)(K* key, V* value);

  // compare(key address, row address); a row begins with its key.
  explicit btkMapBase(btk_compare_fn order) : compare(order) {}

  // The value of key, or null.
  V* Lookup(const K& key) const {
    int32_t at = 0;
    if (!this->Find(&key, compare, &at)) return nullptr;
    return &(*this)[static_cast<uint32_t>(at)].value;
  }
  // Adds the row, or replaces the value of an existing key. False when the
  // block cannot grow.
  bool Set(const K& key, const V& value) {
    int32_t at = 0;
    Row row{key, value};
    if (this->Find(&key, compare, &at)) return this->SetAt(static_cast<uint32_t>(at), row);
    return this->InsertAt(static_cast<uint32_t>(at), row);
  }
  bool Remove(const K& key) {
    int32_t at = 0;
    return this->Find(&key, compare, &at) && this->RemoveAt(static_cast<uint32_t>(at), 1);
  }

  class Iter : public MapIterImpl {
   public:
    explicit Iter(btkMapBase* map) : MapIterImpl(map, offsetof(Row, value)) {}
    K* KeyItem() { return static_cast<K*>(this->Key()); }
    V* ValueItem() { return static_cast<V*>(this->Value()); }
  };

  btk_compare_fn compare;
  RowCallback row_callback = nullptr;  // set by the owner; null here
};

// Rows are copy-constructed and destroyed one by one.
template <class K, class V>
class btkClassMap : public btkMapBase<K, V, btkClassXArrayImpl, btkMapIterImpl> {
 public:
  typedef btkMapRow<K, V> Row;
  explicit btkClassMap(btk_compare_fn order) : btkMapBase<K, V, btkClassXArrayImpl, btkMapIterImpl>(order) {}
  ~btkClassMap() override {
    this->DestroyElements();
    this->count = 0;
  }
  void CopyElement(void* destination, const void* source) override {
    ::new (destination) Row(*static_cast<const Row*>(source));
  }
  void DestroyElement(void* element) override { static_cast<Row*>(element)->~Row(); }
};

// Keys are NUL-terminated strings that the map does not own: a row copies
// the key pointer and never frees it.
template <class V>
class btkNonOwnerStringMap : public btkClassMap<const char*, V> {
 public:
  btkNonOwnerStringMap() : btkClassMap<const char*, V>(btk_compare_string_keys) {}
};
