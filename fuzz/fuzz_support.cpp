// The start of every fuzz target and the helpers of fuzz_support.h.
//
// Before the first input: the toolkit's static set-up, as the module runs it
// at load (the running mode comes from BTK_UNICODE_DISABLED, as there); the
// printf engines' strict mode off; an abort hook that cancels the engines'
// specified reports and lets every other stop end the process, so that
// libFuzzer counts it; console output dropped unless QEV_FUZZ_VERBOSE is set.
#include "fuzz/fuzz_support.h"

#include <ftw.h>
#include <sanitizer/asan_interface.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "emu/win32/console/console.h"
#include "runtime/memory/statics/toolkit_statics.h"

namespace qev_fuzz {

namespace {

bool starts_with(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// The printf engines report through btk_abort and go on when the hook
// cancels; that is their specified behaviour, not a finding.
int32_t abort_hook(const char* message, const char* source, int32_t line) {
  const char* m = message != nullptr ? message : "";
  if (starts_with(m, "btk_vsnprintf: ") || starts_with(m, "btk_vswprintf: ") ||
      starts_with(m, "btk_printf_stream_low: ")) {
    return 0;
  }
  fprintf(stderr, "qev_fuzz: stop: %s (%s:%d)\n", m, source != nullptr ? source : "?", (int)line);
  return 1;
}

void install_abort_hook() {
  char name[64], value[64];
  snprintf(name, sizeof name, "BTK_ABORT_HOOK:%d", (int)getpid());
  snprintf(value, sizeof value, "%p", reinterpret_cast<void*>(&abort_hook));
  setenv(name, value, 1);
}

int discard(void*, int, const char*, size_t n) { return (int)n; }

}  // namespace

void fail(const char* what, const std::string& detail) {
  fprintf(stderr, "qev_fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  abort();
}

namespace {

std::string g_scratch_dir;

int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

}  // namespace

const std::string& scratch_dir(const char* prefix) {
  if (g_scratch_dir.empty()) {
    std::string name = std::string("/tmp/") + prefix + "_XXXXXX";
    if (mkdtemp(name.data()) == nullptr) fail("no scratch directory");
    g_scratch_dir = name;
    // The run leaves nothing behind in /tmp.
    atexit([] { nftw(g_scratch_dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); });
  }
  return g_scratch_dir;
}

const std::string& input_file(const char* prefix, const std::string& bytes) {
  static const std::string path = scratch_dir(prefix) + "/input";
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) fail("cannot write the file");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  return path;
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string h;
  for (unsigned char c : bytes) {
    h += digits[c >> 4];
    h += digits[c & 15];
    h += ' ';
  }
  return h;
}

std::u16string units_of(const std::string& bytes) {
  std::u16string units;
  for (size_t i = 0; i < bytes.size(); i++) {
    uint8_t b = (uint8_t)bytes[i];
    if (b >= 0xF8 && i + 2 < bytes.size()) {
      units.push_back((char16_t)((uint8_t)bytes[i + 1] | (uint8_t)bytes[i + 2] << 8));
      i += 2;
    } else {
      units.push_back(b);
    }
  }
  return units;
}

#if defined(__x86_64__)
// The System V x86-64 va_list record: offsets into the register save area
// (48 and 176 mean all six integer and eight vector registers used) and the
// next argument on the stack.
struct VaRecord {
  unsigned int gp_offset;
  unsigned int fp_offset;
  void* overflow_arg_area;
  void* reg_save_area;
};
static_assert(sizeof(va_list) == sizeof(VaRecord), "va_list is the x86-64 record");

void SlotArgs::start(va_list va) {
  VaRecord record = {48, 176, slots_.get(), nullptr};
  memcpy(va, &record, sizeof record);
}
#else
#error "SlotArgs builds an x86-64 System V va_list"
#endif

namespace {

// The guarded area: one mapping wherever the system puts it (far above
// 4 GiB on x86-64, so that an address cut to 32 bits points nowhere valid),
// handed out front to back.
constexpr size_t kGuardedArea = 1 << 22;
constexpr size_t kRedZone = 32;
char* g_area = nullptr;
size_t g_area_used = 0;

size_t string_block_size(const std::string& text) {
  size_t size = (text.size() + 1) / 2 * 2 + 2;
  return size < 8 ? 8 : size;
}

}  // namespace

void GuardedBlocks::reset() {
  if (g_area == nullptr) {
    void* area = mmap(nullptr, kGuardedArea, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) fail("no memory for the guarded area");
    if ((uintptr_t)area >> 32 == 0) fail("the guarded area lies below 4 GiB");
    g_area = static_cast<char*>(area);
  }
  ASAN_POISON_MEMORY_REGION(g_area, kGuardedArea);
  g_area_used = 0;
}

void* GuardedBlocks::take(size_t n) {
  // Blocks start on 8-byte boundaries, so that ASan guards their exact end.
  const size_t start = (g_area_used + kRedZone + 7) / 8 * 8;
  if (g_area == nullptr || start + n + kRedZone > kGuardedArea) return nullptr;
  g_area_used = start + n;
  ASAN_UNPOISON_MEMORY_REGION(g_area + start, n);
  memset(g_area + start, 0, n);
  return g_area + start;
}

GuardedStrings::GuardedStrings(const std::vector<std::string>& texts) : texts_(texts) {
  if (texts_.empty()) texts_.emplace_back();
  for (const std::string& t : texts_) {
    char* block = static_cast<char*>(GuardedBlocks::take(string_block_size(t)));
    if (block == nullptr) fail("guarded area used up");
    blocks_.push_back(block);
  }
  reset();
}

void GuardedStrings::reset() {
  for (size_t i = 0; i < texts_.size(); i++) {
    memset(blocks_[i], 0, string_block_size(texts_[i]));
    memcpy(blocks_[i], texts_[i].data(), texts_[i].size());
  }
}

}  // namespace qev_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (getenv("QEV_FUZZ_VERBOSE") == nullptr) emu_console_set_sink(qev_fuzz::discard, nullptr);
  qev_fuzz::install_abort_hook();
  unsetenv("BTK_USE_STRICT_PRINTF");
  btk_static_setup(&btk_toolkit_statics);
  btk_printf_strict = 0;
  return 0;
}
