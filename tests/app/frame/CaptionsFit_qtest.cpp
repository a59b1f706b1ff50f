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
#include "support/FrameFixture.h"
#include "wave/frmWave.h"

using namespace tv;

namespace {

// What a caption needs, measured here from the font and the style, independently of the program.
int Needs(QWidget* w, QString& text) {
  const QFontMetrics fm(w->font());
  const QStyle* s = w->style();
  if (auto* l = qobject_cast<QLabel*>(w)) {
    text = l->text();
    if (l->wordWrap() || text.isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) return 0;
    return fm.horizontalAdvance(text) + 2 * l->margin() + 2 * l->frameWidth() + (l->indent() > 0 ? l->indent() : 0);
  }
  if (auto* p = qobject_cast<QPushButton*>(w)) {
    text = p->text();
    if (text.isEmpty()) return 0;
    const int icon = p->icon().isNull() ? 0 : p->iconSize().width() + 4;
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    return fm.horizontalAdvance(shown) + icon + s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, p);
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    text = b->text();
    return text.isEmpty() ? 0 : b->sizeHint().width();  // the style adds the indicator, icon and margins
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    text = g->title();
    return text.isEmpty() ? 0 : g->minimumSizeHint().width();
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    int longest = fm.horizontalAdvance(c->currentText());
    text = c->currentText();
    for (int i = 0; i < c->count(); ++i) {
      const int need = fm.horizontalAdvance(c->itemText(i));
      if (need > longest) {
        longest = need;
        text = c->itemText(i);
      }
    }
    if (text.isEmpty()) return 0;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    return s->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(longest, fm.height()), c).width();
  }
  return 0;
}

// The room a control has: its width, less what its parent cuts off on the right.
int Room(QWidget* w) {
  int room = w->width();
  if (QWidget* p = w->parentWidget(); p && !w->isWindow()) room = std::min(room, p->width() - w->x());
  return room;
}

void Check(const QString& window, QWidget* root, QStringList& cut) {
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* w : all) {
    if (!w->isVisibleTo(root) && w != root) continue;
    if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // the box's own editor
    QString text;
    const int need = Needs(w, text);
    const int room = Room(w);
    if (need > 0 && need > room)
      cut << QStringLiteral("%1: %2 \"%3\" needs %4, has %5").arg(window, w->objectName(), text).arg(need).arg(room);
    if (auto* view = qobject_cast<QTreeView*>(w)) {
      QHeaderView* h = view->header();
      for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i)) continue;
        const int has = std::min(h->sectionSize(i), view->viewport()->width() - h->sectionViewportPosition(i));
        const int wants = std::max(h->sectionSizeHint(i), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(i));
        if (wants > has)
          cut << QStringLiteral("%1: %2 column %3 \"%4\" needs %5, has %6")
                     .arg(window, w->objectName()).arg(i)
                     .arg(view->model()->headerData(i, Qt::Horizontal).toString()).arg(wants).arg(has);
      }
    }
  }
}

void Shoot(const QString& name, QWidget* w) {
  const QString dir = qEnvironmentVariable("TV_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/screens");
  QDir().mkpath(dir);
  w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace

class CaptionsFitTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowInBothLanguages() {
    auto settings = test::FreshFrame();
    ScriptedUi ui;
    ScopedUi scopedUi(ui);
    InstallSheetHooks();
    InstallRecordWindows();
    InstallMemoryWaveWindows();
    InstallControllerHooks();
    InstallMeasureWindows();
    InstallWaveWindows();
    frmMain w;
    w.Load();
    w.resize(1400, 1000);
    w.show();
    w.ShowPane(QStringLiteral("DataSheet"));
    w.ShowPane(QStringLiteral("Controller"));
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
    for (int lang : {0, 1}) {
      language = lang == 0 ? QStringLiteral("zh") : QStringLiteral("en");
      w.SwitchLanguage(lang);
      QCoreApplication::processEvents();
      for (QMdiSubWindow* sub : w.MDIArea->subWindowList()) {
        QWidget* item = sub->widget();
        const QString name = item->objectName() + QLatin1Char('_') + language;
        Check(name, item, cut);
        Shoot(name, sub);
        if (auto* measure = qobject_cast<frmMeasure*>(item)) measure->cmdPassFailed->click();
      }
      for (QDockWidget* pane : {w.DataSheetPane, w.ControllerPane}) {
        const QString name = pane->widget()->objectName() + QLatin1Char('_') + language;
        Check(name, pane->widget(), cut);
        Shoot(name, pane);
      }
      w.mnuToolsOptions->trigger();
      w.mnuHelpAbout->trigger();
      OpenVirtualPanel(1);  // USB: the Virtual Panel
      OpenVirtualPanel(2);  // RS-232: the Keypad
    }
    if (!cut.isEmpty()) QFAIL(qPrintable(QStringLiteral("Cut captions:\n") + cut.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(CaptionsFitTest)
#include "CaptionsFit_qtest.moc"
