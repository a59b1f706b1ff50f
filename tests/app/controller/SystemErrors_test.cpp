// Failures the system reports, in both languages: a Data Sheet saved into a folder no one may
// write, a Data Sheet and a control file that are not there, a control file written where no
// folder is, the USB library or a drawing library missing, and an instrument whose USB interface refuses to open. Each
// is told in the program's own words in the language in force with the system's own text after
// them, and names the file where there is one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "controller/ControlFile.h"
#include "core/LibraryLoader.h"
#include "core/UiService.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "sheet/DataSheetFile.h"
#include "support/EmulatorLink.h"
#include "support/FrameFixture.h"
#include "support/UsbStandIn.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "text/SystemErrors.h"

namespace {

struct Failure {
  const char* what;
  int words;          // the message table's entry the message starts with
  bool namesFile;     // the file's path closes the message on a line of its own
  bool systemDetail;  // "The system reports: " and the system's text follow the words
  std::function<QString(const QString& dir)> act;  // does it; returns the path it used
};

class SystemErrors : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    settings_ = tv::test::FreshFrame();
    tv::test::ResetSheetState();
    tv::Language() = GetParam();
    tv::LoadMessages(GetParam());
  }
  void TearDown() override {
    tv::Libraries().SetFolder({});
    tvtest::ResetLink();
  }
  std::unique_ptr<tv::test::TempSettings> settings_;
  tv::ScriptedUi ui_;
  tv::ScopedUi scoped_{ui_};
  QTemporaryDir dir_;
};

TEST_P(SystemErrors, AreToldInTheProgramsWordsWithTheSystemsTextAfterThem) {
  const Failure failures[] = {
      {"sheet saved into a folder no one may write", tv::MsgFileNotSaved, true, true,
       [](const QString&) {
         const QString path = QStringLiteral("/sys/sheet.tvs");
         EXPECT_FALSE(tv::WriteDataSheetFile(path));
         return path;
       }},
      {"sheet that is not there", tv::MsgFileNotOpened, true, true,
       [](const QString& dir) {
         const QString path = dir + QStringLiteral("/missing.tvs");
         EXPECT_EQ(tv::ReadDataSheetFile(path), nullptr);
         return path;
       }},
      {"control file that is not there", tv::MsgFileNotOpened, true, true,
       [](const QString& dir) {
         const QString path = dir + QStringLiteral("/missing.qcf");
         EXPECT_FALSE(tv::ReadCtrlFile(path));
         return path;
       }},
      {"control file written where a file stands for its folder", tv::MsgFileNotSaved, true, true,
       [](const QString& dir) {
         QFile plain(dir + QStringLiteral("/plain"));
         EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
         plain.close();
         const QString path = dir + QStringLiteral("/plain/setup.qcf");
         EXPECT_FALSE(tv::WriteCtrlFile(path));
         return path;
       }},
      {"USB library missing", tv::MsgUsbLibraryMissing, false, true,
       [](const QString& dir) {
         tv::Libraries().SetFolder(dir);  // a folder without the library
         tv::OpenUsbDevice();
         return QString();
       }},
      {"USB interface refusing to open", tv::MsgUsbConnectFailed, false, false,
       [](const QString&) {
         tvtest::UseOnlyTestInstruments();
         tvtest::PluggedInstrument refusing(vexalusb::Activation::InterfaceInitFailed);
         tv::Link().ScopeIOType = 0;
         tv::ConnectScope();
         EXPECT_FALSE(tv::Link().Connected);
         return QString();
       }},
      {"colour library missing", tv::MsgDrawLibraryMissing, false, true,
       [](const QString& dir) {
         tv::InstallLibraryReports();
         tv::Libraries().SetFolder(dir);  // a folder without the library
         const std::uint8_t screen[4] = {};
         std::uint32_t pixels[4] = {};
         EXPECT_FALSE(tv::CallTransClr(screen, 4, pixels));
         return QString();
       }},
  };
  const auto& texts = tv::Strings().MessageTexts;
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    ui_.messages.clear();
    const QString path = f.act(dir_.path());
    ASSERT_FALSE(ui_.messages.isEmpty());
    const QString shown = ui_.messages[0].text;
    const QStringList lines = shown.split(u'\n');
    EXPECT_EQ(lines[0], texts[f.words]) << shown.toStdString();
    if (f.namesFile) {
      EXPECT_EQ(lines.last(), QDir::toNativeSeparators(path)) << shown.toStdString();
    }
    const QString reports = texts[tv::MsgSystemReports];
    if (f.systemDetail) {
      EXPECT_TRUE(lines.value(1).startsWith(reports) && lines.value(1).size() > reports.size()) << shown.toStdString();
    } else {
      EXPECT_FALSE(shown.contains(reports)) << shown.toStdString();
    }
    // Nothing of the other language is shown.
    EXPECT_FALSE(shown.contains(tv::MessageTextOf(1 - GetParam(), f.words))) << shown.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SystemErrors, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Chinese" : "English"; });

}  // namespace
