// The key table, the step rule of a held key and the repeat state.
#include <gtest/gtest.h>

#include <set>

#include "panel/KeyPad.h"
#include "support/QtPrinters.h"

namespace {

// Checks the key pad's logic without a window: the table that maps controls to commands, the step
// chosen from the ticks a key has been held, and the object that counts those ticks. The set of
// names shrinks on a duplicate control, so its size matching the key count shows that the names
// are unique.
TEST(KeyPad, TheTableHoldsTwentyFourPushTenClickAndEightRepeatKeys) {
  int push = 0, click = 0, repeat = 0;
  std::set<std::string> names;
  for (const tv::KeyDef& k : tv::KeyTable()) {
    names.insert(k.control);
    push += k.kind == tv::KeyKind::Push;
    click += k.kind == tv::KeyKind::Click;
    repeat += k.kind == tv::KeyKind::Repeat;
  }
  EXPECT_EQ(push, 24);
  EXPECT_EQ(click, 10);
  EXPECT_EQ(repeat, 8);
  EXPECT_EQ(names.size(), tv::kKeyCount);
  ASSERT_TRUE(tv::FindKey("VK_Trig_Force"));
  EXPECT_STREQ(tv::FindKey("VK_Trig_Force")->command, ":FORCETRIG");
  EXPECT_EQ(tv::FindKey("VK_Nothing"), nullptr);
}

TEST(KeyPad, StepByTicksHeld) {
  struct Case {
    int ticks, step;
  };
  // The pairs sit on both sides of each change: 5 ticks still give 0 and 6 give 2, 50 give 20 and
  // 51 give 50. A negative count gives 0.
  const Case cases[] = {{0, 0}, {5, 0}, {6, 2}, {10, 2}, {11, 5}, {15, 5}, {16, 10}, {20, 10},
                        {21, 20}, {50, 20}, {51, 50}, {60000, 50}, {-3, 0}};
  for (const Case& c : cases) EXPECT_EQ(tv::KeyRepeatStep(c.ticks), c.step) << c.ticks;
  EXPECT_EQ(tv::RepeatCommand(":KEY:TRIG_LVL_INC", 50), ":KEY:TRIG_LVL_INC 50");
}

TEST(KeyPad, AHoldSendsStepZeroAtThePressThenAccelerates) {
  tv::KeyRepeat r;
  EXPECT_FALSE(r.Held());
  EXPECT_EQ(r.Press(":KEY:V_POS_INC"), ":KEY:V_POS_INC 0");
  EXPECT_EQ(r.RepeatTicks(), 0);
  QStringList sent;
  // Tick counts first and then picks the step, so the sixth call is the first to send 2 and the
  // eleventh the first to send 5.
  for (int i = 0; i < 12; ++i) sent << r.Tick();
  EXPECT_EQ(sent, QStringList({":KEY:V_POS_INC 0", ":KEY:V_POS_INC 0", ":KEY:V_POS_INC 0", ":KEY:V_POS_INC 0",
                               ":KEY:V_POS_INC 0", ":KEY:V_POS_INC 2", ":KEY:V_POS_INC 2", ":KEY:V_POS_INC 2",
                               ":KEY:V_POS_INC 2", ":KEY:V_POS_INC 2", ":KEY:V_POS_INC 5", ":KEY:V_POS_INC 5"}));
  // The count stops at 60000; a new press starts again at 0 with the new key.
  for (int i = 0; i < 60010; ++i) r.Tick();
  EXPECT_EQ(r.RepeatTicks(), tv::kRepeatTicksMax);
  EXPECT_EQ(r.Press(":KEY:-FUNCTION"), ":KEY:-FUNCTION 0");
  EXPECT_EQ(r.RepeatTicks(), 0);
  EXPECT_EQ(r.HeldKey(), ":KEY:-FUNCTION");
  r.Release();
  EXPECT_FALSE(r.Held());
}

}  // namespace
