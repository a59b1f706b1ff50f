// The item editor's row logic without a dialog: the face an activation prepares for a tree row,
// the apply's end for what the editor holds when it cannot go on, and the unit and threshold
// values, each a table of cases.
#include <gtest/gtest.h>

#include "controller/ApplyControllerItem.h"
#include "controller/CtrlEditorValues.h"
#include "controller/CtrlState.h"
#include "controller/PraseCtrlList.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "model/ControllerSettings.h"
#include "support/EmulatorLink.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

using tv::CtrlEditorFace;
using Kind = tv::CtrlEditorFace::Kind;

class CtrlEditorValues : public ::testing::Test {
 protected:
  void SetUp() override {
    tvtest::StartEnglishLink();
    tv::LoadTreeLabels(1);
    tv::ControllerSettings() = tv::ControllerSettingsRecord{};
    tv::Ctrl() = tv::ControllerStateRecord{};
  }
  tv::ScriptedUi ui_;
  tv::ScopedUi scoped_{ui_};
};

TEST_F(CtrlEditorValues, TheFaceEachRowPrepares) {
  struct Case {
    const char* path;
    Kind kind;
    const char* caption;
    int entries;             // how many entries the list holds
    const char* first;       // its first entry
    const char* value;       // the entry to select
    const char* number;      // the field's text
    bool editable;
    const char* key;
  } cases[] = {
      {"VQ4400E\\Running Control\\Run|Stop [RUN]", Kind::List, "Run|Stop", 2, "RUN", "RUN", "", true, "Run|Stop"},
      {"VQ4400E\\CH2\\Probe [2X]", Kind::List, "Probe", 7, "1X", "2X", "", true, "CH2Probe"},
      {"VQ4400E\\CH1\\Offset [-12.0mV]", Kind::Millivolt, "Offset", 0, "", "", "-0.012", true, "CH1Offset"},
      {"VQ4400E\\Time Base\\Delay [10.00us]", Kind::Time, "Delay", 0, "", "", "10.000E-6", true, "Time BaseDelay"},
      {"VQ4400E\\Time Base\\CH2\\Delay [0.0000s]", Kind::Time, "Delay", 0, "", "", "0.000", true,
       "Time BaseCH2Delay"},
      {"VQ4400E\\LA\\Threshold [ECL]", Kind::Threshold, "Threshold", 4, "TTL", "ECL", "-1.3", false, "LAThreshold"},
      {"VQ4400E\\LA\\Threshold [1.20V]", Kind::Threshold, "Threshold", 4, "TTL", "USER", "1.20", true, "LAThreshold"},
      {"VQ4400E\\Trigger\\Level [0.52div]", Kind::List, "Level", 301, "6.00div", "0.52div", "", true, "TriggerLevel"},
      {"VQ4400E\\Trigger\\CH1\\Sensitivity [0.10div]", Kind::List, "Sensitivity", 91, "1.00div", "0.10div", "", true,
       "TriggerCH1Sensitivity"},
      {"VQ4400E\\Trigger\\Code\\D7 [X]", Kind::List, "D7", 3, "H", "X", "", true, "TriggerCodeD7"},
      {"VQ4400E\\Acquire\\Averages [16]", Kind::List, "Averages", 8, "2", "16", "", true, "AcquireAverages"},
  };
  tv::ControllerSettings().LaThreshold = "1.20V";
  const QString editKey = tv::Ctrl().EditKey;  // only an activation that opens the editor sets it
  for (const Case& c : cases) {
    const std::optional<CtrlEditorFace> f = tv::CtrlEditorFaceFor(QString::fromUtf8(c.path));
    ASSERT_TRUE(f) << c.path;
    EXPECT_EQ(f->kind, c.kind) << c.path;
    EXPECT_EQ(f->caption, c.caption) << c.path;
    EXPECT_EQ(f->entries.size(), c.entries) << c.path;
    EXPECT_EQ(f->entries.value(0), c.first) << c.path;
    EXPECT_EQ(f->value, c.value) << c.path;
    EXPECT_EQ(f->number, c.number) << c.path;
    EXPECT_EQ(f->numberEditable, c.editable) << c.path;
    EXPECT_EQ(f->editKey, c.key) << c.path;
  }
  // Rows that open no editor: an immediate command, the Volt/Div dialog, the panel, the Code node
  // itself, and a path that names no row. Nothing was asked or shown to find that out.
  for (const char* none : {"VQ4400E\\Running Control\\Force Trigger", "VQ4400E\\CH1\\Volt/Div [1.00V]",
                           "VQ4400E\\Virtual Panel", "VQ4400E\\Trigger\\Code", "VQ4400E\\Nowhere\\Thing [1]"})
    EXPECT_FALSE(tv::CtrlEditorFaceFor(QString::fromUtf8(none))) << none;
  EXPECT_TRUE(ui_.messages.isEmpty());
  EXPECT_EQ(tv::Ctrl().EditKey, editKey);
}

TEST_F(CtrlEditorValues, TheApplyEndsBeforeAnyExchangeForInputItCannotUse) {
  struct Case {
    const char* key;
    tv::CtrlEditorInput input;
    tv::CtrlApplyEnd end;
  } cases[] = {
      {"CH1Nonsense", {true, "A", ""}, tv::CtrlApplyEnd::Cancel},             // no row has the key
      {"CH1Coupling", {false, "", ""}, tv::CtrlApplyEnd::Cancel},             // no entry chosen
      {"CH1Offset", {false, "", "12 volts"}, tv::CtrlApplyEnd::NotANumber},  // no number
      {"Time BaseDelay", {false, "", ""}, tv::CtrlApplyEnd::NotANumber},
      {"CH1Offset", {false, "", "0.5"}, tv::CtrlApplyEnd::Cancel},  // a number, but no instrument answers
      {"CH1Coupling", {true, "DC", ""}, tv::CtrlApplyEnd::Cancel},
  };
  const QString offset = tv::ControllerSettings().Ch1Offset;
  for (const Case& c : cases) {
    EXPECT_EQ(tv::ApplyControllerItem(QString::fromUtf8(c.key), c.input), c.end) << c.key;
    EXPECT_FALSE(tv::Ctrl().ControlFileModified) << c.key;
    EXPECT_EQ(tv::ControllerSettings().Ch1Offset, offset) << c.key;
  }
}

TEST_F(CtrlEditorValues, UnitsAndThresholdField) {
  struct Scale {
    const char* typed;
    int unit;
    std::optional<QString> scaled;
  } scales[] = {{"500", tv::UnitMillivolt, "0.5"}, {"20", tv::UnitMicro, "2E-05"}, {" 3 ", tv::UnitMilli, "0.003"},
                {"abc", tv::UnitNano, std::nullopt}, {"", tv::UnitPico, std::nullopt}};
  for (const Scale& s : scales) EXPECT_EQ(tv::ScaledByUnit(s.typed, s.unit), s.scaled) << s.typed;
  struct Field {
    const char* entry;
    const char* volts;
    bool editable;
  } fields[] = {{"TTL", "1.4", false}, {"ECL", "-1.3", false}, {"CMOS", "2.5", false}, {"USER", "1.0", true},
                {"", "1.0", true}};
  for (const Field& f : fields) {
    const tv::ThresholdFieldValue v = tv::ThresholdFieldFor(f.entry);
    EXPECT_EQ(v.volts, f.volts) << f.entry;
    EXPECT_EQ(v.editable, f.editable) << f.entry;
  }
}

}  // namespace
