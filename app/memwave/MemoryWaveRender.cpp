#include "memwave/MemoryWaveRender.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "model/ControllerSettings.h"
#include "core/FrameState.h"
#include "link/SystemData.h"
#include "memwave/ScreenData.h"
#include "text/NormValue.h"
#include "text/StringRES.h"

namespace tv {

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kGrey = 0xFFC0C0C0u;
constexpr QRgb kOrange = 0xFFFF8000u;
constexpr QRgb kYellow = 0xFFFFFF00u;
constexpr QRgb kCyan = 0xFF00FFFFu;
constexpr QRgb kGreen = 0xFF00FF00u;

// Pixel drawing straight into the image, texts through a painter opened at the first text.
class Canvas {
 public:
  Canvas(QImage& image, const QFont& font, std::vector<TextMark>* texts)
      : image_(image), font_(font), texts_(texts) {
    bits_ = image_.bits();
    stride_ = image_.bytesPerLine();
    w_ = image_.width();
    h_ = image_.height();
  }

  QRgb fg = kGrey;
  int width = 1;
  bool bold = false;

  void Set(long x, long y) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) reinterpret_cast<QRgb*>(bits_ + y * stride_)[x] = fg;
  }
  void Pixel(double x, double y) {
    const long px = RoundEven(x), py = RoundEven(y);
    Set(px, py);
    if (width > 1) Set(px - 1, py), Set(px, py - 1), Set(px - 1, py - 1);
  }
  void Line(double x1, double y1, double x2, double y2) {
    // Only a Data Sheet's values reach this far out; the cut keeps every line short.
    auto near = [](double v) { return std::clamp<long>(RoundEven(v), -20000, 20000); };
    long x = near(x1), y = near(y1);
    const long xe = near(x2), ye = near(y2);
    const long dx = std::labs(xe - x), dy = -std::labs(ye - y);
    const long sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
    const bool flat = dx >= -dy;
    // A line far outside the picture is cut to it first: nothing of it would show.
    if ((x < -1 && xe < -1) || (y < -1 && ye < -1) || (x > w_ && xe > w_) || (y > h_ && ye > h_)) return;
    long err = dx + dy;
    for (long guard = 0; guard <= dx - dy + 1; ++guard) {
      Set(x, y);
      if (width > 1) flat ? Set(x, y - 1) : Set(x - 1, y);
      if (x == xe && y == ye) break;
      const long e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
  }
  void Path(std::initializer_list<QPointF> points) {
    const QPointF* prev = nullptr;
    for (const QPointF& p : points) {
      if (prev) Line(prev->x(), prev->y(), p.x(), p.y());
      prev = &p;
    }
  }
  void Text(double x, double y, const QString& text) {
    const QPoint at(static_cast<int>(std::clamp<long>(RoundEven(x), -100000, 100000)),
                    static_cast<int>(std::clamp<long>(RoundEven(y), -100000, 100000)));
    if (texts_) texts_->push_back({text, at, fg, bold});
    if (!painter_) {
      painter_ = std::make_unique<QPainter>(&image_);
      painter_->setRenderHint(QPainter::TextAntialiasing, false);
    }
    QFont f = font_;
    f.setBold(bold);
    painter_->setFont(f);
    painter_->setPen(QColor::fromRgb(fg));
    painter_->drawText(QPoint(at.x(), at.y() + QFontMetrics(f).ascent()), text);
  }

 private:
  QImage& image_;
  QFont font_;
  std::vector<TextMark>* texts_;
  std::unique_ptr<QPainter> painter_;
  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
  int w_ = 0, h_ = 0;
};

QRgb Rgb(const QColor& c) { return c.isValid() ? c.rgb() : kBlack; }

QString General(double v) { return GeneralNumberText(v, false); }

bool IsAlternation(const MemoryWaveItem& item) { return item.TriggerMode == QLatin1String("ALTERNATION"); }

bool Drawable(float voltDiv) { return voltDiv >= 0.001f && std::isfinite(voltDiv); }

// ---- Channel markers and traces ----------------------------------------------------------------

void DrawChannelMarker(Canvas& c, double z, bool ch1, float offset, float voltDiv, bool alt, bool fftHalf) {
  const double h = (alt || fftHalf) ? 2 : 1;
  const double v = 100 - 25 * static_cast<double>(offset) / static_cast<double>(voltDiv);
  double x, y;
  if (v > 0 && v < 200) {
    x = 6;
    y = v / h * z + (ch1 || !alt ? 0 : static_cast<double>(RoundEven(100 * z))) + 20;
    c.Path({{x, y}, {x + 13, y}, {x + 17, y + 5}, {x + 13, y + 10}, {x, y + 10}, {x, y}});
    c.bold = false;
    c.Text(x + 4, y - 1, ch1 ? QStringLiteral("1") : QStringLiteral("2"));
  } else if (v >= 200) {
    x = 12;
    y = ch1 ? (200 / h) * z + 10 : 200 * z + 10;
    c.Path({{x, y}, {x + 10, y}, {x + 10, y + 13}, {x + 5, y + 17}, {x, y + 13}, {x, y}});
    c.bold = false;
    c.Text(x + 2, ch1 ? y + 2 : y + 1, ch1 ? QStringLiteral("1") : QStringLiteral("2"));
  } else {
    x = 12;
    y = (!ch1 && h == 2) ? 40 + 100 * z : 40;
    c.Path({{x, y}, {x + 10, y}, {x + 10, y - 13}, {x + 5, y - 17}, {x, y - 13}, {x, y}});
    c.bold = false;
    c.Text(x + 2, ch1 ? y - 13 : y - 14, ch1 ? QStringLiteral("1") : QStringLiteral("2"));
  }
  c.bold = true;
  const QString text = (ch1 ? QStringLiteral("Pos1:  ") : QStringLiteral("Pos2:  ")) + NormVolt(General(offset));
  c.Text(ch1 ? 25 : static_cast<double>(RoundEven(75 * z + 25)), static_cast<double>(RoundEven(203 * z + 25)), text);
}

void DrawChannelTrace(Canvas& c, double z, const std::array<std::int16_t, kMemoryWaveScreenSize>& e,
                      std::int32_t pointsAcross, bool ch1, const SystemData& sd, bool alt, bool fftHalf) {
  int f, l, start;
  double base = 25, scale, loopEnd;
  if (alt) {
    f = ch1 ? sd.AltCh1First : sd.AltCh2First;
    l = ch1 ? sd.AltCh1Last : sd.AltCh2Last;
    if (!ch1) base = 25 + 100 * z;
    scale = 0.5, start = 3, loopEnd = l * z + 25;
  } else {
    f = sd.ScreenFirst, l = sd.ScreenLast;
    if (l > 299) return;
    if (fftHalf) scale = 0.5, start = 2, loopEnd = (l + 1) * z + 24;
    else scale = 1, start = 3, loopEnd = l * z + 25;
  }
  // A window that starts left of the screen holds nothing of this record.
  if (f < 0) return;
  // Only a Data Sheet can carry another count: the screen buffer holds 600 values.
  const std::int32_t pa = (pointsAcross >= 1 && pointsAcross <= 600) ? pointsAcross : 600;
  auto y = [&](int k) { return base + e[static_cast<std::size_t>(k)] * scale * z; };
  const double x0 = 25 + static_cast<double>(RoundEven(f * z));
  c.Line(x0, y(0), x0, y(1));
  double px = x0, py = y(1);
  const double step = z * 300 / pa;
  int k = start;
  for (double x = x0 + z; x <= loopEnd && k < kMemoryWaveScreenSize; x += step, ++k) {
    const double nx = static_cast<double>(RoundEven(static_cast<float>(x - 0.1)));
    const double ny = y(k);
    c.Line(px, py, nx, ny);
    px = nx, py = ny;
  }
}

// ---- Logic rows ------------------------------------------------------------------------------

void Label(Canvas& c, int i, double y) {
  if (i < 10) {
    c.Text(5, y, QStringLiteral("D") + QString::number(i));
  } else {
    c.Text(5, y, QStringLiteral("D"));
    c.Text(12, y, QString::number(i / 10));
    c.Text(17, y, QString::number(i % 10));
  }
}

void DrawLaLabels(Canvas& c, double z, const SystemData& sd, bool colour, const MemoryWaveLook& look,
                  const QString& fftWord) {
  const double a = (fftWord == look.OnWord && sd.FftFullScreen == 0) ? 25 - 100 * z : 25;
  c.fg = colour ? Rgb(look.LaColour) : kBlack;
  auto y = [&](int i) { return static_cast<double>(RoundEven(a + (sd.LaRows[static_cast<std::size_t>(i)] - 25) * z - 12)); };
  for (int i = 0; i < 16; ++i) {
    c.bold = false;
    if (i == sd.LaSelected) continue;
    if ((sd.LaMask >> i) & 1) Label(c, i, y(i));
  }
  if (sd.LaSelected < 16 && ((sd.LaMask >> sd.LaSelected) & 1)) {
    c.fg = colour ? Rgb(look.LaSelectedColour) : kBlack;
    Label(c, sd.LaSelected, y(sd.LaSelected));
  }
}

void DrawLaTrace(Canvas& c, double z, const SystemData& sd, const std::array<std::int16_t, kMemoryWaveScreenSize>& w,
                 int n, int height, long rowOffset, int f, int l, const MemoryWaveLook& look) {
  if (f < 0) return;
  const double hgt = static_cast<double>(RoundEven((height - 1) * z));
  const double b = (look.ControllerFftDisplay == look.OnWord && sd.FftFullScreen == 0) ? 25 - 100 * z : 25;
  const double ylo = b + rowOffset, yhi = ylo - hgt;
  auto bit = [&](int j, int half) -> bool {
    const int k = 2 * j + half;
    return k < kMemoryWaveScreenSize && ((static_cast<std::uint16_t>(w[static_cast<std::size_t>(k)]) >> n) & 1);
  };
  auto level = [&](bool high) { return high ? yhi : ylo; };
  const double x0 = 25 + f * z;
  bool s1, s2;
  if (bit(0, 0) == bit(0, 1)) {
    c.Pixel(x0, level(bit(0, 0)));
    s1 = bit(0, 0), s2 = bit(0, 1);
  } else {
    c.Line(x0, yhi, x0, ylo);
    const bool clear = !bit(1, 0) && !bit(1, 1);
    s1 = clear, s2 = !clear;
  }
  double o = static_cast<double>(RoundEven(25 + f * z));
  int j = 1;
  for (double m = 25 + f * z + z; m <= (l + 1) * z + 24 && j < kMemoryWaveScreenSize / 2; ++j) {
    const double u = static_cast<double>(RoundEven(static_cast<float>(m - 0.1)));
    m += z / 2;
    const double d = static_cast<double>(RoundEven(static_cast<float>(m - 0.1)));
    m += z / 2;
    const bool c0 = bit(j, 0), c1 = bit(j, 1);
    if (c0 == c1) {
      c.Line(o, level(s2), u, level(s2));
      if (s2 != c0) c.Line(u, level(s2), u, level(c0));
      c.Line(u, level(c0), d, level(c0));
      s1 = s2 = c0;
    } else if (s1 == s2) {
      c.Line(o, level(s2), u, level(s2));
      c.Line(u, level(s2), d, level(s2));
      c.Line(d, level(s2), d, level(!s2));
      s1 = s2, s2 = !s2;
    } else {
      if (s2) {
        c.Line(o, yhi, u, yhi);
        c.Line(u, yhi, u, ylo);
      } else {
        c.Line(o, ylo, u, ylo);
      }
      c.Line(u, ylo, d, ylo);
      c.Line(d, ylo, d, yhi);
      s1 = false, s2 = true;
    }
    o = d;
  }
}

void DrawLaTraces(Canvas& c, double z, const MemoryWaveItem& item, const SystemData& sd, const MemoryWaveLook& look) {
  c.fg = item.ColourDisplay ? Rgb(look.LaColour) : kBlack;
  // The logic buffer belongs to the logic window's own columns.
  const int f = sd.Word110, l = sd.Word112;
  auto one = [&](int n) {
    DrawLaTrace(c, z, sd, item.LaScreenData, n, 10, RoundEven((sd.LaRows[static_cast<std::size_t>(n)] - 25) * z), f, l,
                look);
  };
  for (int n = 0; n < 16; ++n)
    if (n != sd.LaSelected && ((sd.LaMask >> n) & 1)) one(n);
  if (sd.LaSelected < 16 && ((sd.LaMask >> sd.LaSelected) & 1)) {
    c.fg = item.ColourDisplay ? Rgb(look.LaSelectedColour) : kBlack;
    one(sd.LaSelected);
  }
}

// ---- Trigger marks and the X-Y view --------------------------------------------------------

// The centre triangle and the position mark of one time base, `dy` pixels down.
void TriggerShapes(Canvas& c, double z, double timeDiv, double delay, double dy) {
  const double cx = 21 + 150 * z;
  c.Path({{cx, 26 + dy}, {cx + 8, 26 + dy}, {cx + 4, 30 + dy}, {cx, 26 + dy}});
  if (!(timeDiv > 0)) return;  // no trigger position without a time/div
  const double p = 150 - 25 * delay / timeDiv;
  const double top = 30 + dy;
  if (p > 3 && p < 296) {
    const double g = 21 + p * z;
    c.Path({{g, top}, {g + 8, top}, {g + 8, top + 10}, {g + 4, top + 14}, {g, top + 10}, {g, top}});
    c.bold = false;
    c.Text(g + 1, top + 1, QStringLiteral("T"));
  } else if (p >= 296) {
    const double g = 8 + 300 * z;
    c.Path({{g, top}, {g + 12, top}, {g + 16, top + 5}, {g + 12, top + 10}, {g, top + 10}, {g, top}});
    c.bold = false;
    c.Text(g + 3, top, QStringLiteral("T"));
  } else if (p <= 3) {
    c.Path({{42, top}, {30, top}, {26, top + 5}, {30, top + 10}, {42, top + 10}, {42, top}});
    c.bold = false;
    c.Text(33, top, QStringLiteral("T"));
  }
}

void DrawTriggerMark(Canvas& c, double z, double timeDiv, double delay, bool colour) {
  c.fg = colour ? kOrange : kBlack;
  TriggerShapes(c, z, timeDiv, delay, 0);
  c.bold = false;
  c.Text(25 + 150 * z, 25 + 203 * z, QStringLiteral("Delay:") + NormTime4(General(delay)));
}

void DrawTriggerMarksAlt(Canvas& c, double z, const MemoryWaveItem& item, bool colour) {
  c.fg = colour ? kOrange : kBlack;
  TriggerShapes(c, z, item.AltCh1TimeDiv, item.AltCh1Delay, 0);
  TriggerShapes(c, z, item.AltCh2TimeDiv, item.AltCh2Delay, 100 * z);
  c.bold = false;
  c.fg = colour ? kYellow : kBlack;
  c.Text(25 + 150 * z, 25 + 203 * z, QStringLiteral("Delay1: ") + NormTime4(General(item.AltCh1Delay)));
  c.bold = false;
  c.fg = colour ? kCyan : kBlack;
  c.Text(25 + 230 * z, 25 + 203 * z, QStringLiteral("Delay2: ") + NormTime4(General(item.AltCh2Delay)));
}

void DrawXY(Canvas& c, double z, const MemoryWaveItem& item) {
  const bool colour = item.ColourDisplay;
  c.fg = colour ? kGreen : kBlack;
  c.width = 2;
  const std::int32_t count = (item.PointsAcross >= 1 && item.PointsAcross <= 600) ? item.PointsAcross : 600;
  for (int k = 0; k < count; ++k) {
    const std::int16_t a = static_cast<std::int16_t>(250 - item.Ch1ScreenData[static_cast<std::size_t>(k)]);
    c.Pixel(25 + a * z, 25 + item.Ch2ScreenData[static_cast<std::size_t>(k)] * z);
  }
  c.width = 1;
  c.bold = true;
  c.Text(25 + 110 * z, 10, QStringLiteral("X-Y Mode"));
  c.fg = colour ? kYellow : kBlack;
  c.Text(25, 25 + 204 * z, QStringLiteral("CH1 ") + NormVolt(General(item.Ch1VoltDiv)));
  c.fg = colour ? kCyan : kBlack;
  c.Text(25 + 75 * z, 25 + 204 * z, QStringLiteral("CH2 ") + NormVolt(General(item.Ch2VoltDiv)));
}

}  // namespace

MemoryWaveLook::MemoryWaveLook() {
  Font.setFamily(QStringLiteral("Sans Serif"));
  Font.setPixelSize(11);
}

MemoryWaveLook CurrentMemoryWaveLook(double zoom) {
  MemoryWaveLook look;
  look.Zoom = zoom;
  const FrameState& f = Frame();
  if (f.Ch1Colour.isValid()) look.Ch1Colour = f.Ch1Colour;
  if (f.Ch2Colour.isValid()) look.Ch2Colour = f.Ch2Colour;
  if (f.LaColour.isValid()) look.LaColour = f.LaColour;
  if (f.LaSelectedColour.isValid()) look.LaSelectedColour = f.LaSelectedColour;
  look.OnWord = Strings().StateWords[OnWord];
  look.ControllerFftDisplay = ControllerSettings().FftDisplay;
  return look;
}

double ClampZoom(double zoom) { return std::isfinite(zoom) ? std::clamp(zoom, 0.01, 10.0) : 1.0; }

QSize MemoryWavePictureSize(double zoom) {
  const double z = ClampZoom(zoom);
  return QSize(static_cast<int>(RoundEven(350 * z)), static_cast<int>(RoundEven(250 * z)));
}

void DrawScrGrid(QImage& image, const MemoryWaveItem& item, const MemoryWaveLook& look, std::vector<TextMark>* texts) {
  const double z = ClampZoom(look.Zoom);
  const bool colour = item.ColourDisplay;
  image.fill(colour ? kBlack : kWhite);
  Canvas c(image, look.Font, texts);
  c.fg = colour ? kGrey : kBlack;
  // Frame.
  c.width = 2;
  c.Line(25, 25, 25 + 300 * z, 25);
  c.Path({{25, 25}, {25, 25 + 200 * z}, {25 + 300 * z, 25 + 200 * z}, {25 + 300 * z, 25}});
  // Centre lines.
  c.width = 1;
  c.Line(25, 25 + 100 * z, 25 + 300 * z, 25 + 100 * z);
  c.Line(25 + 150 * z, 25, 25 + 150 * z, 25 + 200 * z);
  auto across = [&](double y, double s) {
    for (double j = 0; j <= 300 * z; j += s) c.Pixel(25 + j, y);
  };
  auto down = [&](double x, double s) {
    for (double j = 0; j <= 200 * z; j += s) c.Pixel(x, 25 + j);
  };
  // Ticks: one pass per tenth of a pixel of zoom from 1 on.
  const double minorDown = item.SplitDisplay ? 6.25 * z : 5 * z;
  for (double t = 1; t <= z; t += 0.1) {
    across(25 + t, 5 * z), across(25 + 2 * t, 25 * z);
    across(25 + 100 * z - t, 5 * z), across(25 + 100 * z - 2 * t, 25 * z);
    across(25 + 100 * z + t, 5 * z), across(25 + 100 * z + 2 * t, 25 * z);
    across(25 + 200 * z - 2 * t, 5 * z), across(25 + 200 * z - 3 * t, 25 * z);
    down(25 + t, minorDown), down(25 + 2 * t, 25 * z);
    down(25 + 150 * z - t, minorDown), down(25 + 150 * z - 2 * t, 25 * z);
    down(25 + 150 * z + t, minorDown), down(25 + 150 * z + 2 * t, 25 * z);
    down(25 + 300 * z - 2 * t, minorDown), down(25 + 300 * z - 3 * t, 25 * z);
  }
  if (item.GridOn) {
    if (item.SplitDisplay) {
      for (double t = 1; t <= z; t += 0.1) across(25 + 50 * z - t, 5 * z), across(25 + 150 * z + t, 5 * z);
      for (double y = 25; y <= 25 + 200 * z; y += 12.5 * z) across(y, 5 * z);
      for (double x = 25; x <= 25 + 300 * z; x += 25 * z) down(x, 6.25 * z);
    } else {
      for (double y = 25; y <= 25 + 200 * z; y += 25 * z) across(y, 5 * z);
      for (double x = 25; x <= 25 + 300 * z; x += 25 * z) down(x, 5 * z);
    }
  }
  c.fg = colour ? kOrange : kBlack;
  c.bold = true;
  c.Text(25, 10, QStringLiteral("VEXAL"));
  c.bold = false;
}

void DrawOSC(QImage& image, const MemoryWaveItem& item, const MemoryWaveLook& look, std::vector<TextMark>* texts) {
  if (!item.FileLoaded) return;
  const double z = ClampZoom(look.Zoom);
  Canvas c(image, look.Font, texts);
  const SystemData sd = DecodeSystemData(item.SystemData);
  const bool colour = item.ColourDisplay;
  const bool alt = IsAlternation(item);
  const bool fftHalf = item.FftDisplay == look.OnWord && sd.FftFullScreen == 0;
  if (item.YtMode) {
    if (!colour) c.fg = kBlack;
    auto channel = [&](bool ch1) {
      const float voltDiv = ch1 ? item.Ch1VoltDiv : item.Ch2VoltDiv;
      // A volts/div below 1 mV (only a Data Sheet carries one) places nothing of the channel.
      if (!Drawable(voltDiv)) return;
      if (colour) c.fg = Rgb(ch1 ? look.Ch1Colour : look.Ch2Colour);
      DrawChannelMarker(c, z, ch1, ch1 ? item.Ch1Offset : item.Ch2Offset, voltDiv, alt, fftHalf);
      if ((ch1 ? sd.Ch1Shown : sd.Ch2Shown) == 1)
        DrawChannelTrace(c, z, ch1 ? item.Ch1ScreenData : item.Ch2ScreenData, item.PointsAcross, ch1, sd, alt, fftHalf);
    };
    if (item.HasCh1) channel(true);
    if (item.HasCh2) channel(false);
    if (item.HasLa) {
      DrawLaLabels(c, z, sd, colour, look, QStringLiteral("OFF"));
      if (sd.LaShown == 1) DrawLaTraces(c, z, item, sd, look);
    }
    if (item.TriggerMode == QLatin1String("ALTERNATION")) DrawTriggerMarksAlt(c, z, item, colour);
    else DrawTriggerMark(c, z, item.TimeDiv, item.Delay, colour);
  } else if (item.XyMode) {
    DrawXY(c, z, item);
  }
}

QImage RenderMemoryWave(const MemoryWaveItem& item, const MemoryWaveLook& look, std::vector<TextMark>* texts) {
  QImage image(MemoryWavePictureSize(look.Zoom), QImage::Format_RGB32);
  DrawScrGrid(image, item, look, texts);
  DrawOSC(image, item, look, texts);
  return image;
}

const QImage& GridCache::Grid(const MemoryWaveItem& item, const MemoryWaveLook& look) {
  const double z = ClampZoom(look.Zoom);
  if (image_.isNull() || zoom_ != z || colour_ != item.ColourDisplay || grid_ != item.GridOn ||
      split_ != item.SplitDisplay || font_ != look.Font) {
    image_ = QImage(MemoryWavePictureSize(z), QImage::Format_RGB32);
    DrawScrGrid(image_, item, look);
    zoom_ = z, colour_ = item.ColourDisplay, grid_ = item.GridOn, split_ = item.SplitDisplay, font_ = look.Font;
  }
  return image_;
}

}  // namespace tv
