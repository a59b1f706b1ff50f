// The memory-wave file reader: both header forms, ALTERNATION, logic blocks, truncated files and
// the refusals, as a pure function over the bytes; then the take-over into an item.
#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>

#include "fixtures/WaveformFixtures.h"
#include "link/SystemData.h"
#include "memwave/WaveformFile.h"

using namespace tv;
using namespace tvfix;

namespace {

// The span only borrows the bytes of f, so the array must live until the parse returns; a
// temporary passed as the argument does.
WaveformParse Parse(const QByteArray& f) {
  return ParseWaveformFile(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(f.constData()), static_cast<std::size_t>(f.size())));
}

// Uses EXPECT because ASSERT needs a function returning void. A refused file is reported with its
// refusal number and gives an empty record, so the caller's checks go on without reading an empty
// optional.
WaveformFileRecord Good(const QByteArray& f) {
  WaveformParse p = Parse(f);
  EXPECT_TRUE(p.record.has_value()) << static_cast<int>(p.refusal);
  return p.record.value_or(WaveformFileRecord{});
}

// Takes ints so that values above 127 can be written plainly; each is narrowed to one byte.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

}  // namespace

// Scales are stored in microvolts and times in picoseconds, and the record holds volts and
// seconds. Both channels have 3 points, so 6 sample bytes follow the 276 header bytes.
TEST(WaveformFile, CurrentFormReadsBlocksFrom276WithScalesAndTimes) {
  WfmFields s;
  s.points = 3;
  s.ch2On = 1;
  s.ch1 = Bytes({25, 125, 224});
  s.ch2 = Bytes({0, 255, 7});
  s.ch1MicroVolts = 200000;
  s.ch1Position = 50;  // two divisions
  s.ch2AcqMicroVolts = 5000;
  s.ch2AcqPosition = -25;
  s.timeDivPs = 2000000;
  s.delayPs = -1000000;
  s.middlePs = 0x100000000LL;  // the high half counts too
  s.rate = 5e8f;
  const QByteArray f = WriteWfm(s);
  ASSERT_EQ(f.size(), 276 + 6);
  const WaveformFileRecord r = Good(f);
  EXPECT_FALSE(r.OlderForm);
  EXPECT_FALSE(r.Alternation);
  // Each sample list ends with one extra 0 after the points read from the file.
  EXPECT_EQ(r.Ch1Samples, (QList<std::int16_t>{25, 125, 224, 0}));
  EXPECT_EQ(r.Ch2Samples, (QList<std::int16_t>{0, 255, 7, 0}));
  EXPECT_FLOAT_EQ(r.Ch1VoltDiv, 0.2f);
  // A division is 25 position steps, so 50 / 25 * 0.2 V = 0.4 V.
  EXPECT_FLOAT_EQ(r.Ch1Offset, 0.4f);
  EXPECT_FLOAT_EQ(r.Ch2AcqVoltDiv, 0.005f);
  EXPECT_EQ(r.Ch2AcqPosition, -25);
  EXPECT_DOUBLE_EQ(r.TimeDiv, 2e-6);
  EXPECT_NEAR(r.Delay, -1e-6, 1e-15);  // negative times pass the two halves
  // 0x100000000 ps has a low half of 0, so a reader using only that half would give 0 instead of
  // 4,294,967,296 ps.
  EXPECT_NEAR(r.MiddleTime, 0.004294967296, 1e-15);
  EXPECT_FLOAT_EQ(r.SampleRate, 5e8f);
  EXPECT_FALSE(r.HasLa);
  EXPECT_EQ(r.MissingBytes, 0);
}

TEST(WaveformFile, OlderFormAdds25AndStartsBlocksAt256WithoutLogic) {
  WfmFields s;
  s.older = true;
  s.points = 4;
  s.ch1 = Bytes({0, 100, 230, 255});
  s.laOn = 1;  // the older form has no logic fields: byte 120 is the trigger byte
  const QByteArray f = WriteWfm(s);
  ASSERT_EQ(f.size(), 256 + 4);
  const WaveformFileRecord r = Good(f);
  EXPECT_TRUE(r.OlderForm);
  // 230 becomes 255 and 255 becomes 280, so a sample of this form can exceed a byte and needs the
  // 16-bit list. The closing element gets no 25.
  EXPECT_EQ(r.Ch1Samples, (QList<std::int16_t>{25, 125, 255, 280, 0}));
  EXPECT_FALSE(r.HasLa);
}

// Trigger byte 4 selects ALTERNATION. CH1 then keeps the common point count while CH2 brings its
// own count, rate and times, and the logic switch has no effect.
TEST(WaveformFile, AlternationTakesCh2FromItsOwnFieldsInBothForms) {
  for (bool older : {false, true}) {
    WfmFields s;
    s.older = older;
    s.trigger = 4;
    s.laOn = 1;  // ignored under ALTERNATION
    s.points = 5;
    s.ch2On = 1;
    s.altCh2Points = 7;
    s.altCh2Rate = 2.5e7f;
    s.altCh2TimeDivPs = 4000000;
    s.altCh2DelayPs = 3000000;
    s.altCh2MiddlePs = -2000000;
    QByteArray f = WriteWfm(s);
    if (older) {
      // The CH2 fields of the older form sit at 212 .. 244.
      Put32(f, 212, 9);
      // The count was raised from 7 to 9 after the file was written, so two more sample bytes are
      // needed; without them MissingBytes would be 2.
      f.append(QByteArray(2, '\x10'));
    }
    const WaveformFileRecord r = Good(f);
    SCOPED_TRACE(older);
    EXPECT_TRUE(r.Alternation);
    EXPECT_FALSE(r.HasLa);
    EXPECT_EQ(r.PointCount, 5);
    EXPECT_EQ(r.AltCh2PointCount, older ? 9 : 7);
    // The list follows CH2's own count plus the closing element: 10 entries in the older form and
    // 8 in the current one, although PointCount is 5.
    EXPECT_EQ(r.Ch2Samples.size(), (older ? 9 : 7) + 1);
    EXPECT_FLOAT_EQ(r.AltCh2SampleRate, 2.5e7f);
    EXPECT_DOUBLE_EQ(r.AltCh2TimeDiv, 4e-6);
    EXPECT_DOUBLE_EQ(r.AltCh2Delay, 3e-6);
    EXPECT_NEAR(r.AltCh2MiddleTime, -2e-6, 1e-15);
    EXPECT_EQ(r.MissingBytes, 0);
  }
}

// Up to 0x80000 points the logic block takes two bytes a point, above that one byte a point. One
// point more than the limit therefore halves the block from 1,048,576 to 524,289 bytes.
TEST(WaveformFile, LogicBlockSizeAndSettings) {
  struct Case {
    std::int32_t points;
    qsizetype bytes;
  };
  for (const Case c : {Case{0x80000, 1048576}, Case{0x80001, 524289}, Case{3, 6}}) {
    WfmFields s;
    s.points = c.points;
    s.ch1On = 0;
    s.laOn = 1;
    s.laSelected = 15;
    s.laMask = 0x8001;
    s.laSlots[0] = 0;
    s.laSlots[15] = 15;
    s.laHeightHigh = 7;
    s.laHeightLow = 3;
    const QByteArray f = WriteWfm(s);
    ASSERT_EQ(f.size(), 276 + c.bytes);
    const WaveformFileRecord r = Good(f);
    SCOPED_TRACE(c.points);
    EXPECT_TRUE(r.HasLa);
    // The list is sized by bytes, not words, so only its first half is filled and the remainder
    // stays 0.
    EXPECT_EQ(r.LaSamples.size(), c.bytes + 1);
    // Reads word i straight from the file, low byte first. The casts to unsigned keep a byte above
    // 127 from spreading its sign into the high half.
    const auto word = [&](int i) {
      return static_cast<std::uint16_t>(static_cast<std::uint8_t>(f[276 + 2 * i]) |
                                        (static_cast<std::uint8_t>(f[276 + 2 * i + 1]) << 8));
    };
    EXPECT_EQ(static_cast<std::uint16_t>(r.LaSamples[1]), word(1));
    // This is the last whole word. For 524,289 bytes it has index 262,143 and one byte is left
    // over, so the zero check below starts one index after the place that single byte belongs to.
    EXPECT_EQ(static_cast<std::uint16_t>(r.LaSamples[c.bytes / 2 - 1]), word(static_cast<int>(c.bytes / 2 - 1)));
    EXPECT_EQ(r.LaSamples[c.bytes / 2 + 1], 0);
    EXPECT_EQ(r.LaRows[0], 222);
    // A slot number becomes a row as 222 - 12 * slot, so slot 0 gives 222 and slot 15 gives 42.
    EXPECT_EQ(r.LaRows[15], 222 - 12 * 15);
    EXPECT_EQ(r.LaMask, 0x8001);
    EXPECT_EQ(r.LaSelected, 15);
    EXPECT_EQ(r.LaHeightHigh, 7);
    EXPECT_EQ(r.LaHeightLow, 3);
  }
}

// A switch byte counts as on only when it is exactly 1, and the trigger byte means ALTERNATION
// only when it is exactly 4. Other non-zero values must not pass as true.
TEST(WaveformFile, OnlyExactBytesSwitchBlocksAndAlternation) {
  for (int trigger : {0, 1, 5, 255}) {
    WfmFields s;
    s.trigger = static_cast<std::uint8_t>(trigger);
    EXPECT_FALSE(Good(WriteWfm(s)).Alternation) << trigger;
  }
  for (int on : {0, 2, 255}) {
    WfmFields s;
    s.ch1On = static_cast<std::uint8_t>(on);
    s.ch2On = static_cast<std::uint8_t>(on);
    s.laOn = static_cast<std::uint8_t>(on);
    const WaveformFileRecord r = Good(WriteWfm(s));
    EXPECT_FALSE(r.HasCh1 || r.HasCh2 || r.HasLa) << on;
  }
}

TEST(WaveformFile, TruncatedFileReadsMissingBytesAsZeroAndCountsThem) {
  for (bool older : {false, true}) {
    WfmFields s;
    s.older = older;
    s.points = 10;
    s.ch2On = 1;
    QByteArray f = WriteWfm(s);
    f.truncate(f.size() - 13);  // all of CH2's 10 bytes and 3 of CH1's
    const WaveformFileRecord r = Good(f);
    // The older form adds its 25 to absent bytes as well, so a missing sample reads 25 there and 0
    // in the current form.
    const std::int16_t pad = older ? 25 : 0;
    EXPECT_EQ(r.MissingBytes, 13);
    // CH1 lost its last 3 of 10 bytes, so the file's final byte is sample 6 and samples 7 to 9 are
    // the missing ones.
    EXPECT_EQ(r.Ch1Samples[6], static_cast<std::uint8_t>(f[f.size() - 1]) + pad);
    EXPECT_EQ(r.Ch1Samples[7], pad);
    EXPECT_EQ(r.Ch1Samples[9], pad);
    EXPECT_EQ(r.Ch1Samples[10], 0);
    EXPECT_EQ(r.Ch2Samples[0], pad);
  }
  // A header cut short reads as zeros too: its rate of 0 is refused.
  WfmFields s;
  EXPECT_EQ(Parse(WriteWfm(s).left(90)).refusal, WaveformRefusal::BadSampleRate);
}

// The first count makes the single CH1 block end exactly at the buffer's end, which is accepted.
// Raising the count by one in the finished header is enough for a refusal. The limit is checked
// against the sizes the header asks for, not against the length of the file.
TEST(WaveformFile, BlocksMustEndInsideTheBuffer) {
  WfmFields s;
  s.points = static_cast<std::int32_t>(kWaveformBufferSize - 276);
  s.ch1 = QByteArray(1, '\x30');  // a short file: the rest reads as 0
  QByteArray fits = WriteWfm(s);
  EXPECT_TRUE(Parse(fits).record.has_value());
  Put32(fits, wfm::kPoints, s.points + 1);
  EXPECT_EQ(Parse(fits).refusal, WaveformRefusal::BlockPastBuffer);
  // Bytes past the buffer are never seen.
  WfmFields big;
  big.points = 0x80000;
  big.ch2On = 1;
  big.laOn = 1;
  QByteArray largest = WriteWfm(big);
  // 276 header bytes, twice 524,288 for the channels and 1,048,576 for the logic block make
  // 2,097,428.
  EXPECT_EQ(largest.size(), 2097428);
  largest.append(QByteArray(10000, '\x7f'));
  const WaveformFileRecord r = Good(largest);
  EXPECT_EQ(r.MissingBytes, 0);
  EXPECT_EQ(r.LaSamples.size(), 1048577);
}

// Each malformed fixture must be refused for its own reason, so a check that fires too early for
// another reason shows up as well.
TEST(WaveformFile, MalformedFilesAreRefused) {
  const std::map<QString, WaveformRefusal> why = {
      {"empty", WaveformRefusal::WrongMagic},
      {"one_byte", WaveformRefusal::WrongMagic},
      {"wrong_magic", WaveformRefusal::WrongMagic},
      {"swapped_magic", WaveformRefusal::WrongMagic},
      {"negative_points", WaveformRefusal::NegativePointCount},
      {"alt_negative_ch2_points", WaveformRefusal::NegativePointCount},
      {"blocks_wrap_32_bits", WaveformRefusal::BlockPastBuffer},
      {"block_past_buffer", WaveformRefusal::BlockPastBuffer},
      {"logic_past_buffer", WaveformRefusal::BlockPastBuffer},
      {"rate_zero", WaveformRefusal::BadSampleRate},
      {"rate_negative", WaveformRefusal::BadSampleRate},
      {"rate_nan", WaveformRefusal::BadSampleRate},
      {"rate_infinite", WaveformRefusal::BadSampleRate},
      {"alt_ch2_rate_zero", WaveformRefusal::BadSampleRate},
      {"time_div_zero", WaveformRefusal::BadTimeDiv},
      {"time_div_negative", WaveformRefusal::BadTimeDiv},
      {"alt_ch2_time_div_zero", WaveformRefusal::BadTimeDiv},
      {"ch1_volt_div_below_1mV", WaveformRefusal::BadVoltDiv},
      {"ch1_acq_volt_div_zero", WaveformRefusal::BadVoltDiv},
      {"ch2_volt_div_negative", WaveformRefusal::BadVoltDiv},
      {"la_selected_16", WaveformRefusal::BadLaSelected},
      {"older_rate_zero", WaveformRefusal::BadSampleRate},
  };
  const auto files = MalformedWfmFiles();
  // With equal sizes and the lookup by at(), which throws for an unknown name, fixtures and table
  // must list the same names. A new malformed file needs an entry here too.
  ASSERT_EQ(files.size(), why.size());
  for (const auto& [name, bytes] : files) {
    const WaveformParse p = Parse(bytes);
    EXPECT_FALSE(p.record.has_value()) << name.toStdString();
    EXPECT_EQ(p.refusal, why.at(name)) << name.toStdString();
  }
}

// Three files go into one item in turn. The ALTERNATION file fills the Alt fields beside the plain
// ones, so the plain file's 20 points and its rate survive, and a channel that is off loses its
// flag but not its samples.
TEST(WaveformFile, TakeOverKeepsTheOtherModeAndChannelsThatAreOff) {
  MemoryWaveItem item;
  WfmFields plain;
  plain.points = 20;
  plain.ch2On = 1;
  plain.laOn = 1;
  TakeOverWaveformFile(item, Good(WriteWfm(plain)), QStringLiteral("/a.wfm"));
  EXPECT_TRUE(item.FileLoaded);
  EXPECT_EQ(item.FilePath, QStringLiteral("/a.wfm"));
  EXPECT_EQ(item.TriggerMode, QStringLiteral("EDGE"));
  EXPECT_EQ(item.FftDisplay, QStringLiteral("OFF"));
  EXPECT_EQ(item.PointsAcross, 600);
  EXPECT_TRUE(item.YtMode);
  const SystemData sd = DecodeSystemData(item.SystemData);
  // The sum of 3 means that all three shown flags are 1.
  EXPECT_EQ(sd.Ch1Shown + sd.Ch2Shown + sd.LaShown, 3);
  const QList<std::int16_t> ch2 = item.Ch2Samples;

  WfmFields alt;
  alt.trigger = 4;
  alt.points = 30;
  alt.rate = 1e6f;
  TakeOverWaveformFile(item, Good(WriteWfm(alt)), QStringLiteral("/b.wfm"));
  EXPECT_TRUE(item.SplitDisplay);
  EXPECT_EQ(item.TriggerMode, QStringLiteral("ALTERNATION"));
  EXPECT_EQ(item.PointCount, 20);  // the plain fields stay
  EXPECT_FLOAT_EQ(item.SampleRate, 1e8f);
  EXPECT_EQ(item.AltCh1PointCount, 30);
  EXPECT_FLOAT_EQ(item.AltCh1SampleRate, 1e6f);
  EXPECT_FALSE(item.HasCh2);
  EXPECT_EQ(item.Ch2Samples, ch2);  // off: the old samples stay
  EXPECT_FALSE(item.HasLa);
  EXPECT_EQ(DecodeSystemData(item.SystemData).Ch2Shown, 0);

  WfmFields none;
  none.ch1On = 0;
  // The bytes parse well but switch nothing on. The item then only stops counting as loaded; the
  // path of the file before it and the screen width remain.
  TakeOverWaveformFile(item, Good(WriteWfm(none)), QStringLiteral("/c.wfm"));
  EXPECT_FALSE(item.FileLoaded);
  EXPECT_EQ(item.FilePath, QStringLiteral("/b.wfm"));
  EXPECT_EQ(item.PointsAcross, 600);
}

// The take-over keeps the settings as loaded beside the current ones. After the restore the whole
// item is compared, so a field the reset forgets, or one it changes needlessly, fails the test.
TEST(WaveformFile, ResetRestoresTheAsLoadedSettings) {
  MemoryWaveItem item;
  WfmFields s;
  s.laOn = 1;
  s.laSelected = 4;
  TakeOverWaveformFile(item, Good(WriteWfm(s)), QStringLiteral("/a.wfm"));
  const MemoryWaveItem loaded = item;
  item.Ch1VoltDiv = 5;
  item.Delay = 1;
  item.TimeDiv = 2;
  // The rows and the selected channel live inside the encoded SystemData, so changing them takes a
  // decode, the edit and an encode back into the item.
  SystemData sd = DecodeSystemData(item.SystemData);
  sd.LaRows[3] = 100;
  sd.LaSelected = 9;
  item.SystemData = EncodeSystemData(sd);
  RestoreLoadedSettings(item);
  EXPECT_EQ(item, loaded);
}

// Entering the split halves a cursor's distance from the 25-pixel margin: (125 - 25) / 2 + 25 =
// 75. Leaving it doubles the distance: (75 - 25) * 2 + 25 = 125. Equal modes or hidden cursors
// change nothing.
TEST(WaveformFile, YCursorsFollowTheSplitOfANewFile) {
  struct Case {
    bool newSplit, oldSplit, shown;
    double y1, y2, e1, e2;
  };
  const Case cases[] = {
      {true, false, true, 125, 225, 75, 125},   // plain, then ALTERNATION
      {false, true, true, 75, 125, 125, 225},   // and back
      {true, true, true, 125, 225, 125, 225},   // same mode
      {false, false, true, 125, 225, 125, 225},
      {true, false, false, 125, 225, 125, 225}, // cursors not shown
  };
  for (const Case& c : cases) {
    // The function changes its last two arguments in place, so each case works on copies.
    double y1 = c.y1, y2 = c.y2;
    RescaleCursorY(c.newSplit, c.oldSplit, c.shown, y1, y2);
    EXPECT_DOUBLE_EQ(y1, c.e1);
    EXPECT_DOUBLE_EQ(y2, c.e2);
  }
}

// Reading from a device and parsing from memory must agree on good, malformed and cut files alike,
// both in the refusal and in the whole record.
TEST(WaveformFile, ReadingTheFileEqualsParsingItsBytes) {
  auto files = GoodWfmFiles();
  for (const auto& m : MalformedWfmFiles()) files.push_back(m);
  WfmFields big;
  big.points = 0x80001;
  big.ch1On = 0;
  big.laOn = 1;
  QByteArray cut = WriteWfm(big);
  cut.chop(70001);  // an odd number of logic bytes missing
  files.emplace_back(QStringLiteral("cut_logic"), cut);
  for (const auto& [name, bytes] : files) {
    // QBuffer wants a pointer to a modifiable array, and the listed bytes are const, so it works
    // on a copy.
    QByteArray copy = bytes;
    QBuffer device(&copy);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const WaveformParse read = ReadWaveformFile(device);
    const WaveformParse parsed = Parse(bytes);
    EXPECT_EQ(read.refusal, parsed.refusal) << name.toStdString();
    // Two empty optionals compare equal, so this also holds for refused files.
    EXPECT_EQ(read.record, parsed.record) << name.toStdString();
  }
  // A device that cannot be read.
  QByteArray bytes = WriteWfm(WfmFields{});
  // The buffer is never opened, so reading from it fails although its bytes are a good file.
  QBuffer closed(&bytes);
  EXPECT_EQ(ReadWaveformFile(closed).refusal, WaveformRefusal::Unreadable);
}
