// The walk a file operation makes over the hooks of one event: 1,000
// entries of a file-access application's "open" event through
// pro_notifications_get_next, against iteration of a std::multimap keyed by
// event id that holds the same entries (other events' entries around them in
// both). Each side calls every entry's function with the entry id, its data
// and the event's own values. The two take turns going first
// (bench/peer_timing.h). Counters: ours_ns and peer_ns per entry, ratio =
// ours / peer.
#include <benchmark/benchmark.h>

#include <stdint.h>

#include <map>
#include <string>

#include "bench/peer_timing.h"
#include "runtime/platform/notify/pro_notify.h"

namespace {

using namespace peer_timing;

// The call of the "open" event: entry id, data, then the event's values.
typedef int32_t (*OpenHook)(int32_t entry_id, void* data, const char16_t* name, int32_t mode);

__attribute__((noinline)) int32_t CountOpen(int32_t entry_id, void* data, const char16_t* name, int32_t mode) {
  *static_cast<int64_t*>(data) += entry_id + mode + name[0];
  return 0;
}

// The registry keeps every event's functions under one type; the owner
// casts back to its event's type (through the generic function type, which
// no compiler warns of) before the call.
Pro_notify_func AsStored(OpenHook hook) {
  return reinterpret_cast<Pro_notify_func>(reinterpret_cast<void (*)(void)>(hook));
}
OpenHook AsOpenHook(Pro_notify_func function) {
  return reinterpret_cast<OpenHook>(reinterpret_cast<void (*)(void)>(function));
}

struct PeerEntry {
  OpenHook function;
  void* data;
  int32_t id;
};

constexpr int32_t kEvents = 6;
constexpr int32_t kOpen = 2;

void BM_NotifyWalk_vs_Multimap(benchmark::State& state) {
  const int32_t entries = static_cast<int32_t>(state.range(0));
  static int serial = 0;
  const std::string name = "ctpfa-bench-" + std::to_string(serial++);
  const int32_t app = pro_notification_add_application(name.c_str());
  int64_t ours_total = 0, peer_total = 0;
  std::multimap<int32_t, PeerEntry> peer;
  // One entry of another event after each of the walked one's, so that in
  // the peer's tree they lie among others as they were added.
  auto add = [&](int32_t event) {
    const int32_t id = pro_notification_add(app, event, AsStored(CountOpen), &ours_total, nullptr);
    peer.emplace(event, PeerEntry{CountOpen, &peer_total, id});
  };
  for (int32_t i = 0; i < entries; ++i) {
    add(kOpen);
    const int32_t other = i % (kEvents - 1);
    add(other < kOpen ? other : other + 1);
  }
  const char16_t* file = u"c:/work/model.prt";
  const int32_t mode = 1;
  Compare(
      state, static_cast<double>(entries),
      [&] {
        Pro_notify_pos pos;
        pro_notifications_init_loop(app, kOpen, &pos);
        Pro_notify_func function = nullptr;
        int32_t id = -1;
        void* data = nullptr;
        while (pro_notifications_get_next(app, kOpen, &pos, &function, &id, &data))
          AsOpenHook(function)(id, data, file, mode);
      },
      [&] {
        const auto range = peer.equal_range(kOpen);
        for (auto it = range.first; it != range.second; ++it)
          it->second.function(it->second.id, it->second.data, file, mode);
      });
  if (ours_total != peer_total) state.SkipWithError("the walks called different entries");
  benchmark::DoNotOptimize(ours_total);
}

BENCHMARK(BM_NotifyWalk_vs_Multimap)->Arg(1000)->MinTime(1.0);

}  // namespace
