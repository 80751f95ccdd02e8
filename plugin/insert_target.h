// The model an insertion works on: the model file of a path, or the
// instance of a chosen name in its family table (internal to the insert
// operations).
#pragma once

#include "binding/api/host_records.h"
#include "emu/afx/afx.h"

// The instance array of one insertion, freed with ProArrayFree when the
// insertion is done with it, on every path.
class InstanceArray {
 public:
  InstanceArray() = default;
  ~InstanceArray() { Free(); }
  InstanceArray(const InstanceArray&) = delete;
  InstanceArray& operator=(const InstanceArray&) = delete;

  void Free();
  ProFaminstance* records = nullptr;
};

// Loads the path and, when the instance name is not empty, creates that
// instance of the model's family table (its records stay in `array`).
// false, with nothing for the caller to assemble, when the path does not fit
// a ProPath or the name a ProName, the load fails, the name is not among
// the records or the instance cannot be created.
bool LoadInsertTarget(const CString& path, const CString& instance, InstanceArray& array, ProMdl* target);
