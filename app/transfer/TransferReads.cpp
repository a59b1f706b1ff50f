/*
 * Reads data from the instrument over the serial or USB link and turns the replies into waveform
 * items, measurement texts and time/voltage columns. BuiltInRead maps a transfer kind to one of
 * three routines, which send their queries through a Steps object that remembers the first
 * failure. Binary blocks go through AskBlock, and the system-state block read first supplies the
 * column window that decides whether a later block is long enough. Results are built in local
 * copies and reach the sheet, the controller settings, the result record and the shared buffers
 * after the last step has succeeded, so a failed read leaves those as they were.
 */
#include "transfer/TransferReads.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "model/ControllerSettings.h"
#include "core/ProgramClock.h"
#include "link/RS232Func.h"
#include "link/SystemData.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "sheet/SheetState.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "transfer/TransferRunner.h"

namespace tv {
namespace {

constexpr int kRs232 = 2;
constexpr int kUsb = 0;
constexpr int kBlockTicks = 100;
constexpr int kAfterSystemDataSerialMs = 200;
constexpr int kTickerMs = 16;
constexpr int kScreenPoint0Byte = 212;  // block byte of screen point 0
constexpr int kMaxColumn = 299;
// Taken off a sample byte to get its screen row, so byte 25 is row 0, byte 125 row 100 and byte
// 224 row 199.
constexpr int kWaveByteOffset = 25;
const QString kAlternation = QStringLiteral("ALTERNATION");

QString Latin(const char* text) { return QString::fromLatin1(text); }

// A reply cut at its line feed; a CR before it goes too, so CR LF replies read as LF ones.
QString Cut(const QString& reply) {
  QString s = CutAtLineFeed(reply);
  if (s.endsWith(u'\r')) s.chop(1);
  return s;
}

QString Today() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }

bool IsWaveformRead() { return Transfer().TransferOp == static_cast<int>(TransferKind::WaveformRead); }

// The shared buffers as a read changes them, committed only when the whole read succeeded.
struct Staged {
  // Both copies start from the current buffers, so positions that a shorter block does not reach
  // still hold their earlier values after Commit.
  RawSampleArray raw = TransferBuffers().RawSamples;
  std::array<std::uint8_t, kSystemDataSize> system = TransferBuffers().LastSystemDataBytes;

  void Commit() const {
    TransferBuffers().RawSamples = raw;
    TransferBuffers().LastSystemDataBytes = system;
  }
};

// The steps of one read: the first failure becomes the read's result and every later step is
// skipped, so a failed read costs at most one time-out.
class Steps {
 public:
  bool ok = true;
  TransferResult result;  // Done until a step fails

  // Gives an empty string once a step has failed, so a caller can put several queries in a row and
  // test ok once, before it relies on the answers.
  QString Ask(const QString& query) {
    if (!ok) return {};
    QString reply;
    if (const LinkResult r = QueryReply(query, reply); !r) {
      // The connection is looked at after the query: a link that went down is reported as lost,
      // not as an instrument that stayed silent.
      Fail(r, Link().Connected ? NoReplyText(query) : LinkLostText());
      return {};
    }
    return Cut(reply);
  }
  void Send(const QString& command) {
    if (!ok) return;
    const LinkResult r = SendCommand(command);
    // The link is tested before the result, so a connection that dropped fails the read even if
    // the command itself was reported as sent.
    if (!Link().Connected) FailLinkLost(r);
    else if (!r) Fail(r, NotSentText(command));  // the read would go on without it
  }
  void Pause(int ms) {
    if (ok) LinkPause(ms);
  }
  // Keeps the first failure and returns that one, so "return s.Fail(...)" after an earlier failure
  // still reports the original cause.
  TransferResult Fail(const TransferResult& failure) {
    if (ok) result = failure;
    ok = false;
    return result;
  }
  TransferResult Fail(const LinkResult& link, const QString& text) { return Fail(TransferFailure(link, text)); }
  TransferResult Fail(TransferEnd end, const QString& text) { return Fail(TransferFailure(end, text)); }
  // The link is down after `r`: that is what failed, whatever `r` says.
  TransferResult FailLinkLost(const LinkResult& r) {
    return Fail(r.fault == LinkFault::LinkDown ? r : LinkDownResult(), LinkLostText());
  }
};

// Asks `query` and receives its binary reply over the link in use; `awaiting` runs once the
// command's pause is over and the block is awaited.
bool AskBlock(Steps& s, const QString& query, QByteArray& bytes, const std::function<void()>& awaiting = {}) {
  if (!s.ok) return false;
  const LinkResult got = QueryBlock(query, bytes, kBlockTicks, awaiting);
  // A lost link fails the read even when a block was returned, and it takes precedence over
  // whatever fault the query reports.
  if (!Link().Connected) {
    s.FailLinkLost(got);
    return false;
  }
  if (!got) {
    s.Fail(got, got.fault == LinkFault::TimedOut ? NoReplyText(query) : BadReplyText(query));
    return false;
  }
  return true;
}

// The system-state block into `staged.system`; a reply under 116 bytes fails, a longer one keeps
// its first 116.
bool ReadSystemData(Steps& s, Staged& staged) {
  if (!s.ok) return false;
  const QString query = Latin(":SYSTEM:DATA?");
  QByteArray bytes;
  // The ticker starts in this callback rather than before the request, so it does not run during
  // the pause that follows the command.
  const bool got = AskBlock(s, query, bytes, [] {
    Transfer().ProgressStep = 1;
    SetTransferTicker(true);
  });
  // Ticker and interval are reset before the outcome is examined, so a failed read does not leave
  // the ticker running. Over serial the next ticks come every 200 ms, otherwise every 16 ms.
  SetTransferTicker(false);
  SetTransferTickerInterval(Link().ScopeIOType == kRs232 ? kAfterSystemDataSerialMs : kTickerMs);
  if (!got) return false;
  if (bytes.size() < kSystemDataSize) {
    s.Fail(TransferEnd::ShortBlock, BadReplyText(query));
    return false;
  }
  std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), kSystemDataSize, staged.system.begin());
  return true;
}

// Sends a block request and receives its block; the bar (and in a waveform read the Wave
// window's percentage) then stands at `ceiling`, whether the block came or not. The ticker runs
// from the request on: over USB the instrument readies the block during the pause after it.
bool ReadChannelBlock(Steps& s, const QString& query, double ceiling, QByteArray& bytes) {
  if (!s.ok) return false;
  SetTransferTicker(true);
  const bool got = AskBlock(s, query, bytes);
  SetTransferTicker(false);
  SetTransferBar(ceiling);
  if (IsWaveformRead()) {
    // The bar takes the fraction while the percentage is a whole number: with three traces the
    // first ceiling of 33.33 is shown as 33.
    Transfer().WaveProgress = static_cast<std::int16_t>(std::nearbyint(ceiling));
    ShowTransferWaveProgress();
  }
  if (!got) return false;
  // A query can succeed and still deliver no bytes; that counts as a short block, so the
  // converters are not handed an empty one from here.
  if (bytes.isEmpty()) {
    s.Fail(TransferEnd::ShortBlock, BadReplyText(query));
    return false;
  }
  return true;
}

// A view without ownership: it is valid while the array lives unchanged, so it must be used before
// the same array receives the next block.
std::span<const std::uint8_t> Bytes(const QByteArray& b) {
  return {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<size_t>(b.size())};
}

QString ChannelHeader(bool ch1) { return ch1 ? QStringLiteral(":CHANNEL1") : QStringLiteral(":CHANNEL2"); }
QString ChannelName(bool ch1) { return ch1 ? QStringLiteral("CHANNEL1") : QStringLiteral("CHANNEL2"); }

// The sample-rate text: the frequency text with "Sa" from its first "H" on.
QString RateText(const QString& reply) {
  // With a frequency text of "500MHz" the result is "500MSa"; a text without an "H" is returned as
  // it is.
  QString text = NormFrequency(reply);
  const qsizetype h = text.indexOf(u'H');
  if (h >= 0) text = text.left(h) + QStringLiteral("Sa");
  return text;
}

QString Word(int index) { return Strings().StateWords[static_cast<size_t>(index)]; }

// The bytes a block needs to hold the last point of a column window: the point's byte in a
// channel block, its word (two bytes a point) in a logic block.
int BlockBytesFor(bool channel, int lastColumn) {
  // Column c covers points 2c and 2c+1. For column 299 the last point is 599, so a channel block
  // needs 212 + 599 + 1 = 812 bytes and a logic block 2 * 811 + 2 = 1624.
  const int lastPoint = 2 * lastColumn + 1;
  return channel ? kScreenPoint0Byte + lastPoint + 1 : 2 * (kScreenPoint0Byte + lastPoint) + 2;
}

// A block reaches the part of the column window that a screen shows (none when the window lies
// wholly off the screen).
bool BlockCoversWindow(bool channel, int first, int last, qsizetype bytes) {
  if (first > kMaxColumn || last < 0) return true;
  // Columns past 299 are not demanded, and bytes beyond kRawSampleMax do not count because the
  // converters do not store them.
  return std::min<qsizetype>(bytes, kRawSampleMax) >= BlockBytesFor(channel, std::min(last, kMaxColumn));
}

}  // namespace

// ---- Conversion ------------------------------------------------------------------------------------

void ConvertChannelBlock(std::span<const std::uint8_t> bytes, BlockSource source, bool inverted, bool split,
                         QList<std::int32_t>& target, RawSampleArray& raw) {
  // Byte i-1 of the block is stored at position i, here and in the raw buffer; position 0 is not
  // written. The cap keeps a longer block from running past the buffer.
  const int count = static_cast<int>(std::min<size_t>(bytes.size(), kRawSampleMax));
  switch (source) {
    case BlockSource::La: {
      // Logic bytes are kept unchanged, since two of them together form one point's word and an
      // offset or clamp would destroy the bits.
      QList<std::int32_t> out(kRawSampleMax + 1, 0);
      for (int i = 1; i <= count; ++i) out[i] = raw[static_cast<size_t>(i)] = bytes[static_cast<size_t>(i - 1)];
      target = std::move(out);
      return;
    }
    // This case writes into the caller's list, which must already have its size: positions past
    // its end go to the raw buffer alone. Values are not clamped, so byte 0 becomes -25.
    case BlockSource::Xy: {
      for (int i = 1; i <= count; ++i) {
        const std::int32_t v = bytes[static_cast<size_t>(i - 1)] - kWaveByteOffset;
        raw[static_cast<size_t>(i)] = v;
        if (i < target.size()) target[i] = v;
      }
      return;
    }
    case BlockSource::Fft: {
      QList<std::int32_t> out(kTracePositions, 0);
      for (int i = 1; i <= count; ++i) {
        const int b = bytes[static_cast<size_t>(i - 1)];
        // On a split screen 12.5 is taken off and the half rounded to the even row under the
        // default rounding mode: bytes 100 and 101 give 87.5 and 88.5, both row 88. The clamp
        // after it keeps either variant within rows 0 to 199.
        const int v = split ? static_cast<int>(std::nearbyint(b - 12.5)) : b - kWaveByteOffset;
        const std::int32_t row = std::clamp(v, 0, 199);
        raw[static_cast<size_t>(i)] = row;
        if (i < kTracePositions) out[i] = row;
      }
      target = std::move(out);
      return;
    }
    case BlockSource::Ch1:
    case BlockSource::Ch2:
    case BlockSource::Math: {
      QList<std::int32_t> out(kTracePositions, 0);
      for (int i = 1; i <= count; ++i) {
        // The byte is clamped before the offset comes off, so rows run from 0 to 199, or from 1 to
        // 200 when inverted: byte 25 becomes row 200 and byte 224 row 1, while byte 125 stays at
        // row 100.
        const int b = std::clamp<int>(bytes[static_cast<size_t>(i - 1)], 25, 224);
        const std::int32_t row = inverted ? 200 - (b - kWaveByteOffset) : b - kWaveByteOffset;
        raw[static_cast<size_t>(i)] = row;
        if (i < kTracePositions) out[i] = row;
      }
      target = std::move(out);
      return;
    }
  }
}

void SplitXyBlock(const QList<std::int32_t>& scratch, int count, QList<std::int32_t>& ch1, QList<std::int32_t>& ch2) {
  // The first channel is taken from the start of the block and the second from its middle: with
  // 2048 samples half is 1024, so b[1] comes from position 1025 and b[1024] from position 2048.
  // Positions outside the scratch list stay 0.
  const double half = count / 2.0;
  QList<std::int32_t> a(1025, 0), b(1025, 0);
  for (int i = 1; i <= 1024; ++i) {
    if (i < scratch.size()) a[i] = scratch[i];
    const double at = std::nearbyint(i + half);
    if (at >= 0 && at < scratch.size()) b[i] = scratch[static_cast<qsizetype>(at)];
  }
  ch1 = std::move(a);
  ch2 = std::move(b);
}

// ---- Wave Data -------------------------------------------------------------------------------------

QString WaveDataNumberText(double value) {
  QString mantissa = QStringLiteral("0.00");
  int exponent = 0;
  // Zero skips the formatting and comes out as "0.00E00"; infinities and NaN also keep the zero
  // mantissa, as their printed form has no exponent to split off.
  if (value != 0 && std::isfinite(value)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2e", value);  // "-1.50e+02": the rounded mantissa and its exponent
    const char* e = std::strchr(buf, 'e');
    mantissa = QString::fromLatin1(buf, static_cast<qsizetype>(e - buf));
    exponent = std::atoi(e + 1);
  }
  QString e = QString::number(std::abs(exponent)).rightJustified(2, u'0');
  // The plus sign depends on the value, not on the exponent. With a point as separator, 150 gives
  // "1.50E+02", 0.0025 gives "2.50E-03" and -150 gives "-1.50E02" without a plus.
  if (exponent < 0) e.prepend(u'-');
  else if (value >= 1) e.prepend(u'+');
  return mantissa.replace(u'.', DecimalSeparator()) + u'E' + e;
}

bool BuildWaveDataColumns(const WaveDataInput& in, const RawSampleArray& raw, int count, QStringList& times,
                          QStringList& voltages) {
  // These limits keep the indexes below inside the block: a window within columns 0 to 299 yields
  // 2 to 600 points.
  if (in.first < 0 || in.first > in.last || in.last > kMaxColumn) return false;
  const int n = (in.last - in.first + 1) * 2;
  // The last point's byte (channels) or word (logic) must lie inside the block.
  if (!BlockCoversWindow(in.channel, in.first, in.last, count)) return false;

  // Both lists are 1-based like the sample buffers, with an empty entry at 0; hence one element
  // more than there are rows.
  QStringList t(n + 1);
  // A division spans 50 points and point 300 lies at the time offset. With 0.001 per division and
  // no offset, dt is 0.00002 and point 0 falls at -300 * 0.00002 = -0.006.
  const float dt = in.timePerDiv / 50.0f;
  for (int k = 1; k <= n; ++k) {
    const int p = 2 * in.first + k - 1;
    const float time = static_cast<float>(static_cast<double>(dt) * (p - 300) + in.timeOffset);
    t[k] = WaveDataNumberText(time);
  }
  // A channel that is not shown comes in with rows 0 and gets times without voltages; logic data
  // ignores the field and fills all n rows.
  const int rows = in.channel ? std::clamp(in.rows, 0, n) : n;
  QStringList v(rows + 1);
  // The screen row of zero volts, moved up by the channel's offset; 25 rows make one scale unit.
  // With scale 1 and no offset, byte 100 is row 75 and gives (100 - 75) * 1 / 25 = 1 V; with 25
  // offset points the base is 75 and the same byte gives 0 V.
  const int base = 100 - in.offsetPoints;
  for (int k = 1; k <= rows; ++k) {
    const int p = 2 * in.first + k - 1;
    if (in.channel) {
      // The raw buffer must hold the untouched block bytes here, not rows from
      // ConvertChannelBlock, because the offset and the inversion are applied on the next line.
      // The + 1 turns the block's byte number into the 1-based position.
      const int b = raw[static_cast<size_t>(kScreenPoint0Byte + p + 1)];
      const int y = in.inverted ? 200 - (b - kWaveByteOffset) : b - kWaveByteOffset;
      const float volts = static_cast<float>(base - y) * in.scale / 25.0f;
      v[k] = WaveDataNumberText(volts);
    } else {
      // Each point's logic word (low byte first), bit n = channel Dn.
      const size_t at = static_cast<size_t>(2 * (kScreenPoint0Byte + p) + 1);
      // Bytes 34 and 12 (hexadecimal) make the word 1234; smaller words are padded with zeros to
      // four digits.
      const int word = (raw[at] & 0xFF) | ((raw[at + 1] & 0xFF) << 8);
      v[k] = QStringLiteral("%1").arg(word, 4, 16, QChar(u'0')).toUpper();
    }
  }
  // The outputs are replaced at the very end, so a false return leaves the caller's lists
  // untouched.
  times = std::move(t);
  voltages = std::move(v);
  return true;
}

// ---- Waveform read ---------------------------------------------------------------------------------

TransferResult ReadWaveform() {
  TransferState& t = Transfer();
  const int slot = t.TransferItemIndex;
  // A slot outside the sheet ends the read with the default result, before anything is sent.
  if (slot < 0 || slot >= kWaveSlots) return {};
  Steps s;
  auto staged = std::make_unique<Staged>();
  // A working copy: the queries below fill it, and an early return simply drops it.
  WaveItem item = Sheet().WaveItems[static_cast<size_t>(slot)];
  const QString on = Word(OnWord), off = Word(OffWord);

  // Any answer other than "STOP" counts as running, including the empty one of a failed query,
  // which the ok test below catches before the value is used.
  const QString runState = s.Ask(Latin(":TRIGGER:STATUS?")) == u"STOP" ? QStringLiteral("STOP") : QStringLiteral("RUN");
  const QString mathDisplay = OnOffLabel(s.Ask(Latin(":MATH:DISPLAY?")));
  const QString fftDisplay = OnOffLabel(s.Ask(Latin(":FFT:DISPLAY?")));
  if (!s.ok) return s.result;
  // This has to come before the traces are counted, or the bar would reserve a share for a trace
  // that is not read.
  if (mathDisplay == off) item.FetchMath = false;
  const int traces = int(item.FetchCh1) + int(item.FetchCh2) + int(item.FetchMath) + int(item.FetchLa);
  // With three traces each share is 33.3, so the ceilings go 33.3, 66.7 and 100 as the share is
  // added after a channel or math block.
  const double share = traces > 0 ? 100.0 / traces : 0;
  if (traces > 0) t.ProgressCeiling = share;
  // Copied before the X-Y branch turns both channel fetches on, so the Has flags keep the choice
  // the item came with.
  item.HasCh1 = item.FetchCh1;
  item.HasCh2 = item.FetchCh2;
  item.HasMath = item.FetchMath;
  item.HasLa = item.FetchLa;

  if (!ReadSystemData(s, *staged)) return s.result;
  item.SystemData = staged->system;
  const SystemData block = DecodeSystemData(staged->system);
  item.TriggerMode = s.Ask(Latin(":TRIGGER:MODE?"));
  item.MathDisplay = mathDisplay;
  item.FftDisplay = fftDisplay;
  item.SplitDisplay = item.TriggerMode == kAlternation || (fftDisplay == on && block.FftFullScreen == 0);
  item.PointsAcross = 600;

  const QString format = s.Ask(Latin(":TIMEBASE:FORMAT?"));
  bool ch1On = false, ch2On = false;  // X-Y switches the channels' Display words on
  if (format == u"Y-T") {
    item.YtMode = true;
    item.XyMode = false;
    item.RollMode = block.RollActive != 0;
  } else if (format == u"X-Y") {
    item.RollMode = false;
    item.YtMode = false;
    item.XyMode = true;
    item.FetchCh1 = true;
    item.FetchCh2 = true;
    // Noted now but applied after the whole read has succeeded, and only for a channel whose
    // setting is not already on.
    ch1On = ControllerSettings().Ch1Display != on;
    ch2On = ControllerSettings().Ch2Display != on;
  } else {
    item.YtMode = false;
    item.XyMode = false;
    item.RollMode = true;
  }
  item.ReservedFlag = false;
  if (item.FetchCh1) {
    item.ChannelSet = 1;
    item.Ch1VoltDiv = NormVolt(s.Ask(Latin(":CHANNEL1:SCALE?")));
    item.Ch1Offset = NormVolt(s.Ask(Latin(":CHANNEL1:OFFSET?")));
  }
  if (item.FetchCh2) {
    // Channel 2 is handled second, so with both channels fetched ChannelSet ends as 2; with
    // neither it keeps its former value.
    item.ChannelSet = 2;
    item.Ch2VoltDiv = NormVolt(s.Ask(Latin(":CHANNEL2:SCALE?")));
    item.Ch2Offset = NormVolt(s.Ask(Latin(":CHANNEL2:OFFSET?")));
  }
  if (item.TriggerMode != kAlternation) {
    item.TimeDiv = NormTime4(s.Ask(Latin(":TIMEBASE:SCALE?")));
    item.TimeOffset = NormTime4(s.Ask(Latin(":TIMEBASE:OFFSET?")));
  } else {
    // The alternation queries carry no channel name and follow the source selected last. Each
    // selection must therefore precede its own pair of queries; swapping them would store one
    // channel's time base under the other.
    s.Send(Latin(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"));
    s.Pause(100);
    item.AltCh1TimeDiv = NormTime4(s.Ask(Latin(":TRIGGER:ALTERNATION:TIMESCALE?")));
    item.AltCh1TimeOffset = NormTime4(s.Ask(Latin(":TRIGGER:ALTERNATION:TIMEOFFSET?")));
    s.Send(Latin(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
    s.Pause(100);
    item.AltCh2TimeDiv = NormTime4(s.Ask(Latin(":TRIGGER:ALTERNATION:TIMESCALE?")));
    item.AltCh2TimeOffset = NormTime4(s.Ask(Latin(":TRIGGER:ALTERNATION:TIMEOFFSET?")));
  }
  item.Date = Today();
  // One test covers all the queries since the system-state block; texts built from empty answers
  // are discarded with the working copy.
  if (!s.ok) return s.result;

  QByteArray bytes;
  // Record which sample lists were really filled, so that the final copy leaves the other traces'
  // samples alone.
  bool readCh1 = false, readCh2 = false, readMath = false, readFft = false, readLa = false;
  if (item.YtMode || item.RollMode) {
    // A Y-T screen shows the column window of the system-state block: a block that stops short of
    // it would replace the trace with a flat or broken one.
    const bool alternation = item.TriggerMode == kAlternation;
    // Captures the byte array by reference, so it judges the block received last. Roll mode is
    // exempt and accepts a block of any length above zero.
    auto shortOfScreen = [&](bool channel, int first, int last) {
      return item.YtMode && !BlockCoversWindow(channel, first, last, bytes.size());
    };
    for (const bool ch1 : {true, false}) {
      if (!(ch1 ? item.FetchCh1 : item.FetchCh2)) continue;
      t.ProgressStep = 3;
      // No test is needed here: if this query fails, ReadChannelBlock refuses to start and the
      // failure is returned from there.
      const QString inversion = s.Ask(ChannelHeader(ch1) + QStringLiteral(":INVERT?"));
      const QString query = QStringLiteral(":WAVEFORM:DATA? ") + ChannelName(ch1);
      if (!ReadChannelBlock(s, query, t.ProgressCeiling, bytes)) return s.result;
      // Under alternation triggering the channels have separate column windows, so the length test
      // must use the one of the channel being read.
      const int first = !alternation ? block.ScreenFirst : ch1 ? block.AltCh1First : block.AltCh2First;
      const int last = !alternation ? block.ScreenLast : ch1 ? block.AltCh1Last : block.AltCh2Last;
      if (shortOfScreen(true, first, last)) return s.Fail(TransferEnd::ShortBlock, BadReplyText(query));
      // The instrument's inversion is applied while it runs; for a stopped one the rows are taken
      // from the bytes as they arrive.
      const bool inverted = inversion == u"ON" && runState == u"RUN";
      ConvertChannelBlock(Bytes(bytes), ch1 ? BlockSource::Ch1 : BlockSource::Ch2, inverted, false,
                          ch1 ? item.Ch1Samples : item.Ch2Samples, staged->raw);
      (ch1 ? readCh1 : readCh2) = true;
      t.ProgressCeiling += share;
    }
    if (item.FetchMath) {
      // With the FFT display on, the math fetch reads the spectrum instead of the math trace and
      // fills a different sample list. Neither block is checked against the column window.
      const bool fft = item.FftDisplay == on;
      t.ProgressStep = fft ? 1 : 3;
      if (!ReadChannelBlock(s, fft ? Latin(":WAVEFORM:DATA? FFT") : Latin(":WAVEFORM:DATA? MATH"), t.ProgressCeiling,
                            bytes))
        return s.result;
      ConvertChannelBlock(Bytes(bytes), fft ? BlockSource::Fft : BlockSource::Math, false, item.SplitDisplay,
                          fft ? item.FftSamples : item.MathSamples, staged->raw);
      (fft ? readFft : readMath) = true;
      t.ProgressCeiling += share;
    }
    if (item.FetchLa) {
      t.ProgressStep = 1;
      const QString query = Latin(":WAVEFORM:DATA? DIGITAL");
      // Logic data is the last block, so the bar goes straight to 100 instead of adding up rounded
      // shares.
      if (!ReadChannelBlock(s, query, 100, bytes)) return s.result;
      if (shortOfScreen(false, block.ScreenFirst, block.ScreenLast))
        return s.Fail(TransferEnd::ShortBlock, BadReplyText(query));
      ConvertChannelBlock(Bytes(bytes), BlockSource::La, false, false, item.LaSamples, staged->raw);
      readLa = true;
    }
  } else if (item.XyMode) {
    if (!ReadChannelBlock(s, Latin(":WAVEFORM:DATA? XY"), 100, bytes)) return s.result;
    // One block carries both channels. The scratch list must be sized beforehand because the X-Y
    // conversion does not resize its target, and the sample count passed on is capped the same way
    // as in the conversion so that the middle is found correctly.
    QList<std::int32_t> scratch(kXyScratchPositions, 0);
    ConvertChannelBlock(Bytes(bytes), BlockSource::Xy, false, false, scratch, staged->raw);
    SplitXyBlock(scratch, static_cast<int>(std::min<qsizetype>(bytes.size(), kRawSampleMax)), item.Ch1Samples,
                 item.Ch2Samples);
    readCh1 = readCh2 = true;
  }
  if (!s.ok) return s.result;

  // Every step succeeded: the item, the controller's words and the buffers take the read over.
  // Only the fields the read writes: the window may have changed display options meanwhile.
  WaveItem& target = Sheet().WaveItems[static_cast<size_t>(slot)];
  target.MathDisplay = item.MathDisplay;
  target.FftDisplay = item.FftDisplay;
  target.FetchMath = item.FetchMath;
  target.FetchCh1 = item.FetchCh1;
  target.FetchCh2 = item.FetchCh2;
  target.HasCh1 = item.HasCh1;
  target.HasCh2 = item.HasCh2;
  target.HasMath = item.HasMath;
  target.HasLa = item.HasLa;
  target.SystemData = item.SystemData;
  target.TriggerMode = item.TriggerMode;
  target.SplitDisplay = item.SplitDisplay;
  target.PointsAcross = item.PointsAcross;
  target.YtMode = item.YtMode;
  target.XyMode = item.XyMode;
  target.RollMode = item.RollMode;
  target.ReservedFlag = item.ReservedFlag;
  target.ChannelSet = item.ChannelSet;
  target.Ch1VoltDiv = item.Ch1VoltDiv;
  target.Ch1Offset = item.Ch1Offset;
  target.Ch2VoltDiv = item.Ch2VoltDiv;
  target.Ch2Offset = item.Ch2Offset;
  target.TimeDiv = item.TimeDiv;
  target.TimeOffset = item.TimeOffset;
  target.AltCh1TimeDiv = item.AltCh1TimeDiv;
  target.AltCh1TimeOffset = item.AltCh1TimeOffset;
  target.AltCh2TimeDiv = item.AltCh2TimeDiv;
  target.AltCh2TimeOffset = item.AltCh2TimeOffset;
  target.Date = item.Date;
  // A trace that was not read keeps the samples of its earlier read.
  if (readCh1) target.Ch1Samples = item.Ch1Samples;
  if (readCh2) target.Ch2Samples = item.Ch2Samples;
  if (readMath) target.MathSamples = item.MathSamples;
  if (readFft) target.FftSamples = item.FftSamples;
  if (readLa) target.LaSamples = item.LaSamples;

  ControllerSettings().MathDisplay = mathDisplay;
  ControllerSettings().FftDisplay = fftDisplay;
  const QString displayNode = Strings().TreeLabels[5] + QStringLiteral(" [") + on + u']';
  if (ch1On) {
    ControllerSettings().Ch1Display = on;
    // The hook may be unset, so it is tested before the call; the setting itself is changed either
    // way.
    if (ControllerNodeTextHook()) ControllerNodeTextHook()(66, displayNode);
  }
  if (ch2On) {
    ControllerSettings().Ch2Display = on;
    if (ControllerNodeTextHook()) ControllerNodeTextHook()(67, displayNode);
  }
  // The raw buffer was shared by all blocks of this read, so what is committed is the last one
  // converted, over the remains of longer ones before it.
  staged->Commit();
  return {};
}

// ---- Measurement read ------------------------------------------------------------------------------

namespace {

enum class Fmt { Frequency, Volt, Percent, Time };

// Ties a query keyword to the place of its value in the result table and to the formatting of the
// reply.
struct MeasureRow {
  const char* keyword;
  int entry;
  Fmt format;
};

// Rows stand in the order of asking, which differs from the order of the table: the frequency is
// asked first but stored in entry 7. The entries must stay distinct, since two rows with the same
// one would overwrite each other.
constexpr MeasureRow kMeasureRows[18] = {
    {"FREQUENCY", 7, Fmt::Frequency}, {"VPP", 0, Fmt::Volt},         {"VMAX", 1, Fmt::Volt},
    {"VMIN", 2, Fmt::Volt},           {"VTOP", 4, Fmt::Volt},        {"VAVERAGE", 3, Fmt::Volt},
    {"VBASE", 5, Fmt::Volt},          {"VRMS", 6, Fmt::Volt},        {"VAMPLITUDE", 15, Fmt::Volt},
    {"PDUTYCYCLE", 16, Fmt::Percent}, {"NDUTYCYCLE", 17, Fmt::Percent}, {"PERIOD", 10, Fmt::Time},
    {"RISETIME", 8, Fmt::Time},       {"FALLTIME", 9, Fmt::Time},    {"PWIDTH", 11, Fmt::Time},
    {"NWIDTH", 12, Fmt::Time},        {"OVERSHOOT", 13, Fmt::Percent}, {"PRESHOOT", 14, Fmt::Percent},
};

// The stored text of one measurement. A reply marked "*", "<" or ">" is not a number: it is kept
// as "*****" (the percent rows keep the reply itself), never formatted as zero.
QString MeasureText(const QString& reply, Fmt format) {
  const bool marked = reply.contains(u'*') || reply.contains(u'<') || reply.contains(u'>');
  if (marked) return format == Fmt::Percent ? reply : QStringLiteral("*****");
  switch (format) {
    case Fmt::Frequency: return NormFrequency(reply);
    case Fmt::Volt: return NormVolt(reply);
    case Fmt::Percent: return NormPercent(reply);
    case Fmt::Time: return NormTime4(reply);
  }
  return reply;
}

// The 18 queries move the bar by 18 * 5.6 = 100.8 in total, enough to fill it from zero; a row
// added to the table needs a smaller step.
constexpr double kMeasureBarStep = 5.6;

}  // namespace

TransferResult ReadMeasurements(const QString& channel) {
  // Any text other than "CH1" selects channel 2.
  const bool ch1 = channel == u"CH1";
  const QString name = ChannelName(ch1);
  Steps s;
  s.Pause(200);
  const QString mode = s.Ask(Latin(":TRIGGER:MODE?"));
  QString header = (ch1 ? QStringLiteral("CH1 ") : QStringLiteral("CH2 ")) +
                   NormVolt(s.Ask(ChannelHeader(ch1) + QStringLiteral(":SCALE?")));
  const QString rate = s.Ask(QStringLiteral(":ACQUIRE:SAMP? ") + name);
  QString time;
  if (mode == kAlternation) {
    // The time scale query names no channel, so the source has to be selected first for the header
    // to show this channel's time base.
    s.Send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE ") + name);
    time = s.Ask(Latin(":TRIGGER:ALTERNATION:TIMESCALE?"));
  } else {
    time = s.Ask(Latin(":TIMEBASE:SCALE?"));
  }
  header += QStringLiteral("  ") + NormTime4(time) + u' ' + RateText(rate) + u' ' + QStringLiteral(" [Date:") +
            Today() + u']';
  s.Send(QStringLiteral(":MEASURE:SOURCE ") + name);

  // Filled as a copy, so a failure halfway does not leave new values mixed with old ones in the
  // shown table.
  MeasureTable values = TransferResults().MeasureResults;
  for (int row = 0; row < 18 && s.ok; ++row) {
    const MeasureRow& m = kMeasureRows[row];
    const QString reply = s.Ask(QStringLiteral(":MEASURE:") + Latin(m.keyword) + QStringLiteral("? ") + name);
    SetTransferBar(TransferBar() + kMeasureBarStep);
    values[static_cast<size_t>(m.entry)].Value = MeasureText(reply, m.format);
    // Spaces the queries out; after the last one there is nothing left to wait for.
    if (row < 17) s.Pause(100);
  }
  if (!s.ok) return s.result;
  // Copies the values alone, leaving any other field of the entries as it is now rather than as it
  // was when the copy was made.
  for (size_t i = 0; i < values.size(); ++i) TransferResults().MeasureResults[i].Value = values[i].Value;
  TransferResults().TransferHeader = header;
  return {};
}

// ---- Wave Data read --------------------------------------------------------------------------------

TransferResult ReadWaveData(const QString& source) {
  const bool la = source == u"LA";
  const bool ch1 = source == u"CH1";
  // For "LA" this yields CHANNEL2, which is never sent: the uses below are guarded by la.
  const QString name = ChannelName(ch1);
  Steps s;
  auto staged = std::make_unique<Staged>();

  const bool running = s.Ask(Latin(":TRIGGER:STATUS?")) != u"STOP";
  if (!ReadSystemData(s, *staged)) return s.result;
  const SystemData block = DecodeSystemData(staged->system);
  const QString mode = s.Ask(Latin(":TRIGGER:MODE?"));

  WaveDataInput in;
  in.channel = !la;
  if (!la) {
    in.scale = static_cast<float>(LeadingNumber(s.Ask(ChannelHeader(ch1) + QStringLiteral(":SCALE?"))));
    const float offset = static_cast<float>(LeadingNumber(s.Ask(ChannelHeader(ch1) + QStringLiteral(":OFFSET?"))));
    in.inverted = s.Ask(ChannelHeader(ch1) + QStringLiteral(":INVERT?")) == u"ON" && running;
    if (in.scale != 0) {
      // The offset in screen rows, at 25 rows per scale unit: an offset of 2 with a scale of 0.5
      // gives 100. It is clamped first because converting a value outside the 16-bit range would
      // be undefined.
      const double points = std::round(static_cast<double>(offset) * 25 / static_cast<double>(in.scale));
      in.offsetPoints = static_cast<std::int16_t>(std::clamp(points, -32768.0, 32767.0));
    }
  }
  QString timeText;
  // Under alternation triggering a channel has its own time base and column window; logic data
  // uses the common ones in either mode.
  if (!la && mode == kAlternation) {
    s.Send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE ") + name);
    timeText = s.Ask(Latin(":TRIGGER:ALTERNATION:TIMESCALE?"));
    in.timeOffset = LeadingNumber(s.Ask(Latin(":TRIGGER:ALTERNATION:TIMEOFFSET?")));
    in.first = ch1 ? block.AltCh1First : block.AltCh2First;
    in.last = ch1 ? block.AltCh1Last : block.AltCh2Last;
  } else {
    timeText = s.Ask(Latin(":TIMEBASE:SCALE?"));
    in.timeOffset = LeadingNumber(s.Ask(Latin(":TIMEBASE:OFFSET?")));
    in.first = block.ScreenFirst;
    in.last = block.ScreenLast;
  }
  in.timePerDiv = static_cast<float>(LeadingNumber(timeText));
  // Comes before the zero tests, so that an unanswered query is reported as such and not as a
  // scale of zero.
  if (!s.ok) return s.result;
  // A zero scale would make every voltage (or every time) the same: no table rather than a flat one.
  if ((!la && in.scale == 0) || in.timePerDiv == 0)
    return s.Fail(TransferEnd::BadReply, BadReplyText(in.timePerDiv == 0 ? Latin(":TIMEBASE:SCALE?") : ChannelHeader(ch1) + QStringLiteral(":SCALE?")));
  // Tested before the block is requested, so an unusable window does not cost a long transfer; the
  // same limits in BuildWaveDataColumns would otherwise be reported as a short block.
  if (in.first < 0 || in.first > in.last || in.last > kMaxColumn)
    return s.Fail(TransferEnd::BadReply, BadReplyText(Latin(":SYSTEM:DATA?")));
  const int n = (in.last - in.first + 1) * 2;
  in.rows = n;
  // The block is still read and the time column still built for a hidden channel; the zero also
  // appears as the size in the header.
  if ((!la && ch1 && block.Ch1Shown == 0) || (!la && !ch1 && block.Ch2Shown == 0)) in.rows = 0;

  SetTransferBar(5);
  Transfer().ProgressStep = 3;
  QString header;
  if (la) {
    header = QStringLiteral("LA ") + QStringLiteral("  ") + NormTime4(timeText) + u' ' + QStringLiteral("??.???");
  } else {
    // A failure in these header queries shows up at the block read below, which returns false at
    // once when ok is already false.
    header = (ch1 ? QStringLiteral("CH1 ") : QStringLiteral("CH2 ")) +
             NormVolt(s.Ask(ChannelHeader(ch1) + QStringLiteral(":SCALE?"))) + QStringLiteral("  ") +
             NormTime4(timeText) + u' ';
    header += RateText(s.Ask(QStringLiteral(":ACQUIRE:SAMP? ") + name));
  }
  header += u' ' + QStringLiteral(" Size=") + QString::number(in.rows) + QStringLiteral("  [Date:") + Today() + u']';

  QByteArray bytes;
  const QString query = la ? Latin(":WAVEFORM:DATA? DIGITAL") : QStringLiteral(":WAVEFORM:DATA? ") + name;
  const bool got = ReadChannelBlock(s, query, 100, bytes);
  SetTransferTicker(false);
  if (!got) return s.result;
  const int count = static_cast<int>(std::min<qsizetype>(bytes.size(), kRawSampleMax));
  // Stored without offset or inversion, because BuildWaveDataColumns applies both. The cast to an
  // unsigned byte keeps values from 128 up positive: C8 hexadecimal must read as 200, not -56.
  for (int i = 1; i <= count; ++i) staged->raw[static_cast<size_t>(i)] = static_cast<std::uint8_t>(bytes[i - 1]);

  QStringList times, voltages;
  if (!BuildWaveDataColumns(in, staged->raw, static_cast<int>(bytes.size()), times, voltages))
    return s.Fail(TransferEnd::ShortBlock, BadReplyText(query));

  // The record is touched from here on, with no step left that could fail, so its header, row
  // count and columns belong to the same read.
  TransferResultsRecord& r = TransferResults();
  r.TransferRows = in.rows;
  r.TransferHeader = header;
  r.TimeColumn = times;
  // A channel that is not shown has no voltage rows: its column stays as it was.
  if (la || in.rows > 0) r.VoltageColumn = voltages;
  staged->Commit();
  return {};
}

// Returns a callable and starts nothing itself; the read runs when that is invoked. A kind not
// listed here gives an empty operation, which the caller must test for before calling it.
TransferOperation BuiltInRead(std::int32_t kind) {
  switch (static_cast<TransferKind>(kind)) {
    case TransferKind::MeasureCh1: return [] { return ReadMeasurements(QStringLiteral("CH1")); };
    case TransferKind::MeasureCh2: return [] { return ReadMeasurements(QStringLiteral("CH2")); };
    case TransferKind::WaveDataCh1: return [] { return ReadWaveData(QStringLiteral("CH1")); };
    case TransferKind::WaveDataCh2: return [] { return ReadWaveData(QStringLiteral("CH2")); };
    case TransferKind::WaveDataLa: return [] { return ReadWaveData(QStringLiteral("LA")); };
    case TransferKind::WaveformRead: return [] { return ReadWaveform(); };
    default: return {};
  }
}

}  // namespace tv
