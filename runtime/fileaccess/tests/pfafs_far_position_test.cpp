// Positions of both stream forms on a sparse 5 GiB file: a position past
// 2 GiB does not fit the layer's 32-bit answer, so taking it fails (status
// 1, position -1) rather than answering -1 with success, and a call that
// fails leaves the stream where it was.
#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_io.h"
#include "emu/crt/crt_stdio.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

constexpr int64_t kGiB = int64_t{1} << 30;
constexpr int64_t kFileSize = 5 * kGiB;

class PfafsFarPosition : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const std::string name = dir_ / "far.bin";
    const int fd = open(name.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kFileSize), 0) << "sparse: no disk used";
    close(fd);
    h_ = pfa_new_from_name(name.c_str());
    ASSERT_NE(h_, nullptr);
    ASSERT_EQ(GetParam() ? pfa_open(h_, 0, _O_RDONLY | _O_BINARY, 0) : pfa_fopen(h_, 0, "rb"), PFA_E_NO_ERROR);
    object_ = static_cast<pfafs_stream*>(h_->stream->handle);
    ASSERT_NE(object_, nullptr);
  }
  void TearDown() override {
    if (h_ != nullptr) pfa_dispose(&h_);
  }
  // The stream's position in full, past the layer.
  int64_t At() const {
    if (object_->file == nullptr) return lseek(object_->descriptor, 0, SEEK_CUR);
    crt_fpos_t at = -1;
    return crt_fgetpos(object_->file, &at) == 0 ? at : -1;
  }
  void MoveTo(int64_t at) {
    if (object_->file == nullptr) {
      ASSERT_EQ(lseek(object_->descriptor, at, SEEK_SET), at);
    } else {
      const crt_fpos_t to = at;
      ASSERT_EQ(crt_fsetpos(object_->file, &to), 0);
    }
  }

  TempDir dir_;
  pfa* h_ = nullptr;
  pfafs_stream* object_ = nullptr;
};

TEST_P(PfafsFarPosition, TakingAPositionPast2GiBFails) {
  struct Row {
    int64_t at;
    int32_t status;
    int32_t position;
  } rows[] = {
      {100, PFA_E_NO_ERROR, 100},  {INT32_MAX, PFA_E_NO_ERROR, INT32_MAX}, {2 * kGiB, PFA_E_ERROR, -1},
      {3 * kGiB, PFA_E_ERROR, -1}, {kFileSize, PFA_E_ERROR, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.at);
    MoveTo(r.at);
    int32_t position = 7;
    EXPECT_EQ(pfa_get_file_position(h_, &position), r.status);
    EXPECT_EQ(position, r.position);
    EXPECT_EQ(At(), r.at) << "taking the position does not move";
  }
}

TEST_P(PfafsFarPosition, SettingAPositionFromPast2GiB) {
  MoveTo(3 * kGiB);
  EXPECT_EQ(pfa_set_file_position(h_, 6000000), PFA_E_NO_ERROR);
  EXPECT_EQ(At(), 6000000);
  MoveTo(3 * kGiB);
  EXPECT_EQ(pfa_set_file_position(h_, INT32_MAX), PFA_E_NO_ERROR);
  EXPECT_EQ(At(), INT32_MAX);
}

// A descriptor stream's end past 2 GiB cannot be answered: unwinding fails
// and leaves it. A C stream moves anywhere, as the C runtime's fseek does;
// only taking the position there fails.
TEST_P(PfafsFarPosition, UnwindingTo5GiB) {
  const bool descriptor = GetParam();
  MoveTo(100);
  EXPECT_EQ(pfa_unwind_file(h_), descriptor ? PFA_E_ERROR : PFA_E_NO_ERROR);
  EXPECT_EQ(At(), descriptor ? 100 : kFileSize);
  int32_t position = 7;
  EXPECT_EQ(pfa_get_file_position(h_, &position), descriptor ? PFA_E_NO_ERROR : PFA_E_ERROR);
  EXPECT_EQ(position, descriptor ? 100 : -1);
}

INSTANTIATE_TEST_SUITE_P(
    BothForms, PfafsFarPosition, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& form) { return form.param ? "Descriptor" : "CStream"; });

}  // namespace
