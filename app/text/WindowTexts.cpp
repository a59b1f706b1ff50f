// The window text tables and the routine that sets them on a window's controls.
#include "text/WindowTexts.h"

#include "core/CaptionFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QWidget>
#include <cstring>
#include <iterator>

namespace tv {

namespace {

// The maker's notices of rights on the splash window and in the About box. The web address
// carries an (invisible) word joiner after its hyphen: a line may break after a hyphen, and the
// Chinese text around the address, which may break anywhere, would split it there.
#define TV_MAKER_WEB_SITE "www.vexal-\u2060tech.example"
// Plain literals, because a ControlText row keeps bare pointers; ApplyWindowTexts decodes them as
// UTF-8 each time it sets them.
constexpr const char* kWarningEn =
    "Warning:  This computer program is protected by copyright law and international treaties. ";
constexpr const char* kWarningZh = "警告：本程序受著作权法和国际条约的保护，未经授权不得复制或传播。";
// Repeats the sentence of kWarningEn in full, so a change to that wording has to be made here too.
// The address has to be a macro: adjacent literals are joined at compile time, and a const char*
// variable could not take part in that.
constexpr const char* kDescriptionEn =
    "Warning:  This computer program is protected by copyright law and international treaties. "
    "Visit " TV_MAKER_WEB_SITE " for tips, news and our other products. ";
constexpr const char* kDescriptionZh =
    "警告：本程序受著作权法和国际条约的保护，未经授权不得复制或传播。"
    "请访问 " TV_MAKER_WEB_SITE "，获取本程序的最新版本及其他产品信息。";

// A row holds the control's object name, the slot to write, a position, then English before
// Chinese, although language 0 is Chinese. The position is 0 where the slot ignores it. Names are
// matched exactly by FindControl, and a renamed action simply stops being translated, with no
// message.
const ControlText kMainMenu[] = {
    {"mnuFile", TextSlot::Caption, 0, "File", "文件"},
    {"mnuFileNew", TextSlot::Caption, 0, "New", "新建"},
    {"mnuFileOpen", TextSlot::Caption, 0, "Open...", "打开..."},
    {"mnuFileSaveDataSheet", TextSlot::Caption, 0, "Save Data Sheet", "保存数据文件"},
    {"mnuFileSaveCtrlFile", TextSlot::Caption, 0, "Save Controller", "保存控制器文件"},
    {"mnuFileSaveAll", TextSlot::Caption, 0, "Save All", "保存全部"},
    {"mnuFilePageSetup", TextSlot::Caption, 0, "Page Setup...", "打印设置..."},
    {"mnuRecentCtrlRoot", TextSlot::Caption, 0, "Recent Control File", "最近控制文件"},
    {"mnuRecentSheetRoot", TextSlot::Caption, 0, "Recent Data Sheet File", "最近数据文件"},
    {"mnuFileExit", TextSlot::Caption, 0, "Exit", "退出"},
    {"mnuView", TextSlot::Caption, 0, "View", "视图"},
    {"mnuViewToolbar", TextSlot::Caption, 0, "Toolbar", "工具栏"},
    {"mnuViewStatusBar", TextSlot::Caption, 0, "Status Bar", "状态栏"},
    {"mnuViewController", TextSlot::Caption, 0, "Show Controller", "显示控制器"},
    {"mnuViewDataBrowser", TextSlot::Caption, 0, "Show Data Browser", "显示浏览器"},
    {"mnuTools", TextSlot::Caption, 0, "Tools", "工具"},
    {"mnuToolsConnect", TextSlot::Caption, 0, "Connect to Oscilloscope", "连接示波器"},
    {"mnuToolsDisconnect", TextSlot::Caption, 0, "Disconnect", "断开连接"},
    {"mnuToolsOptions", TextSlot::Caption, 0, "Options...", "选项..."},
    {"mnuWindow", TextSlot::Caption, 0, "Window", "窗口"},
    {"mnuWindowCascade", TextSlot::Caption, 0, "Cascade", "叠放"},
    {"mnuWindowTileHorizontal", TextSlot::Caption, 0, "Tile Horizontal", "水平排列"},
    {"mnuWindowTileVertical", TextSlot::Caption, 0, "Tile Vertical", "垂直排列"},
    {"mnuWindowArrangeIcons", TextSlot::Caption, 0, "Arrange Icons", "排列图标"},
    {"mnuHelp", TextSlot::Caption, 0, "Help", "帮助"},
    {"mnuHelpContents", TextSlot::Caption, 0, "Contents", "内容"},
    {"mnuHelpAbout", TextSlot::Caption, 0, "About...", "关于..."},
    {"mnuHelpLanguage", TextSlot::Caption, 0, "Language", "语言"},
};

// Positions count from 1 in the order of the tool bar's actions, and separators count too, as
// QToolBar lists them among its actions. 4, 7, 10, 14 and 17 have no row here but still take up a
// place, so adding or removing an action in the middle moves the later tips to the wrong buttons.
// The last two rows address controls of their own by name, with the ordinary tool tip slot.
const ControlText kToolbar[] = {
    {"tbToolBar", TextSlot::ToolbarTip, 1, "New", "新建"},
    {"tbToolBar", TextSlot::ToolbarTip, 2, "Open", "打开"},
    {"tbToolBar", TextSlot::ToolbarTip, 3, "Save All", "保存全部"},
    {"tbToolBar", TextSlot::ToolbarTip, 5, "Connect to Oscilloscope", "连接示波器"},
    {"tbToolBar", TextSlot::ToolbarTip, 6, "Disconnect", "断开连接"},
    {"tbToolBar", TextSlot::ToolbarTip, 8, "DSO Controller", "DSO控制器"},
    {"tbToolBar", TextSlot::ToolbarTip, 9, "Data Browser ", "数据浏览器"},
    {"tbToolBar", TextSlot::ToolbarTip, 11, "Add New Waveform ", "添加波形窗口"},
    {"tbToolBar", TextSlot::ToolbarTip, 12, "Add New Measure ", "添加测量窗口"},
    {"tbToolBar", TextSlot::ToolbarTip, 13, "Add New Data ", "添加数据窗口"},
    {"tbToolBar", TextSlot::ToolbarTip, 15, "Add New Record ", "添加录制文件回放窗口"},
    {"tbToolBar", TextSlot::ToolbarTip, 16, "Add New Memory Waveform ", "添加波形文件读取窗口"},
    {"tbToolBar", TextSlot::ToolbarTip, 18, "Options", "选项"},
    {"picLED_OFF", TextSlot::ToolTip, 0, "Connection Status-[Disconnected]", "连接状态-[未连接]"},
    {"picLED_ON", TextSlot::ToolTip, 0, "Connection Status-[Connected]", "连接状态-[已连接]"},
};

// An & marks the access key that follows it. The keys have to differ within one menu, which is why
// "Sa&ve Data Sheet As" uses v beside "&Save Data Sheet", and "M&emory waveform" uses e beside
// "&Measure". The Chinese texts carry no access keys.
const ControlText kDataBrowserPopup[] = {
    {"mnuNewDataSheet", TextSlot::Caption, 0, "&New Data Sheet", "新建数据浏览器"},
    {"mnuOpenDataSheet", TextSlot::Caption, 0, "&Open Data Sheet", "打开数据浏览器"},
    {"mnuSaveDataSheet", TextSlot::Caption, 0, "&Save Data Sheet", "保存数据浏览器"},
    {"mnuSaveDataSheetAs", TextSlot::Caption, 0, "Sa&ve Data Sheet As", "另存数据浏览器为"},
    {"mnuAddNew", TextSlot::Caption, 0, "&Add New", "添加新建"},
    {"mnuSorted", TextSlot::Caption, 0, "So&rted", "排序"},
    {"mnuAddNewWaveform", TextSlot::Caption, 0, "&Waveform", "波形窗口"},
    {"mnuAddNewMeasure", TextSlot::Caption, 0, "&Measure", "测量窗口"},
    {"mnuAddNewData", TextSlot::Caption, 0, "&Data", "数据窗口"},
    {"mnuAddNewPlayBack", TextSlot::Caption, 0, "&Record", "波形录制回放窗口"},
    {"mnuAddNewMemoryWave", TextSlot::Caption, 0, "M&emory waveform", "波形文件读取窗口"},
};

// The access keys differ here as well: "D&isconnect" leaves D to "&Download", and "Save Control
// File &As" leaves S to "&Save Control File".
const ControlText kControllerPopup[] = {
    {"mnuNewCtrl", TextSlot::Caption, 0, "&New Control File", "新建控制文件"},
    {"mnuOpenCtrl", TextSlot::Caption, 0, "&Open Control File", "打开控制文件"},
    {"mnuSaveCtrl", TextSlot::Caption, 0, "&Save Control File", "保存控制文件"},
    {"mnuSaveAsCtrl", TextSlot::Caption, 0, "Save Control File &As", "另存控制文件为"},
    {"mnuConnect", TextSlot::Caption, 0, "&Connect To DSO", "连接示波器"},
    {"mnuDisconnect", TextSlot::Caption, 0, "D&isconnect", "断开连接"},
    {"mnuUpload", TextSlot::Caption, 0, "&Upload", "上传"},
    {"mnuDownLoad", TextSlot::Caption, 0, "&Download", "下载"},
    {"mnuExpand", TextSlot::Caption, 0, "&Expand All", "展开全部节点"},
};

// A null control name stands for the window itself and sets its title. Tree positions count from 1
// with parents before children, so 1 is the first top-level node and 2 its first child if it has
// one. Applying the table overwrites node 2 whatever it holds at that time; a text that has to
// survive must be read beforehand, for which TreeNodeText counts the same way.
const ControlText kDataBrowser[] = {
    {nullptr, TextSlot::Caption, 0, "Data Sheet", "数据浏览器"},
    {"DataSheetTree", TextSlot::TreeNode, 1, "Data Sheet", "数据浏览器"},
    {"DataSheetTree", TextSlot::TreeNode, 2, "Untitle", "未标题"},
};

// A control may have several rows, one for each slot: the buttons have a caption and a tool tip.
// The blanks around the captions and the final " ." are set as they stand, since nothing trims a
// text on its way to the control.
const ControlText kControllerPane[] = {
    {nullptr, TextSlot::Caption, 0, "DSO Controller", "DSO控制器"},
    {"cmdUpload", TextSlot::Caption, 0, "     Upload", "      上传 ."},
    {"cmdDownload", TextSlot::Caption, 0, "     Download", "      下载 ."},
    {"cmdUpload", TextSlot::ToolTip, 0, "Upload To Scope", "上传到仪器"},
    {"cmdDownload", TextSlot::ToolTip, 0, "Download To Software", "下载到软件"},
};

// Names such as "NewOption(3)" are written in indexed form. FindControl accepts that very name, or
// "NewOption_3", or "NewOption3".
const ControlText kNewDoc[] = {
    {nullptr, TextSlot::Caption, 0, "New Document", "新建文档"},
    {"Frame1", TextSlot::Caption, 0, "File Type", "文件类型"},
    {"NewOption(0)", TextSlot::Caption, 0, "Data Sheet", "数据浏览器"},
    {"NewOption(1)", TextSlot::Caption, 0, "Controller", "控制器"},
    {"NewOption(2)", TextSlot::Caption, 0, "Wave", "波形窗口"},
    {"NewOption(3)", TextSlot::Caption, 0, "Measure", "测量窗口"},
    {"NewOption(4)", TextSlot::Caption, 0, "Wave Data", "数据窗口"},
    {"NewOption(5)", TextSlot::Caption, 0, "Record", "录制窗口"},
    {"NewOption(6)", TextSlot::Caption, 0, "Memory Wave", "波形文件窗口"},
    {"cmdOK", TextSlot::Caption, 0, "OK", "确定"},
    {"cmdCancel", TextSlot::Caption, 0, "Cancel", "取消"},
};

// Shares most of its control names with kNewDoc. That does no harm, because a name is looked up
// inside the window the table is applied to.
const ControlText kOpenDoc[] = {
    {nullptr, TextSlot::Caption, 0, "Open Document", "打开文档"},
    {"Frame1", TextSlot::Caption, 0, "File Type", "文件类型"},
    {"NewOption(0)", TextSlot::Caption, 0, "Data Sheet", "数据浏览器"},
    {"NewOption(1)", TextSlot::Caption, 0, "Controller", "控制器"},
    {"cmdOK", TextSlot::Caption, 0, "OK", "确定"},
    {"cmdCancel", TextSlot::Caption, 0, "Cancel", "取消"},
};

// Tab positions count from 1, so moving a page needs its row's number changed too. "Refresh"
// appears twice because the tab and the group box Frame3 are separate controls.
const ControlText kOptions[] = {
    {nullptr, TextSlot::Caption, 0, "Options", "选项"},
    {"tbsOptions", TextSlot::Tab, 1, "General", "常规"},
    {"tbsOptions", TextSlot::Tab, 2, "Refresh", "更新"},
    {"tbsOptions", TextSlot::Tab, 3, "Communication Setting", "通信设置"},
    {"cmdOK", TextSlot::Caption, 0, "OK", "确定"},
    {"cmdCancel", TextSlot::Caption, 0, "Cancel", "取消"},
    {"fraSample2", TextSlot::Caption, 0, "IO Selection", "IO选择"},
    {"fraSample1", TextSlot::Caption, 0, "Startup Option", "启动选项"},
    {"HardwareCheck", TextSlot::Caption, 0, "Startup Hardware Check", "设置硬件检查"},
    {"SheetStartLoadChk", TextSlot::Caption, 0, "Recent Data Sheet File Load", "最近的数据表装载"},
    {"CtrlStartLoadChk", TextSlot::Caption, 0, "Recent Control File Load", "最近的控制文件装载"},
    {"Frame3", TextSlot::Caption, 0, "Refresh", "更新"},
    {"Frame4", TextSlot::Caption, 0, "Time Setting", "时间设置"},
    {"OptRefreshType(0)", TextSlot::Caption, 0, "Single", "单次"},
    {"OptRefreshType(1)", TextSlot::Caption, 0, "Auto", "自动"},
    {"Label4", TextSlot::Caption, 0, "Interval", "时间间隔"},
    {"Frame2", TextSlot::Caption, 0, "RS232 Setting", "RS232 设置"},
    {"Label2", TextSlot::Caption, 0, "RS232 Port", "RS232 端口"},
    {"Label3", TextSlot::Caption, 0, "Baud Rate", "波特率"},
    {"Label6", TextSlot::Caption, 0, "Device", "设备号"},
};

// The captions are padded with blanks while the tool tips of the same buttons are not, so the two
// kinds of row cannot share one text.
const ControlText kPanel[] = {
    {nullptr, TextSlot::Caption, 0, "Virtual Panel", "虚拟面板"},
    {"Frame3", TextSlot::Caption, 0, "Control", "控制"},
    {"cmdRun", TextSlot::Caption, 0, "Run", "运行  "},
    {"cmdStop", TextSlot::Caption, 0, "Stop", "停止  "},
    {"Frame2", TextSlot::Caption, 0, "Output", "输出"},
    {"cmdExport", TextSlot::Caption, 0, "Export  ", "导出     "},
    {"cmdPrint", TextSlot::Caption, 0, "Print    ", "  打印    "},
    {"cmdPreview", TextSlot::Caption, 0, "      Preview", "      预览  "},
    {"cmdRun", TextSlot::ToolTip, 0, "Run", "运行"},
    {"cmdStop", TextSlot::ToolTip, 0, "Stop", "停止"},
    {"cmdExport", TextSlot::ToolTip, 0, "Export", "导出"},
    {"cmdPrint", TextSlot::ToolTip, 0, "Print", "打印"},
    {"cmdPreview", TextSlot::ToolTip, 0, "Print Preview", "预览"},
    {"Display", TextSlot::Caption, 0, "Display", "显示"},
    {"cmdZoom", TextSlot::Caption, 0, "Zoom", " 缩放  "},
};

const ControlText kKeyboard[] = {
    {nullptr, TextSlot::Caption, 0, "Virtual Keyboard", "虚拟键盘"},
};

// There is no row with a null name, so applying this table leaves the window's title as it was.
const ControlText kAdjust[] = {
    {"OptVoltDiv(0)", TextSlot::Caption, 0, "Coarse", "粗调"},
    {"OptVoltDiv(1)", TextSlot::Caption, 0, "Fine", "微调"},
    {"cmdAdjustOK", TextSlot::Caption, 0, "OK", "确定"},
    {"cmdCancelAdjust", TextSlot::Caption, 0, "Cancel", "取消"},
};

const ControlText kPassFail[] = {
    {"Frame1", TextSlot::Caption, 0, "Pass | Fail Settings", "通过 | 失败设置"},
    {"Frame2", TextSlot::Caption, 0, "Select Measure Type", "选择测量参数"},
    {"EnabledChk", TextSlot::Caption, 0, "Enabled", "使能"},
    {"Frame3", TextSlot::Caption, 0, "Pass Range Settings", "通过参数范围设置"},
    {"Frame4", TextSlot::Caption, 0, "Under Limit Setting", "下限设置     "},
    {"Frame5", TextSlot::Caption, 0, "Over Limit Setting", "上限设置"},
    {"OKButton", TextSlot::Caption, 0, "OK", "确定"},
    {"CancelButton", TextSlot::Caption, 0, "Cancel", "取消"},
};

// TV_PROGRAM_VERSION has to expand to a string literal, since it is joined to the word before it
// at compile time.
const ControlText kSplash[] = {
    {"lblVersion", TextSlot::Caption, 0, "Version " TV_PROGRAM_VERSION, "版本 " TV_PROGRAM_VERSION},
    {"lblWarning", TextSlot::Caption, 0, kWarningEn, kWarningZh},
};

const ControlText kAbout[] = {
    {nullptr, TextSlot::Caption, 0, "About Tellovance", "关于 Tellovance"},
    {"lblVersion", TextSlot::Caption, 0, "Version " TV_PROGRAM_VERSION, "版本 " TV_PROGRAM_VERSION},
    {"lblDescription", TextSlot::Caption, 0, kDescriptionEn, kDescriptionZh},
    {"cmdOK", TextSlot::Caption, 0, "OK", "确定"},
    {"cmdSysInfo", TextSlot::Caption, 0, "System Info...", "系统信息..."},
};

// "B&&W" is shown as "B&W": a button takes a single & as the mark of an access key, and a doubled
// one stands for the character itself. The three Frame2 entries are separate group boxes told
// apart by their index.
const ControlText kWaveWindow[] = {
    {"cmdRefresh", TextSlot::Caption, 0, "     Refresh", "  更新 ."},
    {"Frame1", TextSlot::Caption, 0, "Refresh", "更新"},
    {"Frame2(0)", TextSlot::Caption, 0, "Display", "显示"},
    {"Frame6", TextSlot::Caption, 0, "Zoom", "缩放"},
    {"BestFitChk", TextSlot::Caption, 0, "Best Fit", "适合"},
    {"OptionColor(0)", TextSlot::Caption, 0, "Color", "彩色"},
    {"OptionColor(1)", TextSlot::Caption, 0, "B&&W", "黑白"},
    {"GridCheck", TextSlot::Caption, 0, "Grid", "网格"},
    {"Frame2(2)", TextSlot::Caption, 0, "Cursor", "光标"},
    {"ChkCursorX", TextSlot::Caption, 0, "CursorX", "光标X"},
    {"ChkCursorY", TextSlot::Caption, 0, "CursorY", "光标Y"},
    {"Frame2(1)", TextSlot::Caption, 0, "Output", "输出"},
    {"cmdExport", TextSlot::Caption, 0, "Export", "导出 ."},
    {"cmdPrint", TextSlot::Caption, 0, "Print", "打印 ."},
    {"cmdPreview", TextSlot::Caption, 0, "     Preview", "         预览 ."},
    {"cmdRefresh", TextSlot::ToolTip, 0, "Refresh Data(F5)", "更新数据(F5)"},
    {"cmdExport", TextSlot::ToolTip, 0, "Output", "输出"},
    {"cmdPrint", TextSlot::ToolTip, 0, "Print", "打印"},
    {"cmdPreview", TextSlot::ToolTip, 0, "Print Preview", "打印预览"},
    {"LblRefreshText", TextSlot::Caption, 0, "Refreshing", "     更新"},
};

// Column positions count from 1; SetControlText turns them into the zero-based sections of the
// header, so 1 names section 0.
const ControlText kDataWindow[] = {
    {"cmdRefresh", TextSlot::Caption, 0, " Refresh", " 更新 ."},
    {"cmdExport", TextSlot::Caption, 0, "Export", "导出 ."},
    {"MeasureView", TextSlot::Column, 1, "NO.", "序号"},
    {"MeasureView", TextSlot::Column, 2, "Time[S]", "时间[S]"},
    {"MeasureView", TextSlot::Column, 3, "Voltage[V]", "电压[V]"},
    {"cmdRefresh", TextSlot::ToolTip, 0, "Refresh Data(F5)", "更新数据(F5)"},
    {"cmdExport", TextSlot::ToolTip, 0, "Output", "输出"},
};

// A column header and a tool tip have no access keys, so the single & in "Pass&Fail" is shown as
// it stands, unlike in a button caption.
const ControlText kMeasureWindow[] = {
    {"cmdRefresh", TextSlot::Caption, 0, " Refresh", " 更新 ."},
    {"cmdExport", TextSlot::Caption, 0, "Export", "导出 ."},
    {"cmdPassFailed", TextSlot::Caption, 0, "Pass | Fail  ", "通过 | 失败 .  "},
    {"MeasureView", TextSlot::Column, 1, "Type", "类型"},
    {"MeasureView", TextSlot::Column, 2, "Value", "值"},
    {"MeasureView", TextSlot::Column, 3, "Under Limit", "下限"},
    {"MeasureView", TextSlot::Column, 4, "Over Limit", "上限"},
    {"MeasureView", TextSlot::Column, 5, "Pass&Fail", "通过&失败"},
    {"cmdRefresh", TextSlot::ToolTip, 0, "Refresh Data(F5)", "更新数据(F5)"},
    {"cmdExport", TextSlot::ToolTip, 0, "Output", "输出"},
    {"cmdPassFailed", TextSlot::ToolTip, 0, "Pass&Fail", "通过&失败"},
};

// Each row here is a tool tip, so captions and the window title are left alone. Controls are found
// by name, so the order of rows does not matter: AresBtnPlay(6) steps back a frame and stands
// before AresBtnPlay(5), which steps forward.
const ControlText kRecordWindow[] = {
    {"cmdRun", TextSlot::ToolTip, 0, "Open record file", "打开波形录制文件"},
    {"FlatBttn4", TextSlot::ToolTip, 0, "Color", "彩色显示"},
    {"FlatBttn5", TextSlot::ToolTip, 0, "Mono Color", "单色显示"},
    {"FlatBttn1", TextSlot::ToolTip, 0, "Save to bitmap file", "保存为位图文件"},
    {"FlatBttn2", TextSlot::ToolTip, 0, "Print", "打印"},
    {"FlatBttn3", TextSlot::ToolTip, 0, "Print Preview", "打印预览"},
    {"AresBtnPlay(0)", TextSlot::ToolTip, 0, "Replay", "开始回放"},
    {"AresBtnPlay(1)", TextSlot::ToolTip, 0, "Pause", "暂停"},
    {"AresBtnPlay(2)", TextSlot::ToolTip, 0, "Stop", "停止"},
    {"AresBtnPlay(3)", TextSlot::ToolTip, 0, "Go to start", "指向第一帧"},
    {"AresBtnPlay(4)", TextSlot::ToolTip, 0, "Go to end", "指向最后一帧"},
    {"AresBtnPlay(6)", TextSlot::ToolTip, 0, "The last frame", "前一帧"},
    {"AresBtnPlay(5)", TextSlot::ToolTip, 0, "Then next frame", "后一帧"},
    {"AresBtnPlay(7)", TextSlot::ToolTip, 0, "Circulation and single replay", "循环或单次回放"},
    {"AresBtnDefaultTime", TextSlot::ToolTip, 0, "Default Time Interval Setting", "设置缺省时间间隔"},
};

// FlatBttn1 opens a file here, while in kRecordWindow the same name belongs to the button that
// saves a bitmap. Applying a table to the wrong window would therefore find controls and label
// them wrongly instead of doing nothing.
const ControlText kMemoryWaveWindow[] = {
    {"Frame1", TextSlot::Caption, 0, "Open", "打开"},
    {"FlatBttn1", TextSlot::Caption, 0, " File", "文件 ."},
    {"Frame2(0)", TextSlot::Caption, 0, "Display", "显示"},
    {"Frame6", TextSlot::Caption, 0, "Zoom", "缩放"},
    {"OptionColor(0)", TextSlot::Caption, 0, "Color", "彩色"},
    {"OptionColor(1)", TextSlot::Caption, 0, "B&&W", "黑白"},
    {"GridCheck", TextSlot::Caption, 0, "Grid", "网格"},
    {"Frame2(2)", TextSlot::Caption, 0, "Cursor", "光标"},
    {"ChkCursorX", TextSlot::Caption, 0, "CursorX", "光标X"},
    {"ChkCursorY", TextSlot::Caption, 0, "CursorY", "光标Y"},
    {"Frame2(1)", TextSlot::Caption, 0, "Output", "输出"},
    {"FlatBttn4", TextSlot::Caption, 0, "       Bitmap", "       位图 ."},
    {"cmdPrint", TextSlot::Caption, 0, "       Print", "       打印 ."},
    {"cmdPreview", TextSlot::Caption, 0, "     Preview", "  预览 ."},
    {"Reset", TextSlot::Caption, 0, "Reset", "复位"},
    {"Label4", TextSlot::Caption, 0, "Time/Div", "时基"},
    {"FlatBttn1", TextSlot::ToolTip, 0, "Open waveform File", "打开波形文件"},
    {"FlatBttn3", TextSlot::ToolTip, 0, "Output CSV", "输出CSV文件"},
    {"FlatBttn4", TextSlot::ToolTip, 0, "Output Bitmap", "输出位图文件"},
    {"cmdPrint", TextSlot::ToolTip, 0, "Print", "打印"},
    {"cmdPreview", TextSlot::ToolTip, 0, "Print Preview", "打印预览"},
};

}  // namespace

// The first string is the key that FindWindowTextTable searches for, so it has to be unique. The
// second may repeat: frmMain, frmDataSheetTree and frmCtrlList have two tables each, and one call
// of ApplyWindowTexts sets just one of them. std::size keeps the row counts right when rows are
// added.
const std::vector<WindowTextTable>& WindowTextTables() {
  static const std::vector<WindowTextTable> tables = {
      {"MainMenu", "frmMain", kMainMenu, std::size(kMainMenu)},
      {"Toolbar", "frmMain", kToolbar, std::size(kToolbar)},
      {"DataBrowserPopup", "frmDataSheetTree", kDataBrowserPopup, std::size(kDataBrowserPopup)},
      {"ControllerPopup", "frmCtrlList", kControllerPopup, std::size(kControllerPopup)},
      {"DataBrowser", "frmDataSheetTree", kDataBrowser, std::size(kDataBrowser)},
      {"ControllerPane", "frmCtrlList", kControllerPane, std::size(kControllerPane)},
      {"NewDoc", "frmNewDoc", kNewDoc, std::size(kNewDoc)},
      {"OpenDoc", "frmOpenDoc", kOpenDoc, std::size(kOpenDoc)},
      {"Options", "frmOptions", kOptions, std::size(kOptions)},
      {"Panel", "frmV_Panel", kPanel, std::size(kPanel)},
      {"Keyboard", "frmV_Key", kKeyboard, std::size(kKeyboard)},
      {"Adjust", "CtrlDialogAdjust", kAdjust, std::size(kAdjust)},
      {"PassFail", "frmPassFailed", kPassFail, std::size(kPassFail)},
      {"Splash", "frmSplash", kSplash, std::size(kSplash)},
      {"About", "frmAbout", kAbout, std::size(kAbout)},
      {"WaveWindow", "frmWave", kWaveWindow, std::size(kWaveWindow)},
      {"DataWindow", "frmData", kDataWindow, std::size(kDataWindow)},
      {"MeasureWindow", "frmMeasure", kMeasureWindow, std::size(kMeasureWindow)},
      {"RecordWindow", "frmRecordPlay", kRecordWindow, std::size(kRecordWindow)},
      {"MemoryWaveWindow", "frmOpenWaveform", kMemoryWaveWindow, std::size(kMemoryWaveWindow)},
  };
  return tables;
}

// Compares case-sensitively and needs a name that is not null, as strcmp does. The pointer
// returned stays valid for the rest of the run, because the vector is static and is handed out as
// const.
const WindowTextTable* FindWindowTextTable(const char* name) {
  for (const WindowTextTable& t : WindowTextTables())
    if (std::strcmp(t.name, name) == 0) return &t;
  return nullptr;
}

// Looks for a QObject and not a QWidget, since menu actions are no widgets. The search goes
// through the whole tree below the window and gives null when nothing matches, which
// SetControlText accepts.
QObject* FindControl(QWidget* window, const QString& name) {
  if (!window) return nullptr;
  if (window->objectName() == name) return window;
  // The exact name comes first, so a control that really carries the brackets in its name wins
  // over the two rewritten forms.
  if (QObject* o = window->findChild<QObject*>(name)) return o;
  // "Name(3)" as "Name_3" or "Name3".
  const qsizetype open = name.indexOf(u'(');
  // Requiring `open` above 0 keeps the base from being empty. For "OptVoltDiv(1)" `open` is 10 and
  // the size 13, so the base is "OptVoltDiv" and the index is the 13 - 10 - 2 = 1 character after
  // the bracket, "1".
  if (open > 0 && name.endsWith(u')')) {
    const QString base = name.left(open);
    const QString index = name.mid(open + 1, name.size() - open - 2);
    // The form with the underscore goes first because the other can be ambiguous: "Frame2(0)"
    // becomes "Frame2_0", but without the underscore "Frame20", which could also be the name of a
    // twentieth frame.
    if (QObject* o = window->findChild<QObject*>(base + u'_' + index)) return o;
    if (QObject* o = window->findChild<QObject*>(base + index)) return o;
  }
  return nullptr;
}

namespace {

// The model index at a 1-based position in tree order (parents before their children).
QModelIndex NodeAt(QAbstractItemModel* model, const QModelIndex& parent, int& remaining) {
  // `remaining` is one counter shared by the whole recursion, lowered once for each node visited.
  // With a root that has the children A and B, position 3 drops to 2 at the root, 1 at A and 0 at
  // B, which is returned. The callers rule out positions below 1, since a counter starting at 0 or
  // less would not reach 0 and the whole tree would be walked in vain.
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    // Tested before going down, which puts a parent ahead of its children.
    if (--remaining == 0) return index;
    const QModelIndex found = NodeAt(model, index, remaining);
    // A valid index means that the count ended inside this subtree, so it is passed straight up.
    // An invalid one means that the subtree was used up, and the next row goes on with the lowered
    // counter.
    if (found.isValid()) return found;
  }
  return {};
}

// The specific classes have to be tried before the last branch: QMenu, the buttons, QLabel and
// QGroupBox are all QWidgets and would match it too. An object that is neither an action nor a
// widget is left unchanged.
void SetCaption(QObject* control, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(control)) {
    action->setText(text);
  } else if (auto* menu = qobject_cast<QMenu*>(control)) {
    menu->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    frame->setTitle(text);
  } else if (auto* widget = qobject_cast<QWidget*>(control)) {
    // Serves widgets without a branch of their own. The test asks for a declared property because
    // setProperty with an unknown name would merely attach a dynamic property and show nothing.
    // "text" is preferred to "title", and the window title is what remains.
    if (widget->metaObject()->indexOfProperty("text") >= 0) widget->setProperty("text", text);
    else if (widget->metaObject()->indexOfProperty("title") >= 0) widget->setProperty("title", text);
    else widget->setWindowTitle(text);
  }
}

}  // namespace

// A slot that does not suit the control's class, or a position outside its range, is ignored
// without a report, so one table can be applied to a window that lacks some of the controls.
void SetControlText(QObject* control, TextSlot slot, int position, const QString& text) {
  if (!control) return;
  switch (slot) {
    case TextSlot::Caption:
      SetCaption(control, text);
      break;
    case TextSlot::ToolTip:
      // Actions and widgets need separate branches: both have setToolTip, but they share no base
      // class that declares it.
      if (auto* action = qobject_cast<QAction*>(control)) action->setToolTip(text);
      else if (auto* widget = qobject_cast<QWidget*>(control)) widget->setToolTip(text);
      break;
    case TextSlot::ToolbarTip:
      if (auto* bar = qobject_cast<QToolBar*>(control)) {
        const QList<QAction*> actions = bar->actions();
        // Position 18 needs a bar with at least 18 actions; on a shorter bar the row has no
        // effect.
        if (position >= 1 && position <= actions.size()) actions[position - 1]->setToolTip(text);
      }
      break;
    case TextSlot::Tab:
      // A tab widget and a bare tab bar are both accepted under the same positions; neither class
      // derives from the other, so each is asked for.
      if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        if (position >= 1 && position <= tabs->count()) tabs->setTabText(position - 1, text);
      } else if (auto* bar = qobject_cast<QTabBar*>(control)) {
        if (position >= 1 && position <= bar->count()) bar->setTabText(position - 1, text);
      }
      break;
    case TextSlot::TreeNode:
      if (auto* view = qobject_cast<QAbstractItemView*>(control); view && view->model()) {
        // A copy, because NodeAt counts its argument down.
        int remaining = position;
        const QModelIndex node = position >= 1 ? NodeAt(view->model(), {}, remaining) : QModelIndex();
        // Written under the default edit role, whereas TreeNodeText reads the display role. The
        // two agree for models that keep one text for both, as the standard Qt item models do.
        if (node.isValid()) view->model()->setData(node, text);
      }
      break;
    case TextSlot::Column:
      // Has to come before the general view, because a QTableWidget is a QAbstractItemView as
      // well.
      if (auto* table = qobject_cast<QTableWidget*>(control)) {
        if (position < 1 || position > table->columnCount()) break;
        // An existing header item is reused, which keeps its font and alignment. A new one is made
        // where the column has none, and the table takes ownership of it.
        if (QTableWidgetItem* header = table->horizontalHeaderItem(position - 1)) header->setText(text);
        else table->setHorizontalHeaderItem(position - 1, new QTableWidgetItem(text));
      } else if (auto* view = qobject_cast<QAbstractItemView*>(control); view && view->model()) {
        // Counts the columns at the top level of the model. Whether the text is kept is up to the
        // model: the base class refuses header data.
        if (position >= 1 && position <= view->model()->columnCount())
          view->model()->setHeaderData(position - 1, Qt::Horizontal, text);
      }
      break;
  }
}

// Reads what the tree node slot writes, with the same count. A null or unsuitable object, a view
// without a model and a position below 1 all give an empty string.
QString TreeNodeText(QObject* tree, int position) {
  auto* view = qobject_cast<QAbstractItemView*>(tree);
  if (!view || !view->model() || position < 1) return {};
  int remaining = position;
  // A position past the last node needs no test: NodeAt returns an invalid index, whose data is an
  // empty QVariant, and that converts to an empty string.
  return NodeAt(view->model(), {}, remaining).data().toString();
}

// Goes through the rows in order, so if two rows named the same control and slot the later one
// would win. It can be run again for the other language, as it replaces texts and does not depend
// on the old ones.
void ApplyWindowTexts(QWidget* window, const WindowTextTable& table, int language) {
  // Another language index leaves the window as it is; without the test it would be taken for
  // English by the choice below.
  if (!window || (language != 0 && language != 1)) return;
  for (std::size_t i = 0; i < table.count; ++i) {
    const ControlText& row = table.rows[i];
    const QString text = QString::fromUtf8(language == 0 ? row.zh : row.en);
    // A null name means the window itself, so the row is finished here: its slot and position are
    // not looked at.
    if (!row.control) {
      window->setWindowTitle(text);
      // A pane shows its window's caption on the dock that holds it.
      if (auto* dock = qobject_cast<QDockWidget*>(window->parentWidget())) dock->setWindowTitle(text);
      continue;
    }
    // A name that is not found gives null, which SetControlText ignores, and the remaining rows
    // are still applied. The conversion from Latin-1 suffices as long as object names are plain
    // ASCII.
    SetControlText(FindControl(window, QString::fromLatin1(row.control)), row.slot, row.position, text);
  }
  // The new words may be wider than the room the controls were drawn with.
  FitCaptions(window);
}

// An unknown table name does nothing, so a misspelt one shows itself just by texts that stay
// unchanged.
void ApplyWindowTexts(QWidget* window, const char* tableName, int language) {
  if (const WindowTextTable* t = FindWindowTextTable(tableName)) ApplyWindowTexts(window, *t, language);
}

namespace {
// Rows follow the values of RecordState. Column 0 is English and column 1 Chinese, the reverse of
// the language indexes.
constexpr const char* kRecordStates[4][2] = {
    {"Please open the waveform record file.", "请打开波形录制文件。"},
    {"Replaying", "正在回放"},
    {"Pause", "暂停"},
    {"Stop", "停止"},
};
}  // namespace

namespace {
// Rows follow the values of OutputText, with the columns as in kRecordStates. The patterns in
// brackets, such as (*.bmp), have the form a Qt file dialog reads as its filter, so they stay the
// same in both languages.
constexpr const char* kOutputTexts[6][2] = {
    {"Export File", "导出文件"},
    {"BitMap Files (*.bmp)", "位图文件 (*.bmp)"},
    {"Print", "打印"},
    {"PDF Files (*.pdf)", "PDF 文件 (*.pdf)"},
    {"The page could not be printed.", "打印失败！"},
    {"The file could not be written.", "无法写入文件。"},
};
}  // namespace

QString OutputTextOf(OutputText text, int language) {
  if (text < 0 || text >= static_cast<int>(std::size(kOutputTexts)) || (language != 0 && language != 1)) return {};
  // Swaps the language index into a column: 0 reads column 1, the Chinese text, and 1 reads column
  // 0.
  return QString::fromUtf8(kOutputTexts[text][language == 0 ? 1 : 0]);
}

QString RecordStateWord(RecordState state, int language) {
  // The bounds match the four rows of kRecordStates and have to grow with them, as does the loop
  // in TranslateRecordStateText.
  if (state < 0 || state > 3 || (language != 0 && language != 1)) return {};
  return QString::fromUtf8(kRecordStates[state][language == 0 ? 1 : 0]);
}

// Carries a text already on display over to a new language without knowing the state behind it.
// Just an exact match with a word of the other language is replaced, so a text in the wanted
// language, or one that is no state word, comes back unchanged and a second call does no harm.
QString TranslateRecordStateText(const QString& text, int language) {
  if (language != 0 && language != 1) return text;
  // 1 - language is the other language. For "暂停" and language 1 the words of language 0 are
  // compared, the third state matches at s = 2, and "Pause" is returned.
  for (int s = 0; s < 4; ++s)
    if (text == RecordStateWord(static_cast<RecordState>(s), 1 - language))
      return RecordStateWord(static_cast<RecordState>(s), language);
  return text;
}

}  // namespace tv
