#pragma once
// The Wave Data table as a model over the item's own columns: row i shows the number i + 1 and
// elements i + 1 of the time and voltage columns, read in place when the view asks for them.
// Without data the table is 1000 numbered empty rows.

#include <QAbstractTableModel>
#include <QStringList>

namespace tv {

class DataTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DataTableModel(QObject* parent = nullptr);

  // Shows item `slot` (the 1000 empty rows when it holds no data, or for no slot).
  void ShowItem(int slot);
  void ShowEmpty();
  int ItemSlot() const { return slot_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

 private:
  int slot_ = -1;
  bool hasData_ = false;
  int rows_ = 1000;
  QStringList headers_;
};

}  // namespace tv
