// Resource and control ids of the plug-in's dialogs.
#pragma once
#include "emu/win32/core/types.h"

// Dialog templates.
constexpr UINT kIdTwoLevelDialog = 3009;
constexpr UINT kIdProfileDialog = 3011;
constexpr UINT kIdSettingsDialog = 3012;
constexpr UINT kIdOneLevelDialog = 3013;
// The banner picture.
constexpr UINT kIdBannerBitmap = 3006;

// Controls.
constexpr int kIdChooseLibraryPath = 3001;
constexpr int kIdViewer = 3002;
constexpr int kIdFirstList = 3003;
constexpr int kIdSpecList = 3004;
constexpr int kIdBanner = 3005;
// 3006 is the model list of the two-level dialog and the length box of the
// profile dialog.
constexpr int kIdModelList = 3006;
constexpr int kIdLengthEdit = 3006;
constexpr int kIdLibraryPathEdit = 3007;
constexpr int kIdShowToolMenu = 3008;
