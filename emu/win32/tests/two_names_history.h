// The calls of processes that move a file between two names, copy new files
// over them and read them, all at once, and a search for a serial order of
// the calls that explains every answer: each call placed between its start
// and its end, each name holding nothing or one content (a number), as a
// file system holding both names would answer. Internal to the tests of
// this folder.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "emu/win32/win32.h"

namespace two_names {

enum Kind : uint32_t { kMoveAB, kMoveBA, kCopyA, kCopyB, kReadA, kReadB, kLookA, kLookB };

// One call: its start and end on CLOCK_MONOTONIC (ns), its error (0 for
// success), and the content it wrote or read: 0 for nothing at the name,
// -1 for bytes that are no content written; a look gives 1 for something.
struct Call {
  int64_t start;
  int64_t end;
  uint32_t kind;
  uint32_t error;
  int64_t value;
};

// What each name holds (0: nothing).
struct State {
  int64_t a;
  int64_t b;
  bool operator==(const State& o) const { return a == o.a && b == o.b; }
  bool operator<(const State& o) const { return a != o.a ? a < o.a : b < o.b; }
};

// The state after call c from s, or false when c's answer is not what the
// names answer in state s.
inline bool apply(const Call& c, const State& s, State* out) {
  *out = s;
  const bool on_a = c.kind == kMoveAB || c.kind == kCopyA || c.kind == kReadA || c.kind == kLookA;
  const int64_t here = on_a ? s.a : s.b;
  switch (c.kind) {
    case kMoveAB:
    case kMoveBA:
      if (here == 0) return c.error == ERROR_FILE_NOT_FOUND;
      if (c.error != 0) return false;
      *out = c.kind == kMoveAB ? State{0, s.a} : State{s.b, 0};
      return true;
    case kCopyA:
    case kCopyB:
      if (c.error != 0) return false;
      (on_a ? out->a : out->b) = c.value;
      return true;
    case kReadA:
    case kReadB: return here == 0 ? c.error == ERROR_FILE_NOT_FOUND : c.error == 0 && c.value == here;
    default: return here == 0 ? c.error == ERROR_FILE_NOT_FOUND : c.error == 0;
  }
}

constexpr size_t kMaxProcesses = 4;

// How far each process's calls are placed, and the names' state then.
struct Placed {
  std::array<uint32_t, kMaxProcesses> next{};
  State state{};
  bool operator==(const Placed& o) const { return next == o.next && state == o.state; }
  bool operator<(const Placed& o) const { return next != o.next ? next < o.next : state < o.state; }
};

inline std::string describe(const Call& c, int64_t t0) {
  static const char* const what[] = {"move a->b", "move b->a", "copy to a", "copy to b",
                                     "read a",    "read b",    "look a",    "look b"};
  char line[160];
  std::string answer;
  if (c.error == ERROR_FILE_NOT_FOUND)
    answer = "not found";
  else if (c.error != 0)
    answer = "error " + std::to_string(c.error);
  else if (c.kind == kCopyA || c.kind == kCopyB || c.kind == kReadA || c.kind == kReadB)
    answer = "#" + std::to_string(c.value);
  else
    answer = "ok";
  snprintf(line, sizeof line, "[%10.1f, %10.1f] us  %-9s -> %s", (c.start - t0) / 1e3, (c.end - t0) / 1e3, what[c.kind],
           answer.c_str());
  return line;
}

inline std::string show(const State& s) {
  auto one = [](int64_t v) { return v == 0 ? std::string("-") : "#" + std::to_string(v); };
  return "{a " + one(s.a) + ", b " + one(s.b) + "}";
}

// What no order explains, for a failure message: the states the calls
// placed may have left, and each process's calls around the first it
// cannot place.
inline std::string stuck_report(const std::vector<std::vector<Call>>& calls, const Placed& p,
                                const std::vector<State>& states, int64_t t0, const char* what) {
  std::string out = std::string(what) + "; the names may hold:";
  for (const State& s : states) out += " " + show(s);
  out += "\n";
  for (size_t q = 0; q < calls.size(); ++q) {
    out += "process " + std::to_string(q) + ":\n";
    const size_t from = p.next[q] >= 3 ? p.next[q] - 3 : 0;
    for (size_t i = from; i < calls[q].size() && i < p.next[q] + 3u; ++i)
      out += (i == p.next[q] ? "  > " : "    ") + describe(calls[q][i], t0) + "\n";
  }
  return out;
}

struct PlacedHash {
  size_t operator()(const Placed& p) const {
    uint64_t h = 1469598103934665603ULL;
    for (uint64_t v : {uint64_t{p.next[0]}, uint64_t{p.next[1]}, uint64_t{p.next[2]}, uint64_t{p.next[3]},
                       static_cast<uint64_t>(p.state.a), static_cast<uint64_t>(p.state.b)})
      h = (h ^ v) * 1099511628211ULL;
    return static_cast<size_t>(h);
  }
};

// Empty when some order of the calls (one list per process, each in the
// order the process made them) explains every answer and ends in final
// from initial; else what none explains. A depth-first search places a
// call at a time, each (calls placed, state) tried once: a call may be
// placed next when no call not yet placed ended before it started, and
// the one that ends first is tried first. As each process makes one call
// at a time, few orders stay open, and a history that has an order is
// mostly placed without a step back.
inline std::string explain(const std::vector<std::vector<Call>>& calls, State initial, State final) {
  if (calls.size() > kMaxProcesses) return "too many processes";
  size_t total = 0;
  int64_t t0 = INT64_MAX;
  for (const auto& list : calls) {
    total += list.size();
    if (!list.empty()) t0 = std::min(t0, list.front().start);
  }
  struct Frame {
    Placed at;
    std::array<Placed, kMaxProcesses> next;
    size_t count = 0, tried = 0;
  };
  const auto expand = [&calls](Frame* f) {
    const Placed& p = f->at;
    int64_t first_end = INT64_MAX;
    for (size_t q = 0; q < calls.size(); ++q)
      if (p.next[q] < calls[q].size()) first_end = std::min(first_end, calls[q][p.next[q]].end);
    std::array<int64_t, kMaxProcesses> ends{};
    for (size_t q = 0; q < calls.size(); ++q) {
      if (p.next[q] >= calls[q].size()) continue;
      const Call& c = calls[q][p.next[q]];
      Placed after = p;
      if (c.start > first_end || !apply(c, p.state, &after.state)) continue;
      ++after.next[q];
      size_t i = f->count++;
      for (; i > 0 && ends[i - 1] > c.end; --i) {
        f->next[i] = f->next[i - 1];
        ends[i] = ends[i - 1];
      }
      f->next[i] = after;
      ends[i] = c.end;
    }
  };
  std::unordered_set<Placed, PlacedHash> seen;
  std::vector<Frame> stack(1);
  stack[0].at.state = initial;
  expand(&stack[0]);
  Placed deepest = stack[0].at;
  size_t deepest_placed = 0;
  std::vector<State> ends_found;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.tried == f.count) {
      stack.pop_back();
      continue;
    }
    const Placed p = f.next[f.tried++];
    if (!seen.insert(p).second) continue;
    size_t placed = 0;
    for (uint32_t n : p.next) placed += n;
    if (placed > deepest_placed) {
      deepest_placed = placed;
      deepest = p;
    }
    if (placed == total) {
      if (p.state == final) return "";
      if (ends_found.size() < 8) ends_found.push_back(p.state);
      continue;
    }
    Frame next;
    next.at = p;
    expand(&next);
    stack.push_back(next);
  }
  if (deepest_placed == total)
    return stuck_report(calls, deepest, ends_found, t0, ("no order ends as the names are, " + show(final)).c_str());
  // The states an order may have left where the calls placed are the
  // deepest reached.
  std::vector<State> states;
  for (const Placed& p : seen)
    if (p.next == deepest.next && states.size() < 8) states.push_back(p.state);
  return stuck_report(calls, deepest, states, t0, "no order explains the next call");
}

}  // namespace two_names
