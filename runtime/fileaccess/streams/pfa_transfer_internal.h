// Internal to runtime/fileaccess: the encoding rules, the pivot buffer and
// the handle checks shared by the stream reads, writes and positions.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/streams/pfa_transfer.h"

// Units in the pivot, entries in its offsets, bytes in the raw and output
// buffers of one transfer.
constexpr int32_t kPfaPivotUnits = 1025;
// The substitution byte the stream converters write for what they cannot
// convert.
constexpr int32_t kPfaConverterMode = 26;

// The program's narrow encoding: UTF-8 in "Unicode" mode, else the legacy
// encoding of the current language.
int32_t pfa_enc_stream_native(void);
int32_t pfa_enc_legacy(void);
// The switches read once per process from the environment.
bool pfa_enc_write_unicode(void);
bool pfa_enc_always_transcode(void);
// 1 (UTF-8) when the write-Unicode switch is on, else the legacy encoding.
int32_t pfa_enc_default_write(void);
// Equal, or equal once normalised.
bool pfa_enc_same(int32_t a, int32_t b);

// A decided stream with converters.
inline bool pfa_stream_transcodes(const pfa_stream* s) { return s->decided != 0 && s->file_conv != nullptr; }
// The pivot and its offsets, made empty; false when memory runs out.
bool pfa_pivot_make(pfa_stream* s);
void pfa_pivot_free(pfa_stream* s);
void pfa_pivot_empty(pfa_stream* s);

// 0 for an open file handle with a stream, else 11 (bad or directory) or
// 10 (not open).
int32_t pfa_transfer_check(const pfa* h);
// The remote flag a location's write takes: the handle's own when set,
// else the location's answer.
int32_t pfa_remote_flag(pfa* h);
// Whether transfers on the stream convert: a decided stream by its
// converters, an undecided one unless the handle asks for raw bytes.
inline bool pfa_stream_will_transcode(const pfa* h) {
  return h->stream->decided ? h->stream->file_conv != nullptr : h->encoding != PFA_ENC_RAW;
}

// At the end of the text: what the native converter still holds (an escape
// run never closed) is delivered as ordinary characters; 68 when some did
// not fit and waits for the next read.
int32_t pfa_flush_native_output(pfa_stream* s, char** out, char* out_end);

// One raw read for the transcoding reader: up to want bytes into raw by the
// location's method, from the file offset base (where the location stands),
// with the file offset of each byte in at[0, got) and the offset after them
// in at[got]. A text-mode stream reads CR LF as LF, so a line feed may
// stand for two bytes of the file; the location's position after the read
// tells how many did, and where it cannot tell which, the same bytes are
// read again line by line. A location without positions (a pipe) counts
// one byte each.
int32_t pfa_read_raw_mapped(pfa* h, int32_t method, char* raw, int32_t want, int32_t* got, int32_t* at, int32_t base);
