// An item window's read as a user starts it in the main window (its Refresh button, single
// refresh), against the simulated instrument on USB, in both languages: whichever window reads,
// the result goes to the item it was read for, also when an earlier item of its kind is removed
// while the read runs and the item moves up a slot; the item then holds data and the sheet is
// modified, for a Wave item as for a Measure or Wave Data item.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "Instrument.h"
#include "core/FrameHooks.h"
#include "core/FrameState.h"
#include "frame/frmMain.h"
#include "link/VQ4400Cmd.h"
#include "model/ControllerSettings.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "support/ConnectedOverUsb.h"
#include "support/ProgramWindows.h"
#include "support/UsbStandIn.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

using namespace tv;

Q_DECLARE_METATYPE(tv::ItemKind)

namespace {

bool HasData(ItemKind kind, int slot) {
  const SheetState& s = Sheet();
  switch (kind) {
    case ItemKind::Wave: return s.WaveItems[slot].HasData;
    case ItemKind::Measure: return s.MeasureItems[slot].HasData;
    default: return s.DataItems[slot].HasData;
  }
}

}  // namespace

class ItemReadTakenTest : public QObject {
  Q_OBJECT

 private slots:
  void theItemReadForTakesTheResult_data() {
    QTest::addColumn<ItemKind>("kind");
    QTest::addColumn<int>("language");
    for (int language : {0, 1}) {
      const char* name = language == 0 ? "Chinese" : "English";
      QTest::addRow("Wave, %s", name) << ItemKind::Wave << language;
      QTest::addRow("Measure, %s", name) << ItemKind::Measure << language;
      QTest::addRow("Wave Data, %s", name) << ItemKind::Data << language;
    }
  }
  void theItemReadForTakesTheResult() {
    QFETCH(ItemKind, kind);
    QFETCH(int, language);
    test::ResetSheetState();
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    w.SwitchLanguage(language);
    tvtest::ConnectedOverUsb instrument(w);
    QVERIFY(Link().Connected);
    Frame().Settings.RefreshType = QStringLiteral("Single");
    Hooks().NewDataSheet();

    // Two items of the kind; the first one's window is closed, the second one reads.
    const QString key = kind == ItemKind::Wave      ? QStringLiteral("AddNewWaveform")
                        : kind == ItemKind::Measure ? QStringLiteral("AddNewMeasure")
                                                    : QStringLiteral("AddNewData");
    w.tbToolBar_ButtonClick(key);
    w.tbToolBar_ButtonClick(key);
    QCOMPARE(Sheet().Count(kind), 2);
    QWidget* reader = OpenItemWindow(kind, 1);
    QVERIFY(reader);
    QTRY_VERIFY(reader->isVisible());
    OpenItemWindow(kind, 0)->parentWidget()->close();
    QTRY_VERIFY(!OpenItemWindow(kind, 0));
    Sheet().WaveItems[1].FetchCh1 = true;
    Sheet().WaveItems[1].ReadEModel = -7;
    Sheet().DataSheetModified = false;

    // While the read runs, the first item is removed as the Data Browser removes one.
    const TransferKind read = kind == ItemKind::Wave      ? TransferKind::WaveformRead
                              : kind == ItemKind::Measure ? TransferKind::MeasureCh1
                                                          : TransferKind::WaveDataCh1;
    SetTransferOperation(read, [kind] {
      delete ItemTreeNode(kind, 0);
      RemoveItem(kind, 0);
      TransferResultsRecord& r = TransferResults();
      r = TransferResultsRecord{};
      r.TransferHeader = QStringLiteral("read header");
      r.MeasureResults[0].Value = QStringLiteral("1.23V");
      r.TransferRows = 1;
      r.TimeColumn = r.VoltageColumn = QStringList(2, QStringLiteral("0.5"));
      return TransferResult{};
    });
    // The Measure and Wave Data windows offer CH1 once their upkeep has seen it on.
    if (kind != ItemKind::Wave)
      QTRY_VERIFY(std::ranges::any_of(reader->findChildren<QRadioButton*>(),
                                      [](QRadioButton* b) { return b->isEnabled() && b->isChecked(); }));
    auto* refresh = reader->findChild<QToolButton*>(QStringLiteral("cmdRefresh"));
    QVERIFY(refresh);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTRY_VERIFY(Sheet().Count(kind) == 1 && !Transfer().TransferRunning);
    SetTransferOperation(read, {});

    // The item moved up to slot 0 took the result; nothing was written past the sheet's items.
    QTRY_VERIFY(HasData(kind, 0));
    QVERIFY(!HasData(kind, 1));
    QVERIFY(Sheet().DataSheetModified);
    switch (kind) {
      case ItemKind::Wave: QCOMPARE(int(Sheet().WaveItems[0].ReadEModel), int(Link().EModel)); break;
      case ItemKind::Measure: QCOMPARE(Sheet().MeasureItems[0].SettingLine, QStringLiteral("read header")); break;
      default: QCOMPARE(Sheet().DataItems[0].Header, QStringLiteral("read header")); break;
    }
    QVERIFY(program.ui.messages.isEmpty());
  }
};

QTEST_MAIN(ItemReadTakenTest)
#include "ItemReadTaken_qtest.moc"
