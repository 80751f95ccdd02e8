// Settings of the stand-ins' seam that a test holds for a scope: what the
// whole-file writes' tests change most.
#pragma once

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/core/volume_facts.h"
#include "emu/win32/core/wait_scale.h"

// The calling thread's system calls as on a file system without hard
// links, exchanges, renames that replace nothing or nameless files (exFAT,
// FAT), while it lives.
class WithoutLinks {
 public:
  WithoutLinks() { set(1); }
  ~WithoutLinks() { set(0); }
  WithoutLinks(const WithoutLinks&) = delete;
  WithoutLinks& operator=(const WithoutLinks&) = delete;

 private:
  static void set(int refuse) {
    emu_sys_refuse_links(refuse);
    emu_sys_refuse_exchange(refuse);
    emu_sys_refuse_nameless(refuse);
  }
};

// Every wait scaled to per_mille thousandths while it lives (a writer's
// wait for another, 2 s, then lasts 2 * per_mille ms).
class ScaledWaits {
 public:
  explicit ScaledWaits(DWORD per_mille) { emu_wait_set_scale(per_mille); }
  ~ScaledWaits() { emu_wait_set_scale(0); }
  ScaledWaits(const ScaledWaits&) = delete;
  ScaledWaits& operator=(const ScaledWaits&) = delete;
};

// The volume at dev taken to be of a file-system type (statfs f_type) while
// it lives; after, it is read again, and what was learned meanwhile goes.
class VolumeOfType {
 public:
  VolumeOfType(dev_t dev, uint32_t type) : dev_(dev) { emu_volume_assume_type(dev, type); }
  ~VolumeOfType() { emu_volume_assume_type(dev_, 0); }
  VolumeOfType(const VolumeOfType&) = delete;
  VolumeOfType& operator=(const VolumeOfType&) = delete;

 private:
  dev_t dev_;
};
