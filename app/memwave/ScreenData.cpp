/*
 * Works out which stretch of a long record falls on the 300 screen columns, reduces it to two
 * values a column, and tests whether the pointer is on a trace. ComputeScreenData sets the order:
 * the window functions write sample indices and columns into the item and its packed SystemData,
 * then the zoom functions decode them again and fill the screen buffers. Long windows are answered
 * from a SamplePyramid when it matches the record, otherwise by the library calls. The hit test
 * reads only those buffers and columns, so they have to be recomputed after a change of record,
 * time base or voltage scale.
 */
#include "memwave/ScreenData.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/LibraryLoader.h"
#include "link/SystemData.h"
#include "text/StringFunc.h"

namespace tv {

namespace {

// Smallest summarised block. Runs shorter than this, and the ends of a range that are not aligned
// to it, are read sample by sample.
constexpr int kBlock = 32;
// Twelve divisions of 25 columns. Each column takes two buffer elements, so a full screen is 600
// values.
constexpr int kColumns = 300;
constexpr std::int32_t kLaWindowPoints = kMemoryWaveLaWords;

// In this mode CH1 and CH2 each have their own rate, point count, delay and time/div, so every
// function that picks a window or a column range has to branch on it.
bool IsAlternation(const MemoryWaveItem& item) { return item.TriggerMode == QLatin1String("ALTERNATION"); }

// Views the same storage as unsigned words without copying. The pointer is good only while the
// list keeps that storage.
const std::uint16_t* AsWords(const QList<std::int16_t>& a) {
  return reinterpret_cast<const std::uint16_t*>(a.constData());
}

// The scales WaveZoomV can divide by: at least 1 mV a division.
bool DrawableVoltDiv(float v) { return v >= 0.001f && std::isfinite(v); }

// The defaults put each first above its last (-1 against -2), which the callers' range checks read
// as an empty window. A failed computation therefore needs no separate flag.
struct Window {
  std::int32_t first = -1, last = -2;
  std::int16_t leftFrac = -1, rightFrac = -2, drawFirst = -1, drawLast = -2;
};

// One call of the window computation; a time base the library cannot place (a rate or time/div
// that is not above 0, or times that are not finite) is off screen.
Window StopWindow(float rate, std::int32_t points, double delay, double middle, double timeDiv) {
  Window w;
  // Written as !(x > 0) rather than x <= 0 so that a NaN rate or time/div is rejected as well.
  if (!(rate > 0) || !std::isfinite(rate) || !(timeDiv > 0) || !std::isfinite(timeDiv) || !std::isfinite(delay) ||
      !std::isfinite(middle))
    return w;
  StopScreenWindow r;
  if (!CallDevGetStopScrWave64(0, rate, points, delay, middle, timeDiv, 0, &r)) return w;
  w.first = r.firstIndex;
  w.last = r.lastIndex;
  w.leftFrac = r.firstSampleCol;
  w.rightFrac = r.lastSampleCol;
  w.drawFirst = r.firstDrawCol;
  w.drawLast = r.lastDrawCol;
  return w;
}

// The screen column of sample `index` of a record placed as StopWindow places it (whole
// picoseconds, divisions truncating as the library's), or nothing when it cannot be formed.
std::optional<long> SampleColumn(float rate, std::int32_t points, double delay, double middle, double timeDiv,
                                 std::int32_t index) {
  // Example: 1e9 samples/s and 1 us/div give p = 1000 and d = 1000000. With 12000 points and equal
  // delay and middle time, left is 6000000 - 6000000 = 0, so sample 6000 lands on column 6000 *
  // 1000 * 25 / 1000000 = 150, the centre.
  const double pd = 1e12 / static_cast<double>(rate), dd = timeDiv * 1e12, t1 = delay * 1e12, t2 = middle * 1e12;
  // Keeps the casts to 64 bits in range, and the tighter limit on the two times keeps their
  // difference in range too. NaN fails the comparison and also returns nothing.
  if (!(std::fabs(pd) < 9e18 && std::fabs(dd) < 9e18 && std::fabs(t1) < 4e18 && std::fabs(t2) < 4e18)) return {};
  const __int128 p = static_cast<std::int64_t>(pd), d = static_cast<std::int64_t>(dd);
  // A rate above 1e12 truncates to a period of 0, and d is a divisor below.
  if (p < 1 || d < 1) return {};
  const __int128 left = ((p * points) >> 1) + (static_cast<std::int64_t>(t1) - static_cast<std::int64_t>(t2)) - 6 * d;
  // The product of period, index and 25 can exceed 64 bits, hence the 128-bit operands. Division
  // truncates toward zero, so a sample less than one column left of the screen still gives column
  // 0.
  const __int128 col = (p * index - left) * 25 / d;
  return static_cast<long>(std::clamp<__int128>(col, -100000, 100000));
}

}  // namespace

long RoundEven(double v) {
  // NaN compares false both times and comes back as the large negative value, which callers then
  // clamp. The limit also keeps the cast to long defined.
  if (!(std::fabs(v) < 1e15)) return v > 0 ? 1000000000000000L : -1000000000000000L;  // NaN too
  return static_cast<long>(std::nearbyint(v));
}

// ---- Pyramid --------------------------------------------------------------------------------

void SamplePyramid::Clear() {
  held_ = {};
  built_ = false;
  data_ = nullptr;
  extremes_.clear();
  words_.clear();
}

bool SamplePyramid::Matches(const QList<std::int16_t>& samples) const {
  // Comparing the pointer is enough because held_ shares the array: writing through another list
  // that shares it detaches that list to new storage, so changed samples stop matching without any
  // comparison of contents.
  return built_ && samples.constData() == held_.constData() && samples.size() == held_.size();
}

void SamplePyramid::Build(const QList<std::int16_t>& samples, bool logic) {
  Clear();
  // Taken before data_ is set, since data_ points into this shared storage and must not outlive
  // it.
  held_ = samples;
  logic_ = logic;
  data_ = AsWords(held_);
  // An incomplete last block gets no summary. With 100 samples there are 3 blocks, and samples 96
  // to 99 are read singly by Walk.
  const qsizetype blocks = held_.size() / kBlock;
  if (logic) {
    std::vector<Words> level(static_cast<std::size_t>(blocks));
    for (qsizetype b = 0; b < blocks; ++b) {
      // Neutral starting values: ANDing into all ones and ORing into zero leave the first word
      // unchanged.
      std::uint16_t all = 0xFFFF, any = 0;
      for (int i = 0; i < kBlock; ++i) {
        const std::uint16_t v = data_[b * kBlock + i];
        all &= v;
        any |= v;
      }
      level[static_cast<std::size_t>(b)] = {all, any};
    }
    // Each level joins pairs of the one below until none are left. An odd last block has no
    // parent, so 5 blocks give levels of 5, 2 and 1, and Walk has to check a level's size before
    // using it.
    while (!level.empty()) {
      std::vector<Words> up(level.size() / 2);
      for (std::size_t i = 0; i < up.size(); ++i)
        up[i] = {static_cast<std::uint16_t>(level[2 * i].all & level[2 * i + 1].all),
                 static_cast<std::uint16_t>(level[2 * i].any | level[2 * i + 1].any)};
      words_.push_back(std::move(level));
      level = std::move(up);
    }
  } else {
    std::vector<Extremes> level(static_cast<std::size_t>(blocks));
    for (qsizetype b = 0; b < blocks; ++b) {
      const std::uint16_t* v = data_ + b * kBlock;
      std::uint16_t mn = 0xFFFF, mx = 0;
      for (int i = 0; i < kBlock; ++i) mn = std::min(mn, v[i]), mx = std::max(mx, v[i]);
      // The library starts each column's minimum at 1000: values from there on (only a Data
      // Sheet can hold them) are left to it.
      if (mx >= 1000) return;
      // Both searches end inside the block because the values came from it. They stop at the first
      // occurrence, which decides the order of a column's pair later.
      int mnAt = 0, mxAt = 0;
      while (v[mnAt] != mn) ++mnAt;
      while (v[mxAt] != mx) ++mxAt;
      // Positions are stored as indices into the whole record, so they stay comparable when blocks
      // are merged.
      const std::int32_t a = static_cast<std::int32_t>(b * kBlock);
      level[static_cast<std::size_t>(b)] = {mn, mx, a + mnAt, a + mxAt};
    }
    // The tail belongs to no block but Range reads it directly, so it has to obey the same limit.
    // Returning here leaves built_ false and sends all zooming to the library.
    for (qsizetype i = blocks * kBlock; i < held_.size(); ++i)
      if (data_[i] >= 1000) return;
    while (!level.empty()) {
      std::vector<Extremes> up(level.size() / 2);
      for (std::size_t i = 0; i < up.size(); ++i) {
        const Extremes& l = level[2 * i];
        const Extremes& r = level[2 * i + 1];
        // On equal values the left block wins, which keeps the index at the first occurrence
        // through every level.
        up[i] = {l.min <= r.min ? l.min : r.min, l.max >= r.max ? l.max : r.max,
                 l.min <= r.min ? l.minAt : r.minAt, l.max >= r.max ? l.maxAt : r.maxAt};
      }
      extremes_.push_back(std::move(level));
      level = std::move(up);
    }
  }
  // Set last, so a build given up half way never matches.
  built_ = true;
}

// Walks [a, b) in time order: single samples up to a block edge, then the largest aligned blocks
// that fit, then single samples again.
template <typename Levels, typename OnBlock, typename OnSample>
static void Walk(const Levels& levels, std::int32_t a, std::int32_t b, OnBlock onBlock, OnSample onSample) {
  // Example: [30, 200) of a 200-sample array reads samples 30 and 31, then the blocks 32..63,
  // 64..127 and 128..191, then samples 192 to 199 singly.
  std::int32_t i = a;
  while (i < b) {
    if (i % kBlock == 0 && i + kBlock <= b && !levels.empty()) {
      std::size_t k = 0;
      // Climbs one level at a time while the doubled block still starts at i, ends by b and exists
      // in that level.
      while (k + 1 < levels.size() && i % (kBlock << (k + 1)) == 0 && i + (kBlock << (k + 1)) <= b &&
             static_cast<std::size_t>(i / (kBlock << (k + 1))) < levels[k + 1].size())
        ++k;
      const std::size_t index = static_cast<std::size_t>(i / (kBlock << k));
      if (index < levels[k].size()) {
        onBlock(levels[k][index]);
        i += kBlock << k;
        continue;
      }
    }
    onSample(i);
    ++i;
  }
}

SamplePyramid::Extremes SamplePyramid::Range(std::int32_t a, std::int32_t b) const {
  // Seeded from the first sample, so the range must hold at least one.
  Extremes e{data_[a], data_[a], a, a};
  Walk(
      extremes_, a, b,
      [&](const Extremes& x) {
        // Strict comparisons, with the walk running in time order, keep the earliest index when a
        // value repeats.
        if (x.min < e.min) e.min = x.min, e.minAt = x.minAt;
        if (x.max > e.max) e.max = x.max, e.maxAt = x.maxAt;
      },
      [&](std::int32_t i) {
        const std::uint16_t v = data_[i];
        if (v < e.min) e.min = v, e.minAt = i;
        if (v > e.max) e.max = v, e.maxAt = i;
      });
  return e;
}

SamplePyramid::Words SamplePyramid::WordRange(std::int32_t a, std::int32_t b) const {
  Words w{0xFFFF, 0};
  Walk(
      words_, a, b,
      [&](const Words& x) {
        w.all &= x.all;
        w.any |= x.any;
      },
      [&](std::int32_t i) {
        w.all &= data_[i];
        w.any |= data_[i];
      });
  return w;
}

bool SamplePyramid::ZoomOut(std::int32_t start, std::int32_t end, int cols, std::uint16_t* dst) const {
  const std::int32_t count = end - start + 1;
  // Every refusal comes before the first write, so dst is untouched when the caller falls back to
  // the library. The last test leaves windows of two samples a column or fewer to it, and also
  // catches an end before start.
  if (!built_ || logic_ || cols < 1 || start < 0 || end >= held_.size() || count <= 2 * cols) return false;
  const std::int32_t per = count / cols, rem = count % cols;
  std::int32_t acc = 0, pos = start;
  for (int c = 0; c < cols; ++c) {
    // Spreads the remainder evenly. For 1000 samples in 300 columns per is 3 and rem is 100, so
    // acc reaches 300 at every third column and that one takes 4: 200 * 3 + 100 * 4 = 1000.
    acc += rem;
    std::int32_t take = per;
    if (acc >= cols) acc -= cols, ++take;
    const Extremes e = Range(pos, pos + take);
    // The pair keeps the time order of the two extremes; on a tie the maximum comes first.
    const bool maxLater = e.maxAt > e.minAt;
    dst[2 * c] = maxLater ? e.min : e.max;
    dst[2 * c + 1] = maxLater ? e.max : e.min;
    pos += take;
  }
  return true;
}

bool SamplePyramid::LaZoomOut(std::int32_t start, std::int32_t srcCount, int groups, std::uint16_t* dst) const {
  // With more words than groups each group gets at least one word. The sum is formed in 64 bits so
  // that it cannot overflow.
  if (!built_ || !logic_ || groups < 1 || start < 0 || srcCount <= groups ||
      static_cast<qint64>(start) + srcCount > held_.size())
    return false;
  const std::int32_t per = srcCount / groups, rem = srcCount % groups;
  std::int32_t acc = 0, pos = start;
  for (int g = 0; g < groups; ++g) {
    std::int32_t end = pos + per;
    acc += rem;
    if (acc >= groups) ++end, acc -= groups;
    const Words w = WordRange(pos, end);
    // For each logic bit the pair tells the states apart: 1 and 1 is high throughout the group, 0
    // and 0 low throughout, 0 and 1 means it changed within the group.
    dst[2 * g] = w.all;
    dst[2 * g + 1] = w.any;
    pos = end;
  }
  return true;
}

// Clearing an absent source also gives up its share of the old array, so that memory is not held
// for a channel no longer present.
void ScreenPyramids::Build(const MemoryWaveItem& item) {
  if (item.HasCh1) Ch1.Build(item.Ch1Samples, false);
  else Ch1.Clear();
  if (item.HasCh2) Ch2.Build(item.Ch2Samples, false);
  else Ch2.Clear();
  if (item.HasLa) La.Build(item.LaSamples, true);
  else La.Clear();
}

// ---- Windows and buffers ----------------------------------------------------------------------

void GetStopScreenWindow(MemoryWaveItem& item) {
  // The whole block is decoded, changed in a few fields and encoded again, so the other settings
  // in it are carried through.
  SystemData sd = DecodeSystemData(item.SystemData);
  // Here the plain window fields belong to CH1 alone and CH2 has its own set. In the other modes
  // both channels share the plain ones, and the alternation columns keep their earlier values.
  if (IsAlternation(item)) {
    const Window w1 = StopWindow(item.AltCh1SampleRate, item.AltCh1PointCount, item.AltCh1Delay,
                                 item.AltCh1MiddleTime, item.AltCh1TimeDiv);
    item.WindowFirst = w1.first;
    item.WindowLast = w1.last;
    item.WindowLeftFrac = w1.leftFrac;
    item.WindowRightFrac = w1.rightFrac;
    sd.AltCh1First = w1.drawFirst;
    sd.AltCh1Last = w1.drawLast;
    const Window w2 = StopWindow(item.AltCh2SampleRate, item.AltCh2PointCount, item.AltCh2Delay,
                                 item.AltCh2MiddleTime, item.AltCh2TimeDiv);
    item.AltCh2WindowFirst = w2.first;
    item.AltCh2WindowLast = w2.last;
    item.AltCh2WindowLeftFrac = w2.leftFrac;
    item.AltCh2WindowRightFrac = w2.rightFrac;
    sd.AltCh2First = w2.drawFirst;
    sd.AltCh2Last = w2.drawLast;
  } else {
    const Window w = StopWindow(item.SampleRate, item.PointCount, item.Delay, item.MiddleTime, item.TimeDiv);
    item.WindowFirst = w.first;
    item.WindowLast = w.last;
    item.WindowLeftFrac = w.leftFrac;
    item.WindowRightFrac = w.rightFrac;
    sd.ScreenFirst = w.drawFirst;
    sd.ScreenLast = w.drawLast;
  }
  // Needed before any zoom or hit test, since those decode the columns from the item again.
  item.SystemData = EncodeSystemData(sd);
}

void GetLaScreenWindow(MemoryWaveItem& item) {
  const std::int32_t points = std::min(item.PointCount, kLaWindowPoints);
  // The logic record is placed by the item's rate only above this time; otherwise a fixed 2e8
  // samples/s, a 5000 ps period, is used.
  const float rate = item.LaRateSelectTime > 2e-7 ? item.SampleRate : 2e8f;
  Window w = StopWindow(rate, points, item.Delay, item.MiddleTime, item.TimeDiv);
  // Above 0x80000 points the block holds N / 2 words: the rest of the 0x80000-point window is
  // padding, which is neither drawn nor hit.
  const std::int32_t held = item.PointCount > kLaWindowPoints ? (item.PointCount + 1) / 2 : item.PointCount;
  // Example: 0xC0000 points hold 0x60000 words, so a window ending at word 500000 is cut back to
  // 393215.
  if (w.first >= 0 && w.last >= held) {
    w.last = held - 1;
    const auto col = SampleColumn(rate, points, item.Delay, item.MiddleTime, item.TimeDiv, w.last);
    // The recomputed column may only shorten the drawn range, never widen it. If it cannot be
    // formed or lies left of -1, the value -2 makes the range empty.
    w.drawLast = static_cast<std::int16_t>(col && *col >= -1 ? std::min<long>(*col, w.drawLast) : -2);
    w.rightFrac = w.drawLast;
  }
  item.LaWindowFirst = w.first;
  item.LaWindowLast = w.last;
  item.LaWindowLeftFrac = w.leftFrac;
  item.LaWindowRightFrac = w.rightFrac;
  SystemData sd = DecodeSystemData(item.SystemData);
  sd.Word110 = w.drawFirst;  // LaScreenFirst
  sd.Word112 = w.drawLast;   // LaScreenLast
  item.SystemData = EncodeSystemData(sd);
}

int ZoomChannelData(MemoryWaveItem& item, std::uint8_t channel, const SamplePyramid* pyramid) {
  const SystemData sd = DecodeSystemData(item.SystemData);
  const bool alt = IsAlternation(item);
  const bool ch1 = channel == 0;
  const QList<std::int16_t>& samples = ch1 ? item.Ch1Samples : item.Ch2Samples;
  auto& screen = ch1 ? item.Ch1ScreenData : item.Ch2ScreenData;
  // In alternation the zoom's columns come from the window's sample columns and count from the
  // drawn columns; in the other modes both come from the same pair.
  int firstCol, lastCol, count;
  std::int32_t start, end, points;
  if (alt && ch1) {
    firstCol = item.WindowLeftFrac, lastCol = item.WindowRightFrac;
    start = item.WindowFirst, end = item.WindowLast;
    count = 2 * (sd.AltCh1Last - sd.AltCh1First + 1);
    points = item.AltCh1PointCount;
  } else if (alt) {
    firstCol = item.AltCh2WindowLeftFrac, lastCol = item.AltCh2WindowRightFrac;
    start = item.AltCh2WindowFirst, end = item.AltCh2WindowLast;
    count = 2 * (sd.AltCh2Last - sd.AltCh2First + 1);
    points = item.AltCh2PointCount;
  } else {
    firstCol = sd.ScreenFirst, lastCol = sd.ScreenLast;
    start = item.WindowFirst, end = item.WindowLast;
    count = 2 * (sd.ScreenLast - sd.ScreenFirst + 1);
    points = item.PointCount;
  }
  if (firstCol > lastCol || lastCol > kColumns - 1) return 0;
  // No element before the array's first is read, none past the element after the window's last
  // (the tail reads it), and at most 600 values go to the buffer.
  if (firstCol < 0 || start < 0 || count < 1 || count > 2 * kColumns) return 0;
  end = std::min<std::int32_t>(end, points);
  // Leaves room for the one element read past the end. An empty array gives -2, which the end <
  // start test below rejects.
  end = static_cast<std::int32_t>(std::min<qsizetype>(end, samples.size() - 2));
  const float shownDiv = ch1 ? item.Ch1VoltDiv : item.Ch2VoltDiv;
  const float acqDiv = ch1 ? item.Ch1AcqVoltDiv : item.Ch2AcqVoltDiv;
  if (!DrawableVoltDiv(shownDiv) || !DrawableVoltDiv(acqDiv)) return 0;

  // Starts as a copy of the current buffer, so elements the zoom does not write hold defined
  // values. The item's buffer itself changes only after both library steps have succeeded.
  std::array<std::uint16_t, kMemoryWaveScreenSize> dst;
  for (int i = 0; i < kMemoryWaveScreenSize; ++i) dst[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(screen[static_cast<std::size_t>(i)]);
  const int cols = lastCol - firstCol + 1;
  // The pyramid refuses short windows and records it was not built from; the library then does the
  // same reduction or spreads the few samples out.
  if (!(pyramid && pyramid->Matches(samples) && pyramid->ZoomOut(start, end, cols, dst.data()))) {
    if (end < start) return 0;
    std::int32_t done = 0;
    if (!CallWaveZoom(AsWords(samples), dst.data(), start, end, firstCol, lastCol, kColumns, &done) || done == 0)
      return 0;
  }
  // The re-scale takes bytes: older-form samples above 255 saturate.
  std::array<std::uint8_t, 2 * kColumns> bytes;
  for (int i = 0; i < count; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::min<std::uint16_t>(dst[static_cast<std::size_t>(i)], 255));
  const std::int16_t acqPosition = ch1 ? item.Ch1AcqPosition : item.Ch2AcqPosition;
  // Moves the samples from the scale and position they were acquired with to the ones now shown,
  // overwriting dst with the result.
  if (!CallWaveZoomV(bytes.data(), dst.data(), 0, 200, count, shownDiv, ch1 ? item.Ch1Offset : item.Ch2Offset,
                     acqDiv, PointsToValue(acqPosition, acqDiv)))
    return 0;
  // Limits the values to the 200 graticule rows and shifts them to start at 0: 224 becomes 199 and
  // 10 becomes 0. The loop includes element count, so both arrays need at least 601 elements for a
  // full screen.
  for (int i = 0; i <= count; ++i) {
    const int v = std::clamp<int>(dst[static_cast<std::size_t>(i)], 25, 224);
    screen[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v - 25);
  }
  return 1;
}

void ZoomLaData(MemoryWaveItem& item, const SamplePyramid* pyramid) {
  // GetLaScreenWindow must have run for this item first: it supplies both the columns here and the
  // word range below. Every early return leaves the old buffer in place.
  const SystemData sd = DecodeSystemData(item.SystemData);
  const int firstCol = sd.Word110, lastCol = sd.Word112;
  if (firstCol > lastCol || lastCol > kColumns - 1 || firstCol < 0) return;
  const QList<std::int16_t>& samples = item.LaSamples;
  const std::int32_t first = item.LaWindowFirst;
  std::int32_t last = std::min(item.LaWindowLast, item.PointCount);
  last = static_cast<std::int32_t>(std::min<qsizetype>(last, samples.size() - 1));
  if (first < 0 || last < first) return;
  const std::int32_t n = last - first + 1;
  const int count = 2 * (lastCol - firstCol + 1);
  const std::uint16_t* src = AsWords(samples) + first;
  std::array<std::uint16_t, 1201> work{};
  auto& screen = item.LaScreenData;
  // Three cases by words against buffer elements. With all 300 columns in use count is 600: 5000
  // words are reduced to 300 AND/OR pairs, 600 are copied as they are, and 100 are spread out by
  // the library.
  if (n > count) {
    if (!(pyramid && pyramid->Matches(samples) && pyramid->LaZoomOut(first, n, count / 2, work.data())) &&
        !CallLaWaveZoomOut(src, work.data(), n, count))
      return;
    for (int i = 0; i < count; ++i) screen[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(work[static_cast<std::size_t>(i)]);
  } else if (n == count) {
    for (int i = 0; i < count; ++i) screen[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(src[i]);
  } else {
    if (!CallLAZoomIn(src, work.data(), first, n, count, firstCol, lastCol)) return;
    // The zoom-in result is placed by absolute column while the screen buffer starts at the first
    // drawn one: with firstCol 10, element 0 comes from work[20].
    for (int i = 0; i < count; ++i)
      screen[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(work[static_cast<std::size_t>(2 * firstCol + i)]);
  }
}

void ComputeScreenData(MemoryWaveItem& item, std::uint8_t channel, const ScreenPyramids* pyramids) {
  // Comes first because the zooms below take their sample range and columns from what it stores.
  GetStopScreenWindow(item);
  const bool all = channel == 3;
  if (channel == 0 || (all && item.HasCh1)) ZoomChannelData(item, 0, pyramids ? &pyramids->Ch1 : nullptr);
  if (channel == 1 || (all && item.HasCh2)) ZoomChannelData(item, 1, pyramids ? &pyramids->Ch2 : nullptr);
  // The logic window is refreshed only on a full computation, so a call for one channel leaves the
  // logic columns and buffer as they were.
  if (all && item.HasLa) {
    GetLaScreenWindow(item);
    ZoomLaData(item, pyramids ? &pyramids->La : nullptr);
  }
}

// ---- Hit test ---------------------------------------------------------------------------------

bool IsBetween(int value, int a, int b) { return std::min(a, b) <= value && value <= std::max(a, b); }

bool HitTestTrace(const MemoryWaveItem& item, std::uint8_t kind, int row,
                  const std::array<std::int16_t, kMemoryWaveScreenSize>& screen, int column, int first, int last,
                  std::uint8_t* laChannel) {
  // Also rejects an empty window, since no column lies between a first and a smaller last.
  if (column < first || column > last || first < 0) return false;
  // The buffer starts at the first drawn column: with first 10, column 12 is held in elements 4
  // and 5.
  const int k = 2 * (column - first);
  auto has = [](int j) { return j >= 0 && j < kMemoryWaveScreenSize; };
  auto raw = [&](int j) { return screen[static_cast<std::size_t>(j)]; };
  // The three checks over one value function; odd elements and IsBetween's operands are rounded.
  auto passes = [&](auto value) {
    // Within less than 3 rows on either side: a value of 100 is hit from row 98 to 102.
    auto close = [&](int j, bool rounded) {
      if (!has(j)) return false;
      const double v = rounded ? static_cast<double>(RoundEven(value(j))) : value(j);
      return v - 3 < row && row < v + 3;
    };
    // Catches steep edges. Between values 20 and 150, row 80 is near neither end but lies on the
    // line joining them.
    auto between = [&](int j1, int j2) {
      return has(j1) && has(j2) &&
             IsBetween(row, static_cast<int>(RoundEven(value(j1))), static_cast<int>(RoundEven(value(j2))));
    };
    if (close(k, false) || close(k + 1, true)) return true;
    // The neighbouring columns count too, so pointing one column beside an edge still hits, but
    // only inside the drawn range because elements beyond it are not part of this trace.
    if (column + 1 <= last && (close(k + 2, false) || close(k + 3, true) || between(k + 2, k))) return true;
    if (column - 1 >= first && (close(k - 2, false) || close(k - 1, true) || between(k - 1, k + 1))) return true;
    return false;
  };
  if (kind <= 1) {
    const bool alt = IsAlternation(item);
    // Alternation draws each channel at half height, CH2 in the lower half: a stored 150 is tested
    // at row 75 for CH1 and at row 175 for CH2.
    const double d = alt ? 2 : 1, o = (alt && kind == 1) ? 100 : 0;
    return passes([&](int j) { return raw(j) / d + o; });
  }
  const SystemData sd = DecodeSystemData(item.SystemData);
  // Where rows overlap, the lowest channel number wins.
  for (int i = 0; i < 16; ++i) {
    // The stored row carries the 25 offset that buffer rows do not. A set bit is drawn 10 rows
    // higher: a stored row of 125 gives 100 for low and 90 for high.
    const int low = sd.LaRows[static_cast<std::size_t>(i)] - 25;
    if (passes([&](int j) { return static_cast<double>(low - 10 * ((static_cast<std::uint16_t>(raw(j)) >> i) & 1)); })) {
      if (laChannel) *laChannel = static_cast<std::uint8_t>(i);
      return true;
    }
  }
  return false;
}

void HitTestChannels(const MemoryWaveItem& item, double zoom, float x, float y, HitState& hit) {
  // HitLaChannel is not reset, so it means something only while HitLa is true.
  hit.HitCh1 = hit.HitCh2 = hit.HitLa = false;
  // Undoes the 25 + x * zoom placement: at zoom 2, pixel 325 is column 150. Clamping before the
  // cast keeps extreme results, such as those of a zero zoom, within int.
  const int column = static_cast<int>(std::clamp<long>(RoundEven((x - 25) / zoom), -100000, 100000));
  const int row = static_cast<int>(std::clamp<long>(RoundEven((y - 25) / zoom), -100000, 100000));
  const SystemData sd = DecodeSystemData(item.SystemData);
  const bool alt = IsAlternation(item);
  if (item.HasCh1) {
    // Sources are tried as CH1, CH2, then logic, and the first hit ends the search, so at most one
    // flag is set where traces cross.
    hit.HitCh1 = HitTestTrace(item, 0, row, item.Ch1ScreenData, column, alt ? sd.AltCh1First : sd.ScreenFirst,
                              alt ? sd.AltCh1Last : sd.ScreenLast);
    if (hit.HitCh1) return;
  }
  if (item.HasCh2) {
    hit.HitCh2 = HitTestTrace(item, 1, row, item.Ch2ScreenData, column, alt ? sd.AltCh2First : sd.ScreenFirst,
                              alt ? sd.AltCh2Last : sd.ScreenLast);
    if (hit.HitCh2) return;
  }
  // The logic buffer belongs to the logic window's own columns.
  if (item.HasLa) hit.HitLa = HitTestTrace(item, 2, row, item.LaScreenData, column, sd.Word110, sd.Word112, &hit.HitLaChannel);
}

}  // namespace tv
