// Every caption of every window and dialog shows whole, in both languages, at the desktop's
// font: the main window as the program builds it, its item windows opened by the add commands
// inside the document area, the panes, Options, About, the Virtual Panel and Keypad and the
// Pass/Fail window. A screenshot of each goes to <build>/screens.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "controller/ControllerHooks.h"
#include "core/DialogRunner.h"
#include "core/FrameHooks.h"
#include "core/UiService.h"
#include "frame/frmMain.h"
#include "measure/MeasureWindows.h"
#include "measure/frmMeasure.h"
#include "memwave/frmOpenWaveform.h"
#include "panel/VirtualPanel.h"
#include "record/frmRecordPlay.h"
#include "sheet/SheetHooks.h"
#include "sheet/SheetState.h"
#include "support/CaptionChecks.h"
#include "support/FrameFixture.h"
#include "support/ProgramWindows.h"
#include "wave/frmWave.h"

using namespace tv;

using tvtest::Check;
using tvtest::Shoot;

class CaptionsFitTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowInBothLanguages() {
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    w.ShowPane(QStringLiteral("DataSheet"));
    w.ShowPane(QStringLiteral("Controller"));
    // The windows open in Chinese, as the language chosen before them: those are the texts a
    // switch back to Chinese must bring again.
    w.SwitchLanguage(0);
    Hooks().NewDataSheet();
    for (const char* key : {"AddNewWaveform", "AddNewMeasure", "AddNewData", "AddNewRecord", "AddNewMemoryWaveform"})
      w.tbToolBar_ButtonClick(QLatin1String(key));
    QTRY_COMPARE(w.MDIArea->subWindowList().size(), 5);
    // Each window shows once its first tick has run.
    QTRY_VERIFY(std::ranges::all_of(w.MDIArea->subWindowList(), [](QMdiSubWindow* s) { return s->widget()->isVisible(); }));

    QStringList cut;
    QString language;
    // Each dialog is looked at while it is up, then closed.
    ScopedDialogRunner runner([&](QDialog& dialog) {
      dialog.show();
      QCoreApplication::processEvents();
      const QString name = dialog.objectName() + QLatin1Char('_') + language;
      Check(name, &dialog, cut);
      Shoot(name, &dialog);
      return 0;
    });
    // Each window and pane as the language switches show it, by language: the first look at it.
    QMap<QString, QMap<QString, QString>> first[2];
    QStringList stale;
    auto compare = [&](int lang, const QString& name, QWidget* root) {
      const QMap<QString, QString> now = tvtest::Captions(root);
      if (!first[lang].contains(name)) first[lang][name] = now;
      else stale << tvtest::Differences(name, first[lang][name], now);
      // An item's name (its window's title) is the sheet's, given when the item was added.
      if (lang == 1)
        for (auto it = now.cbegin(); it != now.cend(); ++it)
          if (tvtest::HasHan(it.value()) && !(it.key().endsWith(QStringLiteral(":title")) && qobject_cast<QMdiSubWindow*>(root)))
            stale << QStringLiteral("%1: %2 still shows \"%3\" in English").arg(name, it.key(), it.value());
    };
    // Chinese (the windows' own), English, and both again: every window stays open throughout.
    for (int lang : {0, 1, 0, 1}) {
      language = lang == 0 ? QStringLiteral("zh") : QStringLiteral("en");
      w.SwitchLanguage(lang);
      QCoreApplication::processEvents();
      for (QMdiSubWindow* sub : w.MDIArea->subWindowList()) {
        QWidget* item = sub->widget();
        const QString name = item->objectName() + QLatin1Char('_') + language;
        Check(name, item, cut);
        Shoot(name, sub);
        compare(lang, item->objectName(), sub);
        if (auto* measure = qobject_cast<frmMeasure*>(item)) measure->cmdPassFailed->click();
      }
      for (QDockWidget* pane : {w.DataSheetPane, w.ControllerPane}) {
        const QString name = pane->widget()->objectName() + QLatin1Char('_') + language;
        Check(name, pane->widget(), cut);
        Shoot(name, pane);
        compare(lang, pane->widget()->objectName(), pane);
      }
      w.mnuToolsOptions->trigger();
      w.mnuHelpAbout->trigger();
      OpenVirtualPanel(1);  // USB: the Virtual Panel
      OpenVirtualPanel(2);  // RS-232: the Keypad
    }
    cut.removeDuplicates();
    if (!stale.isEmpty()) QFAIL(qPrintable(QStringLiteral("Texts a language switch left:\n") + stale.join(QLatin1Char('\n'))));
    if (!cut.isEmpty()) QFAIL(qPrintable(QStringLiteral("Cut captions:\n") + cut.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(CaptionsFitTest)
#include "CaptionsFit_qtest.moc"
