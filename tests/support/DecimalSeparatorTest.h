#pragma once
// A test fixture run once with a decimal point and once with a decimal comma in force as the
// regional separator of display texts.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "text/NormValue.h"

namespace tvtest {

class DecimalSeparatorTest : public ::testing::TestWithParam<QString> {
 protected:
  void SetUp() override { tv::OverrideDecimalSeparator(GetParam()); }
  void TearDown() override { tv::OverrideDecimalSeparator(QString()); }
  // A display text written here with a point, as the separator in force writes it. The fixed
  // texts for zero and out of range keep their point.
  QString Local(const QString& text) const {
    static const QStringList fixedTexts = {"??.?V", "??.???", "0.00uV", "0.00s", "0.000s", "0.0000s"};
    if (fixedTexts.contains(text) || text.startsWith(QLatin1String("???"))) return text;
    return QString(text).replace(u'.', GetParam());
  }
};

}  // namespace tvtest

#define TV_WITH_BOTH_SEPARATORS(Fixture)                                                      \
  INSTANTIATE_TEST_SUITE_P(Separators, Fixture, ::testing::Values(QString("."), QString(",")), \
                           [](const auto& info) { return info.param == "." ? "Point" : "Comma"; })
