// The picture windows with something to show, inside the main window at the desktop's font: the
// simulated instrument on USB fills a Wave window (at zoom 100 %), a Wave Data window (its setting
// line) and the Virtual Panel's mirror, and a Memory Wave window shows a waveform file at zoom
// 100 %. In both languages every caption shows whole, the progress window of a refresh included,
// and a screenshot of each window goes to <build>/screens.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <memory>

#include "Instrument.h"
#include "controller/ControllerHooks.h"
#include "model/ControllerSettings.h"
#include "core/DialogRunner.h"
#include "core/FrameHooks.h"
#include "core/UiService.h"
#include "fixtures/WaveformFixtures.h"
#include "frame/frmMain.h"
#include "link/VQ4400Cmd.h"
#include "measure/MeasureWindows.h"
#include "memwave/frmOpenWaveform.h"
#include "panel/VirtualPanel.h"
#include "panel/frmV_Panel.h"
#include "record/frmRecordPlay.h"
#include "sheet/SheetHooks.h"
#include "sheet/SheetState.h"
#include "support/CaptionChecks.h"
#include "support/FrameFixture.h"
#include "support/ProgramWindows.h"
#include "support/UsbStandIn.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"
#include "wave/frmWave.h"

using namespace tv;

namespace {

// Notes the captions of every progress window that shows, and shoots the first of each language.
class ProgressWatch : public QObject {
 public:
  QStringList* cut = nullptr;
  QString language;
  int seen = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmPrgress")) {
      auto* w = static_cast<QWidget*>(o);
      const QString name = w->objectName() + QLatin1Char('_') + language;
      tvtest::Check(name, w, *cut);
      if (seen++ == 0) tvtest::Shoot(name, w);
    }
    return false;
  }
};

// Zoom `percent` typed into a window's zoom box and entered, Best Fit off first where there is one.
void ZoomTo(QWidget* window, const QString& percent) {
  if (auto* fit = window->findChild<QCheckBox*>(QStringLiteral("BestFitChk")); fit && fit->isChecked()) fit->click();
  auto* box = window->findChild<QComboBox*>(QStringLiteral("ZoomCombo"));
  QVERIFY(box && box->isEnabled());
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), percent);
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

}  // namespace

class LoadedWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void filledWindowsInBothLanguages() {
    test::ResetSheetState();
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    ScriptedUi& ui = program.ui;
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    tvtest::UseOnlyTestInstruments();
    tvemu::Instrument instrument;
    tvtest::PluggedInstrument usb(instrument);
    // The widest scale texts the screen shows.
    instrument.Execute(":CHANNEL1:SCALE 0.5");
    instrument.Execute(":CHANNEL2:SCALE 5");
    instrument.Execute(":CHANNEL2:DISPLAY ON");
    Link().ScopeIOType = 0;
    w.mnuToolsConnect->trigger();
    QVERIFY(Link().Connected);
    // The instrument's setup, read by the Controller pane's Download.
    w.ShowPane(QStringLiteral("Controller"));
    auto* download = w.ControllerPane->widget()->findChild<QPushButton*>(QStringLiteral("cmdDownload"));
    QVERIFY(download);
    download->click();
    QTRY_COMPARE(ControllerSettings().Ch2Display, Strings().StateWords[OnWord]);

    QStringList cut;
    ProgressWatch progress;
    progress.cut = &cut;
    qApp->installEventFilter(&progress);

    QTemporaryDir dir;
    // A file of 5 ms a side of the trigger at 500 us a division: a sine on CH1, a square on CH2.
    tvfix::WfmFields wfm;
    wfm.ch2On = 1;
    wfm.points = 2000;
    wfm.rate = 2e5f;
    wfm.timeDivPs = 500'000'000;
    wfm.ch1MicroVolts = 500'000;
    wfm.ch2MicroVolts = 5'000'000;
    for (int i = 0; i < wfm.points; ++i) {
      wfm.ch1.append(char(128 + int(std::lround(50 * std::sin(i * 2 * M_PI / 250)))));
      wfm.ch2.append(char((i / 100) % 2 ? 110 : 150));
    }
    const QString file = dir.filePath(QStringLiteral("memory.wfm"));
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(tvfix::WriteWfm(wfm));
    }

    Hooks().NewDataSheet();
    for (const char* key : {"AddNewWaveform", "AddNewData", "AddNewMemoryWaveform"})
      w.tbToolBar_ButtonClick(QLatin1String(key));
    QTRY_COMPARE(w.MDIArea->subWindowList().size(), 3);
    QTRY_VERIFY(std::ranges::all_of(w.MDIArea->subWindowList(), [](QMdiSubWindow* s) { return s->widget()->isVisible(); }));
    auto* wave = w.MDIArea->findChild<frmWave*>();
    auto* data = w.MDIArea->findChild<QWidget*>(QStringLiteral("frmData"));
    auto* memory = w.MDIArea->findChild<frmOpenWaveform*>();
    QVERIFY(wave && data && memory);
    // The user picks both channels of the Wave window; the Wave Data window takes CH1 once the
    // instrument's settings show it on.
    for (int i : {0, 1}) {
      auto* channel = wave->findChild<QCheckBox*>(QStringLiteral("ChkCH(%1)").arg(i));
      QVERIFY(channel);
      QTRY_VERIFY(channel->isEnabled());
      if (!channel->isChecked()) channel->click();
    }
    QTRY_VERIFY(data->findChild<QRadioButton*>(QStringLiteral("OptionCH(0)"))->isChecked());
    // Each window gets the document area to itself, so that its screenshot shows it whole.
    for (QMdiSubWindow* sub : w.MDIArea->subWindowList()) sub->showMaximized();

    for (int lang : {0, 1}) {
      const QString language = lang == 0 ? QStringLiteral("zh") : QStringLiteral("en");
      progress.language = language;
      progress.seen = 0;
      w.SwitchLanguage(lang);
      QCoreApplication::processEvents();

      // A refresh of each, as the user clicks it: the progress window shows meanwhile.
      Sheet().WaveItems[0].HasData = Sheet().DataItems[0].HasData = false;
      for (QWidget* item : {static_cast<QWidget*>(wave), data}) {
        item->parentWidget()->showMaximized();
        auto* refresh = item->findChild<QToolButton*>(QStringLiteral("cmdRefresh"));
        QVERIFY(refresh);
        refresh->click();
      }
      QTRY_VERIFY_WITH_TIMEOUT(Sheet().WaveItems[0].HasData && Sheet().DataItems[0].HasData, 20000);
      QTRY_VERIFY(!Transfer().TransferRunning);
      QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.messages.value(0).text));
      QVERIFY2(progress.seen > 0, "no progress window showed during the refreshes");
      memory->parentWidget()->showMaximized();
      if (lang == 0) {
        ui.fileNames = {file};
        memory->findChild<QToolButton*>(QStringLiteral("FlatBttn1"))->click();
      }
      ZoomTo(wave, QStringLiteral("100%"));
      ZoomTo(memory, QStringLiteral("100%"));
      // Both cursors on, with their readouts.
      for (QWidget* item : {static_cast<QWidget*>(wave), static_cast<QWidget*>(memory)})
        for (const char* name : {"ChkCursorX", "ChkCursorY"})
          if (auto* c = item->findChild<QCheckBox*>(QLatin1String(name)); c && !c->isChecked()) c->click();
      QCOMPARE(wave->ZoomFactor(), 1.0);

      for (QWidget* item : {static_cast<QWidget*>(wave), data, static_cast<QWidget*>(memory)}) {
        item->parentWidget()->showMaximized();
        QCoreApplication::processEvents();
        const QString name = item->objectName() + QStringLiteral("_loaded_") + language;
        tvtest::Check(name, item, cut);
        tvtest::Shoot(name, item->parentWidget());
      }
      const auto* setting = data->findChild<QLabel*>(QStringLiteral("SettingLabel"));
      QVERIFY2(setting && setting->text().contains(QStringLiteral("Size=")), "the Wave Data setting line is empty");

      // The Virtual Panel, opened as the Controller's row opens it, once its mirror has painted a
      // frame of the instrument's screen.
      bool mirrored = false;
      {
        ScopedDialogRunner runner([&](QDialog& dialog) {
          dialog.show();
          auto* panel = qobject_cast<frmV_Panel*>(&dialog);
          mirrored = panel && QTest::qWaitFor([panel] { return panel->FramesPainted() > 0 && !panel->FrameUnderWay(); }, 10000);
          const QString name = dialog.objectName() + QStringLiteral("_mirror_") + language;
          tvtest::Check(name, &dialog, cut);
          tvtest::Shoot(name, &dialog);
          return 0;
        });
        QVERIFY(OpenVirtualPanel(1));
      }
      QVERIFY2(mirrored, "the Virtual Panel painted no frame of the instrument's screen");
    }
    qApp->removeEventFilter(&progress);
    QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.messages.value(0).text));
    if (!cut.isEmpty()) QFAIL(qPrintable(QStringLiteral("Cut captions:\n") + cut.join(QLatin1Char('\n'))));
    w.mnuToolsDisconnect->trigger();
  }
};

QTEST_MAIN(LoadedWindowsTest)
#include "LoadedWindows_qtest.moc"
