// The plug-in's own texts, as the code-page-936 bytes the dialogs and
// message boxes show. The compilers here have no GBK execution character
// set, so the bytes are written out; a test decodes each one.
#pragma once

// message box: a category's list file cannot be opened
inline constexpr char kTextMenuFileMissing[] =
    "MENU\xCE\xC4\xBC\xFE\xB2\xBB\xB4\xE6\xD4\xDA\xBB\xF2\xCE\xC4\xBC\xFE\xC3\xFB\xB2\xBB\xD5\xFD\xC8\xB7\xA3\xA1";
// message box: a model could not be loaded
inline constexpr char kTextModelOpenFailed[] =
    "\xB4\xF2\xBF\xAA\xC4\xA3\xD0\xCD\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC\xA3\xA1\xC7\xEB\xBC\xEC\xB2\xE9\xCE\xC4\xBC\xFE\xCA\xC7\xB7\xF1\xB4\xE6\xD4\xDA\xBB\xF2\xD5\xDF\xCA\xC7\xB7\xF1\xD3\xEBmnu\xCE\xC4\xBC\xFE\xD6\xD0\xC3\xE8\xCA\xF6\xD2\xBB\xD6\xC2\xA3\xA1";
// tooltip of the banner
inline constexpr char kTextBannerTip[] = "\xBB\xB6\xD3\xAD\xB7\xC3\xCE\xCAqevlibs";
// columns of a part list
inline constexpr char kColumnsParts[] = "\xC1\xE3\xBC\xFE,90;\xCB\xB5\xC3\xF7,280";
// columns of a specification list
inline constexpr char kColumnsSpecs[] = "\xB9\xE6\xB8\xF1,150";
// columns of a category list
inline constexpr char kColumnsCategories[] = "\xC1\xE3\xBC\xFE,60;\xCB\xB5\xC3\xF7,280";
// columns of a model list
inline constexpr char kColumnsModels[] = "\xD0\xCD\xBA\xC5,60;\xCB\xB5\xC3\xF7,280";
// caption of the settings dialog
inline constexpr char kCaptionSettings[] = "QEVLibs\xCF\xB5\xCD\xB3\xC9\xE8\xD6\xC3";
// dialog font
inline constexpr char kFontSong[] = "\xCB\xCE\xCC\xE5";
// button 1 of a part dialog
inline constexpr char kTextInsert[] = "\xB2\xE5\xC8\xEB";
// button 2
inline constexpr char kTextCancel[] = "\xC8\xA1\xCF\xFB";
// button 1 of the settings dialog
inline constexpr char kTextOk[] = "\xC8\xB7\xB6\xA8";
// group box
inline constexpr char kTextSelect[] = "\xD1\xA1\xD4\xF1";
// group box
inline constexpr char kTextPreview[] = "\xD4\xA4\xC0\xC0";
// group box
inline constexpr char kTextSettings[] = "\xC9\xE8\xD6\xC3";
// group box
inline constexpr char kTextPathSettings[] = "\xC2\xB7\xBE\xB6\xC9\xE8\xD6\xC3";
// button 3001
inline constexpr char kTextChooseLibraryPath[] = "\xD1\xA1\xD4\xF1\xC4\xA3\xD0\xCD\xBF\xE2\xC2\xB7\xBE\xB6";
// check box 3008
inline constexpr char kTextShowToolMenu[] = "\xCA\xC7\xB7\xF1\xCF\xD4\xCA\xBE\xB9\xA4\xBE\xDF\xB2\xCB\xB5\xA5";
// group box
inline constexpr char kTextOtherSettings[] = "\xC6\xE4\xCB\xFC\xC9\xE8\xD6\xC3";
// label of the length box
inline constexpr char kTextProfileLength[] = "\xCA\xE4\xC8\xEB\xD0\xCD\xB2\xC4\xB3\xA4\xB6\xC8(mm)\xA3\xBA";
