// Default names of new items in both languages.
#include <gtest/gtest.h>

#include "sheet/FileFunc.h"

namespace tv {
namespace {

TEST(SheetModel, DefaultNamesFollowKindLanguageAndSlot) {
  struct Case {
    ItemKind kind;
    int slot;
    int language;
    const char* name;
  };
  const Case cases[] = {
      {ItemKind::Wave, 15, 1, "Wave15"},          {ItemKind::Wave, 0, 0, "波形0"},
      {ItemKind::Measure, 0, 1, "Measure0"},      {ItemKind::Measure, 3, 0, "测量3"},
      {ItemKind::Data, 9, 1, "Data9"},            {ItemKind::Data, 1, 0, "数据1"},
      {ItemKind::Record, 3, 1, "Record3"},        {ItemKind::Record, 0, 0, "录制文件0"},
      {ItemKind::MemoryWave, 2, 1, "Memory Wave2"}, {ItemKind::MemoryWave, 1, 0, "波形文件1"},
      {ItemKind::Wave, 4, 2, "held"},  // another language keeps the name the slot held
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultItemName(c.kind, c.slot, c.language, QStringLiteral("held")), QString::fromUtf8(c.name));
}

}  // namespace
}  // namespace tv
