// What the listing and directory-cache tests share: a temporary folder
// mapped as a drive, directory handles made from names, the entries a
// listing hands out, times set on the folder, and a registry store of the
// test program's own for the drive policy.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "emu/win32/files/path.h"
#include "emu/win32/registry/registry.h"
#include "emu/win32/files/volume.h"

// The registry store of this test program lives in a temporary folder.
class ListingRegistry : public ::testing::Environment {
 public:
  void SetUp() override {
    if (getenv("EMU_REGISTRY_DIR") != nullptr) return;
    store_ = std::make_unique<TempDir>();
    setenv("EMU_REGISTRY_DIR", store_->path().c_str(), 1);
  }

 private:
  std::unique_ptr<TempDir> store_;
};

inline void listing_set_no_drives(DWORD mask) {
  ASSERT_EQ(0, emu_registry_set_value(HKEY_CURRENT_USER,
                                      "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", "NoDrives",
                                      REG_DWORD, &mask, sizeof mask));
}

// The folder's last-write time set to now plus the given seconds.
inline bool listing_age(const std::string& path, double seconds_from_now) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const long long ns =
      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec + static_cast<long long>(seconds_from_now * 1e9);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(ns / 1000000000LL), ns % 1000000000LL}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// A drive letter on a temporary folder with the given file system; each
// test takes letters of its own, since the directory cache describes a
// drive once per process.
class MappedDrive {
 public:
  MappedDrive(char letter, const char* file_system, UINT type = DRIVE_FIXED, const char* remote = "")
      : letter_(letter) {
    ok_ = !dir_.path().empty() && emu_drive_map(letter, dir_.path().c_str()) == 0;
    emu_drive_facts facts{};
    facts.type = type;
    snprintf(facts.file_system, sizeof facts.file_system, "%s", file_system);
    snprintf(facts.remote_name, sizeof facts.remote_name, "%s", remote);
    ok_ = ok_ && emu_drive_set_facts(letter, &facts) == 0;
  }
  ~MappedDrive() { emu_drive_map(letter_, nullptr); }
  bool ok() const { return ok_; }
  const TempDir& dir() const { return dir_; }
  // "X:\rel\" as Windows names it.
  std::string win(const std::string& rel = "") const {
    std::string name = std::string(1, letter_) + ":\\" + rel;
    for (char& c : name)
      if (c == '/') c = '\\';
    if (name.back() != '\\') name += '\\';
    return name;
  }

 private:
  char letter_;
  TempDir dir_;
  bool ok_ = false;
};

// A directory handle parsed from a name, closed and freed at the end.
class DirHandle {
 public:
  explicit DirHandle(const std::string& name) {
    pfafs_test_register();
    pfa_alloc_pro_file(&h_);
    status_ = pfa_parse_to_pro_file(h_, name.c_str());
    h_->obj_type = PFA_OBJ_DIR;
  }
  ~DirHandle() {
    if ((h_->flags & PFA_FLAG_OPEN) != 0) pfa_close(h_);
    if (stream_.handle != nullptr) pfafs_dir_close(h_, &stream_);
    pfa_free_pro_file(&h_);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  int32_t parse_status() const { return status_; }
  pfa* get() const { return h_; }
  // The location method called directly on a stream of the test's own.
  pfa_stream* stream() { return &stream_; }
  int32_t open_method(const char* pattern = nullptr, bool times = false) {
    static int times_value = 1;
    return pfafs_dir_open(h_, &stream_, nullptr, const_cast<char*>(pattern), times ? &times_value : nullptr, 0);
  }

 private:
  pfa* h_ = nullptr;
  pfa_stream stream_{};
  int32_t status_ = 0;
};
