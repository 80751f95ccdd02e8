// The 28 categories of the parts library: action id, callback, dialog,
// folder below the library root and list file. Expand QEV_CATEGORY_LIST
// with a macro X(id, callback, dialog, folder, list_file).
#pragma once

// Rows are expanded one after another with nothing between them, so the X given must itself supply
// any semicolon or comma. Each row joins an action id, which the menu table uses for its buttons,
// to the place of its list file. MenuFileExists joins library root, folder and list file without
// adding separators, so every folder begins and ends with a backslash: row 200 gives the root,
// then \GBLib\joint_fasten\Bolts\, then bolts.mnu. Ids and callbacks are unique here, while dialog
// classes are shared. All rows but the last end in a continuation backslash, and a // comment
// inside the list would swallow the rows after it.
#define QEV_CATEGORY_LIST(X)                                                                     \
  X(200, OnLibBolts, CAsm1_1Dlg, "\\GBLib\\joint_fasten\\Bolts\\", "bolts.mnu")                  \
  X(201, OnLibNuts, CAsm1_1Dlg, "\\GBLib\\joint_fasten\\nuts\\", "nuts.mnu")                     \
  X(202, OnLibScrews, CAsm1_1Dlg, "\\GBLib\\joint_fasten\\screws\\", "screws.mnu")               \
  X(203, OnLibWashers, CAsm1_1Dlg, "\\GBLib\\joint_fasten\\washers\\", "washers.mnu")            \
  X(204, OnLibPins, CAsm1_1Dlg, "\\GBLib\\joint_fasten\\pins\\", "pins.mnu")                     \
  X(205, OnLibRivets, CAsm1_1Dlg, "\\GBLib\\joint_fasten\\rivets\\", "rivets.mnu")               \
  X(206, OnLibFastenerAssembly, CAsm1_1Dlg, "\\GBLib\\joint_fasten\\assembly\\", "assembly.mnu") \
  X(290, OnLibRollingBears, CAsm2_1Dlg, "\\GBLib\\rolling_bears\\", "Rolling_bearings.mnu")      \
  X(300, OnLibFlanges, CAsm2_1Dlg, "\\GBLib\\flanges\\", "flanges.mnu")                          \
  X(310, OnLibGear, CAsm1_1Dlg, "\\GBLib\\gear\\", "gear.mnu")                                   \
  X(320, OnLibSpring, CAsm1_1Dlg, "\\GBLib\\spring\\", "spring.mnu")                             \
  X(330, OnLibMoldlib, CAsm2_1Dlg, "\\GBLib\\moldlib\\", "moldlib.mnu")                          \
  X(340, OnLibXingcai, CAsm7_1Dlg, "\\GBLib\\xingcai\\", "xingcai.mnu")                          \
  X(350, OnLibYeyaqidong, CAsm2_1Dlg, "\\GBLib\\yeyaqidong\\", "yeyaqidong.mnu")                 \
  X(360, OnLibJjCzj, CAsm2_1Dlg, "\\GBLib\\jj\\czj\\", "czj.mnu")                                \
  X(361, OnLibJjDxj, CAsm2_1Dlg, "\\GBLib\\jj\\dxj\\", "dxj.mnu")                                \
  X(362, OnLibJjDwj, CAsm2_1Dlg, "\\GBLib\\jj\\dwj\\", "dwj.mnu")                                \
  X(363, OnLibJjDdj, CAsm2_1Dlg, "\\GBLib\\jj\\ddj\\", "ddj.mnu")                                \
  X(364, OnLibJjDdingj, CAsm2_1Dlg, "\\GBLib\\jj\\ddingj\\", "ddingj.mnu")                       \
  X(365, OnLibJjFzzc, CAsm2_1Dlg, "\\GBLib\\jj\\fzzc\\", "fzzc.mnu")                             \
  X(366, OnLibJjJjj, CAsm2_1Dlg, "\\GBLib\\jj\\jjj\\", "jjj.mnu")                                \
  X(367, OnLibJjZzzj, CAsm2_1Dlg, "\\GBLib\\jj\\zzzj\\", "zzzj.mnu")                             \
  X(368, OnLibJjQtj, CAsm2_1Dlg, "\\GBLib\\jj\\qtj\\", "qtj.mnu")                                \
  X(369, OnLibJjJq, CAsm2_1Dlg, "\\GBLib\\jj\\jq\\", "jq.mnu")                                   \
  X(370, OnLibJjMfq, CAsm2_1Dlg, "\\GBLib\\jj\\mfq\\", "mfq.mnu")                                \
  X(380, OnLibDianqi, CAsm2_1Dlg, "\\GBLib\\dianqi\\", "dianqi.mnu")                             \
  X(390, OnLibMotor, CAsm2_1Dlg, "\\GBLib\\motor\\", "motor.mnu")                                \
  X(400, OnLibQita, CAsm2_1Dlg, "\\GBLib\\qita\\", "qita.mnu")
