// Stream objects over a FILE: three small interfaces and btkFILEImpl, the
// class that implements them. Every operation returns a status
// (BTK_STREAM_OK, BTK_STREAM_ERROR or BTK_STREAM_EOF) and hands counts and
// values back through out-parameters.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "emu/crt/crt_types.h"

enum { BTK_STREAM_OK = 0, BTK_STREAM_ERROR = 1, BTK_STREAM_EOF = 226 };

// The shared virtual base of the input and output parts; it holds nothing.
class btkIOState {};

class btkIStreamOps : public virtual btkIOState {
 public:
  // Reads up to count bytes; BTK_STREAM_EOF also when the request was filled
  // exactly at the end of the file.
  virtual int32_t Read(void* buffer, size_t count, size_t* read) = 0;
  virtual int32_t GetC(int32_t* byte) = 0;
  // Reads into buffer until size - 1 bytes are stored or the delimiter has
  // been stored; always terminated; *count excludes the terminator.
  virtual int32_t GetS(char* buffer, int32_t size, char delimiter, int32_t* count) = 0;
  virtual int32_t GetWC(char16_t* unit) = 0;
  virtual int32_t GetWS(char16_t* buffer, int32_t size, char16_t delimiter, int32_t* count) = 0;
  virtual int32_t InputReserved() { return 0; }
  virtual ~btkIStreamOps() {}
  virtual void Attach(FILE* file) = 0;
  virtual FILE* Detach() = 0;
};

class btkOStreamOps : public virtual btkIOState {
 public:
  virtual int32_t Write(const void* buffer, size_t count, size_t* written) = 0;
  virtual int32_t PutC(int32_t byte) = 0;
  // Writes bytes while count (negative: no limit) lasts and the byte is not
  // zero, stopping after the delimiter; *count is the number written.
  virtual int32_t PutS(const char* text, int32_t count, char delimiter, int32_t* written) = 0;
  virtual int32_t PutWC(char16_t unit) = 0;
  virtual int32_t PutWS(const char16_t* text, int32_t count, char16_t delimiter, int32_t* written) = 0;
  virtual int32_t Flush() = 0;
  virtual int32_t OutputReserved() { return 0; }

 protected:
  ~btkOStreamOps() {}  // objects are destroyed through btkIStreamOps
};

class btkStreamSeeker {
 public:
  // result (may be null) receives fseek's result.
  virtual int32_t Seek(int32_t offset, int32_t origin, int32_t* result) = 0;
  virtual int32_t Tell(int32_t* position) = 0;

 protected:
  ~btkStreamSeeker() {}
};

// The stream object of a registered FILE. It never closes its FILE.
class btkFILEImpl : public btkIStreamOps, public btkOStreamOps, public btkStreamSeeker {
 public:
  explicit btkFILEImpl(FILE* file) : file_(file) {}
  ~btkFILEImpl() override { file_ = nullptr; }
  btkFILEImpl(const btkFILEImpl&) = delete;
  btkFILEImpl& operator=(const btkFILEImpl&) = delete;

  int32_t Read(void* buffer, size_t count, size_t* read) override;
  int32_t GetC(int32_t* byte) override;
  int32_t GetS(char* buffer, int32_t size, char delimiter, int32_t* count) override;
  int32_t GetWC(char16_t* unit) override;
  int32_t GetWS(char16_t* buffer, int32_t size, char16_t delimiter, int32_t* count) override;
  void Attach(FILE* file) override { file_ = file; }
  FILE* Detach() override;

  int32_t Write(const void* buffer, size_t count, size_t* written) override;
  int32_t PutC(int32_t byte) override;
  int32_t PutS(const char* text, int32_t count, char delimiter, int32_t* written) override;
  int32_t PutWC(char16_t unit) override;
  int32_t PutWS(const char16_t* text, int32_t count, char16_t delimiter, int32_t* written) override;
  int32_t Flush() override;

  int32_t Seek(int32_t offset, int32_t origin, int32_t* result) override;
  int32_t Tell(int32_t* position) override;

  FILE* file() const { return file_; }

  // Objects come from the module's allocator; a failed allocation gives null.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;

 private:
  FILE* file_;
};
