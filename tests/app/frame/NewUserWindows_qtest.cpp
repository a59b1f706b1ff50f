// What a new user meets, in both languages, at the desktop's font, with every window opened by the
// main window's own commands: the controller tree shows its rows whole.
#include <QDockWidget>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include "controller/frmCtrlList.h"
#include "controller/CtrlTree.h"
#include "frame/frmMain.h"
#include "support/ProgramWindows.h"

using namespace tv;

namespace {

void LanguageRows() {
  QTest::addColumn<int>("language");
  QTest::newRow("Chinese") << 0;
  QTest::newRow("English") << 1;
}

// The rows a user can see: those whose every ancestor is expanded.
QList<QTreeWidgetItem*> ShownRows(QTreeWidget* tree) {
  QList<QTreeWidgetItem*> rows;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    bool shown = true;
    for (QTreeWidgetItem* up = (*it)->parent(); up && shown; up = up->parent()) shown = up->isExpanded();
    if (shown) rows << *it;
  }
  return rows;
}

// The rows whose place is narrower than the item delegate needs for their picture and whole text.
QStringList CutRows(QTreeWidget* tree) {
  QStringList cut;
  for (QTreeWidgetItem* row : ShownRows(tree)) {
    const int need = tree->sizeHintForIndex(tree->indexFromItem(row)).width();
    const int has = tree->visualItemRect(row).width();
    if (has < need) cut << QStringLiteral("%1 (%2 of %3 px)").arg(row->text(0)).arg(has).arg(need);
  }
  return cut;
}

}  // namespace

class NewUserWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void controllerRowsShowWhole_data() { LanguageRows(); }
  void controllerRowsShowWhole() {
    QFETCH(int, language);
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    w.SwitchLanguage(language);
    w.ShowPane(QStringLiteral("Controller"));
    auto* pane = w.ControllerPane->findChild<frmCtrlList*>();
    QVERIFY(pane);
    QTreeWidget* tree = pane->CtrlTreeView;
    QTRY_VERIFY(tree->isVisible());
    pane->mnuExpand->trigger();
    QVERIFY(ShownRows(tree).size() > 30);
    QTRY_COMPARE(CutRows(tree), QStringList());
    // A row rewritten in place by an edit, longer than any before, widens the column too.
    const QString voltDiv = CtrlTreeNode(CtrlNodeId(2, 3))->text(0);  // CH1 Volt/Div
    RewriteCtrlNode(CtrlNodeId(2, 3), voltDiv.left(voltDiv.indexOf(QLatin1String(" ["))),
                    QStringLiteral("1.00V 1.00V 1.00V 1.00V 1.00V 1.00V"));
    QTRY_COMPARE(CutRows(tree), QStringList());
    // The widest row is wider than the pane opens: the scroll bar brings its end into view.
    QTreeWidgetItem* widest = nullptr;
    for (QTreeWidgetItem* row : ShownRows(tree))
      if (!widest || tree->visualItemRect(row).right() > tree->visualItemRect(widest).right()) widest = row;
    QScrollBar* bar = tree->horizontalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    bar->setValue(bar->maximum());
    const int need = tree->sizeHintForIndex(tree->indexFromItem(widest)).width();
    const QRect place = tree->visualItemRect(widest);
    QVERIFY2(place.left() + need <= tree->viewport()->width(),
             qPrintable(QStringLiteral("%1 ends at %2 in a view %3 wide")
                            .arg(widest->text(0))
                            .arg(place.left() + need)
                            .arg(tree->viewport()->width())));
  }
};

QTEST_MAIN(NewUserWindowsTest)
#include "NewUserWindows_qtest.moc"
