// Twofish against nettle in the same run: ECB over 1 MiB with a 128-bit
// and a 256-bit key, both directions, and the key schedule of each length.
// Counters: ours_ns and peer_ns per byte (per key for the schedule),
// ratio = ours / peer, agree = 1 when the outputs matched.
#include <benchmark/benchmark.h>
#include <nettle/twofish.h>
#include <string.h>

#include <random>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/fileutil/cipher.h"

namespace {

using namespace peer_timing;

// Runs two Twofish implementations in alternating rounds on identical seeded data. The ECB
// benchmark sets up both keys once outside the timing, then times one pass over the whole buffer
// and compares the two output buffers at the end. The schedule benchmark does the opposite: key
// setup is the timed work, and no data is enciphered. Both set up our side through the same
// helper.
constexpr size_t kBytes = 1 << 20;

// Keeps the low 8 bits of each generator output, so a given seed yields the same bytes on every
// run.
std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (uint8_t& b : out) b = (uint8_t)rng();
  return out;
}

// The enciphered copy's sequence: raw key bytes in the key words, rekeyed.
void make_key(Twofish_key& key, Twofish_cipher& cipher, const std::vector<uint8_t>& bytes) {
  memset(&key, 0, sizeof key);
  memset(&cipher, 0, sizeof cipher);
  // The length is in bits: 16 bytes give 128, 32 give 256. No key text is passed, so the words are
  // filled in next, and the rekey must follow that copy to take them in.
  twofish_make_key(&key, TWOFISH_DIR_ENCRYPT, (int32_t)(8 * bytes.size()), nullptr);
  memcpy(key.key_words, bytes.data(), bytes.size());
  twofish_rekey(&key);
  twofish_cipher_init(&cipher, TWOFISH_MODE_ECB, nullptr);
}

void BM_TwofishEcb_vs_Nettle(benchmark::State& state) {
  const size_t key_bytes = (size_t)state.range(0);
  const bool decipher = state.range(1) != 0;
  const std::vector<uint8_t> key_material = random_bytes(key_bytes, 1);
  // Deciphering also reads these random bytes, not real ciphertext; any whole 16-byte block is
  // valid input, and 1 MiB is 65,536 of them.
  const std::vector<uint8_t> input = random_bytes(kBytes, 2);
  std::vector<uint8_t> ours_out(kBytes), peer_out(kBytes);
  static Twofish_key key;
  Twofish_cipher cipher;
  make_key(key, cipher, key_material);
  twofish_ctx ctx;
  twofish_set_key(&ctx, key_bytes, key_material.data());
  auto run_ours = [&] {
    if (decipher)
      twofish_block_decrypt(&cipher, &key, input.data(), (int32_t)(8 * kBytes), ours_out.data());
    else
      twofish_block_encrypt(&cipher, &key, input.data(), (int32_t)(8 * kBytes), ours_out.data());
  };
  auto run_peer = [&] {
    if (decipher)
      twofish_decrypt(&ctx, kBytes, peer_out.data(), input.data());
    else
      twofish_encrypt(&ctx, kBytes, peer_out.data(), input.data());
  };
  Rounds<2> rounds(state);
  for (auto _ : state) {
    rounds.Run(run_ours, run_peer);
    benchmark::ClobberMemory();
  }
  rounds.Report(state, (double)kBytes, {"peer"});
  // Every round overwrites the buffers, so this compares what the last one left.
  state.counters["agree"] = ours_out == peer_out ? 1 : 0;
}
BENCHMARK(BM_TwofishEcb_vs_Nettle)
    ->ArgNames({"key_bytes", "decipher"})
    ->Args({16, 0})
    ->Args({16, 1})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Unit(benchmark::kMillisecond);

void BM_TwofishKeySchedule_vs_Nettle(benchmark::State& state) {
  const size_t key_bytes = (size_t)state.range(0);
  constexpr int kKeys = 64;
  std::vector<std::vector<uint8_t>> keys;
  for (int i = 0; i < kKeys; i++) keys.push_back(random_bytes(key_bytes, 100 + i));
  static Twofish_key key;
  Twofish_cipher cipher;
  twofish_ctx ctx;
  uint32_t ours_sum = 0, peer_sum = 0;
  // Our timed work includes clearing both structures and the cipher init, besides the schedule.
  auto run_ours = [&] {
    for (const auto& k : keys) {
      make_key(key, cipher, k);
      // Summing one subkey per key gives the loop a result that DoNotOptimize can keep alive.
      ours_sum += key.subkeys[9];
    }
  };
  auto run_peer = [&] {
    for (const auto& k : keys) {
      twofish_set_key(&ctx, key_bytes, k.data());
      peer_sum += ctx.keys[9];
    }
  };
  Rounds<2> rounds(state);
  for (auto _ : state) {
    rounds.Run(run_ours, run_peer);
    benchmark::DoNotOptimize(ours_sum);
    benchmark::DoNotOptimize(peer_sum);
  }
  // Dividing by the 64 keys of a round gives time per key.
  rounds.Report(state, kKeys, {"peer"});
}
BENCHMARK(BM_TwofishKeySchedule_vs_Nettle)->ArgName("key_bytes")->Arg(16)->Arg(24)->Arg(32);

}  // namespace
