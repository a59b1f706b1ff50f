#pragma once
// The main of a test program that runs under a region writing a decimal comma (German), taken
// from the system locale as the program takes it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <clocale>

namespace tvtest {

inline int RunInCommaRegion(int argc, char** argv) {
  // Before the application reads the system locale.
  qputenv("LC_ALL", "de_DE.UTF-8");
  qputenv("LC_NUMERIC", "de_DE.UTF-8");
  qputenv("LANG", "de_DE.UTF-8");
  QCoreApplication app(argc, argv);
  std::setlocale(LC_ALL, "");  // the C library follows too, where the region is installed
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace tvtest
