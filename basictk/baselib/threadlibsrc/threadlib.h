// The thread library: mutexes, thread-local objects and the small thread
// operations of the toolkit layer.
//
// A process-wide multithreading flag chooses between two configurations.
// Nothing in the system switches it on, so every thrMutex lock and unlock
// returns at once; only the registries built around construction and
// destruction take real critical sections. thr_mt_set_for_tests switches the
// flag so that the locking paths can be exercised.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "emu/win32/core/kernel.h"

class thrCThread;
class thrSemaphore;
class thrMutex;
class thrLocalObject;
struct thrTlsRecord;

// The abstract root. Each cast of the root stops the process (an illegal
// cast); a class overrides the cast to itself. Objects of the library live
// in btk_malloc memory, and a failed allocation makes `new` yield null.
class thrBaseObject {
 public:
  constexpr thrBaseObject() {}
  thrBaseObject(const thrBaseObject&) = delete;
  thrBaseObject& operator=(const thrBaseObject&) = delete;
  virtual thrCThread* AsCThread();
  virtual thrLocalObject* AsLocalObject();
  virtual thrMutex* AsMutex();
  virtual thrSemaphore* AsSemaphore();
  virtual ~thrBaseObject();

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
};

// Mutex kinds.
#define THR_MUTEX_NON_RECURSIVE 0
#define THR_MUTEX_RECURSIVE 1

class thrMutex : public thrBaseObject {
 public:
  // Marks the constant-initialised form of a static mutex.
  struct StaticInit {};

  explicit thrMutex(int32_t kind);
  // A static mutex before load: not registered, no critical section, not
  // valid (so lock and unlock do nothing). Register() completes it.
  constexpr thrMutex(StaticInit, int32_t mutex_kind) : kind(mutex_kind) {}
  ~thrMutex() override;
  thrMutex* AsMutex() override;

  // The library's double lock of a non-recursive mutex, or an unlock by a
  // thread that does not own it, stops the process through btk_abort.
  void Lock();
  void Unlock();

  // Takes the multithreading flag, runs the base library's start-up, enters
  // the mutex in the registry and gives it its critical section.
  void Register();
  // The destructor's work, for a static mutex that the static tear-down
  // ends before its storage goes: not valid any more, out of the registry,
  // its critical section deleted. Does nothing a second time.
  void Unregister();

  CRITICAL_SECTION* section = nullptr;  // owned; null when allocation failed
  int32_t kind = THR_MUTEX_NON_RECURSIVE;
  int32_t extra_locks = 0;  // locks of a recursive mutex beyond the first
  bool valid = false;       // from the end of construction to destruction
  bool mt_seen = false;     // the multithreading flag has been seen on
  uint32_t owner = 0;       // thread id of the holder, 0 when free
};

// The recursive library-wide guard.
class MT_LIBRARY_GUARD : public thrMutex {
 public:
  MT_LIBRARY_GUARD();
  ~MT_LIBRARY_GUARD() override;
};

// Scoped lock: locks in the constructor, unlocks in the destructor.
class thrMutexLock {
 public:
  explicit thrMutexLock(thrMutex* mutex);
  ~thrMutexLock();
  thrMutexLock(const thrMutexLock&) = delete;
  thrMutexLock& operator=(const thrMutexLock&) = delete;

  thrMutex* mutex;
};

// A value slot per thread. Normally every object shares one TLS index and
// takes a slot index in each thread's slot array; an object made with a
// holder from thr_tls_index_new owns that TLS index instead.
class thrLocalObject : public thrBaseObject {
 public:
  thrLocalObject();
  explicit thrLocalObject(uint32_t* own_index_holder);
  ~thrLocalObject() override;
  thrLocalObject* AsLocalObject() override;

  // The calling thread's value; null when this thread never set one.
  void* Get();
  // False when the thread's slot array could not be made (nothing stored).
  bool Set(void* value);

  uint32_t* index_holder = nullptr;  // first field of the record is the index
  thrTlsRecord* shared = nullptr;    // null for an object with its own index
  int32_t slot = 0;                  // position in every thread's slot array
};

// The non-recursive mutex behind thr_statics_lock. Constant-initialised; the
// static set-up registers it (Register) at load.
extern thrMutex thr_statics_mutex;

extern "C" {

typedef void (*thr_exit_callback_fn)(void* argument);

// A new recursive mutex on the heap; null when allocation fails.
thrMutex* thr_new_mutex(void);
void thr_statics_lock(void);
void thr_statics_unlock(void);
// Unlocks once every registered mutex that thread_id owns.
void thr_release_thread_mutexes(uint32_t thread_id);

// A new thread-local object on the heap; null when allocation fails.
thrLocalObject* thr_new_local_object(void);
void thr_local_object_set(thrLocalObject* object, void* value);
// Frees the shared TLS record with every thread's slot array once no
// thread-local object is left (a module that carries the library runs it
// at unload); the next object makes a new record.
void thr_tls_record_release(void);

// 1 registered, 0 not. Only threads started by the thread library have a
// thread record, and this system starts none, so the result is 0.
int32_t thr_add_exit_callback(thr_exit_callback_fn callback, void* argument);

bool thr_mt_active(void);
bool thr_mt_string_locking(void);
uint32_t thr_current_thread_id(void);
// 1 on every thread while the multithreading flag is off.
int32_t thr_is_main_thread(void);

// A heap holder with a new TLS index; null when allocation fails or no
// index is left.
uint32_t* thr_tls_index_new(void);
void thr_tls_slot_alloc(uint32_t* holder);
void thr_tls_slot_free(uint32_t* holder);
void* thr_tls_get(uint32_t* holder);
void thr_tls_set(uint32_t* holder, void* value);

// Destroys and frees a non-null object.
void thr_delete_object(thrBaseObject* object);
// The cast of a class to itself.
void* thr_as_self(void* object);

// Tests only: switches the multithreading flag; switching it on records the
// caller as the main thread. A mutex that has seen the flag on stays
// multithreaded.
void thr_mt_set_for_tests(int32_t on);

}  // extern "C"
