// The exported default process stream.
#include "runtime/text/btk_process_stream.h"

#include <memory>

namespace btkProcess {

// StdStream lives as the member of a union that carries its exported
// (mangled) name, so that users see a DefaultStream while no destructor of
// the stream is registered at exit: the static tear-down ends it at its own
// step (btk_process_stream_reset), and the union's destructor, which runs
// at exit, leaves it alone. No constructor runs for it: it is
// constant-initialised.
union StdStreamStorage {
  constexpr StdStreamStorage() : stream() {}
  ~StdStreamStorage() {}
  DefaultStream stream;
};

constinit StdStreamStorage std_stream_storage asm("_ZN10btkProcess9StdStreamE");

namespace {

bool g_reset = false;

}  // namespace

}  // namespace btkProcess

extern "C" void btk_process_stream_reset(void) {
  if (btkProcess::g_reset) return;
  btkProcess::g_reset = true;
  // The destructor sets both parts back to the base interfaces.
  std::destroy_at(&btkProcess::std_stream_storage.stream);
}

extern "C" int32_t btk_process_stream_ended(void) { return btkProcess::g_reset ? 1 : 0; }
