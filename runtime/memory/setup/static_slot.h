// Static storage for an object that the static set-up constructs and the
// tear-down destroys explicitly: no destructor is registered for it, so
// its end comes only where the tear-down puts it.
// The toolkit statics keep their objects in it; other users include
// runtime/memory/setup/static_setup.h.
#pragma once
#include <new>
#include <utility>

template <class T>
class btk_static_slot {
 public:
  constexpr btk_static_slot() = default;
  btk_static_slot(const btk_static_slot&) = delete;
  btk_static_slot& operator=(const btk_static_slot&) = delete;

  template <class... Args>
  T* construct(Args&&... args) {
    if (!live_) {
      ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
      live_ = true;
    }
    return get();
  }
  void destroy() {
    if (!live_) return;
    get()->~T();
    live_ = false;
  }
  T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }
  bool live() const { return live_; }

 private:
  alignas(T) unsigned char storage_[sizeof(T)] = {};
  bool live_ = false;
};
