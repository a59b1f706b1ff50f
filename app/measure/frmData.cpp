/*
 * Shows one Data item as a table, fills it from a transfer and exports it. A load goes from the
 * checked channel option to a transfer kind, through ReadIntoItem into the sheet's item, and only
 * from there into the table, so the view shows what the item holds. The options follow the
 * controller settings: Upkeep disables a channel that is off and picks one that is on when no
 * other is checked. Code and clicks both select through OptionClicked, which keeps the item's
 * SelectedChannel in step.
 */
#include "measure/frmData.h"

#include "core/CaptionFit.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "model/ControllerSettings.h"
#include "core/FileFolders.h"
#include "core/FrameState.h"
#include "core/MouseControl.h"
#include "core/Twips.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "measure/DataTableModel.h"
#include "measure/ItemRead.h"
#include "measure/MeasureExport.h"
#include "sheet/DataExport.h"
#include "sheet/FileFunc.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

namespace tv {
namespace {

// These texts are the captions and also the values kept in SelectedChannel, so after a change here
// FirstTick no longer matches a value stored earlier.
const char* const kChannels[3] = {"CH1", "CH2", "LA"};

}  // namespace

frmData::frmData(QWidget* parent) : RefreshWindow(RefreshKind::Data, QSize(5835, 5730), parent) {
  cmdRefresh->setGeometry(TwipsRect(90, 30, 1065, 390));
  cmdRefresh->setText(QStringLiteral(" Refresh"));

  auto* channels = new QGroupBox(this);
  channels->setGeometry(TwipsRect(1290, 0, 2115, 465));
  static const int kLeft[3] = {120, 810, 1500};
  for (int i = 0; i < 3; ++i) {
    // The third option is narrower to stay inside the frame of 2115 twips: 1500 + 645 would end at
    // 2145, while 1500 + 555 ends at 2055.
    OptionCH[i] = ChannelOption(channels, i, QLatin1String(kChannels[i]), TwipsRect(kLeft[i], 90, i == 2 ? 555 : 645, 285));
    connect(OptionCH[i], &QRadioButton::clicked, this, [this, i] { OptionClicked(i); });
  }

  auto* exportFrame = new QGroupBox(this);
  exportFrame->setGeometry(TwipsRect(3540, 0, 1125, 465));
  cmdExport = FlatButton(exportFrame, "cmdExport", QStringLiteral("Export"), TwipsRect(120, 90, 870, 300));
  connect(cmdExport, &QToolButton::clicked, this, &frmData::cmdExport_Click);

  SettingLabel = SettingLine(TwipsRect(120, 510, 5325, 300), QColor(252, 253, 219), Qt::black);

  model_ = new DataTableModel(this);
  MeasureView = new QTableView(this);
  MeasureView->setObjectName(QStringLiteral("MeasureView"));
  MeasureView->setModel(model_);
  MeasureView->verticalHeader()->hide();
  // Rows of one height, so 17,000 of them lay out without measuring each.
  MeasureView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  MeasureView->verticalHeader()->setDefaultSectionSize(MeasureView->fontMetrics().height() + 4);
  MeasureView->setSelectionBehavior(QAbstractItemView::SelectRows);
  MeasureView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MeasureView->setWordWrap(false);
  MeasureView->setShowGrid(false);
  MeasureView->setGeometry(TwipsRect(90, 900, 5325, 3975));
  Form_Load();
}

void frmData::Load() {
  Refreshes().Flags.DataLoading = false;
  Layout();
}

void frmData::ColumnWidths() {
  // 600 twips are held back and the rest is split 1:2:2. A view 5600 twips wide gets columns of
  // 1000, 2000 and 2000; one of 600 or less gets columns of width 0, never a negative one.
  const double fifth = std::max(0, PxToTwips(MeasureView->width()) - 600) / 5.0;
  MeasureView->setColumnWidth(0, TwipsToPx(fifth));
  MeasureView->setColumnWidth(1, TwipsToPx(2 * fifth));
  MeasureView->setColumnWidth(2, TwipsToPx(2 * fifth));
}

void frmData::Layout() {
  PlaceList(MeasureView);
  ColumnWidths();
}

void frmData::resizeEvent(QResizeEvent* event) {
  RefreshWindow::resizeEvent(event);
  Layout();
}

void frmData::ShowEmptyTable() {
  SettingLabel->clear();
  ColumnWidths();
  model_->ShowEmpty();
}

void frmData::ShowDataTable() {
  ColumnWidths();
  const int slot = Slot();
  SettingLabel->setText(slot >= 0 ? Sheet().DataItems[slot].Header : QString());
  model_->ShowItem(slot);
  FitCaptions(this);  // the whole setting line shows
}

void frmData::RefreshTable() {
  const int slot = Slot();
  if (slot >= 0 && Sheet().DataItems[slot].HasData) ShowDataTable();
  else ShowEmptyTable();
  Layout();
}

void frmData::OptionClicked(int index) {
  SelectOption(OptionCH[index], {OptionCH[0], OptionCH[1], OptionCH[2]});
  // Upkeep calls this too, so the item's channel can change without a click.
  if (const int slot = Slot(); slot >= 0) Sheet().DataItems[slot].SelectedChannel = QLatin1String(kChannels[index]);
}

void frmData::FirstTick() {
  RefreshTable();
  const int slot = Slot();
  if (slot < 0) return;
  // A reference to the very string OptionClicked writes. It writes the text that has just matched,
  // so the later turns of the loop find no second match.
  const QString& selected = Sheet().DataItems[slot].SelectedChannel;
  for (int i = 0; i < 3; ++i)
    if (selected == QLatin1String(kChannels[i]) && !(i == 2 && OptionCH[2]->isHidden())) OptionClicked(i);
}

void frmData::Upkeep() {
  const QString on = Strings().StateWords[OnWord];
  const ControllerSettingsRecord& cs = ControllerSettings();
  // The settings are compared as text with the "on" word, so any other text counts as off.
  const bool shown[3] = {cs.Ch1Display == on, cs.Ch2Display == on, cs.LaDisplay == on};
  for (int i = 0; i < 3; ++i) {
    QRadioButton* option = OptionCH[i];
    if (!shown[i]) {
      option->setEnabled(false);
      option->setChecked(false);
      continue;
    }
    // The LA option the sheet has hidden is never enabled or selected.
    if (i == 2 && option->isHidden()) continue;
    option->setEnabled(true);
    bool otherSelected = false;
    // With all three on and none checked, the first turn picks CH1 and the others leave it. If CH1
    // is checked and goes off, its turn clears it and CH2 is picked next. If LA is checked and
    // goes off, CH1 and CH2 have already had their turns, so a new choice waits for the next
    // upkeep.
    for (int j = 0; j < 3; ++j) otherSelected |= j != i && OptionCH[j]->isChecked();
    if (!otherSelected) OptionClicked(i);
  }
}

void frmData::LoadData() {
  TransferKind kind;
  if (OptionCH[0]->isChecked()) kind = TransferKind::WaveDataCh1;
  else if (OptionCH[1]->isChecked()) kind = TransferKind::WaveDataCh2;
  else if (OptionCH[2]->isChecked()) kind = TransferKind::WaveDataLa;
  else return;  // no channel: the runner would transfer nothing
  // CH1 or CH2 must be enabled even for a load of LA.
  if (!OptionCH[0]->isEnabled() && !OptionCH[1]->isEnabled()) return;
  QPointer<frmData> self(this);
  // The callback takes the slot as its argument and captures nothing, so it does not depend on
  // this window, which may be destroyed during the read; self is tested before any member is used
  // again.
  const ItemReadOutcome read = ReadIntoItem(ItemKind::Data, Slot(), kind, [](int target) {
    const TransferResultsRecord& r = TransferResults();
    // A row count outside the columns' range is no table. The columns themselves are read in
    // bounds wherever they are shown or written, so a short one only leaves cells empty.
    if (r.TransferRows < 0 || r.TransferRows > kDataRowsMax) return false;
    // Nothing is written before the range check, so a refused result leaves the item's header and
    // columns as they were.
    DataItem& item = Sheet().DataItems[static_cast<std::size_t>(target)];
    item.Rows = r.TransferRows;
    item.Header = r.TransferHeader;
    item.VoltageTexts = r.VoltageColumn;
    item.TimeTexts = r.TimeColumn;
    return true;
  });
  if (!self) return;
  SetMousePointer(cmdRefresh, MouseControl1().Cursor());
  // The table is redrawn only if the item that was read is still the one this window shows.
  if (read.slot < 0 || Slot() != read.slot) return;
  ShowDataTable();
  Layout();
}

void frmData::cmdExport_Click() {
  const QString path = AskFileName(ExportDialogRequest(Language()), QStringLiteral("Export"));
  // The slot is asked for after the dialog has closed, so the export takes the item the window has
  // at that time; an empty path exports nothing.
  if (path.isEmpty() || Slot() < 0) return;
  ExportDataItem(path, Slot());
}

}  // namespace tv
