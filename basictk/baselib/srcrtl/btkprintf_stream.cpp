// The stream engine: narrow text through a sink's write, one flush a call.
#include "basictk/baselib/srcrtl/btkvsprintf.h"

#include "basictk/baselib/srcrtl/btkprintf_sink_internal.h"

namespace {

struct Stream {
  btk_scan_source* record;
  const btk_sink_ops* ops;
};

// No window: every piece goes to the stream's write as the engine makes it.
void write_piece(btk_printf_engine::Sink<char>* sink, const char* text, size_t n) {
  const Stream* stream = static_cast<const Stream*>(sink->context);
  stream->ops->write(stream->record, text, n);
}

void flush(btk_printf_engine::Sink<char>* sink) {
  const Stream* stream = static_cast<const Stream*>(sink->context);
  stream->ops->flush(stream->record);
}

}  // namespace

extern "C" int32_t btk_printf_stream_low(btk_scan_source* record, const btk_sink_ops* ops, const char* format,
                                         va_list va) {
  Stream stream{record, ops};
  btk_printf_engine::Sink<char> sink{nullptr, 0, 0, write_piece, flush, &stream, nullptr, "btk_printf_stream_low"};
  return btk_printf_engine::run(sink, format, va);
}
