#pragma once
// Display texts written with a decimal point whatever the region of the machine running a test.
#include <gtest/gtest.h>

#include "text/NormValue.h"

namespace tvtest {

class PointTest : public ::testing::Test {
 protected:
  void SetUp() override { tv::OverrideDecimalSeparator(QStringLiteral(".")); }
  void TearDown() override { tv::OverrideDecimalSeparator(QString()); }
};

}  // namespace tvtest
