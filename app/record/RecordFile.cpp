#include "record/RecordFile.h"

#include <QtEndian>
#include <algorithm>
#include <memory>
#include <zlib.h>

#include "core/WidenBytes.h"

#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

template <class T>
T At(QByteArrayView b, qsizetype offset) {
  if (offset + qsizetype(sizeof(T)) > b.size()) return T{};
  return qFromLittleEndian<T>(b.data() + offset);
}

// The channel a header names, or empty when it names none.
QString HeaderChannel(const RecordFileHeader& h) {
  if (h.ChannelCode == 0) return QStringLiteral("CH1");
  if (h.ChannelCode == 1) return QStringLiteral("CH2");
  if (h.ChannelCode == 2) return h.Selector != 0 ? QStringLiteral("CH2") : QStringLiteral("CH1");
  return {};
}

// Screen bytes into rows 0..199 below `top`.
void BytesToRows(const std::uint8_t* src, std::int16_t* rows, qsizetype n, int top) {
  WidenBytes(src, rows, n, top, top + 199, -top);
}

// The frames and the texts of a header whose channel checked, over rows already made.
void FillContent(const RecordFileHeader& h, const QString& channel, qint64 frames, QList<std::int16_t>&& rows,
                 RecordContent& content) {
  const bool ch1 = channel == QLatin1String("CH1");
  content.Samples = std::move(rows);
  content.Channel = channel;
  const double volts = (ch1 ? h.Ch1MicroVolts : h.Ch2MicroVolts) / 1'000'000.0;
  const std::int16_t points = ch1 ? h.Ch1OffsetPoints : h.Ch2OffsetPoints;
  content.VoltDiv = NormVolt(GeneralNumberText(volts, false));
  content.Offset = NormVolt(GeneralNumberText(PointsToValue(points, static_cast<float>(volts)), false));
  content.TimeDiv = NormTime4(GeneralNumberText(PicosecondsToSeconds({h.TimeDivLow, h.TimeDivHigh}), false));
  content.Delay = NormTime5(GeneralNumberText(PicosecondsToSeconds({h.DelayLow, h.DelayHigh}), false));
  content.LastFrame = static_cast<std::int16_t>(frames);
}

// The channel check of a header: its channel when the header names one that is on, else empty.
QString CheckedChannel(const RecordFileHeader& h) {
  const QString channel = HeaderChannel(h);
  // A code naming no channel would leave the item's channel, and its texts, from an earlier file
  // beside samples of this one: refused.
  if (channel.isEmpty()) return {};
  if ((channel == QLatin1String("CH1") ? h.Ch1On : h.Ch2On) == 0) return {};
  return channel;
}

// Frames: what the header numbers, but never more than the whole frames of `bytes`.
qint64 FrameCount(const RecordFileHeader& h, qint64 bytes) {
  const qint64 numbered = qint64{h.Last} - h.First + 1;
  return std::min<qint64>(numbered, bytes / kRecordFrameSize);
}

// zlib's inflate of the whole stream with its output bounded by kRecordBufferSize: anything but a
// whole stream that fits is a failure, as with the one-call form over a buffer of that size. The
// output passes through a small buffer, each piece turned into rows while it is in the cache,
// into `rows` (room for `room` rows; bytes past them are checked and dropped). `produced` is the
// size of the whole output. Both sizes are bounded, so a bomb costs no more than the two buffers.
bool InflateToRows(QByteArrayView stream, std::int16_t* rows, qint64 room, int top, qint64& produced) {
  produced = 0;
  if (stream.isEmpty()) return false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  constexpr qsizetype kPiece = 128 * 1024;
  std::unique_ptr<std::uint8_t[]> piece(new std::uint8_t[kPiece]);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = piece.get();
    z.avail_out = static_cast<uInt>(std::min<qint64>(kPiece, kRecordBufferSize - produced));
    const uInt before = z.avail_out;
    rc = inflate(&z, Z_NO_FLUSH);
    const qint64 got = before - z.avail_out;
    const qint64 take = std::clamp<qint64>(room - produced, 0, got);
    if (take > 0) BytesToRows(piece.get(), rows + produced, take, top);
    produced += got;
    // A stream that still wants room once the bound is reached does not fit.
    if (rc == Z_OK && produced == kRecordBufferSize) rc = Z_BUF_ERROR;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

}  // namespace

RecordFileHeader RecordHeaderFromBytes(QByteArrayView b) {
  RecordFileHeader h;
  h.Magic = At<std::uint16_t>(b, 0);
  h.ChannelCode = At<std::uint32_t>(b, 8);
  h.Selector = At<std::uint32_t>(b, 12);
  h.First = At<std::int16_t>(b, 16);
  h.Last = At<std::int16_t>(b, 18);
  h.Ch1On = At<std::uint8_t>(b, 20);
  h.Ch1MicroVolts = At<std::int32_t>(b, 24);
  h.Ch1OffsetPoints = At<std::int16_t>(b, 28);
  h.Ch2On = At<std::uint8_t>(b, 30);
  h.Ch2MicroVolts = At<std::int32_t>(b, 32);
  h.Ch2OffsetPoints = At<std::int16_t>(b, 36);
  h.TimeDivLow = At<std::uint32_t>(b, 40);
  h.TimeDivHigh = At<std::int32_t>(b, 44);
  h.DelayLow = At<std::uint32_t>(b, 48);
  h.DelayHigh = At<std::int32_t>(b, 52);
  return h;
}

int ParseRecordHeader(const RecordFileHeader& h, QByteArrayView data, RecordContent& content, int topByte) {
  const QString channel = CheckedChannel(h);
  if (channel.isEmpty()) return -1;
  const qint64 frames = FrameCount(h, data.size());
  if (frames <= 0) return -1;
  const qsizetype n = static_cast<qsizetype>(frames) * kRecordFrameSize;
  std::int16_t* rows = nullptr;
  QList<std::int16_t> samples = UnfilledSamples(n, &rows);
  if (!rows) return -1;
  BytesToRows(reinterpret_cast<const std::uint8_t*>(data.data()), rows, n, topByte);
  FillContent(h, channel, frames, std::move(samples), content);
  return 0;
}

RecordReadResult ReadRecordFile(QByteArrayView fileBytes, int topByte) {
  RecordReadResult result;
  const QByteArrayView held = fileBytes.first(std::min(fileBytes.size(), kRecordBufferSize));
  const RecordFileHeader header = RecordHeaderFromBytes(held);
  if (header.Magic != kRecordMagic) {
    result.Refusal = RecordRefusal::FormatError;
    return result;
  }
  const QByteArrayView stream = held.size() > kRecordHeaderSize ? held.sliced(kRecordHeaderSize) : QByteArrayView();
  // The rows are made as the stream inflates, into room for the frames the header numbers (no
  // more than the buffer holds); a stream that fails is refused before the channel is looked at.
  const QString channel = CheckedChannel(header);
  const qint64 numbered = FrameCount(header, kRecordBufferSize);
  const qint64 room = channel.isEmpty() || numbered <= 0 ? 0 : numbered * kRecordFrameSize;
  std::int16_t* rows = nullptr;
  QList<std::int16_t> samples = UnfilledSamples(static_cast<qsizetype>(room), &rows);
  qint64 produced = 0;
  if (!InflateToRows(stream, rows, rows ? room : 0, topByte, produced)) {
    result.Refusal = RecordRefusal::UtilityFail;
    return result;
  }
  const qint64 frames = FrameCount(header, produced);
  if (channel.isEmpty() || frames <= 0 || !rows) {
    result.Refusal = RecordRefusal::ChannelInvalid;
    return result;
  }
  // A header that numbers more frames than the stream holds: the list keeps only the whole ones.
  if (frames * kRecordFrameSize < room) {
    samples.resize(static_cast<qsizetype>(frames) * kRecordFrameSize);
    samples.squeeze();
  }
  FillContent(header, channel, frames, std::move(samples), result.Content);
  return result;
}

QString RecordRefusalText(RecordRefusal refusal) {
  switch (refusal) {
    case RecordRefusal::FormatError: return Strings().MessageTexts[MsgFileFormatError];
    case RecordRefusal::UtilityFail: return Strings().MessageTexts[MsgFileUtilityFail];
    case RecordRefusal::ChannelInvalid: return Strings().MessageTexts[MsgChannelDataInvalid];
    case RecordRefusal::None: break;
  }
  return {};
}

void TakeOverRecord(RecordItem& item, RecordContent&& content) {
  item.Samples = std::move(content.Samples);
  item.Channel = std::move(content.Channel);
  item.VoltDiv = std::move(content.VoltDiv);
  item.Offset = std::move(content.Offset);
  item.TimeDiv = std::move(content.TimeDiv);
  item.Delay = std::move(content.Delay);
  item.FirstFrame = 1;
  item.LastFrame = content.LastFrame;
  item.CurrentFrame = 1;
}

}  // namespace tv
