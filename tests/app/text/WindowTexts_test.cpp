// Every fixed text of the windows, in both languages, put on windows built with the controls'
// names, and read back through each control's own accessor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <map>
#include <memory>

#include "support/QtPrinters.h"
#include "text/LoadLanguage.h"
#include "text/WindowTexts.h"

namespace {

// One expected text and the place where it must appear. The same rows serve twice: first to decide
// which controls are built, then to read them back after a loader has run.
struct TextRow {
  // Picks the loader in Relabel, so a new name here needs an entry in the map there.
  const char* table;
  // Object name of the window. Several tables can share one window: MainMenu and Toolbar both
  // belong to frmMain and are put on the same widget.
  const char* window;
  // A number in brackets marks a member of a control array, such as NewOption(2). The built
  // control may carry another spelling of that name.
  const char* control;  // empty: the window's caption
  char slot;            // C caption, T tooltip, B toolbar button, A tab, N tree node, H column
  // Counted from 1 for buttons, tabs and columns, and 0 where it has no meaning. Toolbar positions
  // count the separators too, which is why 4, 7, 10, 14 and 17 have no row. For tree nodes 1 is
  // the root and 2 its first child.
  int position;
  // Blanks before and after the words are part of the text and are compared, so they must not be
  // trimmed.
  const char* en;
  const char* zh;
};

// Independent transcription of the window texts of both languages.
const TextRow kTexts[] = {
    {"MainMenu", "frmMain", "mnuFile", 'C', 0, "File", "文件"},
    {"MainMenu", "frmMain", "mnuFileNew", 'C', 0, "New", "新建"},
    {"MainMenu", "frmMain", "mnuFileOpen", 'C', 0, "Open...", "打开..."},
    {"MainMenu", "frmMain", "mnuFileSaveDataSheet", 'C', 0, "Save Data Sheet", "保存数据文件"},
    {"MainMenu", "frmMain", "mnuFileSaveCtrlFile", 'C', 0, "Save Controller", "保存控制器文件"},
    {"MainMenu", "frmMain", "mnuFileSaveAll", 'C', 0, "Save All", "保存全部"},
    {"MainMenu", "frmMain", "mnuFilePageSetup", 'C', 0, "Page Setup...", "打印设置..."},
    {"MainMenu", "frmMain", "mnuRecentCtrlRoot", 'C', 0, "Recent Control File", "最近控制文件"},
    {"MainMenu", "frmMain", "mnuRecentSheetRoot", 'C', 0, "Recent Data Sheet File", "最近数据文件"},
    {"MainMenu", "frmMain", "mnuFileExit", 'C', 0, "Exit", "退出"},
    {"MainMenu", "frmMain", "mnuView", 'C', 0, "View", "视图"},
    {"MainMenu", "frmMain", "mnuViewToolbar", 'C', 0, "Toolbar", "工具栏"},
    {"MainMenu", "frmMain", "mnuViewStatusBar", 'C', 0, "Status Bar", "状态栏"},
    {"MainMenu", "frmMain", "mnuViewController", 'C', 0, "Show Controller", "显示控制器"},
    {"MainMenu", "frmMain", "mnuViewDataBrowser", 'C', 0, "Show Data Browser", "显示浏览器"},
    {"MainMenu", "frmMain", "mnuTools", 'C', 0, "Tools", "工具"},
    {"MainMenu", "frmMain", "mnuToolsConnect", 'C', 0, "Connect to Oscilloscope", "连接示波器"},
    {"MainMenu", "frmMain", "mnuToolsDisconnect", 'C', 0, "Disconnect", "断开连接"},
    {"MainMenu", "frmMain", "mnuToolsOptions", 'C', 0, "Options...", "选项..."},
    {"MainMenu", "frmMain", "mnuWindow", 'C', 0, "Window", "窗口"},
    {"MainMenu", "frmMain", "mnuWindowCascade", 'C', 0, "Cascade", "叠放"},
    {"MainMenu", "frmMain", "mnuWindowTileHorizontal", 'C', 0, "Tile Horizontal", "水平排列"},
    {"MainMenu", "frmMain", "mnuWindowTileVertical", 'C', 0, "Tile Vertical", "垂直排列"},
    {"MainMenu", "frmMain", "mnuWindowArrangeIcons", 'C', 0, "Arrange Icons", "排列图标"},
    {"MainMenu", "frmMain", "mnuHelp", 'C', 0, "Help", "帮助"},
    {"MainMenu", "frmMain", "mnuHelpContents", 'C', 0, "Contents", "内容"},
    {"MainMenu", "frmMain", "mnuHelpAbout", 'C', 0, "About...", "关于..."},
    {"MainMenu", "frmMain", "mnuHelpLanguage", 'C', 0, "Language", "语言"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 1, "New", "新建"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 2, "Open", "打开"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 3, "Save All", "保存全部"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 5, "Connect to Oscilloscope", "连接示波器"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 6, "Disconnect", "断开连接"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 8, "DSO Controller", "DSO控制器"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 9, "Data Browser ", "数据浏览器"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 11, "Add New Waveform ", "添加波形窗口"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 12, "Add New Measure ", "添加测量窗口"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 13, "Add New Data ", "添加数据窗口"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 15, "Add New Record ", "添加录制文件回放窗口"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 16, "Add New Memory Waveform ", "添加波形文件读取窗口"},
    {"Toolbar", "frmMain", "tbToolBar", 'B', 18, "Options", "选项"},
    {"Toolbar", "frmMain", "picLED_OFF", 'T', 0, "Connection Status-[Disconnected]", "连接状态-[未连接]"},
    {"Toolbar", "frmMain", "picLED_ON", 'T', 0, "Connection Status-[Connected]", "连接状态-[已连接]"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuNewDataSheet", 'C', 0, "&New Data Sheet", "新建数据浏览器"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuOpenDataSheet", 'C', 0, "&Open Data Sheet", "打开数据浏览器"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuSaveDataSheet", 'C', 0, "&Save Data Sheet", "保存数据浏览器"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuSaveDataSheetAs", 'C', 0, "Sa&ve Data Sheet As", "另存数据浏览器为"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuAddNew", 'C', 0, "&Add New", "添加新建"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuSorted", 'C', 0, "So&rted", "排序"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuAddNewWaveform", 'C', 0, "&Waveform", "波形窗口"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuAddNewMeasure", 'C', 0, "&Measure", "测量窗口"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuAddNewData", 'C', 0, "&Data", "数据窗口"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuAddNewPlayBack", 'C', 0, "&Record", "波形录制回放窗口"},
    {"DataBrowserPopup", "frmDataSheetTree", "mnuAddNewMemoryWave", 'C', 0, "M&emory waveform", "波形文件读取窗口"},
    {"ControllerPopup", "frmCtrlList", "mnuNewCtrl", 'C', 0, "&New Control File", "新建控制文件"},
    {"ControllerPopup", "frmCtrlList", "mnuOpenCtrl", 'C', 0, "&Open Control File", "打开控制文件"},
    {"ControllerPopup", "frmCtrlList", "mnuSaveCtrl", 'C', 0, "&Save Control File", "保存控制文件"},
    {"ControllerPopup", "frmCtrlList", "mnuSaveAsCtrl", 'C', 0, "Save Control File &As", "另存控制文件为"},
    {"ControllerPopup", "frmCtrlList", "mnuConnect", 'C', 0, "&Connect To DSO", "连接示波器"},
    {"ControllerPopup", "frmCtrlList", "mnuDisconnect", 'C', 0, "D&isconnect", "断开连接"},
    {"ControllerPopup", "frmCtrlList", "mnuUpload", 'C', 0, "&Upload", "上传"},
    {"ControllerPopup", "frmCtrlList", "mnuDownLoad", 'C', 0, "&Download", "下载"},
    {"ControllerPopup", "frmCtrlList", "mnuExpand", 'C', 0, "&Expand All", "展开全部节点"},
    {"DataBrowser", "frmDataSheetTree", "", 'C', 0, "Data Sheet", "数据浏览器"},
    {"DataBrowser", "frmDataSheetTree", "DataSheetTree", 'N', 1, "Data Sheet", "数据浏览器"},
    {"DataBrowser", "frmDataSheetTree", "DataSheetTree", 'N', 2, "Untitle", "未标题"},
    {"ControllerPane", "frmCtrlList", "", 'C', 0, "DSO Controller", "DSO控制器"},
    {"ControllerPane", "frmCtrlList", "cmdUpload", 'C', 0, "     Upload", "      上传 ."},
    {"ControllerPane", "frmCtrlList", "cmdDownload", 'C', 0, "     Download", "      下载 ."},
    {"ControllerPane", "frmCtrlList", "cmdUpload", 'T', 0, "Upload To Scope", "上传到仪器"},
    {"ControllerPane", "frmCtrlList", "cmdDownload", 'T', 0, "Download To Software", "下载到软件"},
    {"NewDoc", "frmNewDoc", "", 'C', 0, "New Document", "新建文档"},
    {"NewDoc", "frmNewDoc", "Frame1", 'C', 0, "File Type", "文件类型"},
    {"NewDoc", "frmNewDoc", "NewOption(0)", 'C', 0, "Data Sheet", "数据浏览器"},
    {"NewDoc", "frmNewDoc", "NewOption(1)", 'C', 0, "Controller", "控制器"},
    {"NewDoc", "frmNewDoc", "NewOption(2)", 'C', 0, "Wave", "波形窗口"},
    {"NewDoc", "frmNewDoc", "NewOption(3)", 'C', 0, "Measure", "测量窗口"},
    {"NewDoc", "frmNewDoc", "NewOption(4)", 'C', 0, "Wave Data", "数据窗口"},
    {"NewDoc", "frmNewDoc", "NewOption(5)", 'C', 0, "Record", "录制窗口"},
    {"NewDoc", "frmNewDoc", "NewOption(6)", 'C', 0, "Memory Wave", "波形文件窗口"},
    {"NewDoc", "frmNewDoc", "cmdOK", 'C', 0, "OK", "确定"},
    {"NewDoc", "frmNewDoc", "cmdCancel", 'C', 0, "Cancel", "取消"},
    {"OpenDoc", "frmOpenDoc", "", 'C', 0, "Open Document", "打开文档"},
    {"OpenDoc", "frmOpenDoc", "Frame1", 'C', 0, "File Type", "文件类型"},
    {"OpenDoc", "frmOpenDoc", "NewOption(0)", 'C', 0, "Data Sheet", "数据浏览器"},
    {"OpenDoc", "frmOpenDoc", "NewOption(1)", 'C', 0, "Controller", "控制器"},
    {"OpenDoc", "frmOpenDoc", "cmdOK", 'C', 0, "OK", "确定"},
    {"OpenDoc", "frmOpenDoc", "cmdCancel", 'C', 0, "Cancel", "取消"},
    {"Options", "frmOptions", "", 'C', 0, "Options", "选项"},
    {"Options", "frmOptions", "tbsOptions", 'A', 1, "General", "常规"},
    {"Options", "frmOptions", "tbsOptions", 'A', 2, "Refresh", "更新"},
    {"Options", "frmOptions", "tbsOptions", 'A', 3, "Communication Setting", "通信设置"},
    {"Options", "frmOptions", "cmdOK", 'C', 0, "OK", "确定"},
    {"Options", "frmOptions", "cmdCancel", 'C', 0, "Cancel", "取消"},
    {"Options", "frmOptions", "fraSample2", 'C', 0, "IO Selection", "IO选择"},
    {"Options", "frmOptions", "fraSample1", 'C', 0, "Startup Option", "启动选项"},
    {"Options", "frmOptions", "HardwareCheck", 'C', 0, "Startup Hardware Check", "设置硬件检查"},
    {"Options", "frmOptions", "SheetStartLoadChk", 'C', 0, "Recent Data Sheet File Load", "最近的数据表装载"},
    {"Options", "frmOptions", "CtrlStartLoadChk", 'C', 0, "Recent Control File Load", "最近的控制文件装载"},
    {"Options", "frmOptions", "Frame3", 'C', 0, "Refresh", "更新"},
    {"Options", "frmOptions", "Frame4", 'C', 0, "Time Setting", "时间设置"},
    {"Options", "frmOptions", "OptRefreshType(0)", 'C', 0, "Single", "单次"},
    {"Options", "frmOptions", "OptRefreshType(1)", 'C', 0, "Auto", "自动"},
    {"Options", "frmOptions", "Label4", 'C', 0, "Interval", "时间间隔"},
    {"Options", "frmOptions", "Frame2", 'C', 0, "RS232 Setting", "RS232 设置"},
    {"Options", "frmOptions", "Label2", 'C', 0, "RS232 Port", "RS232 端口"},
    {"Options", "frmOptions", "Label3", 'C', 0, "Baud Rate", "波特率"},
    {"Options", "frmOptions", "Label6", 'C', 0, "Device", "设备号"},
    {"Panel", "frmV_Panel", "", 'C', 0, "Virtual Panel", "虚拟面板"},
    {"Panel", "frmV_Panel", "Frame3", 'C', 0, "Control", "控制"},
    {"Panel", "frmV_Panel", "cmdRun", 'C', 0, "Run", "运行  "},
    {"Panel", "frmV_Panel", "cmdStop", 'C', 0, "Stop", "停止  "},
    {"Panel", "frmV_Panel", "Frame2", 'C', 0, "Output", "输出"},
    {"Panel", "frmV_Panel", "cmdExport", 'C', 0, "Export  ", "导出     "},
    {"Panel", "frmV_Panel", "cmdPrint", 'C', 0, "Print    ", "  打印    "},
    {"Panel", "frmV_Panel", "cmdPreview", 'C', 0, "      Preview", "      预览  "},
    {"Panel", "frmV_Panel", "cmdRun", 'T', 0, "Run", "运行"},
    {"Panel", "frmV_Panel", "cmdStop", 'T', 0, "Stop", "停止"},
    {"Panel", "frmV_Panel", "cmdExport", 'T', 0, "Export", "导出"},
    {"Panel", "frmV_Panel", "cmdPrint", 'T', 0, "Print", "打印"},
    {"Panel", "frmV_Panel", "cmdPreview", 'T', 0, "Print Preview", "预览"},
    {"Panel", "frmV_Panel", "Display", 'C', 0, "Display", "显示"},
    {"Panel", "frmV_Panel", "cmdZoom", 'C', 0, "Zoom", " 缩放  "},
    {"Keyboard", "frmV_Key", "", 'C', 0, "Virtual Keyboard", "虚拟键盘"},
    {"Adjust", "CtrlDialogAdjust", "OptVoltDiv(0)", 'C', 0, "Coarse", "粗调"},
    {"Adjust", "CtrlDialogAdjust", "OptVoltDiv(1)", 'C', 0, "Fine", "微调"},
    {"Adjust", "CtrlDialogAdjust", "cmdAdjustOK", 'C', 0, "OK", "确定"},
    {"Adjust", "CtrlDialogAdjust", "cmdCancelAdjust", 'C', 0, "Cancel", "取消"},
    {"PassFail", "frmPassFailed", "Frame1", 'C', 0, "Pass | Fail Settings", "通过 | 失败设置"},
    {"PassFail", "frmPassFailed", "Frame2", 'C', 0, "Select Measure Type", "选择测量参数"},
    {"PassFail", "frmPassFailed", "EnabledChk", 'C', 0, "Enabled", "使能"},
    {"PassFail", "frmPassFailed", "Frame3", 'C', 0, "Pass Range Settings", "通过参数范围设置"},
    {"PassFail", "frmPassFailed", "Frame4", 'C', 0, "Under Limit Setting", "下限设置     "},
    {"PassFail", "frmPassFailed", "Frame5", 'C', 0, "Over Limit Setting", "上限设置"},
    {"PassFail", "frmPassFailed", "OKButton", 'C', 0, "OK", "确定"},
    {"PassFail", "frmPassFailed", "CancelButton", 'C', 0, "Cancel", "取消"},
    {"Splash", "frmSplash", "lblVersion", 'C', 0, "Version 00.01.04", "版本 00.01.04"},
    {"About", "frmAbout", "", 'C', 0, "About Tellovance", "关于 Tellovance"},
    {"About", "frmAbout", "lblVersion", 'C', 0, "Version 00.01.04", "版本 00.01.04"},
    {"About", "frmAbout", "cmdOK", 'C', 0, "OK", "确定"},
    {"About", "frmAbout", "cmdSysInfo", 'C', 0, "System Info...", "系统信息..."},
    {"WaveWindow", "frmWave", "cmdRefresh", 'C', 0, "     Refresh", "  更新 ."},
    {"WaveWindow", "frmWave", "Frame1", 'C', 0, "Refresh", "更新"},
    {"WaveWindow", "frmWave", "Frame2(0)", 'C', 0, "Display", "显示"},
    {"WaveWindow", "frmWave", "Frame6", 'C', 0, "Zoom", "缩放"},
    {"WaveWindow", "frmWave", "BestFitChk", 'C', 0, "Best Fit", "适合"},
    {"WaveWindow", "frmWave", "OptionColor(0)", 'C', 0, "Color", "彩色"},
    {"WaveWindow", "frmWave", "OptionColor(1)", 'C', 0, "B&&W", "黑白"},
    {"WaveWindow", "frmWave", "GridCheck", 'C', 0, "Grid", "网格"},
    {"WaveWindow", "frmWave", "Frame2(2)", 'C', 0, "Cursor", "光标"},
    {"WaveWindow", "frmWave", "ChkCursorX", 'C', 0, "CursorX", "光标X"},
    {"WaveWindow", "frmWave", "ChkCursorY", 'C', 0, "CursorY", "光标Y"},
    {"WaveWindow", "frmWave", "Frame2(1)", 'C', 0, "Output", "输出"},
    {"WaveWindow", "frmWave", "cmdExport", 'C', 0, "Export", "导出 ."},
    {"WaveWindow", "frmWave", "cmdPrint", 'C', 0, "Print", "打印 ."},
    {"WaveWindow", "frmWave", "cmdPreview", 'C', 0, "     Preview", "         预览 ."},
    {"WaveWindow", "frmWave", "cmdRefresh", 'T', 0, "Refresh Data(F5)", "更新数据(F5)"},
    {"WaveWindow", "frmWave", "cmdExport", 'T', 0, "Output", "输出"},
    {"WaveWindow", "frmWave", "cmdPrint", 'T', 0, "Print", "打印"},
    {"WaveWindow", "frmWave", "cmdPreview", 'T', 0, "Print Preview", "打印预览"},
    {"WaveWindow", "frmWave", "LblRefreshText", 'C', 0, "Refreshing", "     更新"},
    {"DataWindow", "frmData", "cmdRefresh", 'C', 0, " Refresh", " 更新 ."},
    {"DataWindow", "frmData", "cmdExport", 'C', 0, "Export", "导出 ."},
    {"DataWindow", "frmData", "MeasureView", 'H', 1, "NO.", "序号"},
    {"DataWindow", "frmData", "MeasureView", 'H', 2, "Time[S]", "时间[S]"},
    {"DataWindow", "frmData", "MeasureView", 'H', 3, "Voltage[V]", "电压[V]"},
    {"DataWindow", "frmData", "cmdRefresh", 'T', 0, "Refresh Data(F5)", "更新数据(F5)"},
    {"DataWindow", "frmData", "cmdExport", 'T', 0, "Output", "输出"},
    {"MeasureWindow", "frmMeasure", "cmdRefresh", 'C', 0, " Refresh", " 更新 ."},
    {"MeasureWindow", "frmMeasure", "cmdExport", 'C', 0, "Export", "导出 ."},
    {"MeasureWindow", "frmMeasure", "cmdPassFailed", 'C', 0, "Pass | Fail  ", "通过 | 失败 .  "},
    {"MeasureWindow", "frmMeasure", "MeasureView", 'H', 1, "Type", "类型"},
    {"MeasureWindow", "frmMeasure", "MeasureView", 'H', 2, "Value", "值"},
    {"MeasureWindow", "frmMeasure", "MeasureView", 'H', 3, "Under Limit", "下限"},
    {"MeasureWindow", "frmMeasure", "MeasureView", 'H', 4, "Over Limit", "上限"},
    {"MeasureWindow", "frmMeasure", "MeasureView", 'H', 5, "Pass&Fail", "通过&失败"},
    {"MeasureWindow", "frmMeasure", "cmdRefresh", 'T', 0, "Refresh Data(F5)", "更新数据(F5)"},
    {"MeasureWindow", "frmMeasure", "cmdExport", 'T', 0, "Output", "输出"},
    {"MeasureWindow", "frmMeasure", "cmdPassFailed", 'T', 0, "Pass&Fail", "通过&失败"},
    {"RecordWindow", "frmRecordPlay", "cmdRun", 'T', 0, "Open record file", "打开波形录制文件"},
    {"RecordWindow", "frmRecordPlay", "FlatBttn4", 'T', 0, "Color", "彩色显示"},
    {"RecordWindow", "frmRecordPlay", "FlatBttn5", 'T', 0, "Mono Color", "单色显示"},
    {"RecordWindow", "frmRecordPlay", "FlatBttn1", 'T', 0, "Save to bitmap file", "保存为位图文件"},
    {"RecordWindow", "frmRecordPlay", "FlatBttn2", 'T', 0, "Print", "打印"},
    {"RecordWindow", "frmRecordPlay", "FlatBttn3", 'T', 0, "Print Preview", "打印预览"},
    {"RecordWindow", "frmRecordPlay", "AresBtnPlay(0)", 'T', 0, "Replay", "开始回放"},
    {"RecordWindow", "frmRecordPlay", "AresBtnPlay(1)", 'T', 0, "Pause", "暂停"},
    {"RecordWindow", "frmRecordPlay", "AresBtnPlay(2)", 'T', 0, "Stop", "停止"},
    {"RecordWindow", "frmRecordPlay", "AresBtnPlay(3)", 'T', 0, "Go to start", "指向第一帧"},
    {"RecordWindow", "frmRecordPlay", "AresBtnPlay(4)", 'T', 0, "Go to end", "指向最后一帧"},
    {"RecordWindow", "frmRecordPlay", "AresBtnPlay(6)", 'T', 0, "The last frame", "前一帧"},
    {"RecordWindow", "frmRecordPlay", "AresBtnPlay(5)", 'T', 0, "Then next frame", "后一帧"},
    {"RecordWindow", "frmRecordPlay", "AresBtnPlay(7)", 'T', 0, "Circulation and single replay", "循环或单次回放"},
    {"RecordWindow", "frmRecordPlay", "AresBtnDefaultTime", 'T', 0, "Default Time Interval Setting", "设置缺省时间间隔"},
    {"MemoryWaveWindow", "frmOpenWaveform", "Frame1", 'C', 0, "Open", "打开"},
    {"MemoryWaveWindow", "frmOpenWaveform", "FlatBttn1", 'C', 0, " File", "文件 ."},
    {"MemoryWaveWindow", "frmOpenWaveform", "Frame2(0)", 'C', 0, "Display", "显示"},
    {"MemoryWaveWindow", "frmOpenWaveform", "Frame6", 'C', 0, "Zoom", "缩放"},
    {"MemoryWaveWindow", "frmOpenWaveform", "OptionColor(0)", 'C', 0, "Color", "彩色"},
    {"MemoryWaveWindow", "frmOpenWaveform", "OptionColor(1)", 'C', 0, "B&&W", "黑白"},
    {"MemoryWaveWindow", "frmOpenWaveform", "GridCheck", 'C', 0, "Grid", "网格"},
    {"MemoryWaveWindow", "frmOpenWaveform", "Frame2(2)", 'C', 0, "Cursor", "光标"},
    {"MemoryWaveWindow", "frmOpenWaveform", "ChkCursorX", 'C', 0, "CursorX", "光标X"},
    {"MemoryWaveWindow", "frmOpenWaveform", "ChkCursorY", 'C', 0, "CursorY", "光标Y"},
    {"MemoryWaveWindow", "frmOpenWaveform", "Frame2(1)", 'C', 0, "Output", "输出"},
    {"MemoryWaveWindow", "frmOpenWaveform", "FlatBttn4", 'C', 0, "       Bitmap", "       位图 ."},
    {"MemoryWaveWindow", "frmOpenWaveform", "cmdPrint", 'C', 0, "       Print", "       打印 ."},
    {"MemoryWaveWindow", "frmOpenWaveform", "cmdPreview", 'C', 0, "     Preview", "  预览 ."},
    {"MemoryWaveWindow", "frmOpenWaveform", "Reset", 'C', 0, "Reset", "复位"},
    {"MemoryWaveWindow", "frmOpenWaveform", "Label4", 'C', 0, "Time/Div", "时基"},
    {"MemoryWaveWindow", "frmOpenWaveform", "FlatBttn1", 'T', 0, "Open waveform File", "打开波形文件"},
    {"MemoryWaveWindow", "frmOpenWaveform", "FlatBttn3", 'T', 0, "Output CSV", "输出CSV文件"},
    {"MemoryWaveWindow", "frmOpenWaveform", "FlatBttn4", 'T', 0, "Output Bitmap", "输出位图文件"},
    {"MemoryWaveWindow", "frmOpenWaveform", "cmdPrint", 'T', 0, "Print", "打印"},
    {"MemoryWaveWindow", "frmOpenWaveform", "cmdPreview", 'T', 0, "Print Preview", "打印预览"},
};

// A window built with a control for every row of its tables, named as the rows name them.
class FakeWindow {
 public:
  // The object name is set at once, so the window already carries the name used in the rows when a
  // loader receives it.
  explicit FakeWindow(const QString& name) : window(std::make_unique<QWidget>()) { window->setObjectName(name); }

  // Gives back the control already made for this name, or makes it. A control with both a caption
  // row and a tooltip row must be one widget, otherwise the loader could write to one and Read
  // look at the other.
  QObject* Add(const QString& table, const QString& control, char slot) {
    // For these two tables the key is the control's name followed by the table's, as in
    // cmdRefreshDataWindow. Read builds the same key, so the two places have to be changed
    // together.
    const QString key = table == "MeasureWindow" || table == "DataWindow" ? control + table : control;
    if (controls.count(key)) return controls[key];
    // The widget's kind is settled by the first row that names the control. That works because
    // captions and tooltips lead to the same kind, chosen by name, while the other slots belong to
    // controls that have no caption or tooltip row.
    QObject* made = Make(table, control, slot);
    controls[key] = made;
    return made;
  }

  // Fetches the text through the accessor that belongs to the slot and the widget's type. The
  // static casts rely on Make having built the matching type for that slot, so a new slot or type
  // needs a change in both methods.
  QString Read(const TextRow& row) {
    // An empty control name means the window itself, for which Add was not called, so it has to be
    // handled before the lookup.
    if (!*row.control) return window->windowTitle();
    // at() throws if the control was not added, which fails the test rather than creating a null
    // entry as operator[] would.
    QObject* c = controls.at(QString(row.control) + (QString(row.table) == "MeasureWindow" || QString(row.table) == "DataWindow" ? row.table : ""));
    switch (row.slot) {
      case 'T':
        // An action is no widget, so it has to be ruled out before the cast to QWidget below.
        if (auto* a = qobject_cast<QAction*>(c)) return a->toolTip();
        return static_cast<QWidget*>(c)->toolTip();
      // The action list holds the separators as well, so position 5 is entry 4 even though it is
      // the fourth real button.
      case 'B': return static_cast<QToolBar*>(c)->actions().at(row.position - 1)->toolTip();
      case 'A': return static_cast<QTabWidget*>(c)->tabText(row.position - 1);
      case 'N': {
        auto* tree = static_cast<QTreeWidget*>(c);
        // Relies on the tree having one root with one child, as Make builds it.
        return row.position == 1 ? tree->topLevelItem(0)->text(0) : tree->topLevelItem(0)->child(0)->text(0);
      }
      case 'H':
        // MeasureView is a tree with a header in one window and a table in the other, so the type
        // has to be asked for here.
        if (auto* tree = qobject_cast<QTreeWidget*>(c)) return tree->headerItem()->text(row.position - 1);
        // A QTableWidget has no header items until some are set, so this may be read only after
        // the loader has named the columns.
        return static_cast<QTableWidget*>(c)->horizontalHeaderItem(row.position - 1)->text();
    }
    // What is left are captions. The casts go from type to type because each class has its own
    // accessor: text for actions, buttons and labels, title for menus and group boxes.
    if (auto* a = qobject_cast<QAction*>(c)) return a->text();
    if (auto* m = qobject_cast<QMenu*>(c)) return m->title();
    // The common base class covers push buttons, check boxes and radio buttons in one step.
    if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(c)) return g->title();
    // No row expects this text, so a control of a type not handled above shows up as a failed
    // comparison.
    return "?";
  }

  // Parent of the controls made below and so their owner: destroying it deletes them.
  std::unique_ptr<QWidget> window;
  // Plain pointers that own nothing and are valid as long as the window lives. The keys use the
  // spelling of the rows, not the object name the control was given.
  std::map<QString, QObject*> controls;

 private:
  // Takes the name by value because it may be respelled below. The caller's key keeps the old
  // spelling, so Read still finds the control.
  QObject* Make(const QString& table, QString name, char slot) {
    // Control arrays are named three ways across the windows: Name(0), Name_0 and Name0.
    static int variant = 0;
    // The counter is shared by all windows and moves on with each array member that is made, so
    // the spelling depends on the order of creation. The first three are NewOption(0), NewOption_1
    // and NewOption2. A loader therefore has to find all three forms.
    if (name.endsWith(')')) {
      const int open = name.indexOf('(');
      // Cuts out what stands between the brackets: for Frame2(0) the length is 9 and the bracket
      // is at 6, which leaves 9 - 6 - 2 = 1 character, the "0".
      const QString index = name.mid(open + 1, name.size() - open - 2);
      switch (variant++ % 3) {
        case 1: name = name.left(open) + "_" + index; break;
        case 2: name = name.left(open) + index; break;
        default: break;
      }
    }
    QObject* made = nullptr;
    QWidget* w = window.get();
    // The slot is looked at before the name, because names such as tbToolBar or MeasureView match
    // none of the name rules and would end up as push buttons.
    if (slot == 'B') {
      auto* bar = new QToolBar(w);
      // Eighteen places are needed because the last toolbar row is at position 18.
      for (int i = 1; i <= 18; ++i) {
        // The separators must stand at the positions that the rows leave out; one more or less
        // would shift the buttons behind it.
        if (i == 4 || i == 7 || i == 10 || i == 14 || i == 17) bar->addSeparator();
        else bar->addAction(QString("button %1").arg(i));
      }
      made = bar;
    } else if (slot == 'A') {
      auto* tabs = new QTabWidget(w);
      // The three pages match the three tab rows. A row for a fourth tab would need another page
      // here.
      for (int i = 0; i < 3; ++i) tabs->addTab(new QWidget, "tab");
      made = tabs;
    } else if (slot == 'N') {
      auto* tree = new QTreeWidget(w);
      auto* root = new QTreeWidgetItem(tree, {"root"});
      // The child starts with an empty text, so the name read at position 2 must come from the
      // loader.
      new QTreeWidgetItem(root, {""});
      made = tree;
    } else if (slot == 'H') {
      if (table == "DataWindow") {
        // Three columns for the three header rows of this table, and no header items yet, so the
        // loader has to cope with their absence.
        auto* list = new QTableWidget(0, 3, w);
        made = list;
      } else {
        auto* list = new QTreeWidget(w);
        // Five columns for the five header rows of the measurement table.
        list->setColumnCount(5);
        made = list;
      }
    } else if (name == "mnuFile" || name == "mnuHelpLanguage") {
      // These two are built as real menus, so the main menu loader has to set a menu's title as
      // well as an action's text. The test must come before the general "mnu" rule, which would
      // turn them into actions.
      made = new QMenu(w);
    } else if (name.startsWith("mnu")) {
      made = new QAction(w);
    } else if (name.startsWith("Frame") || name.startsWith("fra") || name == "Display") {
      // The panel's Display is a frame although its name has no prefix, so it is listed by its
      // full name.
      made = new QGroupBox(w);
    } else if (name.startsWith("lbl") || name.startsWith("Lbl") || name.startsWith("Label") || name.startsWith("picLED")) {
      made = new QLabel(w);
    } else if (name.contains("Chk") || name.contains("Check") || name.startsWith("ChkCursor")) {
      // Covers names with the mark at either end, such as BestFitChk and ChkCursorX, as well as
      // GridCheck.
      made = new QCheckBox(w);
    } else if (name.startsWith("Opt") || name.contains("Option")) {
      // "Opt" at the start catches OptVoltDiv and OptionColor; the second test is for NewOption,
      // where the word comes later.
      made = new QRadioButton(w);
    } else {
      // Whatever matches no rule becomes a push button: the cmd names, but also Reset, OKButton
      // and the FlatBttn and AresBtn names.
      made = new QPushButton(w);
    }
    // Sets the respelled name. The loaders are handed just the window, so this name is what they
    // have to find the control by.
    made->setObjectName(name);
    return made;
  }
};

// Runs the one loader that belongs to the table, so a failure can be traced to a single routine.
void Relabel(const QString& table, QWidget* w, int language) {
  // Built once and kept. The lambdas capture nothing and so fit the same plain function pointer as
  // the loaders. They are needed because the popup loader takes two windows; passing null for the
  // other one also checks that either can be relabelled alone.
  static const std::map<QString, void (*)(QWidget*, int)> routines = {
      {"MainMenu", tv::LoadMainMenuTexts},
      {"Toolbar", tv::LoadToolbarTexts},
      {"DataBrowserPopup", [](QWidget* w, int l) { tv::LoadPopupMenuTexts(w, nullptr, l); }},
      {"ControllerPopup", [](QWidget* w, int l) { tv::LoadPopupMenuTexts(nullptr, w, l); }},
      {"DataBrowser", tv::LoadDataBrowserTexts},
      {"ControllerPane", tv::LoadControllerPaneTexts},
      {"NewDoc", tv::LoadNewDocTexts},
      {"OpenDoc", tv::LoadOpenDocTexts},
      {"Options", tv::LoadOptionsTexts},
      {"Panel", tv::LoadPanelTexts},
      {"Keyboard", tv::LoadKeyboardTexts},
      {"Adjust", tv::LoadAdjustTexts},
      {"PassFail", tv::LoadPassFailTexts},
      {"Splash", tv::LoadSplashTexts},
      {"About", tv::LoadAboutTexts},
      {"WaveWindow", tv::LoadWaveWindowTexts},
      {"DataWindow", tv::LoadDataWindowTexts},
      {"MeasureWindow", tv::LoadMeasureWindowTexts},
      {"RecordWindow", tv::LoadRecordWindowTexts},
      {"MemoryWaveWindow", tv::LoadMemoryWaveWindowTexts},
  };
  // at() throws for a table without a loader, so a row with a mistyped table name cannot pass
  // unnoticed.
  routines.at(table)(w, language);
}

TEST(WindowTexts, EveryTextOfEveryWindowInBothLanguages) {
  std::map<QString, FakeWindow> windows;
  for (const TextRow& row : kTexts) {
    // Builds the window in place the first time its name comes up and returns the same one
    // afterwards. FakeWindow holds a unique_ptr and cannot be copied into the map.
    auto it = windows.try_emplace(row.window, row.window).first;
    if (*row.control) it->second.Add(row.table, row.control, row.slot);
  }
  // These two labels have no rows, so they must be added by hand. Their wording is not compared;
  // further down they are merely required not to be empty.
  windows.at("frmSplash").Add("Splash", "lblWarning", 'C');
  windows.at("frmAbout").Add("About", "lblDescription", 'C');

  // Chinese, English, Chinese again and back to English: every text exactly, each time.
  for (int language : {0, 1, 0, 1}) {
    // All loaders run before anything is read. If one of them overwrote a text of another table on
    // the same window, for instance the toolbar loader a menu text, the comparison below would
    // show it.
    for (const TextRow& row : kTexts) Relabel(row.table, windows.at(row.window).window.get(), language);
    for (const TextRow& row : kTexts) {
      // Language 0 selects Chinese. The message adds slot and position, since one toolbar name
      // alone stands for many rows.
      EXPECT_EQ(windows.at(row.window).Read(row), QString::fromUtf8(language == 0 ? row.zh : row.en))
          << row.table << " " << row.control << " " << row.slot << row.position << " language " << language;
    }
    EXPECT_FALSE(static_cast<QLabel*>(windows.at("frmSplash").controls.at("lblWarning"))->text().isEmpty());
    EXPECT_FALSE(static_cast<QLabel*>(windows.at("frmAbout").controls.at("lblDescription"))->text().isEmpty());
  }
}

TEST(WindowTexts, OtherLanguageIndexAndMissingControlsChangeNothing) {
  FakeWindow wave("frmWave");
  // The cast is valid because Make gives a cmd name a push button.
  auto* refresh = static_cast<QPushButton*>(wave.Add("WaveWindow", "cmdRefresh", 'C'));
  // Texts that are in neither language, so a loader that wrote anything at all for an unknown
  // index would be noticed.
  refresh->setText("design");
  refresh->setToolTip("design tip");
  // Tries an index just past the two languages, one below zero and one far off. The loop has no
  // check of its own; the texts are compared after the last call.
  for (int language : {2, -1, 7}) tv::LoadWaveWindowTexts(wave.window.get(), language);
  EXPECT_EQ(refresh->text(), "design");
  EXPECT_EQ(refresh->toolTip(), "design tip");
  tv::LoadWaveWindowTexts(wave.window.get(), 1);  // every other control of the table is missing
  // The window has this one control, and it must get both its caption and its tooltip although the
  // others are not found.
  EXPECT_EQ(refresh->text(), "     Refresh");
  EXPECT_EQ(refresh->toolTip(), "Refresh Data(F5)");
  // A null window has to be accepted, as there is nothing to relabel.
  tv::LoadWaveWindowTexts(nullptr, 1);

  // A menu keeps its access keys only where the texts carry them.
  FakeWindow main("frmMain");
  auto* fileMenu = static_cast<QMenu*>(main.Add("MainMenu", "mnuFile", 'C'));
  // Starts with an access key so that the loss of it can be seen.
  fileMenu->setTitle("&File");
  tv::LoadMainMenuTexts(main.window.get(), 1);
  // The title is replaced as a whole, and the main menu's "File" has no ampersand, so the key is
  // gone. The popup texts such as "&New Data Sheet" bring their own and keep it.
  EXPECT_EQ(fileMenu->title(), "File");
}

// The text shown on the window is itself the input: the routine must recognise a state word in
// either language and give it in the one asked for, without being told which language it is in.
TEST(WindowTexts, RecordStateWords) {
  EXPECT_EQ(tv::TranslateRecordStateText("Replaying", 0), QString::fromUtf8("正在回放"));
  // The full stop belongs to the known text in both languages.
  EXPECT_EQ(tv::TranslateRecordStateText(QString::fromUtf8("请打开波形录制文件。"), 1),
            "Please open the waveform record file.");
  EXPECT_EQ(tv::TranslateRecordStateText(QString::fromUtf8("停止"), 1), "Stop");
  // A word already in the wanted language comes back unchanged, so relabelling twice does no harm.
  EXPECT_EQ(tv::TranslateRecordStateText("Pause", 1), "Pause");
  // A text that is no state word is passed through, so a frame counter in the same place is not
  // lost.
  EXPECT_EQ(tv::TranslateRecordStateText("frame 3", 0), "frame 3");
  // An unknown language index leaves even a known word as it is.
  EXPECT_EQ(tv::TranslateRecordStateText("Stop", 2), "Stop");
  EXPECT_EQ(tv::RecordStateWord(tv::RecordPaused, 0), QString::fromUtf8("暂停"));
}

}  // namespace

int main(int argc, char** argv) {
  // The tests build real widgets, which Qt allows only while an application object exists, so it
  // is created before the tests start and stays until they have run.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
