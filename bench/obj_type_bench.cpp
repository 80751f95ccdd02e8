// The lookup of a model file type by extension, obj_type_from_ext, against a
// std::unordered_map keyed on the upper-cased extension (first row of each
// extension kept), timed in the same loop over every extension of the table
// written in lower case, as file names carry them. Counters: ours_ns and
// peer_ns per lookup, ratio = ours / peer, agree = 1 when every answer
// matched.
#include <benchmark/benchmark.h>
#include <ctype.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/fileutil/obj_type.h"

namespace {

using namespace peer_timing;

const Obj_type_info kRows[] = {
#include "runtime/fileutil/obj_type_table.inc"
};

void BM_ObjTypeFromExt_vs_UnorderedMap(benchmark::State& state) {
  std::unordered_map<std::string, int32_t> peer_table;
  std::vector<std::string> queries;
  for (const Obj_type_info& row : kRows) {
    if (row.extension[0] == '\0') continue;
    peer_table.emplace(row.extension, row.id);  // the first row of an extension stays
    std::string lower = row.extension;
    for (char& c : lower) c = (char)tolower((unsigned char)c);
    queries.push_back(lower);
  }
  bool agree = true;
  int64_t a = 0, b = 0;
  auto run_ours = [&] {
    for (const std::string& q : queries) a += obj_type_from_ext(q.c_str());
  };
  auto run_peer = [&] {
    for (const std::string& q : queries) {
      // The same work as ours: the query upper-cased, then looked up.
      char upper[OBJ_TYPE_QUERY_BYTES];
      size_t n = q.size();
      for (size_t i = 0; i < n; i++) upper[i] = (char)toupper((unsigned char)q[i]);
      auto found = peer_table.find(std::string(upper, n));
      b += found != peer_table.end() ? found->second : -2;
    }
  };
  Rounds<2> rounds(state);
  for (auto _ : state) {
    a = b = 0;
    rounds.Run(run_ours, run_peer);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    agree = agree && a == b;
  }
  rounds.Report(state, (double)queries.size(), {"peer"});
  state.counters["agree"] = agree ? 1 : 0;
  state.counters["extensions"] = (double)queries.size();
}
BENCHMARK(BM_ObjTypeFromExt_vs_UnorderedMap)->MinTime(2.0);

}  // namespace
