// Activating a controller tree row: the path split, the value lists, the editor as each row
// leaves it, the immediate rows against the simulated instrument and the panel row.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "controller/ControlFile.h"
#include "model/ControllerSettings.h"
#include "controller/CtrlDialog.h"
#include "controller/CtrlDialogLists.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "controller/PraseCtrlList.h"
#include "controller/frmCtrlList.h"
#include "core/DialogRunner.h"
#include "core/FrameHooks.h"
#include "core/MouseControl.h"
#include "link/VQ4400Cmd.h"
#include "support/ControllerChecks.h"
#include "support/ControllerLink.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

namespace {

// The value is what follows the last mark, "[" or "\", less its final character. That removes the
// "]" of "[AC]", but also turns "Auto Set" into "Auto Se" and "CH1" into "CH" where no bracket
// exists.
TEST(SplitCtrlPath, TheSixPathsAndPathsWithoutMarks) {
  struct Case {
    const char* path;
    const char* group;
    const char* item;
    // A single blank means that the path has no fourth part. An empty text means that it has one
    // without a caption, as in "Code\[H]".
    const char* sub;
    const char* value;
  };
  const Case cases[] = {
      {"root\\CH1\\Coupling [AC]", "CH1", "Coupling", " ", "AC"},
      {"root\\CH1\\Volt/Div [1.00V]", "CH1", "Volt/Div", " ", "1.00V"},
      {"root\\Time Base\\CH2\\Delay [0.0000s]", "Time Base", "CH2", "Delay", "0.0000s"},
      {"root\\LA\\Display\\D15-D8 [ON]", "LA", "Display", "D15-D8", "ON"},
      {"root\\Running Control\\Auto Set", "Running Control", "Auto Set", " ", "Auto Se"},
      {"root\\CH1", "CH1", "CH1", " ", "CH"},
      // Without "\" or "[", and a "[" at the very start: nothing is taken from before a text.
      {"VQ4400E", "VQ4400E", "VQ4400E", " ", "VQ4400"},
      {"", "", "", " ", ""},
      {"root\\[x]", "[x]", "", " ", "x"},
      {"root\\CH1\\[ON]", "CH1", "", " ", "ON"},
      {"root\\Trigger\\Code\\[H]", "Trigger", "Code", "", "H"},
  };
  for (const Case& c : cases) {
    const tv::CtrlPathParts p = tv::SplitCtrlPath(QString::fromUtf8(c.path));
    EXPECT_EQ(p.group, c.group) << c.path;
    EXPECT_EQ(p.item, c.item) << c.path;
    EXPECT_EQ(p.sub, c.sub) << c.path;
    EXPECT_EQ(p.value, c.value) << c.path;
  }
}

// The lists are fixed grids, and the editor selects by exact text, so both the spacing and the
// format of the entries matter.
TEST(CtrlDialogLists, LevelsSensitivitiesAndTimeDiv) {
  const QStringList& levels = tv::TrigLevelEntries();
  // From 6.00 down to -6.00 in steps of 0.04 makes 300 steps and 301 entries, with zero in the
  // middle at index 150.
  ASSERT_EQ(levels.size(), 301);
  EXPECT_EQ(levels.first(), "6.00div");
  EXPECT_EQ(levels[150], "0.00div");
  EXPECT_EQ(levels.last(), "-6.00div");
  EXPECT_EQ(levels[1], "5.96div");
  EXPECT_EQ(levels[151], "-0.04div");
  // Zero must be written without a sign, or a row showing 0.00div would find no entry.
  EXPECT_FALSE(levels.contains("-0.00div"));
  // Index 137 is (6.00 - 0.52) / 0.04. For 0.50 the same sum gives 137.5, which lies between two
  // entries.
  EXPECT_EQ(levels.indexOf("0.52div"), 137);
  EXPECT_EQ(levels.indexOf("0.50div"), -1);
  const QStringList& sens = tv::TrigSensitivityEntries();
  // From 1.00 down to 0.10 in steps of 0.01.
  ASSERT_EQ(sens.size(), 91);
  EXPECT_EQ(sens.first(), "1.00div");
  EXPECT_EQ(sens.last(), "0.10div");
  EXPECT_FALSE(sens.contains("0.09div"));
  struct Case {
    const char* format;
    int bandwidthClass;
    qsizetype count;
    const char* first;
    const char* last;
  };
  // The bandwidth class only moves the fast end of the 1-2-5 sequence: 20 ns to 50 s gives 29
  // entries, and starting at 1 ns adds four more. Class 9 gets the same list as 5. X-Y has its own
  // range, 1 us to 10 ms, which makes 13.
  for (const Case& c : {Case{"Y-T", 0, 29, "20.00ns", "50.00s"}, Case{"SCANNING", 1, 30, "10.00ns", "50.00s"},
                        Case{"Y-T", 3, 32, "2.000ns", "50.00s"}, Case{"Y-T", 5, 33, "1.000ns", "50.00s"},
                        Case{"Y-T", 9, 33, "1.000ns", "50.00s"}, Case{"X-Y", 5, 13, "1.000us", "10.00ms"}}) {
    const QStringList t = tv::TimeDivEntries(c.format, c.bandwidthClass);
    ASSERT_EQ(t.size(), c.count) << c.format << c.bandwidthClass;
    EXPECT_EQ(t.first(), c.first);
    EXPECT_EQ(t.last(), c.last);
  }
  // The format must match exactly, including case and blanks; an unknown one gives an empty list,
  // not a default.
  for (const char* none : {"", "y-t", " Y-T", "ROLL"}) EXPECT_TRUE(tv::TimeDivEntries(none, 0).isEmpty()) << none;
  EXPECT_EQ(tv::LaSourceEntries().first(), "D0");
  EXPECT_EQ(tv::LaSourceEntries().size(), 16);
}

// What the editor showed when it opened.
struct Face {
  QString caption;
  QStringList entries;
  // As in a combo box, -1 means that no entry is selected.
  int selected = -1;
  bool list = false, field = false, fieldEnabled = false;
  QString number;
  QString units;         // the captions of the shown unit buttons
  QString enabledUnits;  // those of them that are enabled
  QString key;
  QString objectName;
};

class ActivationTest : public tvtest::ControllerLink {
 protected:
  // Activates `path`, notes every dialog that opens and closes it with Cancel.
  std::vector<Face> Activate(const QString& path) {
    std::vector<Face> faces;
    // The runner is called in place of showing the dialog, and its result ends it. Everything has
    // to be noted inside the call, because the dialog belongs to the activation and may be gone
    // afterwards.
    tv::ScopedDialogRunner runner([&faces](QDialog& dialog) {
      Face f;
      f.objectName = dialog.objectName();
      // The panel windows are no CtrlDialog, so their faces carry the object name and nothing
      // else.
      if (auto* d = qobject_cast<tv::CtrlDialog*>(&dialog)) {
        f.caption = d->Frame->title();
        for (int i = 0; i < d->Combo->count(); ++i) f.entries << d->Combo->itemText(i);
        f.selected = d->Combo->currentIndex();
        // isHidden() asks whether the widget itself was hidden. isVisible() would be false for all
        // of them while the dialog is not on screen.
        f.list = !d->Combo->isHidden();
        f.field = !d->inputTxt->isHidden();
        f.fieldEnabled = d->inputTxt->isEnabled();
        f.number = d->inputTxt->text();
        for (QPushButton* b : d->cmdEnter)
          if (!b->isHidden()) {
            f.units += b->text() + u' ';
            if (b->isEnabled()) f.enabledUnits += b->text() + u' ';
          }
        f.key = tv::Ctrl().EditKey;
      }
      faces.push_back(f);
      // Rejected stands for Cancel, so looking at an editor does not apply its value.
      return int(QDialog::Rejected);
    });
    // The activation empties this field, so it is set again for each path.
    tv::Ctrl().SelectedNodePath = path;
    tv::PraseCtrlList(tv::Ctrl().SelectedNodePath);
    return faces;
  }
  Face One(const QString& path) {
    const std::vector<Face> faces = Activate(path);
    EXPECT_EQ(faces.size(), 1u) << path.toStdString();
    // An empty Face lets the caller's checks fail one by one instead of reading from an empty
    // vector.
    return faces.empty() ? Face{} : faces.front();
  }
};

TEST_F(ActivationTest, EditorFacesAsTheRowsLeaveThem) {
  Face f = One("VQ4400E\\Running Control\\Run|Stop [RUN]");
  EXPECT_EQ(f.caption, "Run|Stop");
  EXPECT_EQ(f.entries, QStringList({"RUN", "STOP"}));
  EXPECT_EQ(f.selected, 0);
  EXPECT_TRUE(f.list);
  EXPECT_FALSE(f.field);
  EXPECT_EQ(f.units, "");
  EXPECT_EQ(f.key, "Run|Stop");
  EXPECT_EQ(tv::Ctrl().SelectedNodePath, "");

  f = One("VQ4400E\\CH1\\Offset [-12.0mV]");
  EXPECT_FALSE(f.list);
  EXPECT_TRUE(f.field);
  // The field shows the value in the base unit: -12.0mV becomes -0.012. Very small values take an
  // exponent, so 10.00us below becomes 10.000E-6.
  EXPECT_EQ(f.number, "-0.012");
  EXPECT_EQ(f.units, "mV ");
  EXPECT_EQ(f.key, "CH1Offset");

  f = One("VQ4400E\\Time Base\\Delay [10.00us]");
  EXPECT_EQ(f.number, "10.000E-6");
  EXPECT_EQ(f.units, "m u n p ");
  EXPECT_EQ(f.key, "Time BaseDelay");

  f = One("VQ4400E\\Time Base\\CH2\\Delay [0.0000s]");
  EXPECT_EQ(f.caption, "Delay");
  // The key joins group, branch and row without separators, which keeps this delay apart from the
  // plain "Time BaseDelay". The caption shows the last part alone.
  EXPECT_EQ(f.key, "Time BaseCH2Delay");

  f = One("VQ4400E\\LA\\Threshold [ECL]");
  // The threshold is the one row here with both a list and a field. The fixed words show their
  // voltage in a locked field, and the unit buttons stay visible but disabled.
  EXPECT_TRUE(f.list && f.field);
  EXPECT_EQ(f.entries, QStringList({"TTL", "ECL", "CMOS", "USER"}));
  EXPECT_EQ(f.selected, 1);
  EXPECT_EQ(f.number, "-1.3");
  EXPECT_FALSE(f.fieldEnabled);
  EXPECT_EQ(f.units, "m u n p ");
  EXPECT_EQ(f.enabledUnits, "");
  EXPECT_EQ(f.key, "LAThreshold");
  tv::ControllerSettings().LaThreshold = "1.20V";
  f = One("VQ4400E\\LA\\Threshold [1.20V]");
  // A voltage is not among the fixed words, so USER at index 3 is selected and the field opens for
  // typing.
  EXPECT_EQ(f.selected, 3);
  EXPECT_EQ(f.number, "1.20");
  EXPECT_TRUE(f.fieldEnabled);

  f = One("VQ4400E\\CH2\\Probe [2X]");  // not an entry: nothing selected
  EXPECT_EQ(f.entries.size(), 7);
  EXPECT_EQ(f.selected, -1);

  f = One("VQ4400E\\Trigger\\Level [0.52div]");
  EXPECT_EQ(f.entries.size(), 301);
  EXPECT_EQ(f.selected, 137);
  EXPECT_EQ(One("VQ4400E\\Trigger\\Level [0.50div]").selected, -1);
  // Index 90 is the last of the 91 sensitivities, (1.00 - 0.10) / 0.01.
  EXPECT_EQ(One("VQ4400E\\Trigger\\CH1\\Sensitivity [0.10div]").selected, 90);

  f = One("VQ4400E\\Trigger\\Code\\D7 [X]");
  EXPECT_EQ(f.caption, "D7");
  EXPECT_EQ(f.key, "TriggerCodeD7");
  EXPECT_EQ(f.entries, QStringList({"H", "L", "X"}));

  f = One("VQ4400E\\LA\\Position\\D3 [3]");
  EXPECT_EQ(f.caption, "D3");
  // Unlike the trigger codes, the position rows share one key; the channel is named only by the
  // caption.
  EXPECT_EQ(f.key, "LAPosition");
  EXPECT_EQ(f.entries.size(), 16);
}

TEST_F(ActivationTest, ListsFollowTheSetup) {
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  // The method list grows from 5 to 7 entries once the logic analyser is present.
  EXPECT_EQ(One("VQ4400E\\Trigger\\Method [EDGE]").entries.size(), 5);
  tv::Link().LaPresent = true;
  EXPECT_EQ(One("VQ4400E\\Trigger\\Method [EDGE]").entries.size(), 7);
  s.TriggerMethod = "EDGE";
  EXPECT_EQ(One("VQ4400E\\Trigger\\Source [CH1]").entries.size(), 20);  // CH1 CH2 EXT AC D0..D15
  s.TriggerMethod = "PATTERN";
  // PATTERN adds the two edges to the code list, which has only H, L and X otherwise.
  EXPECT_EQ(One("VQ4400E\\Trigger\\Code\\D0 [H]").entries, QStringList({"H", "L", "X", "Rising", "Falling"}));
  tv::Link().LaPresent = false;
  s.TriggerMethod = "VIDEO";
  EXPECT_EQ(One("VQ4400E\\Trigger\\Source [CH1]").entries, QStringList({"CH1", "CH2", "EXT"}));
  for (const char* standard : {"NTSC", "PAL/SECAM", ""}) {
    // Only NTSC has 525 lines; every other text, the empty one included, gives 625. The second
    // channel keeps its own standard, so its list stays at 525 whatever the main one says.
    s.VideoStandard = standard;
    s.AltCh2VideoStandard = "NTSC";
    EXPECT_EQ(One("VQ4400E\\Trigger\\Line number [1]").entries.size(), QString(standard) == "NTSC" ? 525 : 625);
    EXPECT_EQ(One("VQ4400E\\Trigger\\CH2\\Line number [1]").entries.size(), 525);
  }
  EXPECT_EQ(One("VQ4400E\\Trigger\\Slope [RISING]").entries.size(), 3);
  // The alternating channels offer two slopes where the main trigger offers three.
  EXPECT_EQ(One("VQ4400E\\Trigger\\CH1\\Slope [RISING]").entries.size(), 2);
  // The time/div list asks the instrument for its format.
  instrument_.Execute(":TIMEBASE:FORMAT XY");
  // The setup command above would otherwise stand in the log next to the query that is checked.
  instrument_.ClearLog();
  EXPECT_EQ(One("VQ4400E\\Time Base\\Time/Div [1.000ms]").entries.size(), 13);
  EXPECT_EQ(Settled(), std::vector<std::string>{":TIMEBASE:FORMAT?"});
}

// A group path splits like a row, with "CH1" as both group and item, so the split alone cannot
// tell them apart. Such nodes must open nothing, send nothing and still leave the selection
// cleared.
TEST_F(ActivationTest, NodesWithoutRowsDoNothing) {
  for (const char* path : {"VQ4400E", "VQ4400E\\CH1", "VQ4400E\\Running Control", "VQ4400E\\LA\\Display",
                           "VQ4400E\\Trigger\\Code", "VQ4400E\\Trigger\\CH2", "VQ4400E\\Time Base\\CH1",
                           "VQ4400E\\Nowhere\\Offset [1V]", ""}) {
    const std::vector<Face> faces = Activate(path);
    EXPECT_TRUE(faces.empty()) << path;
    EXPECT_EQ(tv::Ctrl().EditKey, " ") << path;
    EXPECT_EQ(tv::Ctrl().SelectedNodePath, "") << path;
  }
  EXPECT_TRUE(Settled().empty());
}

// These rows act at once, without an editor, so the edit key stays at its single blank and the
// commands arrive in the order of the clicks.
TEST_F(ActivationTest, ImmediateRows) {
  EXPECT_TRUE(Activate("VQ4400E\\Display\\Clear").empty());
  EXPECT_TRUE(Activate("VQ4400E\\Running Control\\Force Trigger").empty());
  EXPECT_TRUE(Activate("VQ4400E\\LA\\Reset").empty());
  EXPECT_EQ(Settled(), (std::vector<std::string>{":DISPLAY:CLEAR", ":FORCETRIG", ":LA:POSITION:RESET"}));
  EXPECT_EQ(tv::Ctrl().EditKey, " ");
}

TEST_F(ActivationTest, SetTrigTo50ReadsTheLevelBack) {
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  s.TriggerMethod = "SLOPE";
  instrument_.Execute(":TRIGGER:SLOPE:SOURCE CHANNEL2");
  instrument_.Execute(":CHANNEL2:OFFSET 0.5");
  instrument_.ClearLog();
  // Lays out the SLOPE rows first, since 102 and 294 are looked up in the tree afterwards.
  tv::BuildCtrlTree();
  Activate("VQ4400E\\Running Control\\Set Trig to 50%");
  // The source has to be read first, because its answer decides which channel is asked for scale
  // and offset. Both are needed to turn the levels from volts into divisions.
  EXPECT_EQ(Settled(), (std::vector<std::string>{":TRIG%50", ":TRIGGER:SLOPE:SOURCE?", ":CHANNEL2:SCALE?",
                                                 ":CHANNEL2:OFFSET?", ":TRIGGER:SLOPE:LEVELA?",
                                                 ":TRIGGER:SLOPE:LEVELB?"}));
  EXPECT_EQ(s.SlopeSource, "CH2");
  EXPECT_EQ(tv::CtrlTreeNode(102)->text(0), "Source [CH2]");
  EXPECT_TRUE(tv::CtrlTreeNode(294)->text(0).startsWith("LevelA ["));
  EXPECT_EQ(tv::CtrlTreeNode(294)->text(0), "LevelA [" + s.SlopeLevelA + "]");
  // Values read back from the instrument are no edit by the user and must not mark the control
  // file as changed.
  EXPECT_FALSE(tv::Ctrl().ControlFileModified);

  // PATTERN and DURATION have no level to read.
  s.TriggerMethod = "PATTERN";
  instrument_.ClearLog();
  Activate("VQ4400E\\Running Control\\Set Trig to 50%");
  EXPECT_EQ(Settled(), std::vector<std::string>{":TRIG%50"});
}

TEST_F(ActivationTest, SetTrigTo50WithALogicSourceReadsTheThreshold) {
  instrument_.SetLaPresent(true);
  instrument_.Execute(":TRIGGER:EDGE:SOURCE DIGITAL3");
  instrument_.Execute(":LA:THRESHOLD ECL");
  instrument_.ClearLog();
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  s.TriggerMethod = "EDGE";
  s.EdgeLevel = "1.20div";
  Activate("VQ4400E\\Running Control\\Set Trig to 50%");
  // A logic source has a threshold instead of a level, so neither scale, offset nor level is asked
  // for, and the stored level stays as it was.
  EXPECT_EQ(Settled(), (std::vector<std::string>{":TRIG%50", ":TRIGGER:EDGE:SOURCE?", ":LA:THRESHOLD?"}));
  EXPECT_EQ(s.EdgeSource, "D3");
  EXPECT_EQ(s.LaThreshold, "ECL");
  EXPECT_EQ(s.EdgeLevel, "1.20div");

  // A channel source's level in divisions of its scale, from the centre its offset moves; an
  // unanswered level keeps what the read-back would have changed, the source included.
  instrument_.Execute(":TRIGGER:EDGE:SOURCE CHANNEL1");
  // The fault takes one query only, so the next activation gets its answer and can store CH1.
  instrument_.AddFault({tvemu::Fault::NoReply, 0, ":TRIGGER:EDGE:LEVEL?", 1});
  Activate("VQ4400E\\Running Control\\Set Trig to 50%");
  EXPECT_EQ(s.EdgeSource, "D3");
  EXPECT_EQ(s.EdgeLevel, "1.20div");
  // A layout built for D3 has no row 230. It is found here because the read-back rewrites rows in
  // place and does not rebuild the tree.
  EXPECT_EQ(tv::CtrlTreeNode(230)->text(0), "Level [1.20div]");
  Activate("VQ4400E\\Running Control\\Set Trig to 50%");
  EXPECT_EQ(s.EdgeSource, "CH1");
  instrument_.Execute(":CHANNEL1:OFFSET 1");  // scale 1 V: 0 V at the instrument is +1 division
  Activate("VQ4400E\\Running Control\\Set Trig to 50%");
  // The offset is added to the level and the sum divided by the scale: (0 V + 1 V) / 1 V gives
  // 1.00div.
  EXPECT_EQ(s.EdgeLevel, "1.00div");
}

// A source reply that names no source is no setting: it is not stored, no threshold is asked for
// it, the user is told, and the control file saved afterwards opens again.
TEST_F(ActivationTest, SetTrigTo50KeepsASourceThatIsNone) {
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  // With the logic analyser present, a threshold query is possible, so its absence from the log
  // shows that the bad source stopped the read-back.
  tv::Link().LaPresent = true;
  tv::BuildCtrlTree();
  const QString node = tv::CtrlTreeNode(102)->text(0);
  const QTemporaryDir dir;
  for (const char* reply : {"XYZ12", "*"}) {
    SCOPED_TRACE(reply);
    ui_.messages.clear();
    instrument_.ClearLog();
    tvtest::AnswerOnce(instrument_, ":TRIGGER:EDGE:SOURCE?", reply);
    Activate("VQ4400E\\Running Control\\Set Trig to 50%");
    EXPECT_EQ(Settled(), (std::vector<std::string>{":TRIG%50", ":TRIGGER:EDGE:SOURCE?"}));
    EXPECT_EQ(s.EdgeSource, "CH1");
    EXPECT_EQ(s.LaThreshold, "TTL");
    EXPECT_EQ(tv::CtrlTreeNode(102)->text(0), node);
    // Cleared at the start of each round, so this counts one message for each bad reply.
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("Trigger Source"));
    const QString file = dir.filePath("after.qcf");
    ASSERT_TRUE(tv::WriteCtrlFile(file));
    EXPECT_TRUE(tv::ReadCtrlFile(file));
  }
  tv::Link().LaPresent = false;
}

TEST_F(ActivationTest, SetTrigTo50UnderTheAlternationAndTheAcLine) {
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  s.TriggerMethod = "ALTERNATIVE";
  s.AltCh1TrigType = "EDGE";
  s.AltCh2TrigType = "SLOPE";
  tv::BuildCtrlTree();
  Activate("VQ4400E\\Running Control\\Set Trig to 50%");
  // The level queries of the alternation name no channel and refer to the source selected last.
  // Each channel must therefore be selected before its own queries, and the order cannot be mixed.
  EXPECT_EQ(Settled(), (std::vector<std::string>{
                           ":TRIG%50", ":TRIGGER:ALTERNATION:SOURCE CHANNEL1", ":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?",
                           ":TRIGGER:ALTERNATION:EDGE:LEVEL?", ":TRIGGER:ALTERNATION:SOURCE CHANNEL2",
                           ":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?", ":TRIGGER:ALTERNATION:SLOPE:LEVELA?",
                           ":TRIGGER:ALTERNATION:SLOPE:LEVELB?"}));
  // The channels use neighbouring ids: a row of the first one has the id of its twin in the second
  // less one, as 595 and 596 for LevelA.
  EXPECT_EQ(tv::CtrlTreeNode(563)->text(0), "Level [" + s.AltCh1EdgeLevel + "]");
  EXPECT_EQ(tv::CtrlTreeNode(596)->text(0), "LevelA [" + s.AltCh2SlopeLevelA + "]");
  EXPECT_EQ(tv::CtrlTreeNode(628)->text(0), "LevelB [" + s.AltCh2SlopeLevelB + "]");
  EXPECT_TRUE(s.AltCh2SlopeLevelB.endsWith("div"));

  // The AC line has no scale: the source shows its word, the level stays.
  s.TriggerMethod = "EDGE";
  s.EdgeLevel = "0.40div";
  tv::BuildCtrlTree();
  instrument_.Execute(":TRIGGER:EDGE:SOURCE ACLINE");
  instrument_.ClearLog();
  Activate("VQ4400E\\Running Control\\Set Trig to 50%");
  // The level is still asked for, but without a channel there is no scale to convert the answer
  // with.
  EXPECT_EQ(Settled(), (std::vector<std::string>{":TRIG%50", ":TRIGGER:EDGE:SOURCE?", ":TRIGGER:EDGE:LEVEL?"}));
  EXPECT_EQ(s.EdgeSource, tv::Strings().StateWords[tv::AcLineWord]);
  EXPECT_EQ(s.EdgeLevel, "0.40div");
  EXPECT_EQ(tv::CtrlTreeNode(102)->text(0), "Source [AC]");
}

TEST_F(ActivationTest, PanelRowFollowsTheLinkType) {
  tv::Transfer().TransferRunning = true;
  EXPECT_TRUE(Activate("VQ4400E\\Virtual Panel").empty());
  // While a transfer runs the row is ignored altogether, and the selected path is not even
  // cleared, in contrast to the other rows.
  EXPECT_EQ(tv::Ctrl().SelectedNodePath, "VQ4400E\\Virtual Panel");
  tv::Transfer().TransferRunning = false;
  QStringList opened;
  // Link type 2 opens the key window, 0 and 1 the full panel.
  for (int type : {0, 2, 1}) {
    tv::Link().ScopeIOType = type;
    for (const Face& f : Activate("VQ4400E\\Virtual Panel")) opened << f.objectName;
    EXPECT_EQ(tv::Ctrl().SelectedNodePath, "");
  }
  tv::Link().ScopeIOType = 2;
  EXPECT_EQ(opened, QStringList({"frmV_Panel", "frmV_Key", "frmV_Panel"}));
  EXPECT_EQ(tv::Ctrl().EditKey, " ");
}

TEST_F(ActivationTest, AutoSetWaitsWithThePaneOff) {
  QWidget pane;
  // The hook holds a reference to the local pane and has to be reset before the pane goes out of
  // scope.
  tv::Hooks().PaneWindow = [&pane](const QString&) { return &pane; };
  tv::Transfer().TransferRunning = true;  // the download that follows does nothing then
  bool offDuringWait = false;
  QTimer probe;  // events run in the command's pause too, before the wait begins
  // Remembers whether the pane was disabled at any moment, as the test itself regains control only
  // after the wait. A zero interval makes the timer fire on every pass of the event loop.
  QObject::connect(&probe, &QTimer::timeout, [&] { offDuringWait = offDuringWait || !pane.isEnabled(); });
  probe.start(0);
  const qint64 before = rec_.NowMs();
  tv::PraseCtrlList("VQ4400E\\Running Control\\Auto Set");
  // The instrument gets at least four seconds to settle before the command returns.
  EXPECT_GE(rec_.NowMs() - before, 4000);
  EXPECT_TRUE(offDuringWait);
  EXPECT_TRUE(pane.isEnabled());
  // The wait cursor has to be undone along with the pane.
  EXPECT_EQ(tv::MouseControl1().Cursor(), 0);
  EXPECT_EQ(Settled(), std::vector<std::string>{":AUTO"});
  tv::Transfer().TransferRunning = false;
  tv::Hooks().PaneWindow = nullptr;
}

TEST_F(ActivationTest, EnterTwiceOpensTheCurrentRowTwice) {
  tv::frmCtrlList pane;
  QStringList paths;
  // Takes the place of the real activation and records what the pane passes on.
  tv::Ctrl().PraseCtrlList = [&paths](const QString& path) {
    paths << path;
    tv::Ctrl().SelectedNodePath.clear();  // as the activation leaves it
  };
  // The current item is set once only. Since each activation empties the selected path, the pane
  // has to work out the path again from that item the second time.
  pane.CtrlTreeView->setCurrentItem(tv::CtrlTreeNode(130));
  pane.Activate();
  pane.Activate();
  const QString offset = "VQ4400E\\CH1\\Offset [" + tv::ControllerSettings().Ch1Offset + "]";
  EXPECT_EQ(paths, QStringList({offset, offset}));
  // The replacement refers to the local list, so it must not outlive this test.
  tv::Ctrl().PraseCtrlList = nullptr;
}

TEST_F(ActivationTest, BothLanguagesBuildTheirOwnKeys) {
  Load(0);
  const auto& t = tv::Strings().TreeLabels;
  const auto& w = tv::Strings().StateWords;
  Face f = One("VQ4400E\\" + t[24] + "\\" + t[28] + " [" + w[18] + "]");
  // Keys are joined from the labels of the loaded language and change with it, so a key has to be
  // compared with the current labels, not with fixed English texts.
  EXPECT_EQ(f.key, t[24] + t[28]);
  EXPECT_EQ(f.entries, QStringList({w[18], w[19], w[20]}));
  EXPECT_EQ(f.selected, 0);
  f = One("VQ4400E\\" + t[77] + "\\" + t[79] + " [" + w[2] + "]");
  EXPECT_EQ(f.key, t[77] + t[79]);
  // The string tables are global, so the other language is taken back at the end.
  Load(1);
}

}  // namespace
