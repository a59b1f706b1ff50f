// The 116-byte display-state block as a record: the instrument's own block decodes to the state
// it was built from, and encoding gives back every byte, those without a field included.
#include <gtest/gtest.h>

#include "Instrument.h"
#include "link/SystemData.h"

TEST(SystemData, DecodesTheInstrumentsBlockAndEncodesItBack) {
  tvemu::Instrument in;
  in.SetLaPresent(true);
  in.Execute(":CHANNEL2:DISPLAY OFF");
  in.Execute(":FFT:DISPLAY ON");
  const std::string raw = in.Execute(":SYSTEM:DATA?")->bytes;
  ASSERT_EQ(raw.size(), 116u);
  std::array<std::uint8_t, 116> block;
  std::copy(raw.begin(), raw.end(), block.begin());
  block[17] = 0xAB;  // a byte without a field
  block[114] = 0xCD;

  const tv::SystemData d = tv::DecodeSystemData(block);
  EXPECT_EQ(d.ScreenFirst, 0);
  EXPECT_EQ(d.ScreenLast, 299);
  EXPECT_EQ(d.Ch1Shown, 1);
  EXPECT_EQ(d.Ch2Shown, 0);
  EXPECT_EQ(d.FftShown, 1);
  EXPECT_EQ(d.MathOperator, 3);
  EXPECT_FLOAT_EQ(d.MathVoltDiv, 1.0f);
  EXPECT_FLOAT_EQ(d.FftHzDiv, 5000.0f);
  EXPECT_EQ(d.FftDbDiv, 10);
  EXPECT_EQ(d.LaShown, 1);
  EXPECT_EQ(d.LaMask, 0xFFFF);
  EXPECT_EQ(d.LaRows[15], 25 + 10 + 12 * 15);
  EXPECT_EQ(d.LaHeightHigh, 8);
  EXPECT_EQ(tv::EncodeSystemData(d), block);

  tv::SystemData changed = d;
  changed.ScreenFirst = -2;
  changed.LaRows[3] = 0x1234;
  const auto out = tv::EncodeSystemData(changed);
  EXPECT_EQ(out[0], 0xFE);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[80], 0x34);
  EXPECT_EQ(out[81], 0x12);
  EXPECT_EQ(out[17], 0xAB);

  // A short block fills only its own bytes.
  const tv::SystemData part = tv::DecodeSystemData(std::span(block).first(14));
  EXPECT_EQ(part.RollActive, block[12]);
  EXPECT_EQ(part.Ch1Shown, 1);
  EXPECT_EQ(part.Ch2Shown, 0);
  EXPECT_EQ(part.LaMask, 0);
}
