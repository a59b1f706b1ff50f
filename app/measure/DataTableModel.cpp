/*
 * Lets a view page through a Wave Data item without copying its texts. ShowItem and ShowEmpty
 * settle the slot, the data flag and the row count inside a model reset, and data() then reads the
 * sheet's record at every call. A later change of the record's flag or row count therefore shows
 * only after another ShowItem.
 */
#include "measure/DataTableModel.h"

#include <algorithm>

#include "sheet/SheetState.h"

namespace tv {

constexpr int kEmptyRows = 1000;

DataTableModel::DataTableModel(QObject* parent)
    : QAbstractTableModel(parent), headers_{QStringLiteral("NO."), QStringLiteral("Time[S]"), QStringLiteral("Voltage[V]")} {}

void DataTableModel::ShowEmpty() {
  beginResetModel();
  hasData_ = false;
  rows_ = kEmptyRows;
  endResetModel();
}

void DataTableModel::ShowItem(int slot) {
  beginResetModel();
  // A slot outside 0 to kDataSlots - 1 becomes -1, which ItemSlot then reports.
  slot_ = slot >= 0 && slot < kDataSlots ? slot : -1;
  hasData_ = slot_ >= 0 && Sheet().DataItems[slot_].HasData;
  // A row count from a file is kept to the columns' range.
  rows_ = hasData_ ? std::clamp(Sheet().DataItems[slot_].Rows, 0, kDataRowsMax) : kEmptyRows;
  endResetModel();
}

int DataTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // Element 0 of the columns is never shown: view row 0 reads element 1, so 1000 rows need 1001
  // elements.
  const int row = index.row() + 1;
  if (index.column() == 0) return QString::number(row);
  if (!hasData_ || slot_ < 0) return QString();
  const DataItem& item = Sheet().DataItems[slot_];
  const QStringList& column = index.column() == 1 ? item.TimeTexts : item.VoltageTexts;
  // A column shorter than the row count gives blank cells instead of a read past its end.
  return row < column.size() ? column[row] : QString();
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
    return headers_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool DataTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
      section >= headers_.size())
    return false;
  headers_[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

}  // namespace tv
