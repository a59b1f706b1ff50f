// The controller tree: the rows of every layout with their NodeIds, the in-place rewrites, and
// the expanded state kept around a rebuild.
#include <QTreeWidget>
#include <QtTest>

#include "model/ControllerSettings.h"
#include "controller/CtrlTree.h"
#include "core/FrameState.h"
#include "link/VQ4400Cmd.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

using namespace tv;

namespace {

// Reads the table loaded last, so a word fetched before another Load is a text of the former
// language.
QString Word(StateWord w) { return Strings().StateWords[w]; }

// The NodeIds of a node's children in screen order; -1 for a child kept nowhere.
QList<int> Children(int nodeId) {
  QList<int> ids;
  QTreeWidgetItem* node = CtrlTreeNode(nodeId);
  // A node that the layout does not have gives an empty list, so a comparison fails with a
  // readable difference instead of a crash.
  if (!node) return ids;
  for (int i = 0; i < node->childCount(); ++i) {
    int found = -1;
    // Rows are identified by comparing item pointers with the table. Empty slots hold no item and
    // can match no child, and slot 0 is left out of the search.
    for (int id = 1; id < kCtrlGroups * kCtrlItems; ++id)
      if (CtrlTree().CtrlTreeNodes[static_cast<size_t>(id)] == node->child(i)) found = id;
    ids << found;
  }
  return ids;
}

// Replaces the texts only. Words already stored in the settings stay in their former language
// until TranslateStateStrings converts them, and until then they match nothing in the new table.
void Load(int language) {
  Language() = language;
  LoadMessages(language);
  LoadStateLabels(language);
  LoadTreeLabels(language);
}

}  // namespace

// The expected ids follow one arithmetic: id modulo 32 is the number of the parent, id divided by
// 32 the item number of the row. Row 98 is 3*32+2, item 3 of group 2. Branch 614 is 19*32+6, item
// 19 of group 6, and its own children carry 19 in turn, such as 179 = 5*32+19.
class CtrlTreeTest : public QObject {
  Q_OBJECT
  QTreeWidget view_;

 private slots:
  // QtTest runs this before every test function and every data row. The labels come before the
  // defaults because the settings hold words of the loaded language.
  void init() {
    Load(1);
    Frame().ModelSeries = QString::fromLatin1(kModelSeries);
    Link().LaPresent = false;
    ControllerSettings() = ControllerSettingsRecord{};
    SetControllerDefaults(ControllerSettings());
    CtrlTree().CtrlTreeView = &view_;
  }
  // The view belongs to the test object and the controller only borrows it, so the global pointer
  // is cleared before the object can go away.
  void cleanup() { CtrlTree().CtrlTreeView = nullptr; }

  void defaultsShowEveryGroupWithItsValues() {
    BuildCtrlTree();
    QCOMPARE(view_.topLevelItemCount(), 1);
    QCOMPARE(CtrlTree().CtrlTreeRoot->text(0), QStringLiteral("VQ4400E"));
    QVERIFY(CtrlTree().CtrlTreeRoot->isExpanded());
    // Group 4 is missing because LaPresent is false, and the closing -1 is the Virtual Panel row,
    // which is in the tree but has no slot in the table.
    QCOMPARE(Children(kCtrlRootId), QList<int>({1, 2, 3, 5, 6, 7, 8, -1}));
    QCOMPARE(Children(1), QList<int>({65, 97, 129, 161}));
    QCOMPARE(Children(2), QList<int>({66, 98, 130, 162, 194, 226}));
    QCOMPARE(Children(3), QList<int>({67, 99, 131, 163, 195, 227}));
    QCOMPARE(Children(5), QList<int>({485, 517, 581}));
    // Screen order is not id order: 134 stands before 102 here.
    QCOMPARE(Children(6), QList<int>({70, 134, 102, 166, 198, 230, 262, 294}));
    QCOMPARE(Children(7), QList<int>({71, 103}));
    QCOMPARE(Children(8), QList<int>({72, 104, 136, 168}));
    QCOMPARE(CtrlTreeNode(98)->text(0), QStringLiteral("Volt/Div [1.00V]"));
    QCOMPARE(CtrlTreeNode(65)->text(0), QStringLiteral("Run|Stop [RUN]"));
    QCOMPARE(CtrlTreeNode(97)->text(0), QStringLiteral("Auto Set"));
    QCOMPARE(CtrlTreeNode(230)->text(0), QStringLiteral("Level [0.00div]"));
    QCOMPARE(CtrlTreeRoot()->child(7)->text(0), QStringLiteral("Virtual Panel"));
    for (int id : {1, 2, 6, 98}) QVERIFY(!CtrlTreeNode(id)->isExpanded());
  }

  void triggerLayoutsFollowTheMethodAndSource_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<int>>("rows");
    // An id is a slot, not a fixed meaning: 230 is Level under EDGE but Coupling under SLOPE. The
    // lists therefore have to be read together with their method.
    QTest::newRow("EDGE") << int(EdgeWord) << "CH1" << QList<int>({70, 134, 102, 166, 198, 230, 262, 294});
    QTest::newRow("EDGE logic") << int(EdgeWord) << "D3" << QList<int>({70, 134, 102, 166, 294});
    // A logic source drops 198, 230 and 262 from the EDGE rows. The lower-case d3 keeps them, so
    // the check for a logic source is case-sensitive.
    QTest::newRow("EDGE lower d") << int(EdgeWord) << "d3" << QList<int>({70, 134, 102, 166, 198, 230, 262, 294});
    QTest::newRow("PULSE") << int(PulseWord) << "CH1" << QList<int>({70, 102, 134, 166, 230, 198, 262, 294, 326});
    QTest::newRow("PULSE logic") << int(PulseWord) << "D0" << QList<int>({70, 102, 134, 166, 230, 326});
    QTest::newRow("SLOPE") << int(SlopeWord) << "CH1" << QList<int>({70, 102, 134, 166, 262, 230, 294, 326, 358, 390});
    QTest::newRow("VIDEO") << int(VideoWord) << "CH1" << QList<int>({70, 102, 134, 166, 198, 230, 262, 294, 326});
    QTest::newRow("ALTERNATIVE") << int(AlternativeWord) << "CH1" << QList<int>({70, 614, 646});
    QTest::newRow("PATTERN") << int(PatternWord) << "CH1" << QList<int>({70, 678, 710, 742});
    QTest::newRow("DURATION") << int(DurationWord) << "CH1" << QList<int>({70, 678, 710, 742, 774, 806});
    QTest::newRow("none of seven") << -1 << "CH1" << QList<int>({70, 102});
  }
  void triggerLayoutsFollowTheMethodAndSource() {
    QFETCH(int, method);
    QFETCH(QString, source);
    QFETCH(QList<int>, rows);
    ControllerSettingsRecord& s = ControllerSettings();
    // A negative method stands for a word the table does not have, here a Chinese text while
    // language 1 is loaded. Two rows remain then, and the source has no value to show.
    s.TriggerMethod = method < 0 ? QStringLiteral("边沿触发") : Word(StateWord(method));
    s.EdgeSource = s.PulseSource = source;
    BuildCtrlTree();
    QCOMPARE(Children(6), rows);
    if (method < 0) QCOMPARE(CtrlTreeNode(102)->text(0), QStringLiteral("Source []"));
    // A rebuild with unchanged settings gives the same rows.
    BuildCtrlTree();
    QCOMPARE(Children(6), rows);
  }

  void alternatingChannelsAreIndependent() {
    ControllerSettingsRecord& s = ControllerSettings();
    s.TriggerMethod = Word(AlternativeWord);
    s.AltCh2TrigType = Word(VideoWord);
    BuildCtrlTree();
    // The branches 421 and 453 take the place of the direct rows 485, 517 and 581 that group 5 has
    // under the other methods.
    QCOMPARE(Children(5), QList<int>({421, 453}));
    QCOMPARE(Children(421), QList<int>({493, 525}));
    QCOMPARE(Children(453), QList<int>({494, 526}));
    QCOMPARE(Children(614), QList<int>({179, 211, 531, 563, 659, 691}));
    QCOMPARE(Children(646), QList<int>({180, 404, 436, 468, 500, 564, 660, 692}));
    s.AltCh1TrigType = Word(SlopeWord);
    // A type that equals no known word leaves the second channel with row 180 alone, while the
    // first channel gets its full SLOPE rows.
    s.AltCh2TrigType = "none";
    BuildCtrlTree();
    QCOMPARE(Children(614), QList<int>({179, 307, 339, 531, 595, 627, 659, 691}));
    QCOMPARE(Children(646), QList<int>({180}));
  }

  void codeRowsShowTheirMethodsCodes() {
    ControllerSettingsRecord& s = ControllerSettings();
    s.TriggerMethod = Word(DurationWord);
    // The codes are counted from 1 and downwards: index 1 is D15 and index 16 is D0. Their ids
    // rise by 32 a row, from 181 to 181 + 15*32 = 661.
    s.DurationCode[1] = "L";
    s.DurationCode[16] = "X";
    // Set to a different code than DurationCode[1], so that D15 would read H if the rows took the
    // codes of the wrong method.
    s.PatternCode[1] = "H";
    BuildCtrlTree();
    const QList<int> codes = Children(678);
    QCOMPARE(codes.size(), 16);
    QCOMPARE(codes.first(), 181);
    QCOMPARE(codes.last(), 661);
    QCOMPARE(CtrlTreeNode(181)->text(0), QStringLiteral("D15 [L]"));
    QCOMPARE(CtrlTreeNode(661)->text(0), QStringLiteral("D0 [X]"));
  }

  void laGroupAndAveragesFollowTheirSettings() {
    ControllerSettingsRecord& s = ControllerSettings();
    s.AcquireType = Word(AverageWord);
    s.LaChannelPosition[16] = "7";
    Link().LaPresent = true;
    BuildCtrlTree();
    QCOMPARE(Children(kCtrlRootId), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, -1}));
    QCOMPARE(Children(4), QList<int>({292, 324, 356, 388}));
    QCOMPARE(Children(292).size(), 18);
    QCOMPARE(Children(292).mid(0, 3), QList<int>({73, 105, 169}));
    QCOMPARE(Children(324).last(), 650);
    QCOMPARE(CtrlTreeNode(650)->text(0), QStringLiteral("D0 [7]"));
    QCOMPARE(Children(7), QList<int>({71, 103, 167}));
    // A word of the other language does not match until it is translated.
    Load(0);
    BuildCtrlTree();
    QCOMPARE(Children(7), QList<int>({71, 103}));
    Link().LaPresent = false;
  }

  void writingToARowTheLayoutDroppedDoesNothing() {
    BuildCtrlTree();
    QVERIFY(CtrlTreeNode(198));
    ControllerSettings().TriggerMethod = Word(SlopeWord);
    BuildCtrlTree();
    QVERIFY(!CtrlTreeNode(198));
    RewriteCtrlNode(198, "Coupling", "DC");
    ExpandCtrlNode(198);
    // Slot 230 is filled again by the new layout, with another row than before, and a write
    // replaces its whole text.
    RewriteCtrlNode(230, "Coupling", "AC");
    QCOMPARE(CtrlTreeNode(230)->text(0), QStringLiteral("Coupling [AC]"));
  }

  void expandedStateSurvivesARebuild() {
    BuildCtrlTree();
    CtrlTreeNode(2)->setExpanded(true);
    CtrlTreeNode(6)->setExpanded(true);
    // The state has to be saved before the rebuild, which replaces the items that carry it. The
    // captions change language in between, so a state looked up by caption would be lost.
    SaveTreeExpandState();
    Load(0);
    // The new language is the first argument and the old one the second. Without this step the
    // trigger method would match nothing and group 6 would shrink from 8 rows to 2.
    TranslateStateStrings(0, 1);
    BuildCtrlTree();
    RestoreTreeExpandState();
    QVERIFY(CtrlTree().CtrlTreeRoot->isExpanded());
    QVERIFY(CtrlTreeNode(2)->isExpanded());
    QVERIFY(CtrlTreeNode(6)->isExpanded());
    for (int id : {1, 3, 5, 7, 8}) QVERIFY(!CtrlTreeNode(id)->isExpanded());
    QCOMPARE(CtrlTreeNode(65)->text(0), QStringLiteral("运行|停止 [运行]"));
    QCOMPARE(Children(6).size(), 8);
  }

  void withoutAPaneOnlyTheTableIsEmptied() {
    BuildCtrlTree();
    // The old items still exist in view_, but the build must clear the table all the same, so that
    // later writes find no row and do nothing.
    CtrlTree().CtrlTreeView = nullptr;
    BuildCtrlTree();
    QVERIFY(!CtrlTreeNode(98));
    RewriteCtrlNode(98, "Volt/Div", "2.00V");
  }

 private:
  static QTreeWidgetItem* CtrlTreeRoot() { return CtrlTree().CtrlTreeRoot; }
};

QTEST_MAIN(CtrlTreeTest)
#include "CtrlTree_qtest.moc"
