// The vocabularies of both languages as literal pairs, and the loaders that put one language into
// the process-wide tables. The texts are compared exactly wherever they are used, so every blank,
// full stop and misspelling below belongs to the text.
#include "text/StringRES.h"

namespace tv {

namespace {

// Both members point at string literals, so a pair owns nothing. `en` is set in each pair of this
// file, while `zh` may be null, which Pick turns into the English text.
struct TextPair {
  const char* en;
  const char* zh;
};

// A text's position is its index: MessageIndex and MessageTextOf count from the top, so a line
// inserted or removed in the middle moves the later messages under wrong names. The empty pairs
// hold the places of the gaps. A pair too many does not compile, but one too few does, and leaves
// the last pair with null pointers that load as an empty text.
constexpr TextPair kMessagePairs[kMessageCount] = {
    {"", ""},  // 0
    {"", ""},  // 1
    {"", ""},  // 2
    {"Device not found!", "设备未找到!"},  // 3
    {"Connect to Oscilloscope", "连接示波器"},  // 4
    {"", ""},  // 5
    {"System Information Is Unavailable At This Time!", "该时刻系统信息不可得到！"},  // 6
    {"Please Connect Oscilloscope First!", "请首先连接示波器！"},  // 7
    {"This Item Query Only!", "该项仅可被查询！"},  // 8
    {"Enter number only!", "只可输入数字！"},  // 9
    {"Name of Root Can't Change!", "根目录名称不可被修改！"},  // 10
    {"Invalid Zoom Factor!", "无效缩放因子！"},  // 11
    {"Data Sheet File Format is Invaild !", "数据文件格式无效！"},  // 12
    {"Exceed maximum file numbers limit!", "超过最大可创建文件数目上限！"},  // 13
    {"Please Open or Creat a Data Sheet First!", "请首先打开或创建一个数据浏览器"},  // 14
    {"File Format is Invaild !", "文件格式无效！"},  // 15
    {"", ""},  // 16
    {"", ""},  // 17
    {"Can't Connect to USB Device!", "不能连接USB设备！"},  // 18
    {"USB Init", "USB初始化"},  // 19
    {"USB Send Message", "USB传送信息"},  // 20
    {"USB Read Message", "USB读取信息"},  // 21
    {"Read USB time out!", "读USB超时！"},  // 22
    {"Can't Read data from USB Device!", "不能通过USB设备读取数据！"},  // 23
    {"Invalid Numeric!", "无效数值！"},  // 24
    {"File utility fail!", "文件操作失败！"},  // 25
    {"The channel's data is invalid!", "通道数据无效！"},  // 26
    {"The file format is error!", "文件格式错误！"},  // 27
    {"Invalid waveform data!", "无效波形数据！"},  // 28
    {"RS232 Init", "RS232初始化"},  // 29
    {"Invalid port number!", "无效端口数!"},  // 30
    {"RS232 Send Message", "RS232发送信息"},  // 31
    {"Save the changes to the Data Sheet File? ", "是否保存对数据浏览器文件的更改？"},  // 32
    {"Save the changes to the Control File? ", "是否保存对控制器文件的更改？"},  // 33
    {"", ""},  // 34
    // The program's own texts from here on.
    {"RS232 Read Message", "RS232读取信息"},  // 35
    {"The serial line to the oscilloscope was lost while a command was being sent.",
     "发送命令时，与示波器的串口连接已断开。"},  // 36
    {"The serial line to the oscilloscope was lost while waiting for its reply.",
     "等待示波器回应时，与示波器的串口连接已断开。"},  // 37
    {"The serial line to the oscilloscope was lost.", "与示波器的串口连接已断开。"},  // 38
    {"The command could not be sent to the oscilloscope.", "命令未能发送到示波器。"},  // 39
    {"The system reports: ", "系统报告："},  // 40
    {"A transfer with the oscilloscope is running. Please try again when it has finished.",
     "正在与示波器传输数据，请在传输结束后再试。"},  // 41
    {"The file could not be opened:", "无法打开文件："},  // 42
    {"The file could not be saved; a file of that name is left as it was:", "文件未能保存，同名的原有文件保持不变："},  // 43
    {"The USB library could not be loaded, so no USB instrument can be used.",
     "无法加载USB库，因此不能使用USB示波器。"},  // 44
    {"A library the program draws with could not be loaded, so waveforms and screen pictures cannot be drawn.",
     "无法加载程序绘图所需的库，因此不能绘制波形和屏幕图像。"},  // 45
};

// The order follows StateWord. A word alone does not identify its entry: in English "AC" stands at
// 12 and 13 and "+Less Than" at 24 and 36, and entries 19 and 47 read the same in both languages.
// A reader that turns a stored word back into a state therefore has to know which group of states
// it is looking in.
constexpr TextPair kStateWordPairs[kStateWordCount] = {
    {"RUN", "运行"},  // 0 RunWord
    {"STOP", "停止"},  // 1 StopWord
    {"ON", "打开"},  // 2 OnWord
    {"OFF", "关闭"},  // 3 OffWord
    {"USER", "用户定义"},  // 4 UserWord
    {"EDGE", "边沿触发"},  // 5 EdgeWord
    {"PULSE", "脉宽触发"},  // 6 PulseWord
    {"VIDEO", "视频触发"},  // 7 VideoWord
    {"SLOPE", "斜率触发"},  // 8 SlopeWord
    {"ALTERNATIVE", "交替触发"},  // 9 AlternativeWord
    {"PATTERN", "码型触发"},  // 10 PatternWord
    {"DURATION", "持续时间触发"},  // 11 DurationWord
    {"AC", "市电"},  // 12 AcLineWord
    {"AC", "交流"},  // 13 AcWord
    {"DC", "直流"},  // 14 DcWord
    {"LF", "低频抑制"},  // 15 LfWord
    {"HF", "高频抑制"},  // 16 HfWord
    {"GND", "接地"},  // 17 GndWord
    {"AUTO", "自动"},  // 18 AutoWord
    {"NORMAL", "普通"},  // 19 NormalWord
    {"SINGLE", "单次"},  // 20 SingleWord
    {"RISING", "上升沿"},  // 21 RisingWord
    {"FALLING", "下降沿"},  // 22 FallingWord
    {"ALTERNATION", "上升&下降沿"},  // 23 BothEdgesWord
    {"+Less Than", "正脉宽小于"},  // 24 PulseLessPlusWord
    {"-Less Than", "负脉宽小于"},  // 25 PulseLessMinusWord
    {"+Greater Than", "正脉宽大于"},  // 26 PulseGreaterPlusWord
    {"-Greater Than", "负脉宽大于"},  // 27 PulseGreaterMinusWord
    {"+Equal", "正脉宽等于"},  // 28 PulseEqualPlusWord
    {"-Equal", "负脉宽等于"},  // 29 PulseEqualMinusWord
    {"POSITIVE", "正极性"},  // 30 PositiveWord
    {"NEGATIVE", "负极性"},  // 31 NegativeWord
    {"ALLlines", "所有行"},  // 32 AllLinesWord
    {"LINE", "指定行"},  // 33 LineWord
    {"ODDfield", "奇数场"},  // 34 OddFieldWord
    {"EVENfield", "偶数场"},  // 35 EvenFieldWord
    {"+Less Than", "上升沿小于"},  // 36 SlopeLessPlusWord
    {"-Less Than", "下降沿小于"},  // 37 SlopeLessMinusWord
    {"+Greater Than", "上升沿大于"},  // 38 SlopeGreaterPlusWord
    {"-Greater Than", "下降沿大于"},  // 39 SlopeGreaterMinusWord
    {"+Equal", "上升沿等于"},  // 40 SlopeEqualPlusWord
    {"-Equal", "下降沿等于"},  // 41 SlopeEqualMinusWord
    {"Less Than", "小于"},  // 42 LessThanWord
    {"Greater Than", "大于"},  // 43 GreaterThanWord
    {"Equal", "等于"},  // 44 EqualWord
    {"REAL_TIME", "实时采样"},  // 45 RealTimeWord
    {"EQUAL_TIME", "等效采样"},  // 46 EqualTimeWord
    {"NORMAL", "普通"},  // 47 AcquireNormalWord
    {"PEAKDETECT", "峰值检测"},  // 48 PeakDetectWord
    {"AVERAGE", "平均"},  // 49 AverageWord
    {"VECTORS", "矢量"},  // 50 VectorsWord
    {"DOTS", "点"},  // 51 DotsWord
    {"FULL", "完全"},  // 52 FullWord
    {"HALF", "半网格"},  // 53 HalfWord
    {"NONE", "无"},  // 54 NoneWord
};

// A null Chinese text marks a caption that is the same in both languages.
constexpr TextPair kTreeLabelPairs[kTreeLabelCount] = {
    {"Running Control", "运行控制"},  // 0
    {"Run|Stop", "运行|停止"},  // 1
    {"Auto Set", "自动设置"},  // 2
    {"Set Trig to 50%", "触发电平至50%"},  // 3
    {"Force Trigger", "强制触发"},  // 4
    {"Display", "显示"},  // 5
    {"CH1", nullptr},  // 6
    {"CH2", nullptr},  // 7
    {"Volt/Div", "档位"},  // 8
    {"Offset", "偏移"},  // 9
    {"Coupling", "耦合"},  // 10
    {"BW Limit", "带宽限制"},  // 11
    {"Probe", "探头"},  // 12
    {"Invert", "反相"},  // 13
    {"LA", nullptr},  // 14
    {"Position", "位置"},  // 15
    {"Reset", "复位"},  // 16
    {"Threshold", "门限类型"},  // 17
    {"Time Base", "水平系统"},  // 18
    {"Time/Div", "时基"},  // 19
    {"Delay", "位移"},  // 20
    {"Holdoff", "触发释抑"},  // 21
    {"Memory Size", "内存大小"},  // 22
    {"Format", "模式"},  // 23
    {"Trigger", "触发系统"},  // 24
    {"Method", "触发模式"},  // 25
    {"Source", "信源选择"},  // 26
    {"Slope", "边沿类型"},  // 27
    {"Mode", "触发方式"},  // 28
    {"Polarity", "视频极性"},  // 29
    {"Sync", "同步"},  // 30
    {"Line number", "指定行"},  // 31
    {"Video Standard", "视频标准"},  // 32
    {"Pulse mode", "脉宽模式"},  // 33
    {"Pulse width", "脉冲宽度"},  // 34
    {"Slope mode", "斜率条件"},  // 35
    {"Slope time", "斜率时间"},  // 36
    {"Slope Window", "垂直窗"},  // 37
    {"Trig type", "触发类型"},  // 38
    {"Code", "码型"},  // 39
    {"H", nullptr},  // 40
    {"L", nullptr},  // 41
    {"X", nullptr},  // 42
    {"Rising", "上升沿"},  // 43
    {"Falling", "下降沿"},  // 44
    {"D15", nullptr},  // 45
    {"D14", nullptr},  // 46
    {"D13", nullptr},  // 47
    {"D12", nullptr},  // 48
    {"D11", nullptr},  // 49
    {"D10", nullptr},  // 50
    {"D9", nullptr},  // 51
    {"D8", nullptr},  // 52
    {"D7", nullptr},  // 53
    {"D6", nullptr},  // 54
    {"D5", nullptr},  // 55
    {"D4", nullptr},  // 56
    {"D3", nullptr},  // 57
    {"D2", nullptr},  // 58
    {"D1", nullptr},  // 59
    {"D0", nullptr},  // 60
    {"D15-D8", nullptr},  // 61
    {"D7-D0", nullptr},  // 62
    {"D15-D0", nullptr},  // 63
    {"Qualifier", "限定符"},  // 64
    {"Duration time", "持续时间"},  // 65
    {"Level", "触发电平"},  // 66
    {"LevelA", "触发电平A"},  // 67
    {"LevelB", "触发电平B"},  // 68
    {"Sensitivity", "触发灵敏度"},  // 69
    {"Acquire", "采样系统"},  // 70
    {"Sampling Mode", "采样方式"},  // 71
    {"Persistence", "持续"},  // 72
    {"Acquisition", "获取方式"},  // 73
    {"Averages", "平均次数"},  // 74
    {"Intensity", "亮度"},  // 75
    {"Anti-aliasing", "Anti-aliasing"},  // 76
    {"Display", "显示系统"},  // 77
    {"Type", "显示类型"},  // 78
    {"Persist", "波形保持"},  // 79
    {"Grid", "网格"},  // 80
    {"Clear", "清除显示"},  // 81
    {"Virtual Keyboard", "虚拟系统"},  // 82
    {"Virtual Panel", "虚拟面板"},  // 83
};

// Addressed by position like the tables above. StringRES.h declares no enumeration for these
// indexes, so code that keeps one relies on this order alone.
constexpr TextPair kMeasureNamePairs[kMeasureNameCount] = {
    {"Vpp", "峰峰值"},  // 0
    {"Vmax", "最大值"},  // 1
    {"Vmin", "最小值"},  // 2
    {"Vavg", "平均值"},  // 3
    {"Vamp", "幅度"},  // 4
    {"Vrms", "均方根值"},  // 5
    {"Vtop", "顶端值"},  // 6
    {"Vbase", "底端值"},  // 7
    {"Vpre", "预冲"},  // 8
    {"Vover", "过冲"},  // 9
    {"Frequency", "频率"},  // 10
    {"Period", "周期"},  // 11
    {"Rise Time", "上升时间"},  // 12
    {"Fall Time", "下降时间"},  // 13
    {"Pulse Width+", "正脉宽"},  // 14
    {"Pulse Width-", "负脉宽"},  // 15
    {"Duty+", "正占空比"},  // 16
    {"Duty-", "负占空比"},  // 17
};

// Entries of TreeLabels that read the same in both languages and are set whatever the language.
constexpr int kFixedTreeLabels[] = {6,  7,  14, 40, 41, 42, 45, 46, 47, 48, 49, 50, 51,
                                    52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// The words of this pair and the next stand again in the kDataBrowser rows of WindowTexts.cpp, so
// a change of wording has to be made in both places to keep the tree and the default name alike.
constexpr TextPair kUntitledPair = {"Untitle", "未标题"};
constexpr TextPair kRootTextPair = {"Data Sheet", "数据浏览器"};

// The gate for language indexes. LoadTable and LoadTreeLabels ask it before they write from the
// pairs and Pick before it chooses, so another index neither clears a table nor falls through to
// English.
bool IsLanguage(int language) { return language == 0 || language == 1; }

QString Pick(const TextPair& pair, int language) {
  if (!IsLanguage(language)) return {};
  // The fallback applies to Chinese: {"CH1", nullptr} gives "CH1" for 0 and for 1, while
  // {"Offset", "偏移"} gives "偏移" for 0 and "Offset" for 1.
  const char* text = language == 0 ? (pair.zh ? pair.zh : pair.en) : pair.en;
  // Decoding relies on the literals being UTF-8 in the built program; with another execution
  // character set the Chinese texts would come out garbled. A null pointer gives an empty string
  // here.
  return QString::fromUtf8(text);
}

// N is deduced from the QString array and from the pair array, so two tables of different lengths
// do not compile and the loop needs no further bounds check.
template <std::size_t N>
void LoadTable(std::array<QString, N>& table, const TextPair (&pairs)[N], int language) {
  // Without this test Pick would return an empty string for each pair, and an unknown language
  // would wipe the table instead of leaving the previous texts in place.
  if (!IsLanguage(language)) return;
  for (std::size_t i = 0; i < N; ++i) table[i] = Pick(pairs[i], language);
}

}  // namespace

// Built on the first call, so code that runs during static initialisation also gets a constructed
// object. Its texts are empty until the loaders run. The reference stays the same for the whole
// run, but a change of language replaces the strings behind it, and a copy taken earlier keeps the
// old words.
StringTables& Strings() {
  static StringTables tables;
  return tables;
}

// The four loaders work independently. A change of language needs all of them with the same index,
// or the tables end up in different languages.
void LoadMessages(int language) { LoadTable(Strings().MessageTexts, kMessagePairs, language); }

void LoadStateLabels(int language) { LoadTable(Strings().StateWords, kStateWordPairs, language); }

// Besides the captions this fills UntitledName and DataSheetRootText, which the other three
// loaders do not touch.
void LoadTreeLabels(int language) {
  StringTables& s = Strings();
  // Runs before the language test, so these 25 captions are there even for an unknown index:
  // LoadTreeLabels(7) on fresh tables sets entry 6 to "CH1" and leaves entry 0 empty.
  for (int i : kFixedTreeLabels) s.TreeLabels[i] = QString::fromUtf8(kTreeLabelPairs[i].en);
  if (!IsLanguage(language)) return;
  // Writes the fixed entries a second time with the same text, because their null Chinese text
  // makes Pick fall back to `en`.
  LoadTable(s.TreeLabels, kTreeLabelPairs, language);
  s.UntitledName = Pick(kUntitledPair, language);
  s.DataSheetRootText = Pick(kRootTextPair, language);
}

void LoadMeasureNames(int language) { LoadTable(Strings().MeasureNames, kMeasureNamePairs, language); }

// A StateWord made by a cast from an int can lie outside the table, hence the range test before
// the index. 54 is the last value let through; 55 gives an empty string.
QString StateWordOf(int language, StateWord w) {
  if (w < 0 || w >= kStateWordCount) return {};
  return Pick(kStateWordPairs[w], language);
}

// An empty result does not tell a gap from a bad index: MessageTextOf(1, 5) is empty because the
// pair is, MessageTextOf(1, 46) because 46 is past the end.
QString MessageTextOf(int language, int index) {
  if (index < 0 || index >= kMessageCount) return {};
  return Pick(kMessagePairs[index], language);
}

// Reads the literal pairs and not Strings(), so it works before a loader has run. Different
// entries can share a caption: 5 and 77 are both "Display" in English but differ in Chinese.
QString TreeLabelOf(int language, int index) {
  if (index < 0 || index >= kTreeLabelCount) return {};
  return Pick(kTreeLabelPairs[index], language);
}

QString MeasureNameOf(int language, int index) {
  if (index < 0 || index >= kMeasureNameCount) return {};
  return Pick(kMeasureNamePairs[index], language);
}

QString UntitledNameOf(int language) { return Pick(kUntitledPair, language); }
QString DataSheetRootTextOf(int language) { return Pick(kRootTextPair, language); }

}  // namespace tv
