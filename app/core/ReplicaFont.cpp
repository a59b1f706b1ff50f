#include "core/ReplicaFont.h"

#include <QFontMetrics>
#include <QStringList>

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
  const QStringList widest = {QStringLiteral("CH1 500mV"), QStringLiteral("CH2 5.00V"), QStringLiteral("500.0us")};
  for (int pixels = kLargest; pixels > kSmallest; --pixels) {
    const QFontMetrics fm(Sized(pixels, true));  // bold is the wider
    bool fits = true;
    for (const QString& text : widest) fits = fits && fm.horizontalAdvance(text) <= kRoom;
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
