// The vocabularies hold every text of both languages exactly, and the loaders follow the language
// index: 0 Chinese, 1 English, anything else leaves the tables alone.
#include <gtest/gtest.h>

#include <set>

#include "support/QtPrinters.h"
#include "text/StringRES.h"

namespace {

// The unscoped enum prints as a number in a failure message, so "table 1" there means State.
enum Table { Message, State, Tree, Measure };

// One expected text in both languages. A row is found by table and index together, since the same
// index occurs in several tables.
struct VocabularyRow {
  Table table;
  // Position in the table's array. Entry does not check it, so a new row must stay inside the
  // array's bounds.
  int index;
  const char* en;
  const char* zh;
};

// Independent transcription of the message, state-word, tree-label and measurement-name texts.
const VocabularyRow kVocabulary[] = {
    {Message, 3, "Device not found!", "设备未找到!"},
    {Message, 4, "Connect to Oscilloscope", "连接示波器"},
    {Message, 6, "System Information Is Unavailable At This Time!", "该时刻系统信息不可得到！"},
    {Message, 7, "Please Connect Oscilloscope First!", "请首先连接示波器！"},
    {Message, 8, "This Item Query Only!", "该项仅可被查询！"},
    {Message, 9, "Enter number only!", "只可输入数字！"},
    {Message, 10, "Name of Root Can't Change!", "根目录名称不可被修改！"},
    {Message, 11, "Invalid Zoom Factor!", "无效缩放因子！"},
    {Message, 12, "Data Sheet File Format is Invaild !", "数据文件格式无效！"},
    {Message, 13, "Exceed maximum file numbers limit!", "超过最大可创建文件数目上限！"},
    {Message, 14, "Please Open or Creat a Data Sheet First!", "请首先打开或创建一个数据浏览器"},
    {Message, 15, "File Format is Invaild !", "文件格式无效！"},
    {Message, 18, "Can't Connect to USB Device!", "不能连接USB设备！"},
    {Message, 19, "USB Init", "USB初始化"},
    {Message, 20, "USB Send Message", "USB传送信息"},
    {Message, 21, "USB Read Message", "USB读取信息"},
    {Message, 22, "Read USB time out!", "读USB超时！"},
    {Message, 23, "Can't Read data from USB Device!", "不能通过USB设备读取数据！"},
    {Message, 24, "Invalid Numeric!", "无效数值！"},
    {Message, 25, "File utility fail!", "文件操作失败！"},
    {Message, 26, "The channel's data is invalid!", "通道数据无效！"},
    {Message, 27, "The file format is error!", "文件格式错误！"},
    {Message, 28, "Invalid waveform data!", "无效波形数据！"},
    {Message, 29, "RS232 Init", "RS232初始化"},
    {Message, 30, "Invalid port number!", "无效端口数!"},
    {Message, 31, "RS232 Send Message", "RS232发送信息"},
    {Message, 32, "Save the changes to the Data Sheet File? ", "是否保存对数据浏览器文件的更改？"},
    {Message, 33, "Save the changes to the Control File? ", "是否保存对控制器文件的更改？"},
    {Message, 35, "RS232 Read Message", "RS232读取信息"},
    {Message, 36, "The serial line to the oscilloscope was lost while a command was being sent.",
     "发送命令时，与示波器的串口连接已断开。"},
    {Message, 37, "The serial line to the oscilloscope was lost while waiting for its reply.",
     "等待示波器回应时，与示波器的串口连接已断开。"},
    {Message, 38, "The serial line to the oscilloscope was lost.", "与示波器的串口连接已断开。"},
    {Message, 39, "The command could not be sent to the oscilloscope.", "命令未能发送到示波器。"},
    {Message, 40, "The system reports: ", "系统报告："},
    {State, 0, "RUN", "运行"},
    {State, 1, "STOP", "停止"},
    {State, 2, "ON", "打开"},
    {State, 3, "OFF", "关闭"},
    {State, 4, "USER", "用户定义"},
    {State, 5, "EDGE", "边沿触发"},
    {State, 6, "PULSE", "脉宽触发"},
    {State, 7, "VIDEO", "视频触发"},
    {State, 8, "SLOPE", "斜率触发"},
    {State, 9, "ALTERNATIVE", "交替触发"},
    {State, 10, "PATTERN", "码型触发"},
    {State, 11, "DURATION", "持续时间触发"},
    {State, 12, "AC", "市电"},
    {State, 13, "AC", "交流"},
    {State, 14, "DC", "直流"},
    {State, 15, "LF", "低频抑制"},
    {State, 16, "HF", "高频抑制"},
    {State, 17, "GND", "接地"},
    {State, 18, "AUTO", "自动"},
    {State, 19, "NORMAL", "普通"},
    {State, 20, "SINGLE", "单次"},
    {State, 21, "RISING", "上升沿"},
    {State, 22, "FALLING", "下降沿"},
    {State, 23, "ALTERNATION", "上升&下降沿"},
    {State, 24, "+Less Than", "正脉宽小于"},
    {State, 25, "-Less Than", "负脉宽小于"},
    {State, 26, "+Greater Than", "正脉宽大于"},
    {State, 27, "-Greater Than", "负脉宽大于"},
    {State, 28, "+Equal", "正脉宽等于"},
    {State, 29, "-Equal", "负脉宽等于"},
    {State, 30, "POSITIVE", "正极性"},
    {State, 31, "NEGATIVE", "负极性"},
    {State, 32, "ALLlines", "所有行"},
    {State, 33, "LINE", "指定行"},
    {State, 34, "ODDfield", "奇数场"},
    {State, 35, "EVENfield", "偶数场"},
    {State, 36, "+Less Than", "上升沿小于"},
    {State, 37, "-Less Than", "下降沿小于"},
    {State, 38, "+Greater Than", "上升沿大于"},
    {State, 39, "-Greater Than", "下降沿大于"},
    {State, 40, "+Equal", "上升沿等于"},
    {State, 41, "-Equal", "下降沿等于"},
    {State, 42, "Less Than", "小于"},
    {State, 43, "Greater Than", "大于"},
    {State, 44, "Equal", "等于"},
    {State, 45, "REAL_TIME", "实时采样"},
    {State, 46, "EQUAL_TIME", "等效采样"},
    {State, 47, "NORMAL", "普通"},
    {State, 48, "PEAKDETECT", "峰值检测"},
    {State, 49, "AVERAGE", "平均"},
    {State, 50, "VECTORS", "矢量"},
    {State, 51, "DOTS", "点"},
    {State, 52, "FULL", "完全"},
    {State, 53, "HALF", "半网格"},
    {State, 54, "NONE", "无"},
    {Tree, 0, "Running Control", "运行控制"},
    {Tree, 1, "Run|Stop", "运行|停止"},
    {Tree, 2, "Auto Set", "自动设置"},
    {Tree, 3, "Set Trig to 50%", "触发电平至50%"},
    {Tree, 4, "Force Trigger", "强制触发"},
    {Tree, 5, "Display", "显示"},
    {Tree, 6, "CH1", "CH1"},
    {Tree, 7, "CH2", "CH2"},
    {Tree, 8, "Volt/Div", "档位"},
    {Tree, 9, "Offset", "偏移"},
    {Tree, 10, "Coupling", "耦合"},
    {Tree, 11, "BW Limit", "带宽限制"},
    {Tree, 12, "Probe", "探头"},
    {Tree, 13, "Invert", "反相"},
    {Tree, 14, "LA", "LA"},
    {Tree, 15, "Position", "位置"},
    {Tree, 16, "Reset", "复位"},
    {Tree, 17, "Threshold", "门限类型"},
    {Tree, 18, "Time Base", "水平系统"},
    {Tree, 19, "Time/Div", "时基"},
    {Tree, 20, "Delay", "位移"},
    {Tree, 21, "Holdoff", "触发释抑"},
    {Tree, 22, "Memory Size", "内存大小"},
    {Tree, 23, "Format", "模式"},
    {Tree, 24, "Trigger", "触发系统"},
    {Tree, 25, "Method", "触发模式"},
    {Tree, 26, "Source", "信源选择"},
    {Tree, 27, "Slope", "边沿类型"},
    {Tree, 28, "Mode", "触发方式"},
    {Tree, 29, "Polarity", "视频极性"},
    {Tree, 30, "Sync", "同步"},
    {Tree, 31, "Line number", "指定行"},
    {Tree, 32, "Video Standard", "视频标准"},
    {Tree, 33, "Pulse mode", "脉宽模式"},
    {Tree, 34, "Pulse width", "脉冲宽度"},
    {Tree, 35, "Slope mode", "斜率条件"},
    {Tree, 36, "Slope time", "斜率时间"},
    {Tree, 37, "Slope Window", "垂直窗"},
    {Tree, 38, "Trig type", "触发类型"},
    {Tree, 39, "Code", "码型"},
    {Tree, 40, "H", "H"},
    {Tree, 41, "L", "L"},
    {Tree, 42, "X", "X"},
    {Tree, 43, "Rising", "上升沿"},
    {Tree, 44, "Falling", "下降沿"},
    {Tree, 45, "D15", "D15"},
    {Tree, 46, "D14", "D14"},
    {Tree, 47, "D13", "D13"},
    {Tree, 48, "D12", "D12"},
    {Tree, 49, "D11", "D11"},
    {Tree, 50, "D10", "D10"},
    {Tree, 51, "D9", "D9"},
    {Tree, 52, "D8", "D8"},
    {Tree, 53, "D7", "D7"},
    {Tree, 54, "D6", "D6"},
    {Tree, 55, "D5", "D5"},
    {Tree, 56, "D4", "D4"},
    {Tree, 57, "D3", "D3"},
    {Tree, 58, "D2", "D2"},
    {Tree, 59, "D1", "D1"},
    {Tree, 60, "D0", "D0"},
    {Tree, 61, "D15-D8", "D15-D8"},
    {Tree, 62, "D7-D0", "D7-D0"},
    {Tree, 63, "D15-D0", "D15-D0"},
    {Tree, 64, "Qualifier", "限定符"},
    {Tree, 65, "Duration time", "持续时间"},
    {Tree, 66, "Level", "触发电平"},
    {Tree, 67, "LevelA", "触发电平A"},
    {Tree, 68, "LevelB", "触发电平B"},
    {Tree, 69, "Sensitivity", "触发灵敏度"},
    {Tree, 70, "Acquire", "采样系统"},
    {Tree, 71, "Sampling Mode", "采样方式"},
    {Tree, 72, "Persistence", "持续"},
    {Tree, 73, "Acquisition", "获取方式"},
    {Tree, 74, "Averages", "平均次数"},
    {Tree, 75, "Intensity", "亮度"},
    {Tree, 76, "Anti-aliasing", "Anti-aliasing"},
    {Tree, 77, "Display", "显示系统"},
    {Tree, 78, "Type", "显示类型"},
    {Tree, 79, "Persist", "波形保持"},
    {Tree, 80, "Grid", "网格"},
    {Tree, 81, "Clear", "清除显示"},
    {Tree, 82, "Virtual Keyboard", "虚拟系统"},
    {Tree, 83, "Virtual Panel", "虚拟面板"},
    {Measure, 0, "Vpp", "峰峰值"},
    {Measure, 1, "Vmax", "最大值"},
    {Measure, 2, "Vmin", "最小值"},
    {Measure, 3, "Vavg", "平均值"},
    {Measure, 4, "Vamp", "幅度"},
    {Measure, 5, "Vrms", "均方根值"},
    {Measure, 6, "Vtop", "顶端值"},
    {Measure, 7, "Vbase", "底端值"},
    {Measure, 8, "Vpre", "预冲"},
    {Measure, 9, "Vover", "过冲"},
    {Measure, 10, "Frequency", "频率"},
    {Measure, 11, "Period", "周期"},
    {Measure, 12, "Rise Time", "上升时间"},
    {Measure, 13, "Fall Time", "下降时间"},
    {Measure, 14, "Pulse Width+", "正脉宽"},
    {Measure, 15, "Pulse Width-", "负脉宽"},
    {Measure, 16, "Duty+", "正占空比"},
    {Measure, 17, "Duty-", "负占空比"},
};

// Returns a reference into the live tables, not a copy, so a later load changes what the caller
// sees through it.
const QString& Entry(Table t, int i) {
  const tv::StringTables& s = tv::Strings();
  switch (t) {
    case Message: return s.MessageTexts[i];
    case State: return s.StateWords[i];
    case Tree: return s.TreeLabels[i];
    // Leaves the switch for the return below it, which keeps a return on the path of a value that
    // matches no case.
    case Measure: break;
  }
  return s.MeasureNames[i];
}

// The four loaders work on the same global tables. Together they also set the untitled name and
// the data sheet root text, which have no rows above and are checked by hand.
void LoadAll(int language) {
  tv::LoadMessages(language);
  tv::LoadStateLabels(language);
  tv::LoadTreeLabels(language);
  tv::LoadMeasureNames(language);
}

class VocabularyTest : public ::testing::Test {
 protected:
  // The tables are global and would carry texts from one test to the next. Without this reset the
  // tests for empty slots and for unknown languages would see words that an earlier test had
  // loaded.
  void SetUp() override { tv::Strings() = tv::StringTables{}; }
};

TEST_F(VocabularyTest, EveryTextOfBothLanguagesIsExact) {
  // English is loaded a second time after Chinese, which shows that a load replaces the other
  // language's texts in both directions. A loader that filled empty slots alone would fail on the
  // second pass.
  for (int language : {1, 0, 1}) {
    LoadAll(language);
    for (const VocabularyRow& row : kVocabulary) {
      // The literals are UTF-8 bytes and have to be decoded as such, or the Chinese texts would
      // not compare equal.
      const QString expected = QString::fromUtf8(language == 0 ? row.zh : row.en);
      EXPECT_EQ(Entry(row.table, row.index), expected)
          << "table " << row.table << " index " << row.index << " language " << language;
    }
    EXPECT_EQ(tv::Strings().UntitledName, language == 0 ? QString::fromUtf8("未标题") : QString("Untitle"));
    EXPECT_EQ(tv::Strings().DataSheetRootText,
              language == 0 ? QString::fromUtf8("数据浏览器") : QString("Data Sheet"));
  }
}

TEST_F(VocabularyTest, SlotsWithoutMessageStayEmpty) {
  LoadAll(1);
  // These are the message numbers that have no row in the table above. They have to stay empty
  // rather than close up, because the later messages are addressed by fixed numbers: message 18
  // must not slide down to 16.
  for (int i : {0, 1, 2, 5, 16, 17, 34}) EXPECT_TRUE(tv::Strings().MessageTexts[i].isEmpty()) << i;
}

// The reset in SetUp gives empty tables, so a text found after loading language 2 must have been
// set without regard to the language.
TEST_F(VocabularyTest, OtherLanguageIndexChangesNothing) {
  LoadAll(2);
  const tv::StringTables& s = tv::Strings();
  // Only the 25 captions that read the same in both languages are set.
  const std::set<int> fixed = {6, 7, 14, 40, 41, 42, 45, 46, 47, 48, 49, 50, 51,
                               52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
  // Works in both directions: a listed caption must be set and an unlisted one must be empty.
  // Label 76 also reads the same in both languages but is not listed, so it has to be empty here.
  for (int i = 0; i < tv::kTreeLabelCount; ++i) EXPECT_EQ(s.TreeLabels[i].isEmpty(), !fixed.count(i)) << i;
  EXPECT_EQ(s.TreeLabels[45], "D15");
  EXPECT_EQ(s.TreeLabels[60], "D0");
  // Unlike the tree labels, these tables have no texts that are set for an unknown index.
  for (const QString& t : s.MessageTexts) EXPECT_TRUE(t.isEmpty());
  for (const QString& t : s.StateWords) EXPECT_TRUE(t.isEmpty());
  for (const QString& t : s.MeasureNames) EXPECT_TRUE(t.isEmpty());
  EXPECT_TRUE(s.UntitledName.isEmpty());
  EXPECT_TRUE(s.DataSheetRootText.isEmpty());

  // After a real language, an unknown index keeps what is loaded.
  LoadAll(0);
  // s refers to the live tables, so the checks below see the result of both loads. Language 7 must
  // neither clear nor replace the Chinese texts.
  LoadAll(7);
  EXPECT_EQ(s.MessageTexts[7], QString::fromUtf8("请首先连接示波器！"));
  EXPECT_EQ(s.StateWords[tv::OnWord], QString::fromUtf8("打开"));
}

// The lookups take the language as an argument and must not depend on the loaded tables. English
// is loaded, yet language 0 has to give the Chinese word.
TEST_F(VocabularyTest, WordsOfEitherLanguageWhateverIsLoaded) {
  LoadAll(1);
  for (const VocabularyRow& row : kVocabulary) {
    if (row.table != State) continue;
    // The cast relies on the enum values being the array positions, so a state word put in the
    // middle would shift the ones after it.
    const auto w = static_cast<tv::StateWord>(row.index);
    EXPECT_EQ(tv::StateWordOf(0, w), QString::fromUtf8(row.zh)) << row.index;
    EXPECT_EQ(tv::StateWordOf(1, w), QString::fromUtf8(row.en)) << row.index;
    EXPECT_TRUE(tv::StateWordOf(2, w).isEmpty());
  }
  // 54 is the last state word, so 55 is the first index past the end. It gives an empty text
  // instead of a read outside the array.
  EXPECT_TRUE(tv::StateWordOf(1, static_cast<tv::StateWord>(55)).isEmpty());
  EXPECT_EQ(tv::TreeLabelOf(0, tv::RisingCodeLabel), QString::fromUtf8("上升沿"));
  // This caption is the same in both languages, and the lookup must still find it when asked for
  // Chinese.
  EXPECT_EQ(tv::TreeLabelOf(0, 6), "CH1");
  EXPECT_EQ(tv::MessageTextOf(0, tv::MsgInvalidZoom), QString::fromUtf8("无效缩放因子！"));
  EXPECT_EQ(tv::MeasureNameOf(1, 17), "Duty-");
  // 83 is the last tree label, so this checks the same upper bound for the tree labels.
  EXPECT_TRUE(tv::TreeLabelOf(1, 84).isEmpty());
}

// Words that share a text stay separate entries: two English "AC", two "NORMAL" in both languages.
TEST_F(VocabularyTest, SharedWordsStaySeparateEntries) {
  LoadAll(1);
  const tv::StringTables& s = tv::Strings();
  // In English the mains source and the AC coupling read alike, so the text "AC" by itself does
  // not tell which of the two was meant. Code that has to know must go by the entry.
  EXPECT_EQ(s.StateWords[tv::AcLineWord], "AC");
  EXPECT_EQ(s.StateWords[tv::AcWord], "AC");
  LoadAll(0);
  // In Chinese the two differ, 市电 and 交流, which is why they cannot share one entry.
  EXPECT_NE(s.StateWords[tv::AcLineWord], s.StateWords[tv::AcWord]);
  // Here the texts agree in Chinese as well. They are still two entries, 19 for the sweep and 47
  // for the acquisition, so one can be reworded without the other.
  EXPECT_EQ(s.StateWords[tv::NormalWord], s.StateWords[tv::AcquireNormalWord]);
  EXPECT_EQ(s.TreeLabels[76], "Anti-aliasing");
}

}  // namespace
