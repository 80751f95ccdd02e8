// For tests: collects what the toolkit writes to the layer's standard output
// (btk_printf, btk_vprintf and the reports built on them) while the object
// lives, by pointing port slot 47 at an in-memory FILE.
#pragma once
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"

class LayerStdoutCapture {
 public:
  LayerStdoutCapture() {
    previous_ = btk_port_table.get_stdout();
    file_ = open_memstream(&text_, &size_);
    if (file_ != nullptr) btk_port_table.set_stdout(file_);
  }
  ~LayerStdoutCapture() {
    btk_port_table.set_stdout(previous_);
    if (file_ != nullptr) fclose(file_);
    free(text_);
  }
  LayerStdoutCapture(const LayerStdoutCapture&) = delete;
  LayerStdoutCapture& operator=(const LayerStdoutCapture&) = delete;

  // The text written since the last Take.
  std::string Take() {
    if (file_ == nullptr) return "";
    fflush(file_);
    std::string taken(text_ + taken_, size_ - taken_);
    taken_ = size_;
    return taken;
  }

  // For the child of a death test: the layer's standard output goes to the
  // process's standard error, where the death test matches it.
  static void ToStderr() { btk_port_table.set_stdout(btk_port_table.get_stderr()); }

 private:
  FILE* previous_ = nullptr;
  FILE* file_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
  size_t taken_ = 0;
};
