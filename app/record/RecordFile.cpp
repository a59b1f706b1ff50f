#include "record/RecordFile.h"

#include <QtEndian>
#include <algorithm>
#include <zlib.h>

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

// zlib's one-call inflate into a buffer of kRecordBufferSize: anything but a whole stream that
// fits is a failure. Both sizes are bounded, so a bomb costs no more than the two buffers.
bool Inflate(QByteArrayView stream, QByteArray& out) {
  out = QByteArray(kRecordBufferSize, Qt::Uninitialized);
  uLongf produced = static_cast<uLongf>(out.size());
  const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &produced,
                            reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
  if (rc != Z_OK) return false;
  out.truncate(static_cast<qsizetype>(produced));
  return true;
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
  QString channel;
  if (h.ChannelCode == 0) channel = QStringLiteral("CH1");
  else if (h.ChannelCode == 1) channel = QStringLiteral("CH2");
  else if (h.ChannelCode == 2) channel = h.Selector != 0 ? QStringLiteral("CH2") : QStringLiteral("CH1");
  // A code naming no channel would leave the item's channel, and its texts, from an earlier file
  // beside samples of this one: refused.
  if (channel.isEmpty()) return -1;
  const bool ch1 = channel == QLatin1String("CH1");
  if ((ch1 ? h.Ch1On : h.Ch2On) == 0) return -1;
  // Frames: what the header numbers, but never more than the whole frames inflated.
  const qint64 numbered = qint64{h.Last} - h.First + 1;
  const qint64 frames = std::min<qint64>(numbered, data.size() / kRecordFrameSize);
  if (frames <= 0) return -1;

  const qsizetype n = static_cast<qsizetype>(frames) * kRecordFrameSize;
  // The list's storage is taken uninitialised and each byte, clamped to the screen's rows, is
  // written into it in one plain pass (which the compiler vectorises).
  auto [header, rows] = QTypedArrayData<std::int16_t>::allocate(n);
  if (!header) return -1;
  const int top = topByte;
  const auto* src = reinterpret_cast<const std::uint8_t*>(data.data());
  for (qsizetype i = 0; i < n; ++i) {
    int b = src[i];
    b = b < top ? top : b;
    b = b > top + 199 ? top + 199 : b;
    rows[i] = static_cast<std::int16_t>(b - top);
  }
  QList<std::int16_t> samples(QArrayDataPointer<std::int16_t>(header, rows, n));

  content.Samples = std::move(samples);
  content.Channel = channel;
  const double volts = (ch1 ? h.Ch1MicroVolts : h.Ch2MicroVolts) / 1'000'000.0;
  const std::int16_t points = ch1 ? h.Ch1OffsetPoints : h.Ch2OffsetPoints;
  content.VoltDiv = NormVolt(GeneralNumberText(volts, false));
  content.Offset = NormVolt(GeneralNumberText(PointsToValue(points, static_cast<float>(volts)), false));
  content.TimeDiv = NormTime4(GeneralNumberText(PicosecondsToSeconds({h.TimeDivLow, h.TimeDivHigh}), false));
  content.Delay = NormTime5(GeneralNumberText(PicosecondsToSeconds({h.DelayLow, h.DelayHigh}), false));
  content.LastFrame = static_cast<std::int16_t>(frames);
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
  QByteArray inflated;
  const QByteArrayView stream = held.size() > kRecordHeaderSize ? held.sliced(kRecordHeaderSize) : QByteArrayView();
  if (!Inflate(stream, inflated)) {
    result.Refusal = RecordRefusal::UtilityFail;
    return result;
  }
  if (ParseRecordHeader(header, inflated, result.Content, topByte) != 0) result.Refusal = RecordRefusal::ChannelInvalid;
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
