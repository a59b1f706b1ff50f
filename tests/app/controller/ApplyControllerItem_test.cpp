// The item editor and its OK action: the two faces, the unit buttons, the checks before a row
// runs and the run-state and channel rows against the simulated instrument.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "controller/ApplyControllerItem.h"
#include "model/ControllerSettings.h"
#include "controller/CtrlDialog.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "controller/PraseCtrlList.h"
#include "controller/frmCtrlList.h"
#include "core/FrameHooks.h"
#include "core/FrameState.h"
#include "support/ControllerLink.h"
#include "support/UsbStandIn.h"
#include "link/VQ4400Cmd.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

TEST(CtrlDialogNumbers, CheckFormatAndClamp) {
  for (const char* good : {"0.5", " -12 ", "+3.", ".25", "1e5", "2E-05", "-1.5e+3"})
    EXPECT_TRUE(tv::IsNumberText(good)) << good;
  for (const char* bad : {"", " ", "abc", "1,5", "0x10", "1e", "--1", "1.2.3", "5 V", "."})
    EXPECT_FALSE(tv::IsNumberText(bad)) << bad;
  struct Case {
    double v;
    const char* text;
  };
  for (const Case& c : {Case{2e-5, "2E-05"}, Case{0.5, "0.5"}, Case{-0.012, "-0.012"}, Case{400000, "400000"},
                        Case{0.0015, "0.0015"}, Case{1e20, "1E+20"}, Case{0, "0"}})
    EXPECT_EQ(tv::GeneralNumber(c.v), c.text) << c.v;
  EXPECT_EQ(tv::ClampToLimit(500000, tv::kOffsetLimit), 400000);
  EXPECT_EQ(tv::ClampToLimit(-1e11, tv::kOffsetLimit), -400000);
  EXPECT_EQ(tv::ClampToLimit(-1e300, tv::kOffsetLimit), -400000);
  EXPECT_EQ(tv::ClampToLimit(1e300, tv::kGeneralNumberLimit), double(1e20f));
  EXPECT_EQ(tv::ClampToLimit(399999.99, tv::kOffsetLimit), 399999.99);  // rounds to the limit: kept
  EXPECT_EQ(tv::ClampToLimit(-3, tv::kOffsetLimit), -3);
}

class ApplyTest : public tvtest::ControllerLink {
 protected:
  // An editor as the activation leaves it: a list face with `entries` and `value`, or a number
  // face holding `number`; `key` in EditKey. Counts how it closes.
  std::unique_ptr<tv::CtrlDialog> List(const QString& key, const QStringList& entries, const QString& value) {
    auto d = Editor(key);
    d->ListFace(QStringLiteral("caption"));
    d->AddEntries(entries);
    d->SelectValue(value);
    return d;
  }
  std::unique_ptr<tv::CtrlDialog> Number(const QString& key, const QString& number) {
    auto d = Editor(key);
    d->MillivoltFace(QStringLiteral("caption"), number);
    return d;
  }
  std::unique_ptr<tv::CtrlDialog> Editor(const QString& key) {
    tv::Ctrl().EditKey = key;
    auto d = std::make_unique<tv::CtrlDialog>();
    QObject::connect(d.get(), &QDialog::finished, [this](int r) { closes_.push_back(r); });
    return d;
  }
  std::vector<int> closes_;  // QDialog results, in order
};

TEST_F(ApplyTest, OffsetSendsTheNumberWaitsAndReadsBack) {
  auto d = Number("CH1Offset", " 0.5 ");
  d->Apply();
  EXPECT_EQ(closes_, std::vector<int>{QDialog::Accepted});
  EXPECT_EQ(Settled(), (std::vector<std::string>{"*IDN?", ":CHANNEL1:OFFSET 0.5", ":CHANNEL1:OFFSET?"}));
  EXPECT_EQ(rec_.pauses, (std::vector<int>{100, 200}));  // 300 ms between command and query
  EXPECT_EQ(tv::ControllerSettings().Ch1Offset, "500mV");
  EXPECT_EQ(tv::CtrlTreeNode(130)->text(0), "Offset [500mV]");
  EXPECT_TRUE(tv::Ctrl().ControlFileModified);

  // Beyond the offset limit the limit itself is stored, shown and sent.
  instrument_.ClearLog();
  auto e = Number("CH2Offset", "500000");
  e->Apply();
  EXPECT_EQ(Settled(), (std::vector<std::string>{"*IDN?", ":CHANNEL2:OFFSET 400000", ":CHANNEL2:OFFSET?"}));
  auto f = Number("CH2Offset", "-1e300");
  instrument_.ClearLog();
  f->Apply();
  EXPECT_EQ(Settled()[1], ":CHANNEL2:OFFSET -400000");
}

TEST_F(ApplyTest, ProbeAndRunStateReadBack) {
  auto d = List("CH1Probe", {"1X", "5X", "10X"}, "10X");
  d->Apply();
  EXPECT_EQ(Settled(), (std::vector<std::string>{"*IDN?", ":CHANNEL1:PROBE 10", ":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?"}));
  EXPECT_EQ(rec_.pauses, (std::vector<int>{100, 200}));
  EXPECT_EQ(tv::ControllerSettings().Ch1Probe, "10X");
  EXPECT_EQ(tv::CtrlTreeNode(98)->text(0), "Volt/Div [" + tv::ControllerSettings().Ch1VoltDiv + "]");
  EXPECT_EQ(tv::ControllerSettings().Ch1VoltDiv, "10.0V");  // the probe moved the scale

  instrument_.Execute(":TIMEBASE:FORMAT SCANNING");
  instrument_.ClearLog();
  auto stop = List("Run|Stop", {"RUN", "STOP"}, "STOP");
  stop->Apply();
  EXPECT_EQ(Settled(), (std::vector<std::string>{"*IDN?", ":STOP", ":TIMEBASE:FORMAT?", ":TIMEBASE:SCALE?"}));
  EXPECT_EQ(tv::ControllerSettings().RunState, "STOP");
  EXPECT_EQ(tv::CtrlTreeNode(65)->text(0), "Run|Stop [STOP]");
  EXPECT_EQ(tv::CtrlTreeNode(485)->text(0), "Time/Div [" + tv::ControllerSettings().TimeDiv + "]");

  instrument_.Execute(":TIMEBASE:FORMAT YT");
  instrument_.ClearLog();
  auto run = List("Run|Stop", {"RUN", "STOP"}, "RUN");
  run->Apply();
  EXPECT_EQ(Settled(), (std::vector<std::string>{"*IDN?", ":RUN", ":TIMEBASE:FORMAT?"}));
}

TEST_F(ApplyTest, DisplayTakesTheInstrumentsAnswer) {
  instrument_.AddFault({tvemu::Fault::Garbage, 4, ":CHANNEL2:DISPLAY?", 1});
  auto d = List("CH2Display", {"ON", "OFF"}, "OFF");
  d->Apply();
  // Garbage in place of the answer keeps the chosen word.
  EXPECT_EQ(tv::ControllerSettings().Ch2Display, "OFF");
  auto e = List("CH2Display", {"ON", "OFF"}, "ON");
  e->Apply();
  EXPECT_EQ(Settled(), (std::vector<std::string>{"*IDN?", ":CHANNEL2:DISPLAY OFF", ":CHANNEL2:DISPLAY?", "*IDN?",
                                                 ":CHANNEL2:DISPLAY ON", ":CHANNEL2:DISPLAY?"}));
  EXPECT_EQ(tv::CtrlTreeNode(67)->text(0), "Display [ON]");
}

TEST_F(ApplyTest, NothingIsSentForInputThatCannotBeUsed) {
  const tv::ControllerSettingsRecord before = tv::ControllerSettings();
  // Not a number: the message, the editor stays open, not even the identity query goes out.
  auto d = Number("CH1Offset", "12 volts");
  d->Apply();
  EXPECT_EQ(Messages(), QStringList{"Enter number only!"});
  EXPECT_TRUE(closes_.empty());
  EXPECT_EQ(d->inputTxt->text(), "12 volts");
  // No entry selected: as Cancel.
  auto e = List("CH1Coupling", {"DC", "AC", "GND"}, "2X");
  e->Apply();
  // A key no row knows: closed, the control file not marked.
  auto f = List("CH1Nonsense", {"A"}, "A");
  f->Apply();
  EXPECT_EQ(closes_, (std::vector<int>{QDialog::Rejected, QDialog::Rejected}));
  EXPECT_TRUE(Settled().empty());
  EXPECT_FALSE(tv::Ctrl().ControlFileModified);

  // No answer to the identity query: nothing more is sent, nothing changes.
  instrument_.AddFault({tvemu::Fault::NoReply, 0, "*IDN?", 1});
  auto g = Number("CH1Offset", "0.3");
  g->Apply();
  EXPECT_EQ(Settled(), std::vector<std::string>{"*IDN?"});
  EXPECT_EQ(closes_.back(), QDialog::Rejected);
  EXPECT_EQ(tv::ControllerSettings().Ch1Offset, before.Ch1Offset);
  EXPECT_FALSE(tv::Ctrl().ControlFileModified);
}

TEST_F(ApplyTest, UnansweredReadBackKeepsFieldAndNode) {
  tv::ControllerSettings().Ch1VoltDiv = "1.00V";
  instrument_.AddFault({tvemu::Fault::NoReply, 0, ":CHANNEL1:SCALE?", 1});
  instrument_.AddFault({tvemu::Fault::NoReply, 0, ":CHANNEL1:OFFSET?", 1});
  auto d = Number("CH1Offset", "0.2");
  d->Apply();
  EXPECT_EQ(tv::ControllerSettings().Ch1Offset, "200mV");  // what was sent, never "0.00uV"
  EXPECT_EQ(tv::CtrlTreeNode(130)->text(0), "Offset [200mV]");
  auto e = List("CH1Probe", {"1X", "10X"}, "1X");
  e->Apply();
  EXPECT_EQ(tv::ControllerSettings().Ch1VoltDiv, "1.00V");
}

TEST_F(ApplyTest, UnitButtonsScaleThenApply) {
  auto d = Number("CH2Offset", "500");
  d->PressUnit(tv::UnitMillivolt);
  EXPECT_EQ(d->inputTxt->text(), "0.5");
  EXPECT_EQ(Settled()[1], ":CHANNEL2:OFFSET 0.5");
  auto e = Number("TimeNowhere", "20");
  e->PressUnit(tv::UnitMicro);
  EXPECT_EQ(e->inputTxt->text(), "2E-05");
  auto f = Number("CH2Offset", "abc");
  f->PressUnit(tv::UnitNano);
  EXPECT_EQ(f->inputTxt->text(), "abc");
  EXPECT_EQ(Messages(), QStringList{"Enter number only!"});
}

TEST_F(ApplyTest, ThresholdPresetsFillTheField) {
  auto d = Editor("LAThreshold");
  tv::CtrlEditorFace face;
  face.kind = tv::CtrlEditorFace::Kind::Threshold;
  face.entries = {"TTL", "ECL", "CMOS", "USER"};
  face.value = "USER";
  face.number = "1.20";
  d->ShowFace(face);
  struct Case {
    int entry;
    const char* field;
    bool editable;
  };
  for (const Case& c : {Case{0, "1.4", false}, Case{3, "1.0", true}, Case{2, "2.5", false}, Case{1, "-1.3", false}}) {
    d->Combo->setCurrentIndex(c.entry);
    emit d->Combo->activated(c.entry);
    EXPECT_EQ(d->inputTxt->text(), c.field);
    EXPECT_EQ(d->inputTxt->isEnabled(), c.editable);
    EXPECT_EQ(d->cmdEnter[tv::UnitPico]->isEnabled(), c.editable);
  }
  // Any other row's list leaves the field alone.
  auto e = List("CH1Coupling", {"TTL", "DC"}, "DC");
  e->inputTxt->setText("7");
  emit e->Combo->activated(0);
  EXPECT_EQ(e->inputTxt->text(), "7");
}

TEST_F(ApplyTest, CaptionsByLanguage) {
  for (int language : {0, 1}) {
    Load(language);
    tv::CtrlDialog d;
    EXPECT_EQ(d.cmdOK->text(), language == 0 ? QStringLiteral("确定") : QStringLiteral("OK"));
    EXPECT_EQ(d.cmdCancel->text(), language == 0 ? QStringLiteral("取消") : QStringLiteral("Cancel"));
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(d.cmdEnter[size_t(i)]->text(), QStringList({"m", "u", "n", "p", "mV"})[i]);
    // The keys are the captions of the language in force.
    EXPECT_NE(tv::FindApplyRow(tv::Strings().TreeLabels[6] + tv::Strings().TreeLabels[9]), nullptr);
  }
  EXPECT_EQ(tv::FindApplyRow("CH1偏移"), nullptr);
  Load(1);
}

// The pane on the screen, rows opened with Enter as a user does, the editor worked with keys and
// buttons, in both languages.
TEST_F(ApplyTest, ANewUserEditsThroughTheTree) {
  for (int language : {0, 1}) {
    Load(language);
    tv::Ctrl().ControlFileModified = false;
    tv::frmCtrlList pane;
    pane.show();
    tv::Hooks().PaneWindow = [&pane](const QString&) { return &pane; };
    tv::Ctrl().PraseCtrlList = [](const QString& path) { tv::PraseCtrlList(path); };
    const auto& t = tv::Strings().TreeLabels;
    // Runs `user` on the editor once it is up (and closes whatever is left open after it).
    auto open = [&](int nodeId, std::function<void(tv::CtrlDialog&)> user) {
      QTimer::singleShot(0, [user] {
        auto* d = qobject_cast<tv::CtrlDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        user(*d);
        if (QApplication::activeModalWidget() == d) d->reject();
      });
      pane.CtrlTreeView->setCurrentItem(tv::CtrlTreeNode(nodeId));
      QTest::keyClick(pane.CtrlTreeView, Qt::Key_Return);
    };

    instrument_.ClearLog();
    ui_.messages.clear();
    open(130, [&](tv::CtrlDialog& d) {
      EXPECT_EQ(d.Frame->title(), t[9]);
      EXPECT_EQ(d.cmdOK->text(), language == 0 ? QStringLiteral("确定") : QStringLiteral("OK"));
      EXPECT_TRUE(d.cmdEnter[tv::UnitMillivolt]->isVisible());
      EXPECT_FALSE(d.cmdEnter[tv::UnitMilli]->isVisible());
      d.inputTxt->selectAll();
      QTest::keyClicks(d.inputTxt, "abc");
      QTest::keyClick(d.inputTxt, Qt::Key_Return);  // no default button: nothing
      EXPECT_TRUE(d.isVisible());
      QTest::mouseClick(d.cmdEnter[tv::UnitMillivolt], Qt::LeftButton);
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.inputTxt->text(), "abc");
      d.inputTxt->selectAll();
      QTest::keyClicks(d.inputTxt, "500");
      QTest::mouseClick(d.cmdEnter[tv::UnitMillivolt], Qt::LeftButton);
      EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(Settled(), (std::vector<std::string>{"*IDN?", ":CHANNEL1:OFFSET 0.5", ":CHANNEL1:OFFSET?"}));
    EXPECT_EQ(tv::CtrlTreeNode(130)->text(0), t[9] + " [500mV]");
    EXPECT_EQ(tv::Ctrl().SelectedNodePath, "");

    // Esc in the list closes without a word to the instrument; Enter applies the entry shown.
    instrument_.ClearLog();
    open(162, [](tv::CtrlDialog& d) {
      EXPECT_TRUE(d.Combo->isVisible());
      QTest::keyClick(d.Combo, Qt::Key_Escape);
      EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(Settled().empty());
    const auto& w = tv::Strings().StateWords;
    open(162, [&](tv::CtrlDialog& d) {
      d.Combo->setCurrentIndex(d.Combo->findText(w[tv::GndWord]));
      QTest::keyClick(d.Combo, Qt::Key_Return);
      EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Settled(), (std::vector<std::string>{"*IDN?", ":CHANNEL1:COUPLING GND"}));
    EXPECT_EQ(tv::CtrlTreeNode(162)->text(0), t[10] + " [" + w[tv::GndWord] + "]");
    EXPECT_TRUE(tv::Ctrl().ControlFileModified);
    tv::Hooks().PaneWindow = nullptr;
    tv::Ctrl().PraseCtrlList = nullptr;
  }
  Load(1);
}

// A row whose command the link could not write says so once, in the link's words; nothing says
// the setting was sent.
TEST_F(ApplyTest, ARowWhoseCommandWasNotWrittenIsToldOnceAndNeverAsSent) {
  tv::DisconnectScope();
  tvtest::UseOnlyTestInstruments();
  tvemu::UsbInstrument usb(instrument_);
  // The identity query and the request for its reply go out (three writes); the row's command is the next.
  auto unit = vexalusb::Driver().PlugIn(std::make_unique<tvtest::BulkOutFailsFrom>(usb, 4));
  tv::Link().ScopeIOType = 0;
  tv::Link().Connected = true;
  ui_.messages.clear();
  auto d = Number("CH1Offset", "0.5");
  d->Apply();
  EXPECT_EQ(Messages(), QStringList{"Can't Connect to USB Device!"});
  EXPECT_FALSE(tv::Link().Connected);
  if (unit) vexalusb::Driver().Unplug(*unit);
}

}  // namespace
