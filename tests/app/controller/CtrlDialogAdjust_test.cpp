// The Volt/Div adjust dialog: its step rules, and OK and Cancel against the simulated instrument.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "model/ControllerSettings.h"
#include "controller/CtrlDialogAdjust.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "core/DialogRunner.h"
#include "core/FrameState.h"
#include "support/ControllerLink.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

TEST(StepAdjustMicrovolts, CoarseAndFineRules) {
  struct Case {
    // Values are whole microvolts, so 1'000'000 is 1 V and the steps need no rounding.
    std::int64_t from;
    bool fine;
    int direction;
    std::int64_t to;
  };
  // Coarse steps follow 1-2-5 between 2 mV and 10 V. A value off the ladder moves to the next
  // rung, 3'000 to 5'000, and 0 counts as the 2'000 floor, so one step up gives 5'000. Fine steps
  // depend on the direction at a range border: from 5'000 it is 100 up but 50 down. A fine step
  // from below the floor changes nothing, and neither does direction 0.
  const Case cases[] = {
      {1'000'000, false, 1, 2'000'000}, {1'000'000, false, -1, 500'000}, {10'000'000, false, 1, 10'000'000},
      {2'000, false, -1, 2'000},        {3'000, false, 1, 5'000},        {0, false, 1, 5'000},
      {0, false, -1, 2'000},            {2'000, true, 1, 2'050},         {5'000, true, 1, 5'100},
      {5'000, true, -1, 4'950},         {1'900, true, 1, 1'900},         {10'000'000, true, 1, 10'000'000},
      {0, true, 1, 0},                  {5'000'000, false, 0, 5'000'000}};
  for (const Case& c : cases)
    EXPECT_EQ(tv::StepAdjustMicrovolts(c.from, c.fine, c.direction), c.to)
        << c.from << (c.fine ? " fine " : " coarse ") << c.direction;
  EXPECT_EQ(tv::PlainDecimalText(0.005), "0.005");
  EXPECT_EQ(tv::PlainDecimalText(5), "5");
  EXPECT_EQ(tv::PlainDecimalText(0.0125), "0.0125");
  // The match is case sensitive, and 0 is the answer for a text that is not recognised.
  EXPECT_EQ(tv::GetCHProbeNum("10X"), 10);
  EXPECT_EQ(tv::GetCHProbeNum("10x"), 0);
}

class AdjustDialogTest : public tvtest::ControllerLink {};

TEST_F(AdjustDialogTest, TenXCoarseDownThenOk) {
  tv::ControllerSettings().Ch1Probe = "10X";
  tv::ControllerSettings().Ch1VoltDiv = "10.0V";
  instrument_.Execute(":CHANNEL1:PROBE 10");
  // The probe command above is only preparation. Clearing the log leaves just what Apply sends for
  // the comparison below.
  instrument_.ClearLog();
  tv::CtrlDialogAdjust d;
  d.Prepare(0, "Volt/Div", "10.0V");
  EXPECT_TRUE(d.OptVoltDiv0->isChecked());
  d.PressDown();
  d.Release();
  EXPECT_EQ(d.txtDispValue->text(), "5.00V");
  d.Apply();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The scale is sent as the displayed 5 V, with the 10X already counted in, so the probe factor
  // goes out ahead of it. The offset is then read back, and the reply fills both the setting and
  // its tree row.
  EXPECT_EQ(Settled(), (std::vector<std::string>{":CHANNEL1:PROBE 10", ":CHANNEL1:SCALE 5", ":CHANNEL1:OFFSET?"}));
  // The scale's own pause, then 200 ms more before the offset query.
  EXPECT_EQ(rec_.pauses, (std::vector<int>{100, 100, 200}));
  const tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  EXPECT_EQ(s.Ch1VoltDiv, "5.00V");
  EXPECT_EQ(s.Ch1Offset, "0.00uV");
  EXPECT_EQ(tv::CtrlTreeNode(98)->text(0), "Volt/Div [5.00V]");
  EXPECT_EQ(tv::CtrlTreeNode(130)->text(0), "Offset [0.00uV]");
  EXPECT_TRUE(tv::Ctrl().ControlFileModified);
}

TEST_F(AdjustDialogTest, FineStepsKeepWholeMicrovolts) {
  tv::ControllerSettings().Ch2Probe = "5X";
  // The stored choice belongs to the channel: 1 makes the dialog for channel index 1 open on the
  // fine option.
  tv::Ctrl().AdjustState.Ch2Choice = 1;
  tv::CtrlDialogAdjust d;
  d.Prepare(1, "Volt/Div", "10.0mV");
  EXPECT_TRUE(d.OptVoltDiv1->isChecked());
  d.PressUp();  // the press steps once, each repeat tick once more
  EXPECT_TRUE(d.Timer1->isActive());
  EXPECT_EQ(d.Timer1->interval(), 200);
  // Calling Step directly stands in for nine timer ticks, ten steps with the press. At 5X the
  // shown 10.0 mV is 2'000 microvolts at the input; ten fine steps of 50 make 2'500, which times
  // five is 12.5 mV.
  for (int i = 0; i < 9; ++i) d.Step();
  d.Release();
  d.Step();  // a tick after the release changes nothing
  EXPECT_EQ(d.txtDispValue->text(), "12.5mV");
}

TEST_F(AdjustDialogTest, OddValuesAndProbesStayInRange) {
  tv::ControllerSettings().Ch1Probe = "3X";  // from a damaged file: steps as 1X, no probe command
  tv::CtrlDialogAdjust d;
  // In microvolts this would be 1e36, far beyond a 64-bit integer, so the value has to be limited
  // before it is converted. It then counts as 10 V, where a step up stays put and a step down
  // gives 5 V.
  d.Prepare(0, "Volt/Div", "1e30V");
  d.PressUp();
  d.Release();
  EXPECT_EQ(d.txtDispValue->text(), "10.0V");
  d.PressDown();
  d.Release();
  EXPECT_EQ(d.txtDispValue->text(), "5.00V");
  d.Apply();
  EXPECT_EQ(Settled(), (std::vector<std::string>{":CHANNEL1:SCALE 5", ":CHANNEL1:OFFSET?"}));
  tv::CtrlDialogAdjust e;
  // Text that is no number is treated as 0, and a coarse step up from 0 gives 5'000 microvolts.
  e.Prepare(0, "Volt/Div", "junk");
  e.PressUp();
  EXPECT_EQ(e.txtDispValue->text(), "5.00mV");
}

// OK on a value past the 10 V ceiling (a control file may hold one) sends the ceiling, and the
// tree shows what was sent.
TEST_F(AdjustDialogTest, OkPastTheCeilingSendsAndKeepsTheSameValue) {
  for (const char* value : {"20.0V", "1e30V"}) {
    SCOPED_TRACE(value);
    instrument_.ClearLog();
    tv::CtrlDialogAdjust d;
    d.Prepare(0, "Volt/Div", value);
    // No step is taken first, so the limit has to be applied by OK itself and not just by the step
    // rules.
    d.Apply();
    EXPECT_EQ(Settled(), (std::vector<std::string>{":CHANNEL1:PROBE 1", ":CHANNEL1:SCALE 10", ":CHANNEL1:OFFSET?"}));
    EXPECT_EQ(tv::ControllerSettings().Ch1VoltDiv, "10.0V");
    EXPECT_EQ(tv::CtrlTreeNode(98)->text(0), "Volt/Div [10.0V]");
  }
}

TEST_F(AdjustDialogTest, UnansweredOffsetKeepsTheOldOffset) {
  tv::ControllerSettings().Ch1Offset = "200mV";
  // The fault names the offset query alone, so the scale command still gets through. The new scale
  // is therefore kept while the offset, its tree row included, stays at the last known value.
  instrument_.AddFault({tvemu::Fault::NoReply, 0, ":CHANNEL1:OFFSET?", 1});
  tv::CtrlDialogAdjust d;
  d.Prepare(0, "Volt/Div", "1.00V");
  d.PressUp();
  d.Release();
  d.Apply();
  EXPECT_EQ(tv::ControllerSettings().Ch1VoltDiv, "2.00V");
  EXPECT_EQ(tv::ControllerSettings().Ch1Offset, "200mV");
  EXPECT_EQ(tv::CtrlTreeNode(130)->text(0), "Offset [200mV]");
}

TEST_F(AdjustDialogTest, CancelChangesNothingButTheChoiceStays) {
  // This is a copy, not a reference, so it still holds the old values if the dialog changes the
  // record.
  const tv::ControllerSettingsRecord before = tv::ControllerSettings();
  {
    tv::CtrlDialogAdjust d;
    d.Prepare(0, "Volt/Div", "1.00V");
    // The click stores the choice at once, outside the dialog, which is why it survives both the
    // reject and the end of this block.
    d.OptVoltDiv1->click();
    d.PressUp();
    d.Release();
    d.reject();
  }
  EXPECT_EQ(tv::ControllerSettings().Ch1VoltDiv, before.Ch1VoltDiv);
  EXPECT_FALSE(tv::Ctrl().ControlFileModified);
  // Cancel sends nothing at all, not even the offset query that follows an OK.
  EXPECT_TRUE(Settled().empty());
  {
    tv::CtrlDialogAdjust d;
    // The other channel still opens on coarse: the fine choice made for channel index 0 does not
    // spread to it.
    d.Prepare(1, "Volt/Div", "1.00V");
    EXPECT_TRUE(d.OptVoltDiv0->isChecked());
  }
  // Opening through the controller shows the channel's value and its stored choice.
  tv::ScopedDialogRunner runner([](QDialog& dialog) {
    // The runner gets the dialog in place of a user, after it has been prepared. What it returns
    // becomes the result of OpenVoltDivAdjust.
    auto* adjust = dynamic_cast<tv::CtrlDialogAdjust*>(&dialog);
    EXPECT_TRUE(adjust && adjust->OptVoltDiv1->isChecked());
    EXPECT_EQ(adjust->txtDispValue->text(), "1.00V");
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(tv::OpenVoltDivAdjust(0), QDialog::Rejected);
}

TEST_F(AdjustDialogTest, TextsInBothLanguages) {
  for (int language : {0, 1}) {
    Load(language);
    // A new dialog is built after each language load, so its captions come from the language just
    // loaded.
    tv::CtrlDialogAdjust d;
    EXPECT_EQ(d.OptVoltDiv0->text(), language == 0 ? QStringLiteral("粗调") : QStringLiteral("Coarse"));
    EXPECT_EQ(d.OptVoltDiv1->text(), language == 0 ? QStringLiteral("微调") : QStringLiteral("Fine"));
  }
  // The language is shared by the whole program, so English is put back for the tests that follow.
  Load(1);
}

}  // namespace
