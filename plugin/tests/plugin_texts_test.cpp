// Each of the plug-in's code-page-936 texts decodes to the text it stands for.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <string>

#include "plugin/plugin_texts.h"

namespace {

// Turns each text constant from its code-page bytes into UTF-8 with ICU and compares it with a
// readable literal, so a damaged byte in a constant shows up as a wrong character.
std::string DecodeGbk(const char* bytes) {
  UErrorCode status = U_ZERO_ERROR;
  char out[512];
  // A length of -1 tells ICU that the input ends at its zero byte; n counts the output bytes
  // without a terminator.
  const int32_t n = ucnv_convert("UTF-8", "windows-936", out, sizeof out, bytes, -1, &status);
  // The status is tested before n is used: when the text doesn't fit, ICU reports an error and n
  // is the length it would need, more than the buffer holds.
  return U_SUCCESS(status) ? std::string(out, static_cast<size_t>(n)) : std::string("<error>");
}

TEST(PluginTexts, DecodeFromCodePage936) {
  const struct {
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {kTextMenuFileMissing, "MENU文件不存在或文件名不正确！"},
      {kTextModelOpenFailed, "打开模型文件失败！请检查文件是否存在或者是否与mnu文件中描述一致！"},
      {kTextBannerTip, "欢迎访问qevlibs"},
      {kColumnsParts, "零件,90;说明,280"},
      {kColumnsSpecs, "规格,150"},
      {kColumnsCategories, "零件,60;说明,280"},
      {kColumnsModels, "型号,60;说明,280"},
      {kCaptionSettings, "QEVLibs系统设置"},
      {kFontSong, "宋体"},
      {kTextInsert, "插入"},
      {kTextCancel, "取消"},
      {kTextOk, "确定"},
      {kTextSelect, "选择"},
      {kTextPreview, "预览"},
      {kTextSettings, "设置"},
      {kTextPathSettings, "路径设置"},
      {kTextChooseLibraryPath, "选择模型库路径"},
      {kTextShowToolMenu, "是否显示工具菜单"},
      {kTextOtherSettings, "其它设置"},
      {kTextProfileLength, "输入型材长度(mm)："},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeGbk(c.bytes), c.utf8);
}

}  // namespace
