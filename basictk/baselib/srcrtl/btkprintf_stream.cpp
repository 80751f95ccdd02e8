// The stream engine: narrow text through a sink's write, one flush a call.
#include "basictk/baselib/srcrtl/btkvsprintf.h"

#include "basictk/baselib/srcrtl/btkprintf_engine.h"

using btk_printf_engine::Engine;
using btk_printf_engine::SinkOut;

extern "C" int32_t btk_printf_stream_low(btk_scan_source* record, const btk_sink_ops* ops, const char* format,
                                         va_list va) {
  SinkOut out{"btk_printf_stream_low", record, ops};
  return Engine<SinkOut>(out, va).Run(format);
}
