// The stored bits of files as listings read them, for later listings of
// the same unchanged files (stored_records_internal.h).
#include "emu/win32/files/stored_records_internal.h"

#include <atomic>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

constexpr int64_t kNanosecond = 1000000000;

// Past this many records the table starts again: a bound on memory, and a
// whole-tree listing seldom comes back to more files than that.
constexpr size_t kMaxRecords = 1 << 17;

struct FileKey {
  dev_t dev;
  ino_t ino;
  bool operator==(const FileKey& o) const { return dev == o.dev && ino == o.ino; }
};

struct FileKeyHash {
  size_t operator()(const FileKey& k) const { return static_cast<size_t>(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev); }
};

struct Record {
  int64_t changed;  // the file's status-change time, ns since 1970
  int64_t made;     // a moment before the bits were read
  DWORD stored;
};

// Constant-initialised, so that it is there before any constructor runs;
// its destructor frees the records at exit, and a listing after that (from
// another static's destructor) simply finds and keeps nothing.
struct Table {
  std::mutex lock;
  std::unordered_map<FileKey, Record, FileKeyHash>* records = nullptr;
  bool closed = false;
  ~Table() {
    std::lock_guard<std::mutex> hold(lock);
    delete records;
    records = nullptr;
    closed = true;
  }
};

constinit Table g_table;
std::atomic<int64_t> g_margin{2 * kNanosecond};
std::atomic<uint64_t> g_uses{0};

int64_t nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * kNanosecond + t.tv_nsec; }

}  // namespace

extern "C" BOOL emu_stored_record_find(const struct stat* st, DWORD* stored) {
  const int64_t changed = nanoseconds(st->st_ctim);
  const int64_t margin = g_margin.load(std::memory_order_relaxed);
  std::lock_guard<std::mutex> hold(g_table.lock);
  if (g_table.records == nullptr) return FALSE;
  const auto found = g_table.records->find(FileKey{st->st_dev, st->st_ino});
  if (found == g_table.records->end()) return FALSE;
  const Record& r = found->second;
  if (r.changed != changed || changed >= r.made - margin) return FALSE;
  *stored = r.stored;
  g_uses.fetch_add(1, std::memory_order_relaxed);
  return TRUE;
}

extern "C" void emu_stored_record_keep(const struct stat* st, const struct timespec* read_from, DWORD stored) {
  const Record record{nanoseconds(st->st_ctim), nanoseconds(*read_from), stored};
  if (record.changed >= record.made - g_margin.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> hold(g_table.lock);
  if (g_table.closed) return;
  // A record that cannot be kept for want of memory is only a read more.
  try {
    if (g_table.records == nullptr) g_table.records = new std::unordered_map<FileKey, Record, FileKeyHash>();
    if (g_table.records->size() >= kMaxRecords) g_table.records->clear();
    (*g_table.records)[FileKey{st->st_dev, st->st_ino}] = record;
  } catch (const std::bad_alloc&) {
  }
}

extern "C" int64_t emu_stored_record_margin_set(int64_t nanoseconds) {
  return g_margin.exchange(nanoseconds, std::memory_order_relaxed);
}

extern "C" uint64_t emu_stored_record_uses(void) { return g_uses.load(std::memory_order_relaxed); }
