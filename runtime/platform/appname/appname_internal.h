// The per-context record of the application-name stack.
// Internal to runtime/platform; other folders include runtime/platform/appname/appname.h.
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/trees/btree.h"

// Every part of the record is allocated in its context.
struct appname_record {
  char** blocks;        // growable array of the text blocks
  char* write;          // next free byte of the newest block
  char* block_end;      // just past the newest block
  btree* names;         // red-black tree of the interned names, in byte order
  const char** stack;   // growable array, bottom first; null when never used
  const char*** saved;  // growable array of stacks put aside by empty pushes
};

// Bytes of one text block; a name and its terminator must fit in one.
#define APPNAME_BLOCK_BYTES 0x100000

// The context's record: made when create is non-zero and it is missing.
// Null when there is none or it cannot be made.
appname_record* appname_record_of(clump* c, int32_t create);
// The interned copy of the name, copied into the text blocks when new;
// null when no block can be had. The name must fit a block.
const char* appname_intern(clump* c, appname_record* r, const char* name, size_t length);

// Non-zero while this thread changes a record's own arrays. The memory
// tracker snapshots the stack from inside such a change (the arrays live in
// the tracked context), when the stack's old storage may already be gone:
// snapshots are not taken then.
extern thread_local int32_t appname_changing;
struct appname_change_scope {
  appname_change_scope() { ++appname_changing; }
  ~appname_change_scope() { --appname_changing; }
  appname_change_scope(const appname_change_scope&) = delete;
  appname_change_scope& operator=(const appname_change_scope&) = delete;
};
