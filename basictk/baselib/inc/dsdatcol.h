// The data-collection templates of the `ds` family: a collection root that
// allocates, copies and moves records as raw bytes, an indexed map interface
// whose Add, Remove and Find are programming errors, and the growable array
// with its iterator. The trap stacks are dsXArray<trap>.
#pragma once
#include <new>
#include <stdint.h>
#include <string.h>

#include "binding/startup/report/tk_abort.h"
#include "runtime/platform/baselib/btk_malloc.h"

template <class T>
class dsBaseIter {
 public:
  virtual dsBaseIter* Clone() = 0;
  virtual ~dsBaseIter() {}
  virtual void Reset() = 0;
  virtual bool AtEnd() = 0;
  virtual void Next() = 0;
  virtual T* Current() = 0;
};

template <class T>
class dsDataCollection {
 public:
  virtual T* Allocate(uint32_t count) { return static_cast<T*>(btk_malloc(static_cast<size_t>(count) * sizeof(T))); }
  virtual T* Reallocate(T* records, uint32_t count) {
    return static_cast<T*>(btk_realloc(records, static_cast<size_t>(count) * sizeof(T)));
  }
  virtual void Free(T** records) {
    btk_free(*records);
    *records = nullptr;
  }
  virtual void Move(const T* source, T* destination, uint32_t count) {
    if (count != 0) memmove(static_cast<void*>(destination), source, static_cast<size_t>(count) * sizeof(T));
  }
  virtual ~dsDataCollection() {}
  // The caller deletes the iterator; null when out of memory.
  virtual dsBaseIter<T>* NewIterator() = 0;
  virtual uint32_t Count() = 0;
  virtual bool IsEmpty() { return Count() == 0; }
};

template <class T, class K>
class dsDataMap : public virtual dsDataCollection<T> {
 public:
  virtual T* At(K index) = 0;
  virtual bool IsValidIndex(K index) = 0;
  // Not offered by any collection of the family: each is a fatal misuse.
  virtual bool Add(K, const T&) {
    btk_abort("dsDataMap::Add ()", "dsdatcol", 297);
    return false;
  }
  virtual bool Remove(K) {
    btk_abort("dsDataMap::Remove ()", "dsdatcol", 301);
    return false;
  }
  virtual bool Find(const T&, K*) {
    btk_abort("dsDataMap::Find ()", "dsdatcol", 305);
    return false;
  }
};

template <class T>
class dsArrayIter;

template <class T>
class dsArray : public dsDataMap<T, unsigned> {
 public:
  bool IsValidIndex(unsigned index) override { return index < this->Count(); }
  dsBaseIter<T>* NewIterator() override { return new (std::nothrow) dsArrayIter<T>(this, 0); }
};

template <class T>
class dsStraightArray : public dsArray<T> {
 public:
  T* At(unsigned index) override { return Data() + index; }
  virtual T* Data() = 0;
};

template <class T>
class dsXArray : public dsStraightArray<T> {
 public:
  ~dsXArray() override { this->Free(&data); }
  T* Data() override { return data; }
  uint32_t Count() override { return count; }

  // Appends a copy of the record; false when out of memory.
  bool Append(const T& record) {
    T* grown = this->Reallocate(data, count + 1);
    if (grown == nullptr) return false;
    data = grown;
    this->Move(&record, data + count, 1);
    ++count;
    return true;
  }
  // Drops the last record; the block goes when the array empties.
  void DropLast() {
    if (count == 0) return;
    if (--count == 0) this->Free(&data);
  }

  T* data = nullptr;
  uint32_t count = 0;
};

template <class T>
class dsArrayIter : public dsBaseIter<T> {
 public:
  dsArrayIter(dsArray<T>* array, uint32_t start) : index(start), collection(array) {}
  dsBaseIter<T>* Clone() override { return new (std::nothrow) dsArrayIter(collection, index); }
  void Reset() override { index = 0; }
  bool AtEnd() override { return index >= collection->Count(); }
  void Next() override { ++index; }
  T* Current() override { return collection->At(index); }

  uint32_t index;
  dsArray<T>* collection;
};
