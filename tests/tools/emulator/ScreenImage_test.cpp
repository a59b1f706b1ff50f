// The simulated instrument's screen image as the Virtual Panel shows it: the bytes of
// ":LCD:DATA?" turned into colours by the program's own mirror, so the emulator and the mirror
// agree on the palette.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "Instrument.h"
#include "ScreenImage.h"
#include "panel/LcdMirror.h"
#include "support/EmulatorLink.h"

namespace {

using tvemu::kGridLeft;
using tvemu::kGridTop;

// The brightest colours the screen's palette has (three levels of red, seven of green and blue).
const QRgb kGrey = qRgb(192, 192, 192);
const QRgb kYellow = qRgb(192, 224, 0);
const QRgb kCyan = qRgb(0, 224, 224);
const QRgb kBlack = qRgb(0, 0, 0);

class ScreenImage : public ::testing::Test {
 protected:
  void SetUp() override { tvtest::EnsureApplication(); }  // the mirror finds its colour library

  // The screen taken by ":HARDCOPY", as the mirror paints it.
  QImage Mirrored() {
    instrument.Execute(":HARDCOPY");
    const auto reply = instrument.Execute(":LCD:DATA?");
    EXPECT_TRUE(reply && reply->binary);
    tv::LcdFrame frame{};
    if (!reply || reply->bytes.size() != frame.size()) {
      ADD_FAILURE() << "an image of " << (reply ? reply->bytes.size() : 0) << " bytes";
      return {};
    }
    std::memcpy(frame.data(), reply->bytes.data(), frame.size());
    return tv::PaintLcdFrame(frame, true, 0);
  }

  // The colours lit inside a box of the picture (anything not black).
  static QList<QRgb> Lit(const QImage& picture, const QRect& box) {
    QList<QRgb> lit;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (picture.pixel(x, y) != kBlack) lit << picture.pixel(x, y);
    return lit;
  }

  tvemu::Instrument instrument;
};

}  // namespace

TEST_F(ScreenImage, TheMirrorShowsGridTracesAndTextsInTheirColours) {
  const QImage picture = Mirrored();
  ASSERT_EQ(picture.size(), QSize(320, 234));
  // The graticule's corner, a tick inside its frame and a dot of a division line.
  EXPECT_EQ(picture.pixel(kGridLeft, kGridTop), kGrey);
  EXPECT_EQ(picture.pixel(kGridLeft + 35, kGridTop + 1), kGrey);
  EXPECT_EQ(picture.pixel(kGridLeft + 75, kGridTop + 25), kGrey);
  // At the trigger point (the middle column) the CH1 sine crosses the centre row.
  EXPECT_EQ(picture.pixel(kGridLeft + 150, kGridTop + 100), kYellow);
  // A tenth of a period later the 1 V CH2 square stands one division (1 V) above the centre,
  // where the sine has not yet reached.
  EXPECT_EQ(picture.pixel(kGridLeft + 155, kGridTop + 75), kCyan);
  EXPECT_EQ(picture.pixel(kGridLeft + 155, kGridTop + 85), kYellow);
  EXPECT_EQ(picture.pixel(kGridLeft + 12, kGridTop + 12), kBlack);
  // The bottom line: each channel's scale in the channel's colour.
  const QRect ch1Label(kGridLeft, 222, 54, 7), ch2Label(kGridLeft + 72, 222, 54, 7);
  for (const auto& [box, colour] : {std::pair{ch1Label, kYellow}, std::pair{ch2Label, kCyan}}) {
    const QList<QRgb> lit = Lit(picture, box);
    EXPECT_GT(lit.size(), 40);
    EXPECT_EQ(lit.count(colour), lit.size());
  }
}

TEST_F(ScreenImage, AChannelSwitchedOffLeavesNoneOfItsColour) {
  instrument.Execute(":CHANNEL2:DISPLAY OFF");
  const QImage picture = Mirrored();
  ASSERT_FALSE(picture.isNull());
  const QList<QRgb> all = Lit(picture, picture.rect());
  EXPECT_EQ(all.count(kCyan), 0);
  EXPECT_GT(all.count(kYellow), 300);
  EXPECT_GT(all.count(kGrey), 300);
}

TEST(ScreenScaleText, ThreeSignificantDigitsWithAPrefix) {
  struct Case {
    double value;
    const char* unit;
    const char* text;
  };
  const Case cases[] = {
      {0.5, "V", "500mV"},  {1, "V", "1.00V"},     {10, "V", "10.0V"},     {5e-4, "s", "500us"},
      {2e-9, "s", "2.00ns"}, {0.0999999, "V", "100mV"}, {-0.25, "V", "-250mV"}, {0, "V", "0.00V"},
      {2.5e-3, "s", "2.50ms"},
  };
  for (const Case& c : cases) EXPECT_EQ(tvemu::ScaleText(c.value, c.unit), c.text) << c.value;
}
