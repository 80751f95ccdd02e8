// The reference-counted root class of the base library. A new object has a
// count of 0; release() destroys the object once the count falls to 0 or
// below, so an object that nobody has referenced goes with one release().
#pragma once
#include <stdint.h>

#include <atomic>

class btkObject {
 public:
  // What kind() answers for every object of this layer.
  static constexpr int32_t kKind = 32;

  btkObject() = default;
  btkObject(const btkObject&) = delete;
  btkObject& operator=(const btkObject&) = delete;

  // Adds one reference and returns the object itself.
  virtual btkObject* addRef();
  // Drops one reference; at 0 or below the object deletes itself and the
  // result (0) carries no meaning, otherwise the new count.
  virtual int32_t release();
  virtual int32_t refCount();
  // A new object equal to this one; the root class has none to give.
  virtual btkObject* clone();
  virtual int32_t kind();
  virtual ~btkObject();
  virtual void reserved();

 private:
  std::atomic<int32_t> ref_count_{0};
  [[maybe_unused]] int32_t reserved_ = 0;  // keeps the object's size for derived layouts
};
