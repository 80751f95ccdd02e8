// The fake service control manager: services in memory, handles as
// tokens that a reset makes stale, and the record of every wide call.
#include <pthread.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/services/service.h"
#include "emu/win32/core/utf.h"

namespace {

// One recorded call, owning its text and numbers. add_text fills strings and given in step, record
// derives pointers and lengths from them, and after that the object is left unchanged, so
// emu_services_get_call can hand out addresses inside it.
struct Call {
  std::string function;
  std::vector<std::u16string> strings;
  // Runs parallel to strings and tells a null argument from an empty one, as both are stored there
  // as an empty string.
  std::vector<bool> given;
  // What emu_services_get_call hands out, made when the call is recorded.
  std::vector<const char16_t*> pointers;
  std::vector<DWORD> lengths;
  std::vector<DWORD> numbers;
};

// running decides whether StartServiceW refuses, while a state other than 0 overrides what is
// reported. A successful start or stop clears state again, so a state set by
// emu_services_set_state lasts until then.
struct Service {
  bool running = false;
  // A state a fixture set (1-7); 0: stopped or running as running says.
  DWORD state = 0;
};

DWORD current_state(const Service& service) {
  if (service.state != 0) return service.state;
  return service.running ? SERVICE_RUNNING : SERVICE_STOPPED;
}

// A handle: a manager (service empty) or a service.
struct Handle {
  std::u16string service;
};

// Everything the fake remembers. It is read and changed only with g_lock held.
struct State {
  bool recording = false;
  bool available = false;
  // Held by pointer so that a growing vector moves only the pointers: each Call stays where it is,
  // and addresses handed out earlier stay valid.
  std::vector<std::unique_ptr<Call>> calls;
  std::map<std::u16string, Service> services;  // by the name in lower case
  std::map<uint64_t, Handle> handles;
  uint64_t next = 1;  // never reused, so a handle of before a reset stays stale
};

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
// Null until a fixture function creates it through state(). While it is null, current() serves the
// idle state instead.
State* g_state = nullptr;

// For the fixture functions that may create the state. The caller holds g_lock, and catches the
// std::bad_alloc that a failed creation throws.
State& state() {
  if (g_state == nullptr) g_state = new State();
  return *g_state;
}

// The state a call sees: a program that never used the fixture has none
// of its own and keeps nothing (the idle state is never changed: nothing
// is available in it).
State& current() {
  // Its defaults do the work: recording is off, available is false and handles is empty, so
  // OpenSCManagerW is refused and no handle is ever found.
  static State idle;
  return g_state != nullptr ? *g_state : idle;
}

// The key under which a service is stored: "MySvc" becomes "mysvc". Only A to Z are folded, so
// other letters must match exactly. The name must not be null.
std::u16string folded(const char16_t* name) {
  std::u16string out = name;
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

// A text argument; a list runs to its empty closing string.
void add_text(Call* call, const char16_t* text, bool list = false) {
  std::u16string s;
  if (text != nullptr) {
    const char16_t* end = text;
    // Each step skips one name and its NUL. For "A", "BC" and the closing empty name, end moves by
    // 2 and then by 3, so 5 units are kept and the closing NUL is left out. An empty list keeps 0
    // units.
    if (list) {
      while (*end != 0) end += emu_u16len(end) + 1;
    } else {
      end += emu_u16len(text);
    }
    s.assign(text, end);
  }
  call->strings.push_back(s);
  call->given.push_back(text != nullptr);
}

// Call this once all texts are added. A growing strings vector moves its elements, and a short
// text can lie inside the string object itself, so pointers taken earlier could dangle.
void record(State& s, std::unique_ptr<Call> call) {
  for (size_t i = 0; i < call->strings.size(); ++i) {
    call->pointers.push_back(call->given[i] ? call->strings[i].c_str() : nullptr);
    call->lengths.push_back(static_cast<DWORD>(call->strings[i].size()));
  }
  s.calls.push_back(std::move(call));
}

// Tokens are plain numbers, not addresses of objects: with next at 1 the first is 0x5C0000000010,
// and the following one ends in 20. They are only looked up in handles, never dereferenced.
SC_HANDLE new_handle(State& s, const std::u16string& service) {
  const uint64_t token = 0x5C0000000000u + (s.next++ << 4);
  s.handles[token] = Handle{service};
  return reinterpret_cast<SC_HANDLE>(static_cast<uintptr_t>(token));
}

// Gives null for an unknown token and also for the wrong kind of handle: manager says which kind
// is wanted. An empty name can mark a manager because CreateServiceW refuses empty names. The
// pointer holds until that handle is erased, so use it only under the lock.
Handle* find(State& s, SC_HANDLE h, bool manager) {
  auto it = s.handles.find(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h)));
  if (it == s.handles.end() || it->second.service.empty() != manager) return nullptr;
  return &it->second;
}

// Runs one call under the lock: records it, then answers; a failure sets
// the last error.
template <typename R, typename Answer>
R run(const char* function, std::initializer_list<DWORD> numbers, R failure, void (*texts)(Call*, const void*),
      const void* args, Answer answer) {
  // The answer runs with this lock held, and the mutex is not recursive, so an answer must not
  // call another service function.
  pthread_mutex_lock(&g_lock);
  DWORD error = ERROR_SUCCESS;
  R result = failure;
  // Running out of memory must neither skip the unlock nor leave a C function as an exception, so
  // it is turned into an error code here.
  try {
    State& s = current();
    // Recording comes before the answer, so that refused calls are in the record too.
    if (s.recording) {
      auto call = std::make_unique<Call>();
      call->function = function;
      call->numbers = numbers;
      if (texts != nullptr) texts(call.get(), args);
      record(s, std::move(call));
    }
    // An answer that fails has to set error: a failure value returned without one reaches the
    // caller with the last error untouched.
    result = answer(s, &error);
  } catch (const std::bad_alloc&) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  pthread_mutex_unlock(&g_lock);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return failure;
  }
  return result;
}

}  // namespace

extern "C" SC_HANDLE OpenSCManagerW(LPCWSTR machine, LPCWSTR database, DWORD access) {
  const LPCWSTR texts[2] = {machine, database};
  return run<SC_HANDLE>(
      "OpenSCManagerW", {access}, nullptr,
      [](Call* c, const void* a) {
        // This lambda captures nothing, as it has to convert to the plain function pointer that
        // run takes; the texts arrive through the void pointer instead.
        for (int i = 0; i < 2; ++i) add_text(c, static_cast<const LPCWSTR*>(a)[i]);
      },
      texts,
      [](State& s, DWORD* error) -> SC_HANDLE {
        if (!s.available) {
          *error = ERROR_CALL_NOT_IMPLEMENTED;
          return nullptr;
        }
        // An empty service name makes this a manager handle.
        return new_handle(s, std::u16string());
      });
}

extern "C" SC_HANDLE CreateServiceW(SC_HANDLE manager, LPCWSTR name, LPCWSTR display_name, DWORD access, DWORD type,
                                    DWORD start, DWORD error_control, LPCWSTR binary_path, LPCWSTR load_order_group,
                                    LPDWORD tag_id, LPCWSTR dependencies, LPCWSTR start_name, LPCWSTR password) {
  // This is the order in which the texts appear in the record. The dependencies have index 4,
  // which the loop below relies on to read them as a list.
  const LPCWSTR texts[7] = {name, display_name, binary_path, load_order_group, dependencies, start_name, password};
  SC_HANDLE h = run<SC_HANDLE>(
      "CreateServiceW", {access, type, start, error_control}, nullptr,
      [](Call* c, const void* a) {
        for (int i = 0; i < 7; ++i) add_text(c, static_cast<const LPCWSTR*>(a)[i], i == 4);
      },
      texts,
      [&](State& s, DWORD* error) -> SC_HANDLE {
        // The handle is checked before the name, so a call with both wrong reports the handle.
        if (find(s, manager, true) == nullptr) {
          *error = ERROR_INVALID_HANDLE;
          return nullptr;
        }
        if (name == nullptr || name[0] == 0) {
          *error = ERROR_INVALID_NAME;
          return nullptr;
        }
        const std::u16string key = folded(name);
        if (s.services.count(key) != 0) {
          *error = ERROR_SERVICE_EXISTS;
          return nullptr;
        }
        // The new service starts out stopped. Type, start type and paths are not kept with it;
        // they are found only in the recorded call.
        s.services[key] = Service();
        return new_handle(s, key);
      });
  // Written only on success; after a failure the caller's value is unchanged.
  if (h != nullptr && tag_id != nullptr) *tag_id = 0;
  return h;
}

extern "C" SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR name, DWORD access) {
  return run<SC_HANDLE>(
      "OpenServiceW", {access}, nullptr, [](Call* c, const void* a) { add_text(c, static_cast<LPCWSTR>(a)); }, name,
      [&](State& s, DWORD* error) -> SC_HANDLE {
        if (find(s, manager, true) == nullptr) {
          *error = ERROR_INVALID_HANDLE;
          return nullptr;
        }
        if (name == nullptr || s.services.count(folded(name)) == 0) {
          *error = name == nullptr ? ERROR_INVALID_NAME : ERROR_SERVICE_DOES_NOT_EXIST;
          return nullptr;
        }
        // The handle keeps the folded name rather than a pointer to the service, so it can outlive
        // a DeleteService without dangling.
        return new_handle(s, folded(name));
      });
}

extern "C" BOOL StartServiceW(SC_HANDLE service, DWORD argc, LPCWSTR* argv) {
  // Carries argc and argv together through run's single pointer. A null argv counts as 0 strings
  // here, so the loop that records them never reads through it.
  struct Args {
    DWORD argc;
    LPCWSTR* argv;
  } args = {argv != nullptr ? argc : 0, argv};
  return run<BOOL>(
      "StartServiceW", {argc}, FALSE,
      [](Call* c, const void* a) {
        const Args* given = static_cast<const Args*>(a);
        for (DWORD i = 0; i < given->argc; ++i) add_text(c, given->argv[i]);
      },
      &args,
      [&](State& s, DWORD* error) -> BOOL {
        Handle* h = find(s, service, false);
        if (h == nullptr) {
          *error = ERROR_INVALID_HANDLE;
          return FALSE;
        }
        // Checked first because the operator[] below would insert a missing service and so bring a
        // deleted one back.
        if (s.services.count(h->service) == 0) {
          *error = ERROR_SERVICE_MARKED_FOR_DELETE;
          return FALSE;
        }
        Service& running = s.services[h->service];
        if (running.running) {
          *error = ERROR_SERVICE_ALREADY_RUNNING;
          return FALSE;
        }
        running.running = true;
        // Clears a state set by the fixture. Without this, a service put in state 1 would go on
        // being reported as stopped after a successful start.
        running.state = 0;
        return TRUE;
      });
}

extern "C" BOOL CloseServiceHandle(SC_HANDLE handle) {
  return run<BOOL>("CloseServiceHandle", {}, FALSE, nullptr, nullptr, [&](State& s, DWORD* error) -> BOOL {
    // Takes either kind of handle. Closing one twice fails the second time, as its token is gone,
    // and the service itself is not touched.
    if (s.handles.erase(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle))) == 0) {
      *error = ERROR_INVALID_HANDLE;
      return FALSE;
    }
    return TRUE;
  });
}

extern "C" void emu_services_set_available(BOOL available) {
  pthread_mutex_lock(&g_lock);
  try {
    State& s = state();
    s.available = available != FALSE;
    // Set even when available is FALSE, so this call alone is enough to start the record.
    s.recording = true;
  } catch (const std::bad_alloc&) {
  }
  pthread_mutex_unlock(&g_lock);
}

extern "C" DWORD emu_services_call_count(void) {
  pthread_mutex_lock(&g_lock);
  const DWORD n = g_state != nullptr ? static_cast<DWORD>(g_state->calls.size()) : 0;
  pthread_mutex_unlock(&g_lock);
  return n;
}

// Fills call with pointers into the stored Call, not copies. They remain usable after the unlock,
// because later calls only add to the record.
extern "C" BOOL emu_services_get_call(DWORD index, emu_service_call* call) {
  pthread_mutex_lock(&g_lock);
  const bool found = g_state != nullptr && index < g_state->calls.size() && call != nullptr;
  if (found) {
    const Call& c = *g_state->calls[index];
    call->function = c.function.c_str();
    call->string_count = static_cast<DWORD>(c.strings.size());
    call->strings = c.pointers.data();
    call->lengths = c.lengths.data();
    call->number_count = static_cast<DWORD>(c.numbers.size());
    call->numbers = c.numbers.data();
  }
  pthread_mutex_unlock(&g_lock);
  return found ? TRUE : FALSE;
}

extern "C" void emu_services_reset(void) {
  pthread_mutex_lock(&g_lock);
  // Handle tokens go on counting, so those of before stay refused.
  const uint64_t next = g_state != nullptr ? g_state->next : 1;
  // Ends the life of every pointer that emu_services_get_call gave out.
  delete g_state;
  g_state = nullptr;
  try {
    State& s = state();
    s.next = next;
    s.recording = true;
  } catch (const std::bad_alloc&) {
  }
  pthread_mutex_unlock(&g_lock);
}

namespace {

// The service behind a handle, or null with the last error to give.
Service* service_of(State& s, SC_HANDLE service, DWORD* error) {
  Handle* h = find(s, service, false);
  if (h == nullptr) {
    *error = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  // DeleteService leaves open handles in place, so a valid handle can name a service that is gone.
  // That is told apart here from a bad handle.
  auto it = s.services.find(h->service);
  if (it == s.services.end()) {
    *error = ERROR_SERVICE_MARKED_FOR_DELETE;
    return nullptr;
  }
  return &it->second;
}

// A null status is allowed and does nothing. Exit codes, check point and wait hint stay 0,
// whatever the state.
void fill_status(const Service& service, LPSERVICE_STATUS status) {
  if (status == nullptr) return;
  *status = SERVICE_STATUS{};
  status->dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status->dwCurrentState = current_state(service);
  status->dwControlsAccepted = SERVICE_ACCEPT_STOP;
}

}  // namespace

extern "C" BOOL ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status) {
  return run<BOOL>("ControlService", {control}, FALSE, nullptr, nullptr, [&](State& s, DWORD* error) -> BOOL {
    Service* found = service_of(s, service, error);
    if (found == nullptr) return FALSE;
    if (control != SERVICE_CONTROL_STOP && control != SERVICE_CONTROL_INTERROGATE) {
      *error = ERROR_INVALID_SERVICE_CONTROL;
      return FALSE;
    }
    // Applies to interrogate as well as stop. On this path, as on the other failures, status is
    // not written.
    if (current_state(*found) == SERVICE_STOPPED) {
      *error = ERROR_SERVICE_NOT_ACTIVE;
      return FALSE;
    }
    if (control == SERVICE_CONTROL_STOP) {
      // Both fields are cleared: a fixture state left in place, such as 7, would still be reported
      // after the stop.
      found->running = false;
      found->state = 0;
    }
    // Filled after the change, so a successful stop reports SERVICE_STOPPED.
    fill_status(*found, status);
    return TRUE;
  });
}

extern "C" BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status) {
  return run<BOOL>("QueryServiceStatus", {}, FALSE, nullptr, nullptr, [&](State& s, DWORD* error) -> BOOL {
    // Unlike ControlService, this one needs a status. The check comes before the handle's, so a
    // null status gives ERROR_INVALID_PARAMETER even with a bad handle.
    if (status == nullptr) {
      *error = ERROR_INVALID_PARAMETER;
      return FALSE;
    }
    Service* found = service_of(s, service, error);
    if (found == nullptr) return FALSE;
    fill_status(*found, status);
    return TRUE;
  });
}

extern "C" BOOL DeleteService(SC_HANDLE service) {
  return run<BOOL>("DeleteService", {}, FALSE, nullptr, nullptr, [&](State& s, DWORD* error) -> BOOL {
    if (service_of(s, service, error) == nullptr) return FALSE;
    // The key is read from the handle's entry, which stays, and not from the erased service. The
    // handle itself must still be closed.
    s.services.erase(find(s, service, false)->service);
    return TRUE;
  });
}

extern "C" BOOL emu_services_set_state(const char* name, DWORD new_state) {
  if (name == nullptr || new_state < SERVICE_STOPPED || new_state > SERVICE_PAUSED) return FALSE;
  pthread_mutex_lock(&g_lock);
  bool found = false;
  try {
    State& s = state();
    std::u16string wide;
    // Each byte becomes one unit. Going through unsigned char keeps a byte above 0x7F from being
    // sign-extended: 0xE9 gives 0x00E9, not 0xFFE9.
    for (const char* p = name; *p != '\0'; ++p) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    auto it = s.services.find(folded(wide.c_str()));
    if (it != s.services.end()) {
      it->second.state = new_state;
      // Keeps running in step with state, so that StartServiceW refuses a service in state 2 to 7
      // and accepts one in state 1.
      it->second.running = new_state != SERVICE_STOPPED;
      found = true;
    }
  } catch (const std::bad_alloc&) {
  }
  pthread_mutex_unlock(&g_lock);
  return found ? TRUE : FALSE;
}
