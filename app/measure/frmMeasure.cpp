/*
 * Fills and refreshes the list of one Measure item and lets the user export it or edit its limits.
 * A load goes through ReadIntoItem into Sheet().MeasureItems, and the list is then rebuilt from
 * that entry, so display, export and limit dialog share the stored item and the widgets hold
 * nothing of their own. DispMeasure and StartDispMeasure both end in AddRows, which also refreshes
 * the stored pass/fail texts. Upkeep keeps the channel options in step with the controller's
 * displays, and LoadMeasure takes its channel from those options.
 */
#include "measure/frmMeasure.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include "model/ControllerSettings.h"
#include "core/CaptionFit.h"
#include "core/FileFolders.h"
#include "core/FrameHooks.h"
#include "core/FrameState.h"
#include "core/MouseControl.h"
#include "core/Twips.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "measure/ItemRead.h"
#include "measure/MeasureExport.h"
#include "measure/MeasureRows.h"
#include "measure/frmPassFailed.h"
#include "sheet/FileFunc.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

namespace tv {
// Form_Load comes last because Load, through Layout, uses MeasureView, a plain pointer with no
// value until it is created here.
frmMeasure::frmMeasure(QWidget* parent) : RefreshWindow(RefreshKind::Measure, QSize(5640, 5190), parent) {
  cmdRefresh->setGeometry(TwipsRect(60, 30, 1065, 390));
  cmdRefresh->setText(QStringLiteral("Refresh"));

  auto* channels = new QGroupBox(this);
  channels->setGeometry(TwipsRect(1260, 0, 1515, 465));
  for (int i = 0; i < 2; ++i) {
    OptionCH[i] = ChannelOption(channels, i, QStringLiteral("CH%1").arg(i + 1), TwipsRect(i == 0 ? 120 : 780, 90, 645, 285));
    // The lambda takes i by value, since the loop variable is gone when the button is clicked.
    connect(OptionCH[i], &QRadioButton::clicked, this,
            [this, i] { SelectOption(OptionCH[i], {OptionCH[0], OptionCH[1]}); });
  }

  auto* buttons = new QGroupBox(this);
  buttons->setGeometry(TwipsRect(2820, 0, 2415, 465));
  cmdPassFailed = FlatButton(buttons, "cmdPassFailed", QStringLiteral("Pass | Fail"), TwipsRect(90, 90, 1245, 300));
  connect(cmdPassFailed, &QToolButton::clicked, this, &frmMeasure::cmdPassFailed_Click);
  cmdExport = FlatButton(buttons, "cmdExport", QStringLiteral("Export"), TwipsRect(1440, 90, 870, 300));
  connect(cmdExport, &QToolButton::clicked, this, &frmMeasure::cmdExport_Click);

  SettingLabel = SettingLine(TwipsRect(90, 480, 5160, 315), QColor(0, 128, 128), palette().color(QPalette::HighlightedText));

  MeasureView = new QTreeWidget(this);
  MeasureView->setObjectName(QStringLiteral("MeasureView"));
  MeasureView->setRootIsDecorated(false);
  MeasureView->setColumnCount(5);
  MeasureView->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Value"), QStringLiteral("Under Limit"),
                                QStringLiteral("Over Limit"), QStringLiteral("Pass&Fail")});
  // Qt may then take the height of one row for the whole list, so a row with a taller icon or text
  // would be cut.
  MeasureView->setUniformRowHeights(true);
  MeasureView->setGeometry(TwipsRect(90, 870, 5205, 3075));
  MeasureView->setFocusPolicy(Qt::NoFocus);
  Form_Load();
}

void frmMeasure::Load() {
  Refreshes().Flags.MeasureLoading = false;
  Layout();
}

void frmMeasure::ColumnWidths() {
  // Each column gets what its heading and names need, and an equal share of the room left over;
  // the window grows when the list cannot show them all.
  const QAbstractItemView* view = MeasureView;
  int need[5], total = 0;
  for (int c = 0; c < 5; ++c) {
    // sizeHintForColumn is called through the QAbstractItemView pointer because QTreeView declares
    // it protected.
    need[c] = std::max(MeasureView->header()->sectionSizeHint(c), view->sizeHintForColumn(c));
    total += need[c];
  }
  // The division drops the remainder: a viewport of 523 pixels and needs of 400 give 24 extra per
  // column and leave 3 unused. When the needs exceed the viewport, max keeps the share at 0 and
  // the columns stay at their full need.
  const int spare = std::max(0, MeasureView->viewport()->width() - total) / 5;
  for (int c = 0; c < 5; ++c) MeasureView->setColumnWidth(c, need[c] + spare);
}

// The list is placed first, because the spare width is taken from its viewport.
void frmMeasure::Layout() {
  PlaceList(MeasureView);
  ColumnWidths();
}

void frmMeasure::resizeEvent(QResizeEvent* event) {
  RefreshWindow::resizeEvent(event);
  Layout();
}

void frmMeasure::StartDispMeasure() { AddRows(nullptr); }

// Shows the stored item without transferring anything; a slot outside the table leaves the window
// as it is. The setting line is set before AddRows, which ends by fitting the captions.
void frmMeasure::DispMeasure(int xTag) {
  if (xTag < 0 || xTag >= kMeasureSlots) return;
  MeasureItem& m = Sheet().MeasureItems[xTag];
  SettingLabel->setText(m.SettingLine);
  AddRows(&m);
}

// The 18 rows in list order; with an item, its values, and for each tested value its limits and
// pass/fail text, which the entry keeps for the export.
void frmMeasure::AddRows(MeasureItem* m) {
  const int language = Language();
  ColumnWidths();
  MeasureView->clear();
  for (const MeasureRow& row : kMeasureRows) {
    auto* item = new QTreeWidgetItem(MeasureView, QStringList(Strings().MeasureNames[row.nameIndex]));
    item->setIcon(0, MeasureIcon(row.icon));
    // Without an item only name and icon are set, and no stored text is touched.
    if (!m) continue;
    // nameIndex and entry are separate indexes: the list order is that of kMeasureRows, not that
    // of the item's table.
    MeasureValue& v = m->Values[row.entry];
    item->setText(1, v.Value);
    // The text is stored even for a value that is empty or not tested; the test below decides only
    // whether the limits and the text appear in the list.
    v.PassFail = PassFailText(row.family, v, language);
    if (!v.Value.isEmpty() && v.LimitTest) {
      item->setText(2, LimitEntry(row.family, v.UnderLimit).shown);
      item->setText(3, LimitEntry(row.family, v.OverLimit).shown);
      item->setText(4, v.PassFail);
    }
  }
  // The names, values and setting line may need more room than the list and line were given.
  ColumnWidths();
  FitCaptions(this);
}

void frmMeasure::ShowItemRows() {
  const int slot = Slot();
  // The slot is tested before it is used as an index; a window without a slot or an item without
  // data gets the bare names.
  if (slot >= 0 && Sheet().MeasureItems[slot].HasData) DispMeasure(slot);
  else StartDispMeasure();
}

void frmMeasure::FirstTick() {
  ShowItemRows();
  Layout();
}

// With both displays on, the user's choice stands, and CH1 is picked if there is none. With one
// on, that channel is selected and the other disabled. With none on, both are disabled and
// LoadMeasure returns at once.
void frmMeasure::Upkeep() {
  // A display counts as on only when its text equals the loaded word exactly, so the settings and
  // the strings must be in the same language.
  const QString on = Strings().StateWords[OnWord];
  const ControllerSettingsRecord& cs = ControllerSettings();
  const bool ch1 = cs.Ch1Display == on, ch2 = cs.Ch2Display == on;
  if (ch1 && ch2) {
    OptionCH[0]->setEnabled(true);
    OptionCH[1]->setEnabled(true);
    if (!OptionCH[0]->isChecked() && !OptionCH[1]->isChecked()) SelectOption(OptionCH[0], {OptionCH[0], OptionCH[1]});
  } else {
    // CH1 is settled before CH2, because the CH2 branch asks whether CH1 is still checked.
    OptionCH[0]->setEnabled(ch1);
    if (ch1) SelectOption(OptionCH[0], {OptionCH[0], OptionCH[1]});
    else OptionCH[0]->setChecked(false);
    OptionCH[1]->setEnabled(ch2);
    if (ch2 && !OptionCH[0]->isChecked()) SelectOption(OptionCH[1], {OptionCH[0], OptionCH[1]});
    else if (!ch2) OptionCH[1]->setChecked(false);
  }
}

void frmMeasure::LoadMeasure() {
  TransferKind kind;
  if (!OptionCH[0]->isEnabled() && !OptionCH[1]->isEnabled()) return;
  if (OptionCH[0]->isChecked()) kind = TransferKind::MeasureCh1;
  else if (OptionCH[1]->isChecked()) kind = TransferKind::MeasureCh2;
  else return;  // no channel: the runner would transfer nothing
  // The pointer turns null if the window is destroyed during the read, so no member may be used
  // after it until this has been checked.
  QPointer<frmMeasure> self(this);
  // The callback writes to the slot it is handed and captures nothing of the window, so it does
  // not depend on the window still being there.
  const ItemReadOutcome read = ReadIntoItem(ItemKind::Measure, Slot(), kind, [](int target) {
    MeasureItem& m = Sheet().MeasureItems[static_cast<std::size_t>(target)];
    const TransferResultsRecord& r = TransferResults();
    // Only Value is copied: the limits and the test switch set in the dialog survive a new load.
    for (int k = 0; k < kMeasureValueCount; ++k) m.Values[k].Value = r.MeasureResults[k].Value;
    m.SettingLine = r.TransferHeader;
    return true;
  });
  if (!self) return;
  SetMousePointer(cmdRefresh, 1);  // the arrow after a load
  // A window that now stands for another slot must not show this read's rows.
  if (read.slot < 0 || Slot() != read.slot) return;
  DispMeasure(read.slot);
  Layout();
}

void frmMeasure::ExportMeasureFileProc(const QString& sFile, int num) {
  if (num < 0 || num >= kMeasureSlots) return;
  SaveExportFile(sFile, FormatMeasureExport(Sheet().MeasureItems[num], Language()));
}

// The slot is looked up again after the file dialog closes, so the export uses the one the window
// has then. A cancelled dialog gives an empty path and writes nothing.
void frmMeasure::cmdExport_Click() {
  const QString path = AskFileName(ExportDialogRequest(Language()), QStringLiteral("Export"));
  if (path.isEmpty() || Slot() < 0) return;
  ExportMeasureFileProc(path, Slot());
}

void frmMeasure::cmdPassFailed_Click() {
  const int slot = Slot();
  if (slot < 0) return;
  const QString prefix = ByLanguage("通过&失败设置 [", "Pass & Fail Setting [");
  QPointer<frmMeasure> self(this);
  if (!ShowPassFailDialog(slot, prefix + windowTitle() + u']')) return;
  // The dialog has put new limits into the sheet, so the rows are rebuilt to judge the old values
  // against them.
  if (self) self->ShowItemRows();
}

}  // namespace tv
