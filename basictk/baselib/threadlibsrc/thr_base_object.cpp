// The root of the thread library's classes: casts that stop the process
// unless a class overrides them, and allocation through btk_malloc.
#include "basictk/baselib/threadlibsrc/thr_internal.h"
#include "binding/startup/report/tk_abort.h"
#include "runtime/platform/baselib/btk_malloc.h"

// Casts succeed only where a class overrides them; the versions here report the illegal cast
// through btk_abort and return null if it comes back.
thrCThread* thrBaseObject::AsCThread() {
  btk_abort("Illegal casting from thrBaseObject to thrCThread", THR_SOURCE, 200);
  return nullptr;
}

thrLocalObject* thrBaseObject::AsLocalObject() {
  btk_abort("Illegal casting from thrBaseObject to thrLocalObject", THR_SOURCE, 201);
  return nullptr;
}

thrMutex* thrBaseObject::AsMutex() {
  btk_abort("Illegal casting from thrBaseObject to thrMutex", THR_SOURCE, 202);
  return nullptr;
}

thrSemaphore* thrBaseObject::AsSemaphore() {
  btk_abort("Illegal casting from thrBaseObject to thrSemaphore", THR_SOURCE, 203);
  return nullptr;
}

thrBaseObject::~thrBaseObject() {}

// Being noexcept matters: when btk_malloc gives null, the new expression skips the constructor
// instead of running it on a null address.
void* thrBaseObject::operator new(size_t size) noexcept { return btk_malloc(size); }

void thrBaseObject::operator delete(void* block) noexcept { btk_free(block); }

extern "C" void* thr_as_self(void* object) { return object; }

// The virtual destructor lets a root pointer destroy the derived object.
extern "C" void thr_delete_object(thrBaseObject* object) { delete object; }
