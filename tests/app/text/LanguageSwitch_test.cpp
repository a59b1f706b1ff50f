// The language setting, ApplyLanguage on the windows found by name, and the translation of the
// controller settings at a switch.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "model/ControllerSettings.h"
#include "core/SettingsStore.h"
#include "support/QtPrinters.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "text/WindowTexts.h"

namespace {

using namespace tv;

// Turns a UTF-8 literal into a QString. ASCII texts pass through unchanged, so the case tables can
// hold words of both languages.
QString Zh(const char* s) { return QString::fromUtf8(s); }

// Each case sets the language in force first, then reads the stored text over it, which shows
// whether the stored value was taken or the old one kept.
TEST(LanguageSetting, ReadFromTheStore) {
  const struct {
    const char* stored;  // null: no entry
    int before;
    int after;
  } cases[] = {
      {nullptr, 0, 1}, {"0", 1, 0}, {"1", 0, 1}, {"abc", 0, 0}, {"abc", 1, 1},
      {"2", 0, 2},     {"1.6", 0, 2}, {" 0 ", 1, 0}, {"", 1, 1},  {"1e99", 0, 0},
  };
  // A missing entry gives 1. Numbers are rounded and may have blanks around them, so 1.6 becomes 2
  // and " 0 " becomes 0. Text that is no number, an empty entry and the oversized 1e99 leave the
  // language as it was.
  for (const auto& c : cases) {
    if (c.stored) SaveSetting("Tellovance_Language", "Language", c.stored);
    else DeleteSetting("Tellovance_Language", "Language");
    Language() = c.before;
    LoadLanguageSetting();
    EXPECT_EQ(Language(), c.after) << (c.stored ? c.stored : "(none)");
  }
  Language() = 0;
  SaveLanguageSetting();
  EXPECT_EQ(GetSetting("Tellovance_Language", "Language"), "0");
}

class FakeMain {
 public:
  FakeMain() {
    main.setObjectName("frmMain");
    auto* bar = main.menuBar();
    file = bar->addMenu("&File");
    file->setObjectName("mnuFile");
    auto* help = bar->addMenu("&Help");
    chinese = help->addAction(Zh("中文"));
    chinese->setObjectName("mnuLanguageChinese");
    english = help->addAction("English");
    english->setObjectName("mnuLanguageEnglish");
    english->setCheckable(true);
    // English starts checked, so the switch to Chinese has to clear this mark as well as set the
    // other one.
    english->setChecked(true);

    browserDock = new QDockWidget(&main);
    // The dock and the widget inside it carry different names. The dock holds the window title,
    // the inner widget the tree.
    browserDock->setObjectName("DataSheet");
    browser = new QWidget;
    browser->setObjectName("frmDataSheetTree");
    tree = new QTreeWidget(browser);
    tree->setObjectName("DataSheetTree");
    auto* root = new QTreeWidgetItem(tree, {"Data Sheet"});
    // The child stands for a sheet without a name of its own; its text is the English untitled
    // word, which the switch translates.
    new QTreeWidgetItem(root, {"Untitle"});
    // The widget was made without a parent; setWidget gives it to the dock, which deletes it from
    // then on.
    browserDock->setWidget(browser);
    main.addDockWidget(Qt::LeftDockWidgetArea, browserDock);

    auto* ctrlDock = new QDockWidget(&main);
    ctrlDock->setObjectName("Controller");
    controller = new QWidget;
    controller->setObjectName("frmCtrlList");
    upload = new QPushButton(controller);
    upload->setObjectName("cmdUpload");
    ctrlDock->setWidget(controller);
    main.addDockWidget(Qt::RightDockWidgetArea, ctrlDock);
  }
  QMainWindow main;
  QMenu* file;
  QAction* chinese;
  QAction* english;
  QDockWidget* browserDock;
  QWidget* browser;
  QTreeWidget* tree;
  QWidget* controller;
  QPushButton* upload;
};

// An item window with the methods the switch calls after the texts.
class MeasureWindow : public QWidget {
  Q_OBJECT
 public:
  // The tag holds the slot number as text, and the test expects it to arrive in DispMeasure as the
  // integer 3.
  MeasureWindow() {
    setObjectName("frmMeasure");
    setProperty("tag", "3");
  }
  // Q_INVOKABLE makes the method callable by name through the meta-object, so the caller does not
  // need this class's type.
  Q_INVOKABLE void DispMeasure(int slot) { shownSlot = slot; }
  // -1 means that no call has come yet.
  int shownSlot = -1;
};

// A Record window that keeps its item's state word, as the real one does, and notes the word it
// holds when it is asked to redraw.
class RecordWindow : public QWidget {
  Q_OBJECT
 public:
  explicit RecordWindow(int slot) {
    setObjectName("frmRecordPlay");
    setProperty("tag", QString::number(slot));
  }
  Q_INVOKABLE void TranslateStateText(int language) { state = TranslateRecordStateText(state, language); }
  // Copies the state at the moment of drawing. If the redraw came before the translation, drawn
  // would still hold the old word.
  Q_INVOKABLE void DispMsg(int) { drawn = state; }
  QString state;
  QString drawn;
};

// Runs one window through words of both languages, a text that is no state word, and language 2,
// which translates nothing.
TEST(ApplyLanguage, RecordStatusLineFollowsTheLanguage) {
  const struct {
    const char* before;
    int language;
    const char* after;
  } cases[] = {
      {"Please open the waveform record file.", 0, "请打开波形录制文件。"},
      {"正在回放", 1, "Replaying"},
      {"Pause", 0, "暂停"},
      {"停止", 1, "Stop"},
      {"Stop", 1, "Stop"},        // already the language's word
      {"frame 3", 0, "frame 3"},  // neither language's word
      {"Pause", 2, "Pause"},      // no language: nothing changes
  };
  RecordWindow window(2);
  for (const auto& c : cases) {
    window.state = Zh(c.before);
    // Emptied for each case, so a text drawn in an earlier case cannot pass for a new one. For
    // language 2 it must stay empty, since no redraw is expected.
    window.drawn.clear();
    LoadAllRecordWindowTexts(c.language);
    EXPECT_EQ(window.state, Zh(c.after)) << c.before;
    // The word is translated before the window draws it again.
    EXPECT_EQ(window.drawn, c.language == 2 ? QString() : Zh(c.after)) << c.before;
  }
}

TEST(ApplyLanguage, RelabelsTheWindowsFoundByName) {
  FakeMain f;
  MeasureWindow measure;
  auto* refresh = new QPushButton(&measure);
  refresh->setObjectName("cmdRefresh");
  // Declared after f on purpose: it is destroyed first and leaves its parent's child list. In the
  // other order, main would delete an object that lives on the stack.
  QWidget wave(&f.main);  // an item window inside the main window
  wave.setObjectName("frmWave");
  auto* progress = new QLabel(&wave);
  progress->setObjectName("LblRefreshText");

  ApplyLanguage(0);
  EXPECT_TRUE(f.chinese->isChecked());
  EXPECT_FALSE(f.english->isChecked());
  EXPECT_EQ(HelpFile(), ":/help/zh/index.html");
  EXPECT_EQ(f.file->title(), Zh("文件"));
  EXPECT_EQ(f.browserDock->windowTitle(), Zh("数据浏览器"));
  EXPECT_EQ(f.tree->topLevelItem(0)->text(0), Zh("数据浏览器"));
  EXPECT_EQ(f.tree->topLevelItem(0)->child(0)->text(0), Zh("未标题"));
  EXPECT_EQ(f.upload->text(), Zh("      上传 ."));
  EXPECT_EQ(refresh->text(), Zh(" 更新 ."));
  EXPECT_EQ(measure.shownSlot, 3);
  EXPECT_EQ(progress->text(), Zh("更新"));  // the switch writes it without the five blanks
  EXPECT_EQ(Strings().MessageTexts[MsgConnectFirst], Zh("请首先连接示波器！"));
  // The direct call writes the label with five leading blanks, unlike the switch above, so the two
  // checks of progress depend on this order.
  tv::LoadWaveWindowTexts(&wave, 0);
  EXPECT_EQ(progress->text(), Zh("     更新"));

  // A sheet with a name keeps it on its node; the untitled word follows the language.
  f.tree->topLevelItem(0)->child(0)->setText(0, "Bench run");
  // The node now reads Bench run, which is not the untitled word, so this switch has to leave it
  // alone.
  ApplyLanguage(1);
  EXPECT_EQ(f.tree->topLevelItem(0)->child(0)->text(0), "Bench run");
  EXPECT_EQ(f.file->title(), "File");
  EXPECT_TRUE(f.english->isChecked());
  EXPECT_EQ(HelpFile(), ":/help/en/index.html");
  EXPECT_EQ(progress->text(), "Refreshing");

  // Language 2: the English help file and check mark, and no text changes at all.
  Strings() = StringTables{};
  // The ampersand tells an untouched title from a rewritten one, because the English text of the
  // switch is plain File.
  f.file->setTitle("&File");
  ApplyLanguage(2);
  EXPECT_TRUE(f.english->isChecked());
  EXPECT_FALSE(f.chinese->isChecked());
  EXPECT_EQ(HelpFile(), ":/help/en/index.html");
  EXPECT_EQ(f.file->title(), "&File");
  // The tables were emptied before the call, so an empty message shows that language 2 loaded
  // none.
  EXPECT_TRUE(Strings().MessageTexts[MsgConnectFirst].isEmpty());
  EXPECT_EQ(Strings().TreeLabels[6], "CH1");
}

// Starts each test in English with default controller settings and counts the tree rebuilds.
// Language, settings and rebuild hook are global, so they have to be set again for each test.
class Switch : public ::testing::Test {
 protected:
  void SetUp() override {
    Language() = 1;
    ApplyLanguage(1);
    s() = ControllerSettingsRecord{};
    SetControllerDefaults(s());
    rebuilds = 0;
    ControllerTreeRebuild() = [this] { ++rebuilds; };
  }
  // The hook captures this fixture, so it is cleared before the fixture is destroyed; a later
  // switch would otherwise call into a dead object.
  void TearDown() override { ControllerTreeRebuild() = nullptr; }
  // Refers to the global record itself, so the tests see what SwitchLanguage changes in place.
  static ControllerSettingsRecord& s() { return ControllerSettings(); }
  int rebuilds = 0;
};

TEST_F(Switch, EnglishToChineseExample) {
  s().RunState = "RUN";
  s().Ch1Coupling = "DC";
  s().TriggerMethod = "EDGE";
  s().EdgeSlope = "ALTERNATION";
  s().EdgeCoupling = "LF";
  s().DisplayGrid = "FULL";
  s().Ch1Invert = "OFF";
  s().LaThreshold = "USER";
  s().EdgeSource = "AC";
  // One call translates the settings, stores the language and rebuilds the tree once. The checks
  // below cover all three.
  SwitchLanguage(0);
  EXPECT_EQ(Language(), 0);
  EXPECT_EQ(s().RunState, Zh("运行"));
  EXPECT_EQ(s().Ch1Coupling, Zh("直流"));
  EXPECT_EQ(s().TriggerMethod, Zh("边沿触发"));
  EXPECT_EQ(s().EdgeSlope, Zh("上升&下降沿"));
  EXPECT_EQ(s().EdgeCoupling, Zh("低频抑制"));
  EXPECT_EQ(s().DisplayGrid, Zh("完全"));
  // The invert field keeps its English word in Chinese too.
  EXPECT_EQ(s().Ch1Invert, "OFF");
  EXPECT_EQ(s().LaThreshold, Zh("用户定义"));
  // The source AC becomes the word for the AC line, while the coupling AC has a different Chinese
  // word. The field decides which one applies.
  EXPECT_EQ(s().EdgeSource, Zh("市电"));
  EXPECT_EQ(GetSetting("Tellovance_Language", "Language"), "0");
  EXPECT_EQ(rebuilds, 1);

  // And back: the same texts as before the first switch.
  SwitchLanguage(1);
  EXPECT_EQ(s().RunState, "RUN");
  EXPECT_EQ(s().EdgeSlope, "ALTERNATION");
  EXPECT_EQ(s().EdgeSource, "AC");
  EXPECT_EQ(s().LaThreshold, "USER");
}

// Words that match nothing take their map's last row: an empty run state becomes STOP and a
// nonsense acquire type AVERAGE. Threshold names and voltages pass through, and MathDisplay is not
// translated.
TEST_F(Switch, FallbacksAndUntouchedFields) {
  SwitchLanguage(0);
  s().DisplayGrid = Zh("半网格");
  s().RunState = "";
  s().LaThreshold = "TTL";
  s().MathDisplay = Zh("打开");
  SwitchLanguage(1);
  EXPECT_EQ(s().DisplayGrid, "HALF");
  EXPECT_EQ(s().RunState, "STOP");
  EXPECT_EQ(s().LaThreshold, "TTL");
  EXPECT_EQ(s().MathDisplay, Zh("打开"));
  s().DisplayGrid = Zh("无");
  s().LaThreshold = "1.00V";
  s().AcquireType = "nonsense";
  // Puts the language back by hand. Without it the next call would switch from English to English
  // and translate nothing.
  Language() = 0;
  SwitchLanguage(1);
  EXPECT_EQ(s().DisplayGrid, "NONE");
  EXPECT_EQ(s().LaThreshold, "1.00V");
  EXPECT_EQ(s().AcquireType, "AVERAGE");
}

TEST_F(Switch, WordAlreadyInTheNewLanguageKeepsItsMeaning) {
  // A control file saved in Chinese and read while English is in force.
  s().RunState = Zh("运行");
  s().Ch1Display = Zh("打开");
  // The words are already Chinese although English is in force. If only English words were
  // recognised, the run state would fall back to the word for stop.
  SwitchLanguage(0);
  EXPECT_EQ(s().RunState, Zh("运行"));
  EXPECT_EQ(s().Ch1Display, Zh("打开"));
}

// Under the alternation trigger each channel has its own type, and only the fields of that type
// are translated: pulse for channel 1, slope for channel 2.
TEST_F(Switch, AlternationTranslatesTheTypeInForce) {
  s().TriggerMethod = "ALTERNATIVE";
  s().AltCh1TrigType = "PULSE";
  s().AltCh2TrigType = "SLOPE";
  s().AltCh1PulseMode = "-Less Than";
  s().AltCh1PulseCoupling = "HF";
  s().AltCh2SlopeMode = "+Greater Than";
  s().AltCh2SlopeCoupling = "AC";
  SwitchLanguage(0);
  EXPECT_EQ(s().TriggerMethod, Zh("交替触发"));
  EXPECT_EQ(s().AltCh1TrigType, Zh("脉宽触发"));
  EXPECT_EQ(s().AltCh1PulseMode, Zh("负脉宽小于"));
  EXPECT_EQ(s().AltCh1PulseCoupling, Zh("高频抑制"));
  // Pulse and slope conditions share their English wording but not their Chinese one, so each
  // field must go through the map of its own trigger type.
  EXPECT_EQ(s().AltCh2SlopeMode, Zh("上升沿大于"));
  EXPECT_EQ(s().AltCh2SlopeCoupling, Zh("交流"));
  // Channel 1 is on PULSE, so its edge slope keeps the English default from SetUp. The same holds
  // for the video polarity of channel 2.
  EXPECT_EQ(s().AltCh1EdgeSlope, "RISING");
  EXPECT_EQ(s().AltCh2VideoPolarity, "POSITIVE");
  EXPECT_EQ(s().EdgeSlope, "RISING");  // the edge trigger is not in force
}

TEST_F(Switch, PatternCodesAndSameLanguage) {
  s().TriggerMethod = "PATTERN";
  s().PatternCode[1] = "Rising";
  s().PatternCode[2] = "Falling";
  s().PatternCode[3] = "X";
  s().DurationCode[1] = "Rising";
  SwitchLanguage(0);
  EXPECT_EQ(s().PatternCode[1], Zh("上升沿"));
  EXPECT_EQ(s().PatternCode[2], Zh("下降沿"));
  EXPECT_EQ(s().PatternCode[3], "X");
  // The duration codes hold the same words but belong to another trigger method, so they stay
  // English while PATTERN is in force.
  EXPECT_EQ(s().DurationCode[1], "Rising");

  const ControllerSettingsRecord before = s();
  SwitchLanguage(0);  // the language in force: nothing translated, setting and tree again
  EXPECT_EQ(s().PatternCode[1], before.PatternCode[1]);
  EXPECT_EQ(s().RunState, before.RunState);
  // One rebuild from the first switch and one from the repeated one.
  EXPECT_EQ(rebuilds, 2);
  // From language 2 nothing is translated.
  Language() = 2;
  s().RunState = "RUN";
  SwitchLanguage(1);
  EXPECT_EQ(s().RunState, "RUN");
}

}  // namespace

// A main of its own is needed because widgets require a QApplication first. The config directory
// is set before the tests touch any setting, which keeps their writes in the temporary directory,
// and config outlives app because it is declared earlier.
int main(int argc, char** argv) {
  QTemporaryDir config;
  qputenv("TELLOVANCE_CONFIG_DIR", config.path().toUtf8());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "LanguageSwitch_test.moc"
