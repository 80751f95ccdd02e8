// Collects what a replaceable output sink (a write function and its
// context, stream 1 or 2) receives while the object lives, then puts the
// previous sink back. The getter and setter of the sink are template
// arguments, so this library links none of the libraries that own one.
#pragma once
#include <stddef.h>

#include <string>

template <auto kGetSink, auto kSetSink>
class SinkCapture {
 public:
  SinkCapture() {
    previous_ = kGetSink(&previous_ctx_);
    kSetSink(&SinkCapture::Take, this);
  }
  ~SinkCapture() { kSetSink(previous_, previous_ctx_); }
  SinkCapture(const SinkCapture&) = delete;
  SinkCapture& operator=(const SinkCapture&) = delete;

  // Both streams in the order written.
  const std::string& text() const { return text_; }
  // Both streams, written since the last Take.
  std::string Take() {
    std::string taken = text_.substr(taken_);
    taken_ = text_.size();
    return taken;
  }

  std::string out, err;

 private:
  static int Take(void* ctx, int stream, const char* bytes, size_t n) {
    auto* self = static_cast<SinkCapture*>(ctx);
    self->text_.append(bytes, n);
    (stream == 1 ? self->out : self->err).append(bytes, n);
    return static_cast<int>(n);
  }

  decltype(kGetSink(nullptr)) previous_ = nullptr;
  void* previous_ctx_ = nullptr;
  std::string text_;
  size_t taken_ = 0;
};
