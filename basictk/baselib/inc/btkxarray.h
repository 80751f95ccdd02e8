// The growable block behind the toolkit's class-based containers, the
// iterators that walk it by index, and the array templates over it.
//
// btkXArrayImpl keeps plain elements and moves them as bytes;
// btkClassXArrayImpl copy-constructs and destroys its elements one by one.
// Capacity is never below 64 and only doubles; removing elements shrinks it
// to the smallest 64 * 2^k that holds the count.
#pragma once
#include <new>
#include <stddef.h>
#include <stdint.h>

#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/platform/baselib/btk_malloc.h"

// Compare of a key (or element) address with an element address: negative
// when the key comes first, 0 when equal, positive after.
typedef int32_t (*btk_compare_fn)(const void* key, const void* element);

#define BTK_XARRAY_MIN_CAPACITY 64u

class btkXArrayImpl {
 public:
  explicit btkXArrayImpl(uint64_t element_size);
  // The larger of capacity and 64.
  btkXArrayImpl(uint32_t capacity, uint64_t element_size);
  virtual ~btkXArrayImpl();
  btkXArrayImpl(const btkXArrayImpl&) = delete;
  btkXArrayImpl& operator=(const btkXArrayImpl&) = delete;

  // Each returns false, leaving the array as it was, for an index outside
  // the elements or when the block cannot grow. A source inside the array
  // itself is allowed.
  virtual bool InsertAt(uint32_t index, const void* source, uint32_t n);
  virtual bool RemoveAt(uint32_t index, uint32_t n);
  virtual bool SetAt(uint32_t index, const void* source);
  virtual void DestroyElements();
  // Makes room for count + n elements by doubling the capacity.
  virtual bool Grow(uint32_t n);

  bool Append(const void* source);
  // Destroys the elements and returns to 64 elements of capacity.
  void Clear();
  // Binary search over elements sorted by compare (reversed when direction
  // is -1). True on a match; *position is the match or the index where the
  // key would be inserted.
  bool Find(const void* key, btk_compare_fn compare, int32_t* position) const;

  void* ElementAt(uint32_t index) const {
    return static_cast<char*>(data) + static_cast<uint64_t>(index) * element_size;
  }

  uint64_t element_size;
  void* data = nullptr;  // null only when allocation failed
  uint32_t capacity;
  uint32_t count = 0;
  int32_t direction = 1;
  btk_malloc_fn allocate = btk_malloc;
  btk_realloc_fn reallocate = btk_realloc;
  btk_free_fn release = btk_free;

 protected:
  // The doubled capacity that holds needed elements; 0 when none can.
  uint32_t CapacityFor(uint64_t needed) const;
  // The shrunk capacity for the current count.
  uint32_t ShrunkCapacity() const;
  bool Inside(const void* p) const;
};

class btkClassXArrayImpl : public btkXArrayImpl {
 public:
  explicit btkClassXArrayImpl(uint64_t element_size);
  btkClassXArrayImpl(uint32_t capacity, uint64_t element_size);

  bool InsertAt(uint32_t index, const void* source, uint32_t n) override;
  bool RemoveAt(uint32_t index, uint32_t n) override;
  bool SetAt(uint32_t index, const void* source) override;
  void DestroyElements() override;
  bool Grow(uint32_t n) override;
  // Copy-constructs source into raw storage at destination.
  virtual void CopyElement(void* destination, const void* source) = 0;
  virtual void DestroyElement(void* element) = 0;

 protected:
  // Moves every element into a new block of new_capacity; false when the
  // block cannot be had (nothing changed).
  bool Rehouse(uint32_t new_capacity);
};

// Iterators walk a container by index.
class btkIterator {
 public:
  virtual void Reset() = 0;
  virtual bool AtEnd() = 0;
  virtual void Next() = 0;
  virtual void* Current() = 0;
  virtual void* Key() = 0;
  virtual void RemoveCurrent() = 0;
  virtual ~btkIterator() {}
};

class btkIterImpl : public btkIterator {
 public:
  explicit btkIterImpl(btkXArrayImpl* container = nullptr) : array(container) {}
  void Reset() override;
  // True without an array, or when the index is at or past the count.
  bool AtEnd() override;
  // Advances unless the current element was just removed.
  void Next() override;
  // The element at the index; null at the end.
  void* Current() override;
  void* Key() override { return nullptr; }
  // Removes the current element; the next Next stays on the element that
  // moved into its place.
  void RemoveCurrent() override;

  btkXArrayImpl* array;
  uint32_t index = 0;
  bool hold = false;
};

// Over rows {key, value}: Key is the row, Current the value in it.
class btkMapIterImpl : public btkIterImpl {
 public:
  btkMapIterImpl(btkXArrayImpl* container, uint64_t offset) : btkIterImpl(container), value_offset(offset) {}
  void* Current() override { return Value(); }
  void* Key() override;
  void* Value();

  uint64_t value_offset;
};

// Typed access over an implementation.
template <class T, class Impl, class IterImpl>
class btkXArrayBase : public Impl {
 public:
  btkXArrayBase() : Impl(sizeof(T)) {}
  explicit btkXArrayBase(uint32_t capacity) : Impl(capacity, sizeof(T)) {}

  uint32_t Count() const { return this->count; }
  T* Data() const { return static_cast<T*>(this->data); }
  T& operator[](uint32_t index) const { return Data()[index]; }

  // Typed forms of the slots; they dispatch through the slots. RemoveAt
  // needs no typed form and is the slot itself.
  bool Append(const T& element) { return Impl::Append(&element); }
  bool InsertAt(uint32_t index, const T& element) { return Slots()->InsertAt(index, &element, 1); }
  bool InsertAt(uint32_t index, const T* source, uint32_t n) { return Slots()->InsertAt(index, source, n); }
  bool SetAt(uint32_t index, const T& element) { return Slots()->SetAt(index, &element); }
  Impl* Slots() { return this; }

  class Iter : public IterImpl {
   public:
    explicit Iter(btkXArrayBase* container) : IterImpl(container) {}
    T* Item() { return static_cast<T*>(this->Current()); }
  };

 private:
  // The untyped slots are named here only so that the typed forms above do
  // not hide them unseen: a call that would pick an untyped slot over a typed
  // form fails to compile. Reach them through Slots().
  using Impl::InsertAt;
  using Impl::SetAt;
};

template <class T>
class btkXArray : public btkXArrayBase<T, btkXArrayImpl, btkIterImpl> {
 public:
  using btkXArrayBase<T, btkXArrayImpl, btkIterImpl>::btkXArrayBase;
};

template <class T>
class btkClassXArray : public btkXArrayBase<T, btkClassXArrayImpl, btkIterImpl> {
 public:
  using btkXArrayBase<T, btkClassXArrayImpl, btkIterImpl>::btkXArrayBase;
  // The elements go before the block: the base destructor can no longer
  // reach DestroyElement.
  ~btkClassXArray() override {
    this->DestroyElements();
    this->count = 0;
  }
  void CopyElement(void* destination, const void* source) override {
    ::new (destination) T(*static_cast<const T*>(source));
  }
  void DestroyElement(void* element) override { static_cast<T*>(element)->~T(); }
};
