// The control file: written in the file's line form, read back whole, and refused whole when it
// is anything else.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "controller/ControlFile.h"
#include "model/ControllerSettings.h"
#include "core/FrameState.h"
#include "core/UiService.h"
#include "fixtures/ControllerFixtures.h"
#include "text/LoadLanguage.h"
#include "support/ControllerChecks.h"
#include "support/EmulatorLink.h"
#include "text/ControllerDefaults.h"
#include "text/StringRES.h"

namespace {

using tvtest::FiledValues;

// Language, frame names and settings record are globals that outlive a test, so SetUp sets each of
// them again. The language is loaded before the defaults because the defaults are texts of the
// language, such as RUN in English and 运行 in Chinese.
class ControlFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tvtest::EnsureApplication();
    LoadLanguage(1);
    tv::Frame().MakerName = QString::fromLatin1(tv::kMakerName);
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    tv::ControllerSettings() = tv::ControllerSettingsRecord{};
    tv::SetControllerDefaults(tv::ControllerSettings());
  }
  // The tests pass 0 for Chinese and 1 for English. The language number is set along with all
  // three text tables, so that messages, state words and captions agree.
  static void LoadLanguage(int language) {
    tv::Language() = language;
    tv::LoadMessages(language);
    tv::LoadStateLabels(language);
    tv::LoadTreeLabels(language);
  }
  // Puts raw bytes in the test's temporary directory and returns the path. The QFile closes as it
  // goes out of scope, so the bytes are on disk before the caller opens the path.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QTemporaryDir dir_;
  // Declared before scope_, which refers to it: members are destroyed in reverse order, so the
  // scope ends while the UI it holds still exists.
  tv::ScriptedUi ui_;
  tv::ScopedUi scope_{ui_};
};

TEST_F(ControlFileTest, SaveAfterNewWritesTheDefaultsLineByLine) {
  const QString path = dir_.filePath("new.qcf");
  ASSERT_TRUE(tv::WriteCtrlFile(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(bytes, tvfix::CtrlFile(tvfix::DefaultCtrlValues(1)));
  const QList<QByteArray> lines = bytes.split('\n');
  ASSERT_EQ(lines.size(), 195);  // 194 lines, each ended by CR LF
  const std::pair<int, const char*> expected[] = {
      {1, "\"Vexal Technologies,Inc. VQ4400E Controller\"\r"}, {2, "\"RUN\"\r"},     {4, "\"1.00V\"\r"},
      {50, "\"TTL\"\r"}, {71, "\"0.00div\"\r"}, {91, "\"0.20div\"\r"}, {194, "\"FULL\"\r"},
      {53, "\"\"\r"}, {54, "\"\"\r"}, {63, "\"\"\r"}};
  for (const auto& [line, text] : expected) EXPECT_EQ(lines[line - 1], QByteArray(text)) << "line " << line;
  EXPECT_TRUE(ui_.messages.isEmpty());
}

TEST_F(ControlFileTest, OpenGivesEveryValueBack) {
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  s.MathDisplay = "ON";
  // An empty text has to come back as empty too, without moving the values after it.
  s.FiledText2 = "";
  s.LaChannelPosition[16] = "15";
  s.DurationCode[1] = "L";
  const std::vector<QString> written = FiledValues(s);
  const QString path = dir_.filePath("all.qcf");
  ASSERT_TRUE(tv::WriteCtrlFile(path));
  // The record is blanked after the save, so the values compared below can come from nowhere but
  // the file.
  s = tv::ControllerSettingsRecord{};
  ASSERT_TRUE(tv::ReadCtrlFile(path));
  EXPECT_EQ(FiledValues(s), written);
}

TEST_F(ControlFileTest, Gb18030FileKeepsItsChineseWordsUnderEnglish) {
  // The file holds the Chinese defaults while English is loaded. The reader accepts words of the
  // other language and stores them as filed: 运行 is not turned into RUN.
  const QString path = Write("chinese.qcf", tvfix::CtrlFile(tvfix::DefaultCtrlValues(0), true));
  ASSERT_TRUE(tv::ReadCtrlFile(path));
  EXPECT_EQ(tv::ControllerSettings().RunState, QStringLiteral("运行"));
  EXPECT_EQ(tv::ControllerSettings().TriggerMethod, QStringLiteral("边沿触发"));
  EXPECT_EQ(FiledValues(tv::ControllerSettings()), tvfix::DefaultCtrlValues(0));
}

TEST_F(ControlFileTest, EveryDefaultFitsItsFieldInBothLanguages) {
  for (int language : {0, 1}) {
    const std::vector<QString> v = tvfix::DefaultCtrlValues(language);
    // Stops the test before the loop would index past the end of a list that is too short.
    ASSERT_EQ(static_cast<int>(v.size()), tv::kControllerFiledTexts);
    for (int i = 0; i < tv::kControllerFiledTexts; ++i)
      EXPECT_TRUE(tv::FitsControlFileForm(i, v[static_cast<size_t>(i)])) << "value " << i << " " << v[i].toStdString();
  }
  // Values the instrument side produces, and values that fit nowhere.
  const std::tuple<int, const char*, bool> cases[] = {
      {2, "500mV", true},  {2, "??.?V", true},   {3, "-1.20V", true}, {53, "-2.000ms", true}, {69, "TTL", true},
      {69, "-1.50div", true}, {65, "D15", true}, {65, "D16", false},  {6, "1000X", true},     {2, "1.00", false},
      {53, "10.00uV", false}, {0, "run", false}, {62, "X-Y", true},   {148, "上升沿", true}, {148, "Q", false}};
  // The form depends on the index: 65 takes D15 but not D16, 69 takes both TTL and a level in
  // divisions, and 2 needs its unit, so 1.00 is refused. Letter case counts at index 0, where run
  // does not fit.
  for (const auto& [index, text, fits] : cases)
    EXPECT_EQ(tv::FitsControlFileForm(index, QString::fromUtf8(text)), fits) << index << " " << text;
}

// A text the reader would refuse is never written: the message names its setting, and the file
// that was there stays whole.
TEST_F(ControlFileTest, ATextTheReaderWouldRefuseIsNotWritten) {
  using R = tv::ControllerSettingsRecord;
  const QString path = Write("kept.qcf", "old");
  const struct {
    // A pointer to member lets one loop spoil a different field of the record in each case.
    QString R::*field;
    const char* text;
    const char* setting;
  } cases[] = {{&R::EdgeSource, "XYZ12", "Trigger Source"},
               {&R::LaThreshold, "GARBAGE", "LA Threshold"},
               {&R::AltCh2EdgeLevel, "1.00", "Trigger CH2 Level"},
               {&R::Ch1Invert, "maybe", "line 9 of the control file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Puts back the field the previous case spoiled, so that the one message can be about this
    // case's field alone.
    tv::SetControllerDefaults(tv::ControllerSettings());
    tv::ControllerSettings().*c.field = QString::fromLatin1(c.text);
    ui_.messages.clear();
    EXPECT_FALSE(tv::WriteCtrlFile(path));
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_EQ(ui_.messages[0].text, QStringLiteral("The control file was not saved: %1 holds \"%2\", which a control "
                                                   "file cannot keep.")
                                        .arg(QLatin1String(c.setting), QLatin1String(c.text)));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
  }
}

TEST_F(ControlFileTest, MalformedFilesChangeNothing) {
  for (const auto& [name, bytes] : tvfix::MalformedCtrlFiles()) {
    SCOPED_TRACE(name);
    // A mark that has to outlive the refusal. FiledText1 is the value with index 60, so a reader
    // that stored values while still checking later lines could overwrite it.
    tv::ControllerSettings().FiledText1 = "kept";
    const std::vector<QString> before = FiledValues(tv::ControllerSettings());
    ui_.messages.clear();
    EXPECT_FALSE(tv::ReadCtrlFile(Write(QString::fromStdString(name) + ".qcf", bytes)));
    EXPECT_EQ(FiledValues(tv::ControllerSettings()), before);
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_EQ(ui_.messages[0].text, "File Format is Invaild !");
    EXPECT_EQ(ui_.messages[0].icon, tv::MsgIcon::Critical);
  }
}

TEST_F(ControlFileTest, LinesAfterTheLastValueAreIgnored) {
  std::vector<QString> v = tvfix::DefaultCtrlValues(1);
  // Index 60 is FiledText1. Changing it shows that the file's values were taken over although two
  // more lines follow, one quoted and one not.
  v[60] = "1234";
  const QString path = Write("extra.qcf", tvfix::CtrlFile(v, false, tvfix::CtrlHeader(), "\"extra\"\r\nnot a value\r\n"));
  ASSERT_TRUE(tv::ReadCtrlFile(path));
  EXPECT_EQ(tv::ControllerSettings().FiledText1, "1234");
}

TEST_F(ControlFileTest, FilesThatCannotBeOpenedOrWrittenAreReported) {
  const std::vector<QString> before = FiledValues(tv::ControllerSettings());
  EXPECT_FALSE(tv::ReadCtrlFile(dir_.filePath("missing.qcf")));
  EXPECT_EQ(FiledValues(tv::ControllerSettings()), before);
  // The folder does not exist, so the save cannot create its file there. The failed open and the
  // failed save each add one message.
  EXPECT_FALSE(tv::WriteCtrlFile(dir_.filePath("no/such/folder/x.qcf")));
  ASSERT_EQ(ui_.messages.size(), 2);
  for (const auto& m : ui_.messages) EXPECT_EQ(m.icon, tv::MsgIcon::Critical);
  // A save that fails leaves the file it would have replaced whole.
  const QString path = Write("old.qcf", "old");
  // A directory already has the target's name, so the save cannot put a file in its place.
  QDir(dir_.path()).mkdir("old.qcf.dir");
  EXPECT_FALSE(tv::WriteCtrlFile(dir_.filePath("old.qcf.dir")));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old"));
}

}  // namespace
