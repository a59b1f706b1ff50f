/*
 * Turns the bytes of an instrument file into a record of volts, seconds and samples, and hands
 * that record to a memory-wave item. Both entry points wrap their input in a source object and run
 * the same Parse template, which brings the header into one layout, checks it, works out where the
 * blocks lie and only then converts samples. TakeOverWaveformFile moves the record into the item
 * and ends by saving its settings, which RestoreLoadedSettings later writes back. Logic display
 * settings live inside the item's encoded SystemData, so functions that change them decode it,
 * edit the copy and encode it again.
 */
#include "memwave/WaveformFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QIODevice>

#include "core/WidenBytes.h"
#include "link/SystemData.h"
#include "text/StringFunc.h"

namespace tv {

namespace {

constexpr int kCurrentHeaderSize = 272;
constexpr int kOlderHeaderSize = 252;
constexpr std::int32_t kLaWords = kMemoryWaveLaWords;

// The header in the current form, whatever form the file has; bytes past the file read as 0.
class Header {
 public:
  // Later code asks for offsets of the current layout only. In the older form offset 128 lands at
  // 148 and 251 at 271, and offsets 120 to 141 stay 0, so the logic flag at 120 reads as off for
  // such a file.
  Header(std::span<const std::uint8_t> file, bool older) {
    auto at = [&](qint64 i) -> std::uint8_t { return i < static_cast<qint64>(file.size()) ? file[static_cast<std::size_t>(i)] : 0; };
    if (!older) {
      for (int i = 0; i < kCurrentHeaderSize; ++i) b_[static_cast<std::size_t>(i)] = at(i);
    } else {
      // The older form has no logic fields: 0..119 as they are, the trigger byte at 120, and
      // 128..251 holding what 148..271 hold in the current form.
      for (int i = 0; i < 120; ++i) b_[static_cast<std::size_t>(i)] = at(i);
      b_[142] = at(120);
      for (int i = 128; i < kOlderHeaderSize; ++i) b_[static_cast<std::size_t>(i + 20)] = at(i);
    }
  }
  std::uint8_t U8(int o) const { return b_[static_cast<std::size_t>(o)]; }
  template <typename T>
  T Get(int o) const {
    // Copied with memcpy because a field's offset need not suit T's alignment. The bytes are taken
    // in the machine's own order, and o + sizeof(T) must stay within the 272.
    T v;
    std::memcpy(&v, b_.data() + o, sizeof(T));
    return v;
  }
  double Seconds(int o) const {
    // The time is a 64-bit picosecond count in two halves: the low one unsigned, the high one
    // carrying the sign.
    PicoTime t;
    t.low = Get<std::uint32_t>(o);
    t.high = Get<std::int32_t>(o + 4);
    return PicosecondsToSeconds(t);
  }
  float Volts(int o) const { return static_cast<float>(Get<std::int32_t>(o) / 1e6); }

 private:
  std::array<std::uint8_t, kCurrentHeaderSize> b_{};
};

bool GoodRate(float r) { return std::isfinite(r) && r > 0; }
bool GoodTimeDiv(double t) { return t > 0; }  // false for NaN too
bool GoodVoltDiv(std::int32_t microVolts) { return microVolts >= 1000; }

// Where the bytes come from: a span of a file's bytes, or the file itself, read block by block
// straight into the arrays. Both see at most the reader's buffer size; bytes past the end read 0.
class SpanSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> f) : f_(f) {}
  qint64 Size() const { return static_cast<qint64>(f_.size()); }
  // Copies what the file has and reports it in got: with 300 bytes, 100 asked for at 276 give 24,
  // and a start past the end gives 0. It does not fill the rest of dst; callers do that.
  bool Copy(qint64 at, void* dst, qint64 n, qint64* got) {
    *got = std::clamp<qint64>(Size() - at, 0, n);
    if (*got > 0) std::memcpy(dst, f_.data() + at, static_cast<std::size_t>(*got));
    return true;
  }
  // Up to n bytes at `at` where they lie.
  bool Bytes(qint64 at, qint64 n, std::uint8_t* scratch, const std::uint8_t** where, qint64* got) {
    *got = std::clamp<qint64>(Size() - at, 0, n);
    *where = *got > 0 ? f_.data() + at : scratch;
    return true;
  }

 private:
  std::span<const std::uint8_t> f_;
};

class DeviceSource {
 public:
  // The size is taken once, so a file that grows while it is read is still seen at its first
  // length.
  explicit DeviceSource(QIODevice& d) : d_(d), size_(std::min(d.size(), kWaveformBufferSize)) {}
  qint64 Size() const { return size_; }
  bool Copy(qint64 at, void* dst, qint64 n, qint64* got) {
    *got = 0;
    const qint64 want = std::clamp<qint64>(size_ - at, 0, n);
    if (want == 0) return true;
    if (d_.pos() != at && !d_.seek(at)) return false;
    while (*got < want) {
      const qint64 r = d_.read(static_cast<char*>(dst) + *got, want - *got);
      if (r < 0) return false;
      if (r == 0) break;  // the file shrank: the rest reads as 0
      *got += r;
    }
    return true;
  }
  // Up to n bytes at `at`, read into the scratch room.
  bool Bytes(qint64 at, qint64 n, std::uint8_t* scratch, const std::uint8_t** where, qint64* got) {
    *where = scratch;
    return Copy(at, scratch, n, got);
  }

 private:
  QIODevice& d_;
  qint64 size_;
};

// A channel block of `count` points at `p`: each byte plus the addend, the element after the last
// one 0; bytes past the file are 0 (plus the addend). A file's bytes are read into the top half of
// the samples' own storage and widened where they lie.
template <typename Source>
bool ChannelBlock(Source& src, qint64 p, std::int32_t count, int addend, QList<std::int16_t>& out) {
  std::int16_t* d = nullptr;
  out = UnfilledSamples(static_cast<qsizetype>(count) + 1, &d);
  qint64 got = 0;
  const std::uint8_t* bytes = nullptr;
  // The storage is 2 * count + 2 bytes and the source bytes take its last count. For 4 points the
  // room is 10 bytes and the source lies at 6 to 9; sample i is written at 2i and 2i + 1, below
  // source byte count + 2 + i, so a front-to-back pass never overwrites a byte still to be read. A
  // span's bytes are used where they lie instead.
  const bool ok = src.Bytes(p, count, reinterpret_cast<std::uint8_t*>(d) + count + 2, &bytes, &got);
  if (!ok) got = 0;
  WidenBytes(bytes, d, got, 0, 255, addend);
  std::fill(d + got, d + count, static_cast<std::int16_t>(addend));
  d[count] = 0;
  return ok;
}

// With 300 bytes, a block of 100 at 276 ends at 376 and lacks 76; a block that starts past the end
// lacks its whole size, which is what the max is for.
qint64 Missing(qint64 fileSize, qint64 p, qint64 size) {
  const qint64 end = p + size;
  return end <= fileSize ? 0 : end - std::max(p, fileSize);
}

WaveformParse Refuse(WaveformRefusal why) { return WaveformParse{std::nullopt, why}; }

template <typename Source>
WaveformParse Parse(Source& src) {
  std::array<std::uint8_t, kCurrentHeaderSize> head{};
  qint64 got = 0;
  if (!src.Copy(0, head.data(), kCurrentHeaderSize, &got)) return Refuse(WaveformRefusal::Unreadable);
  const std::span<const std::uint8_t> file(head.data(), static_cast<std::size_t>(got));
  if (file.size() < 2) return Refuse(WaveformRefusal::WrongMagic);
  // Low byte first: the file bytes A1 A5 make 0xA5A1, the older form.
  const std::uint16_t magic = static_cast<std::uint16_t>(file[0] | (file[1] << 8));
  if (magic != 0xA5A1 && magic != 0xA5A5) return Refuse(WaveformRefusal::WrongMagic);
  const bool older = magic == 0xA5A1;
  const int addend = older ? kOlderFormAddend : 0;
  const Header h(file, older);

  WaveformFileRecord r;
  r.OlderForm = older;
  r.Alternation = h.U8(142) == 4;
  r.HasCh1 = h.U8(49) == 1;
  r.HasCh2 = h.U8(73) == 1;
  r.HasLa = !r.Alternation && h.U8(120) == 1;

  // Checks first: nothing of a refused file is converted.
  r.PointCount = h.Get<std::int32_t>(28);
  r.AltCh2PointCount = h.Get<std::int32_t>(232);
  if (r.PointCount < 0 || (r.Alternation && r.AltCh2PointCount < 0))
    return Refuse(WaveformRefusal::NegativePointCount);
  // A file holding just the two magic bytes passes the count check with 0 points and is refused
  // here, because its rate reads as 0.
  r.SampleRate = h.Get<float>(100);
  r.AltCh2SampleRate = h.Get<float>(252);
  if (!GoodRate(r.SampleRate) || (r.Alternation && !GoodRate(r.AltCh2SampleRate)))
    return Refuse(WaveformRefusal::BadSampleRate);
  r.TimeDiv = h.Seconds(84);
  r.AltCh2TimeDiv = h.Seconds(236);
  if (!GoodTimeDiv(r.TimeDiv) || (r.Alternation && !GoodTimeDiv(r.AltCh2TimeDiv)))
    return Refuse(WaveformRefusal::BadTimeDiv);
  if ((r.HasCh1 && !(GoodVoltDiv(h.Get<std::int32_t>(36)) && GoodVoltDiv(h.Get<std::int32_t>(52)))) ||
      (r.HasCh2 && !(GoodVoltDiv(h.Get<std::int32_t>(60)) && GoodVoltDiv(h.Get<std::int32_t>(76)))))
    return Refuse(WaveformRefusal::BadVoltDiv);
  if (r.HasLa && h.U8(121) > 15) return Refuse(WaveformRefusal::BadLaSelected);

  // Every block must end inside the buffer (sums in 64 bits).
  const std::int32_t n1 = r.PointCount;
  const std::int32_t n2 = r.Alternation ? r.AltCh2PointCount : r.PointCount;
  // Up to kLaWords points the logic block takes two bytes a point, above that one: 1000 points
  // within the limit fill 2000 bytes.
  const qint64 laBytes = n1 > kLaWords ? n1 : 2 * static_cast<qint64>(n1);
  qint64 p = (older ? kOlderHeaderSize : kCurrentHeaderSize) + 4;
  // Positions are fixed before any block is read. In the current form with both channels on and
  // 1000 points each, CH1 starts at 276, CH2 at 1276 and logic at 2276; a channel that is off
  // takes no room.
  const qint64 p1 = p;
  if (r.HasCh1) p += n1;
  const qint64 p2 = p;
  if (r.HasCh2) p += n2;
  const qint64 pLa = p;
  if (r.HasLa) p += laBytes;
  if (p > kWaveformBufferSize) return Refuse(WaveformRefusal::BlockPastBuffer);

  r.Ch1VoltDiv = h.Volts(36);
  r.Ch2VoltDiv = h.Volts(60);
  r.Ch1AcqVoltDiv = h.Volts(52);
  r.Ch2AcqVoltDiv = h.Volts(76);
  // The offset conversion uses the volts/div set just above, so those lines must come first.
  r.Ch1Offset = PointsToValue(h.Get<std::int16_t>(40), r.Ch1VoltDiv);
  r.Ch2Offset = PointsToValue(h.Get<std::int16_t>(64), r.Ch2VoltDiv);
  r.Ch1AcqPosition = h.Get<std::int16_t>(56);
  r.Ch2AcqPosition = h.Get<std::int16_t>(80);
  r.Delay = h.Seconds(92);
  r.MiddleTime = h.Seconds(112);
  r.LaRateSelectTime = h.Seconds(104);
  r.AltCh2Delay = h.Seconds(244);
  r.AltCh2MiddleTime = h.Seconds(264);

  const qint64 size = src.Size();
  if (r.HasCh1) {
    if (!ChannelBlock(src, p1, n1, addend, r.Ch1Samples)) return Refuse(WaveformRefusal::Unreadable);
    r.MissingBytes += Missing(size, p1, n1);
  }
  if (r.HasCh2) {
    if (!ChannelBlock(src, p2, n2, addend, r.Ch2Samples)) return Refuse(WaveformRefusal::Unreadable);
    r.MissingBytes += Missing(size, p2, n2);
  }
  if (r.HasLa) {
    std::int16_t* d = nullptr;
    r.LaSamples = UnfilledSamples(static_cast<qsizetype>(laBytes) + 1, &d);
    qint64 have = 0;
    if (!src.Copy(pLa, d, laBytes, &have)) return Refuse(WaveformRefusal::Unreadable);
    // The bytes the file lacks, the odd byte of a last half word and the element after the block.
    std::memset(reinterpret_cast<char*>(d) + have, 0, static_cast<std::size_t>(2 * (laBytes + 1) - have));
    r.MissingBytes += Missing(size, pLa, laBytes);
    // Each row byte becomes a position counted down from 222 in steps of 12: byte 0 gives 222,
    // byte 15 gives 42. Even 255 gives -2838, which fits the 16-bit element.
    for (int k = 0; k < 16; ++k)
      r.LaRows[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(222 - 12 * h.U8(124 + k));
    r.LaMask = h.Get<std::uint16_t>(122);
    r.LaHeightHigh = h.U8(140);
    r.LaHeightLow = h.U8(141);
    r.LaSelected = h.U8(121);
  }
  return WaveformParse{std::move(r), WaveformRefusal::None};
}

}  // namespace

WaveformParse ParseWaveformFile(std::span<const std::uint8_t> bytes) {
  SpanSource src(bytes.first(std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(kWaveformBufferSize))));
  return Parse(src);
}

WaveformParse ReadWaveformFile(QIODevice& file) {
  DeviceSource src(file);
  return Parse(src);
}

void TakeOverWaveformFile(MemoryWaveItem& item, WaveformFileRecord r, const QString& path) {
  SystemData sd = DecodeSystemData(item.SystemData);
  item.TriggerMode = r.Alternation ? QStringLiteral("ALTERNATION") : QStringLiteral("EDGE");
  item.SplitDisplay = r.Alternation;
  item.YtMode = true;
  item.Ch1Offset = r.Ch1Offset;
  item.Ch2Offset = r.Ch2Offset;
  item.Ch1AcqPosition = r.Ch1AcqPosition;
  item.Ch2AcqPosition = r.Ch2AcqPosition;
  item.Ch1VoltDiv = r.Ch1VoltDiv;
  item.Ch2VoltDiv = r.Ch2VoltDiv;
  item.Ch1AcqVoltDiv = r.Ch1AcqVoltDiv;
  item.Ch2AcqVoltDiv = r.Ch2AcqVoltDiv;
  item.FftDisplay = QStringLiteral("OFF");
  item.FileLoaded = false;
  // Only the time base of the file's own mode is written; the fields of the other mode keep their
  // earlier values.
  if (!r.Alternation) {
    item.PointCount = r.PointCount;
    item.SampleRate = r.SampleRate;
    item.TimeDiv = r.TimeDiv;
    item.Delay = r.Delay;
    item.MiddleTime = r.MiddleTime;
    item.LaRateSelectTime = r.LaRateSelectTime;
  } else {
    item.AltCh1PointCount = r.PointCount;
    item.AltCh1SampleRate = r.SampleRate;
    item.AltCh1TimeDiv = r.TimeDiv;
    item.AltCh1Delay = r.Delay;
    item.AltCh1MiddleTime = r.MiddleTime;
    item.AltCh2PointCount = r.AltCh2PointCount;
    item.AltCh2SampleRate = r.AltCh2SampleRate;
    item.AltCh2TimeDiv = r.AltCh2TimeDiv;
    item.AltCh2Delay = r.AltCh2Delay;
    item.AltCh2MiddleTime = r.AltCh2MiddleTime;
  }
  item.HasCh1 = r.HasCh1;
  sd.Ch1Shown = r.HasCh1 ? 1 : 0;
  if (r.HasCh1) item.Ch1Samples = std::move(r.Ch1Samples);
  item.HasCh2 = r.HasCh2;
  sd.Ch2Shown = r.HasCh2 ? 1 : 0;
  if (r.HasCh2) item.Ch2Samples = std::move(r.Ch2Samples);
  item.HasLa = r.HasLa;
  sd.LaShown = r.HasLa ? 1 : 0;
  if (r.HasLa) {
    item.LaSamples = std::move(r.LaSamples);
    sd.LaRows = r.LaRows;
    sd.LaMask = r.LaMask;
    sd.LaHeightHigh = r.LaHeightHigh;
    sd.LaHeightLow = r.LaHeightLow;
    sd.LaSelected = r.LaSelected;
  }
  // Must come before SaveLoadedSettings, which decodes SystemData again: otherwise the saved logic
  // rows would be those from before this file.
  item.SystemData = EncodeSystemData(sd);
  item.FileLoaded = r.HasCh1 || r.HasCh2 || r.HasLa;
  if (item.FileLoaded) item.FilePath = path;
  item.PointsAcross = 600;
  SaveLoadedSettings(item);
}

namespace {
// The fields the as-loaded copy holds, in its order, for both directions of the copy.
template <typename Item, typename Settings, typename Rows>
void CopySettings(Item& i, Settings& s, Rows& rows, std::uint8_t& selected, bool toSettings) {
  auto c = [toSettings](auto& itemField, auto& settingsField) {
    if (toSettings) settingsField = itemField;
    else itemField = settingsField;
  };
  c(i.Ch1Offset, s.Ch1Offset);
  c(i.Ch2Offset, s.Ch2Offset);
  c(i.Ch1VoltDiv, s.Ch1VoltDiv);
  c(i.Ch2VoltDiv, s.Ch2VoltDiv);
  c(i.Ch1AcqVoltDiv, s.Ch1AcqVoltDiv);
  c(i.Ch2AcqVoltDiv, s.Ch2AcqVoltDiv);
  c(i.Ch1AcqPosition, s.Ch1AcqPosition);
  c(i.Ch2AcqPosition, s.Ch2AcqPosition);
  c(i.LaRateSelectTime, s.LaRateSelectTime);
  c(i.MiddleTime, s.MiddleTime);
  c(i.AltCh1MiddleTime, s.AltCh1MiddleTime);
  c(i.AltCh2MiddleTime, s.AltCh2MiddleTime);
  c(i.TimeDiv, s.TimeDiv);
  c(i.Delay, s.Delay);
  c(i.AltCh1TimeDiv, s.AltCh1TimeDiv);
  c(i.AltCh2TimeDiv, s.AltCh2TimeDiv);
  c(i.AltCh1Delay, s.AltCh1Delay);
  c(i.AltCh2Delay, s.AltCh2Delay);
  // These two live in SystemData rather than in the item, so the caller decodes them beforehand
  // and encodes them after a restore. The logic mask and heights are not in the list, and a
  // restore leaves them as they stand.
  c(rows, s.LaRows);
  c(selected, s.LaSelected);
}
}  // namespace

void SaveLoadedSettings(MemoryWaveItem& item) {
  // Here sd is only read, so nothing needs encoding back.
  SystemData sd = DecodeSystemData(item.SystemData);
  CopySettings(item, item.LoadedSettings, sd.LaRows, sd.LaSelected, true);
}

void RestoreLoadedSettings(MemoryWaveItem& item) {
  SystemData sd = DecodeSystemData(item.SystemData);
  CopySettings(item, item.LoadedSettings, sd.LaRows, sd.LaSelected, false);
  item.SystemData = EncodeSystemData(sd);
}

void RescaleCursorY(bool newSplit, bool oldSplit, bool cursorYOn, double& y1, double& y2) {
  if (!cursorYOn) return;
  if (!oldSplit && newSplit) {
    // 25 is the fixed point: 225 becomes 25 + 200 / 2 = 125, and going back gives 225 again. With
    // equal states neither branch runs and the cursors stay.
    y1 = 25 + (y1 - 25) / 2;
    y2 = 25 + (y2 - 25) / 2;
  } else if (oldSplit && !newSplit) {
    y1 = 25 + (y1 - 25) * 2;
    y2 = 25 + (y2 - 25) * 2;
  }
}

}  // namespace tv
