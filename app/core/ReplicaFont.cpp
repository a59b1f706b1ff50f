#include "core/ReplicaFont.h"

#include <QFontMetrics>
#include <QString>
#include <utility>

namespace tv {

namespace {

QFont Sized(int pixels, bool bold) {
  QFont f(QStringLiteral("Sans Serif"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setStyleStrategy(QFont::NoAntialias);  // texts in their exact colour, as the lines are
  return f;
}

// Texts drawn 50 pixels apart at zoom 1 keep a gap of two pixels between them.
constexpr int kRoom = 50 - 2;
constexpr int kLargest = 12, kSmallest = 7;

int ChosenSize() {
  // The channel scales are drawn plain, the time base bold.
  const std::pair<QString, bool> widest[] = {
      {QStringLiteral("CH1 500mV"), false}, {QStringLiteral("CH2 5.00V"), false}, {QStringLiteral("500.0us"), true}};
  for (int pixels = kLargest; pixels > kSmallest; --pixels) {
    bool fits = true;
    for (const auto& [text, bold] : widest) fits = fits && QFontMetrics(Sized(pixels, bold)).horizontalAdvance(text) <= kRoom;
    if (fits) return pixels;
  }
  return kSmallest;
}

}  // namespace

QFont ReplicaFont(bool bold) {
  static const int pixels = ChosenSize();
  return Sized(pixels, bold);
}

}  // namespace tv
