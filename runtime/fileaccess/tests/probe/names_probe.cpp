// A fresh process for the once-per-process state of the current, start and
// home directories and of the directory-listing cache. Each scenario
// prints one line of "key=value" pairs.
//
//   names_probe home          the home directory from the environment
//   names_probe start DIR     the start directory across a change
//   names_probe unc ROOT      a share as the current directory, with and
//                             without the share check
//   names_probe cache-lend    lending, a second reader, giving back, drop
//   names_probe cache-evict   least-recently-used eviction at maximum 1
//   names_probe cache-mode    the cache modes and the not-cachable listings
//   names_probe cache-debug   the trace switch
//   names_probe cache-case DIR  a write through another letter case drops
//   names_probe cache-folder DIR  a folder's name drops its parent's listing
//                             the listing of DIR (a Linux directory)
//   names_probe cache-write   listings opened from the cache, the hard way
//                             and with a pattern; reading a file of the
//                             recording location keeps its directory's
//                             listing, writing one drops it
//   names_probe cache-stuck   an eviction whose close fails
//   names_probe cache-max     the maximum set from texts
#include <stdio.h>
#include <string.h>

#include <string>

#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/listing/pfa_dir_cache_table.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/tests/pfa_cache_location.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/memory/statics/toolkit_statics.h"
#include "runtime/fileutil/reg_values.h"
#include "emu/win32/files/path.h"

namespace {

int32_t now = 100;
int32_t fake_clock() { return now; }

std::string full(const pfa* h) {
  char name[PFA_NAME_SIZE] = {};
  if (h == nullptr || pfa_get_full_name(h, name) != PFA_E_NO_ERROR) return "(none)";
  return name;
}

// Opens and closes a listing of the recording location.
void list(const char* name) {
  pfa* h = CacheLocation::dir(name);
  pfa_open_dir(h);
  pfa_dispose(&h);
}

int home() {
  pfa* target = nullptr;
  pfa_alloc_pro_file(&target);
  const int32_t status = pfa_get_home_dir(target);
  pfa* tilde = nullptr;
  pfa_alloc_pro_file(&tilde);
  const int32_t parsed = pfa_parse_to_pro_file(tilde, "~/x");
  printf("status=%d dir=%d name=%s again=%d tilde=%d\n", status, pfa_is_dir(target),
         status == 0 ? full(target).c_str() : "", pfa_get_home_dir(target), parsed);
  return 0;
}

int start(const char* linux_dir) {
  const bool before = pfa_get_start_dir() == nullptr;
  const std::string first = full(pfa_get_cur_dir());
  emu_drive_map('T', linux_dir);
  pfa* t = pfa_new_dir_from_name("T:\\");
  const int32_t changed = pfa_chdir(t);
  pfa_free_pro_file(&t);
  pfa* replacement = pfa_new_dir_from_name("C:\\tmp\\");
  auto give = +[](int32_t, void* data, pfa*, pfa** out) -> int32_t {
    *out = static_cast<pfa*>(data);
    return 1;
  };
  const std::string cur = full(pfa_get_cur_dir());
  const std::string kept = full(pfa_get_start_dir());
  const int32_t id = pfa_ctpfa_add(PFA_CTPFA_CUR_DIR, pfa_ctpfa_erase(give), replacement, nullptr);
  const std::string replaced = full(pfa_get_cur_dir());
  pfa_ctpfa_remove_id(PFA_CTPFA_CUR_DIR, id);
  printf("before_null=%d first=%s chdir=%d cur=%s start=%s replaced=%s\n", before, first.c_str(), changed, cur.c_str(),
         kept.c_str(), replaced.c_str());
  pfa_free_pro_file(&replacement);
  return 0;
}

// A share becomes the current directory only while the command
// processor's "DisableUNCCheck" is a non-zero REG_DWORD.
int unc(const char* network_root) {
  emu_set_network_root(network_root);
  pfa* share = pfa_new_dir_from_name("\\\\srv\\share\\d\\");
  const int32_t checked = pfa_chdir(share);
  reg_set_dword(HKEY_CURRENT_USER, "Software\\Microsoft\\Command Processor", "DisableUNCCheck", 1);
  const int32_t unchecked = pfa_chdir(share);
  const std::string cur = full(pfa_get_cur_dir());
  reg_set_dword(HKEY_CURRENT_USER, "Software\\Microsoft\\Command Processor", "DisableUNCCheck", 0);
  printf("checked=%d unchecked=%d cur=%s again=%d\n", checked, unchecked, cur.c_str(), pfa_chdir(share));
  pfa_free_pro_file(&share);
  return 0;
}

int cache_lend() {
  CacheLocation& l = CacheLocation::get();
  list("lend");
  printf("first made=%d closes=%d writable=%d", l.made, l.closes, pfa_dir_cache_get_writable("lend"));
  pfa* b = CacheLocation::dir("lend");
  pfa_open_dir(b);
  printf(" | second made=%d borrowed=%d", l.made, (b->flags & PFA_FLAG_STREAM_BORROWED) != 0);
  pfa* c = CacheLocation::dir("lend");
  pfa_open_dir(c);
  printf(" | third made=%d borrowed=%d", l.made, (c->flags & PFA_FLAG_STREAM_BORROWED) != 0);
  pfa_dispose(&c);
  printf(" closes=%d", l.closes);
  pfa_dispose(&b);
  printf(" | back closes=%d", l.closes);
  pfa* d = CacheLocation::dir("lend");
  printf(" slot=%d", pfa_dir_cache_attr_slot(d, 7, 1) != nullptr);
  pfa_dir_cache_set_writable("lend", 1);
  printf(" writable=%d unknown=%d/%d", pfa_dir_cache_get_writable("lend"), pfa_dir_cache_set_writable("none", 1),
         pfa_dir_cache_get_writable("none"));
  pfa_dir_cache_drop("lend");
  pfa* lent = nullptr;
  int32_t index = 7;
  const int32_t known = pfa_dir_from_cache("lend", &lent, &index, 0, nullptr, 0);
  printf(" | dropped closes=%d known=%d index=%d slot=%d\n", l.closes, known, index,
         pfa_dir_cache_attr_slot(d, 7, 1) != nullptr);
  pfa_free_pro_file(&d);
  return 0;
}

int cache_evict() {
  CacheLocation& l = CacheLocation::get();
  pfa_dir_cache_set_clock(fake_clock);
  const int32_t before = set_dir_cache_max(0, u"1");
  list("e1");
  list("e2");  // e1 was used in this second: the array grows
  printf("max_before=%d count=%d closes=%d", before, pfa_dir_cache_count(), l.closes);
  now = 101;
  pfa* e3 = CacheLocation::dir("e3");
  pfa_open_dir(e3);  // e1 and e2 tie: the first in the array goes
  printf(" | e1=%d e2=%d e3=%d count=%d closes=%d", pfa_dir_cache_find("e1"), pfa_dir_cache_find("e2"),
         pfa_dir_cache_find("e3"), pfa_dir_cache_count(), l.closes);
  now = 102;
  list("e4");  // e3 is lent out: e2 goes
  printf(" | e2=%d e3=%d e4=%d count=%d\n", pfa_dir_cache_find("e2"), pfa_dir_cache_find("e3"),
         pfa_dir_cache_find("e4"), pfa_dir_cache_count());
  pfa_dispose(&e3);
  return 0;
}

int32_t g_modes[2] = {-1, -1};

int cache_mode() {
  CacheLocation& l = CacheLocation::get();
  auto seen = +[](int32_t, void*, int32_t mode, int32_t old) -> int32_t {
    g_modes[0] = mode;
    g_modes[1] = old;
    return 0;
  };
  pfa_ctpfa_add(PFA_CTPFA_CACHE_MODE, pfa_ctpfa_erase(seen), nullptr, nullptr);
  list("m1");
  l.open_answer = PFA_E_NOT_CACHABLE;
  list("m19");  // mode 0: not kept
  printf("m19=%d", pfa_dir_cache_find("m19"));
  const int32_t was_off = pfa_set_dir_cache_mode(1);
  printf(" | on old=%d event=%d/%d", was_off, g_modes[0], g_modes[1]);
  list("m19");  // kept now
  l.virtual_answer = 0;
  list("v19");  // a folder that is not virtual is not kept
  l.virtual_answer = 1;
  l.open_answer = 0;
  printf(" m19=%d v19=%d", pfa_dir_cache_find("m19") >= 0, pfa_dir_cache_find("v19"));
  // Marked for one check when the mode went on: asked although trusted.
  l.invalid_answer = 1;
  const int32_t asked = l.invalid_asked;
  pfa* lent = nullptr;
  const int32_t known = pfa_dir_from_cache("m1", &lent, nullptr, 0, nullptr, 0);
  printf(" | m1 asked=%d known=%d m1=%d", l.invalid_asked - asked, known, pfa_dir_cache_find("m1"));
  const int32_t closes = l.closes;
  const int32_t was_on = pfa_set_dir_cache_mode(0);
  printf(" | off old=%d event=%d/%d m19=%d closes=%d\n", was_on, g_modes[0], g_modes[1], pfa_dir_cache_find("m19"),
         l.closes - closes);
  return 0;
}

int cache_case(const char* linux_dir) {
  emu_drive_map('T', linux_dir);
  // Listings of the file system are kept for always-cached directories.
  pfa_dir_cache_add_always("t:\\box\\");
  pfa* dir = pfa_new_dir_from_name("t:\\box\\");
  const int32_t opened = pfa_open_dir(dir);
  char key[PFA_NAME_SIZE] = {};
  pfa_get_location_string(dir, key, nullptr);
  pfa_dispose(&dir);
  const int32_t kept = pfa_dir_cache_find(key);
  pfa* written = pfa_open_name("T:\\BOX\\x.txt", "w", 0);
  pfa_dispose(&written);
  printf("opened=%d key=%s kept=%d after=%d\n", opened, key, kept >= 0, pfa_dir_cache_find(key));
  return 0;
}

// A folder named without a last separator sits in its parent: that
// listing goes, the folder's own stays.
int cache_folder(const char* linux_dir) {
  emu_drive_map('T', linux_dir);
  char keys[2][PFA_NAME_SIZE] = {};
  const char* const dirs[] = {"t:\\top\\", "t:\\top\\box\\"};
  for (int i = 0; i < 2; ++i) {
    pfa_dir_cache_add_always(dirs[i]);
    pfa* dir = pfa_new_dir_from_name(dirs[i]);
    pfa_open_dir(dir);
    pfa_get_location_string(dir, keys[i], nullptr);
    pfa_close(dir);
    pfa_dispose(&dir);
  }
  const bool kept = pfa_dir_cache_find(keys[0]) >= 0 && pfa_dir_cache_find(keys[1]) >= 0;
  pfa_dir_cache_uncache_dir("T:\\top\\box");
  printf("kept=%d top=%d box=%d\n", kept, pfa_dir_cache_find(keys[0]) >= 0, pfa_dir_cache_find(keys[1]) >= 0);
  return 0;
}

// Opens a file of the recording location in the mode and closes it.
void open_file(const char* dir, const char* mode) {
  pfa* h = CacheLocation::file(dir, "x", "txt");
  pfa_fopen(h, 0, mode);
  pfa_dispose(&h);
}

int cache_write() {
  CacheLocation& l = CacheLocation::get();
  list("w1");
  list("w1");
  pfa* patterned = CacheLocation::dir("w2");
  const int32_t opened = pfa_open_dir_subset(patterned, "*.prt", nullptr, 0);
  pfa_dispose(&patterned);
  printf("made=%d patterned=%d w2=%d\n", l.made, opened, pfa_dir_cache_find("w2"));
  fflush(stdout);
  open_file("w1", "r");
  printf("read w1=%d\n", pfa_dir_cache_find("w1"));
  fflush(stdout);
  open_file("w1", "w");
  printf("written w1=%d opens=%d\n", pfa_dir_cache_find("w1"), l.file_opens);
  return 0;
}

int32_t refuse_close(pfa*) { return PFA_E_NO_ACCESS; }

// An eviction whose close of the old listing fails adds nothing: the old
// entry stays whole, the new reader keeps its own listing and closes it
// itself, and a later eviction that closes goes through.
int cache_stuck() {
  CacheLocation& l = CacheLocation::get();
  pfa_dir_cache_set_clock(fake_clock);
  set_dir_cache_max(0, u"1");
  list("s1");
  now = 101;
  pfa_dir_cache_set_closer(refuse_close);
  pfa* s2 = CacheLocation::dir("s2");
  pfa_open_dir(s2);
  pfa_dir_cache_set_closer(nullptr);
  const int32_t s1 = pfa_dir_cache_find("s1");
  const pfa* kept = s1 >= 0 ? pfa_dir_cache_entries()[s1].dir_pfa : nullptr;
  printf("s1=%d s2=%d count=%d free=%d kept_open=%d kept_lent=%d borrowed=%d", s1, pfa_dir_cache_find("s2"),
         pfa_dir_cache_count(), g_pfa_dir_cache_free, kept != nullptr && (kept->flags & PFA_FLAG_OPEN) != 0,
         kept != nullptr && (kept->flags & PFA_FLAG_STREAM_LENT) != 0, (s2->flags & PFA_FLAG_STREAM_BORROWED) != 0);
  const int32_t closes = l.closes;
  pfa_dispose(&s2);
  printf(" | s2 closed=%d", l.closes - closes);
  // s1 lends again from where it stayed.
  const int32_t made = l.made;
  list("s1");
  printf(" | s1 again made=%d", l.made - made);
  now = 102;
  list("s3");
  printf(" | s1=%d s3=%d count=%d closes=%d\n", pfa_dir_cache_find("s1"), pfa_dir_cache_find("s3"),
         pfa_dir_cache_count(), l.closes - closes);
  return 0;
}

int cache_max() {
  const int32_t start = pfa_get_dir_cache_max();
  const int32_t not_a_number = set_dir_cache_max(0, u"x10");
  const int32_t empty = set_dir_cache_max(0, u"");
  const int32_t ten = set_dir_cache_max(0, u"10");
  const int32_t after_ten = set_dir_cache_max(0, u" 7 dirs");
  printf("start=%d x10=%d empty=%d ten=%d after=%d now=%d\n", start, not_a_number, empty, ten, after_ten,
         pfa_get_dir_cache_max());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  btk_static_setup(&btk_toolkit_statics);
  const std::string what = argc >= 2 ? argv[1] : "";
  if (what == "home") return home();
  if (what == "start" && argc == 3) return start(argv[2]);
  if (what == "unc" && argc == 3) return unc(argv[2]);
  if (what == "cache-lend") return cache_lend();
  if (what == "cache-evict") return cache_evict();
  if (what == "cache-mode") return cache_mode();
  if (what == "cache-debug") return printf("on=%d\n", pfa_dir_cache_debug_on()) < 0;
  if (what == "cache-case" && argc == 3) return cache_case(argv[2]);
  if (what == "cache-folder" && argc == 3) return cache_folder(argv[2]);
  if (what == "cache-write") return cache_write();
  if (what == "cache-stuck") return cache_stuck();
  if (what == "cache-max") return cache_max();
  fprintf(stderr,
          "usage: names_probe home | start DIR | cache-lend | cache-evict | cache-mode | cache-debug | "
          "cache-case DIR | cache-folder DIR | cache-write | cache-stuck | cache-max\n");
  return 2;
}
