// The timing that the benchmarks comparing ours with peers share. Rounds
// runs ours and each peer once per benchmark iteration, in turns, with a
// different one going first each round, so that none always finds the
// caches warm (or the clock ramped up) from another. The iterations are
// gathered into a few blocks of consecutive rounds; the counters are the
// medians over the blocks, so that a burst of other work on the machine
// moves one block, not the figure:
//   ours_ns, <peer>_ns   nanoseconds per operation,
//   ratio_<peer>         ours / that peer (below 1: faster than the peer);
// a peer named "peer" reports peer_ns and ratio.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

namespace peer_timing {

using Clock = std::chrono::steady_clock;

inline double Nanos(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::nano>(b - a).count();
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// N contestants: ours first, then the peers.
template <size_t N>
class Rounds {
 public:
  // Blocks the median is taken over (fewer when there are fewer rounds).
  static constexpr int64_t kBlocks = 9;

  explicit Rounds(const benchmark::State& state)
      : blocks_((size_t)std::clamp<int64_t>(state.max_iterations, 1, kBlocks)),
        rounds_per_block_((state.max_iterations + (int64_t)blocks_ - 1) / (int64_t)blocks_),
        ns_(blocks_) {}

  // One round: each of calls (ours, then the peers) once, timed apart.
  template <typename... Calls>
  void Run(Calls&&... calls) {
    static_assert(sizeof...(Calls) == N, "one call per contestant");
    void (*const runs[N])(void*) = {[](void* f) { (*static_cast<std::remove_reference_t<Calls>*>(f))(); }...};
    void* const targets[N] = {const_cast<void*>(static_cast<const void*>(&calls))...};
    std::array<double, N>& block = ns_[std::min((size_t)(round_ / rounds_per_block_), blocks_ - 1)];
    for (size_t k = 0; k < N; ++k) {
      const size_t who = (size_t)(round_ + k) % N;
      const auto t0 = Clock::now();
      runs[who](targets[who]);
      block[who] += Nanos(t0, Clock::now());
    }
    ++round_;
  }

  // The counters; operations = the operations of one round.
  void Report(benchmark::State& state, double operations, const std::array<const char*, N - 1>& peers) const {
    size_t used = std::min((size_t)((round_ + rounds_per_block_ - 1) / rounds_per_block_), blocks_);
    if (used == 0) return;
    // A last block with fewer rounds counts as much as the others; its
    // ratio is as good, its times are taken per round.
    std::vector<double> rounds(used);
    for (size_t b = 0; b < used; ++b)
      rounds[b] = (double)std::min(rounds_per_block_, round_ - (int64_t)b * rounds_per_block_);
    auto per_operation = [&](size_t who) {
      std::vector<double> v(used);
      for (size_t b = 0; b < used; ++b) v[b] = ns_[b][who] / (rounds[b] * operations);
      return Median(v);
    };
    state.counters["ours_ns"] = per_operation(0);
    for (size_t p = 1; p < N; ++p) {
      const std::string name = peers[p - 1];
      std::vector<double> ratios(used);
      for (size_t b = 0; b < used; ++b) ratios[b] = ns_[b][0] / ns_[b][p];
      state.counters[name + "_ns"] = per_operation(p);
      state.counters[name == "peer" ? "ratio" : "ratio_" + name] = Median(ratios);
    }
  }

 private:
  size_t blocks_;
  int64_t rounds_per_block_;
  int64_t round_ = 0;
  std::vector<std::array<double, N>> ns_;
};

// The common case: ours against one peer, reported as ours_ns, peer_ns
// and ratio. ours and peer are called once per iteration of the state.
template <typename Ours, typename Peer>
void Compare(benchmark::State& state, double operations, Ours&& ours, Peer&& peer) {
  Rounds<2> rounds(state);
  for (auto _ : state) rounds.Run(ours, peer);
  rounds.Report(state, operations, {"peer"});
}

}  // namespace peer_timing
