// Shared within the file access layer: reaching the location's stream object
// from a method's stream argument.
#pragma once
#include "runtime/fileaccess/winos/pfafs_stream.h"

// The object of the stream, or null when the stream or object is missing.
inline pfafs_stream* pfafs_object(pfa_stream* s) {
  return s != nullptr ? static_cast<pfafs_stream*>(s->handle) : nullptr;
}

// The C stream of the stream, or null (no object, or a descriptor stream).
inline FILE* pfafs_file(pfa_stream* s) {
  pfafs_stream* object = pfafs_object(s);
  return object != nullptr ? object->file : nullptr;
}
