#pragma once
// One Wave Data item: a time/voltage table of one channel, kept in the sheet's DataItems table
// (18 slots).

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tv {

constexpr int kDataRowsMax = 17000;  // the columns hold indices 0..17000

struct DataItem {
  QString Name;
  bool AutoRefreshing = false;  // not filed
  QStringList VoltageTexts;     // elements 1..Rows are shown and exported
  QStringList TimeTexts;
  std::int32_t Rows = 0;
  QString Header;               // setting line shown above the table and exported
  bool HasData = false;
  QString SelectedChannel;      // "CH1", "CH2" or "LA"; not filed

  bool operator==(const DataItem&) const = default;
};

}  // namespace tv
