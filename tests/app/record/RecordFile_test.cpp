// The record-file reader over bytes: the header cases, the frame count, the bounded inflate and
// the rows, each file made by the fixture writer from the format.
#include <gtest/gtest.h>

#include "fixtures/RecordFixtures.h"
#include "record/RecordFile.h"
#include "support/QtPrinters.h"
#include "text/StringRES.h"

using namespace tv;
using tvfix::RecordFileFields;

namespace {

// Each test describes a record file as RecordFileFields, has the fixture writer turn it into bytes
// and gives those to ReadRecordFile, then compares the refusal, the channel, the frame count and
// the samples. Fields supplies a good record, and a header case changes just the fields it is
// about, so the outcome can be put down to that change. The message texts come from a table that
// LoadMessages switches for the whole program, so the test that compares them loads its language
// first.
RecordFileFields Fields(int frames = 1) {
  RecordFileFields s;
  s.last = static_cast<std::int16_t>(frames);
  s.frames = tvfix::RecordFrames(frames);
  return s;
}

struct Case {
  const char* name;
  RecordFileFields fields;
  RecordRefusal refusal;
  const char* channel;  // when taken
  int frames;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  auto add = [&](const char* name, RecordRefusal r, const char* ch, int frames, auto edit) {
    // A fresh good record for each case, so one case's edit cannot reach the next. The edit is an
    // auto parameter because each lambda has a type of its own.
    RecordFileFields s = Fields();
    edit(s);
    cases.push_back({name, s, r, ch, frames});
  };
  add("code 2, selector 0: CH1", RecordRefusal::None, "CH1", 1, [](auto& s) { s.channelCode = 2; });
  add("code 2, selector 7: CH2", RecordRefusal::None, "CH2", 1, [](auto& s) {
    s.channelCode = 2, s.selector = 7, s.ch2On = 1;
  });
  add("code 1 with CH2 on", RecordRefusal::None, "CH2", 1, [](auto& s) { s.channelCode = 1, s.ch2On = 1; });
  add("code 0, CH1 off", RecordRefusal::ChannelInvalid, "", 0, [](auto& s) { s.ch1On = 0; });
  add("code 0, CH1 on, CH2 off", RecordRefusal::None, "CH1", 1, [](auto& s) { s.ch2On = 0; });
  add("code 1, CH2 off", RecordRefusal::ChannelInvalid, "", 0, [](auto& s) { s.channelCode = 1; });
  add("code 3 names no channel", RecordRefusal::ChannelInvalid, "", 0, [](auto& s) { s.channelCode = 3; });
  // The header's numbers give the count, 9 - 5 + 1 = 5, and the frames are renumbered from 1 when
  // loaded.
  add("frames 5..9 load as 1..5", RecordRefusal::None, "CH1", 5, [](auto& s) {
    s.first = 5, s.last = 9, s.frames = tvfix::RecordFrames(5);
  });
  // Header count 10, inflated count 3: the smaller one wins, here and in the reverse case below.
  add("header numbers more frames than inflated", RecordRefusal::None, "CH1", 3, [](auto& s) {
    s.last = 10, s.frames = tvfix::RecordFrames(3);
  });
  add("a part frame at the end is dropped", RecordRefusal::None, "CH1", 2, [](auto& s) {
    s.last = 3, s.frames = tvfix::RecordFrames(3).chopped(1);
  });
  add("header numbers fewer frames than inflated", RecordRefusal::None, "CH1", 2, [](auto& s) {
    s.last = 2, s.frames = tvfix::RecordFrames(3);
  });
  // Two faults at once pin the order of the checks: the stream is inflated before the channel is
  // judged, so UtilityFail is the answer and not ChannelInvalid. rawStream puts the given stream
  // in the file as it stands.
  add("CH1 off and a stream that fails: the stream is told", RecordRefusal::UtilityFail, "", 0, [](auto& s) {
    s.ch1On = 0, s.rawStream = true, s.stream = "not a zlib stream";
  });
  add("last below first: no frames", RecordRefusal::ChannelInvalid, "", 0, [](auto& s) { s.first = 3, s.last = 2; });
  add("less than a frame inflated", RecordRefusal::ChannelInvalid, "", 0, [](auto& s) { s.frames.truncate(1023); });
  // 32767 - (-32768) + 1 = 65536, which would be 0 in 16 bits. The count has to be worked out
  // wider and then held to the one frame inflated.
  add("frame numbers apart by more than 16 bits", RecordRefusal::None, "CH1", 1, [](auto& s) {
    s.first = -32768, s.last = 32767;
  });
  add("bad magic", RecordRefusal::FormatError, "", 0, [](auto& s) { s.magic = 0xBABB; });
  add("56 bytes: empty stream", RecordRefusal::UtilityFail, "", 0, [](auto& s) {
    s.rawStream = true, s.stream.clear();
  });
  return cases;
}

}  // namespace

TEST(RecordFile, HeaderCases) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const RecordReadResult r = ReadRecordFile(tvfix::RecordFileBytes(c.fields));
    EXPECT_EQ(r.Refusal, c.refusal);
    if (c.refusal != RecordRefusal::None) {
      EXPECT_TRUE(r.Content.Samples.isEmpty());
      continue;
    }
    EXPECT_EQ(r.Content.Channel, QString::fromLatin1(c.channel));
    EXPECT_EQ(r.Content.LastFrame, c.frames);
    EXPECT_EQ(r.Content.Samples.size(), c.frames * 1024);
  }
}

TEST(RecordFile, MalformedFilesAreRefusedWithTheirMessage) {
  LoadMessages(1);
  const std::map<std::string, RecordRefusal> expected{
      {"magic", RecordRefusal::FormatError},          {"empty", RecordRefusal::FormatError},
      {"short-header", RecordRefusal::UtilityFail},   {"header-only", RecordRefusal::UtilityFail},
      {"stream-cut", RecordRefusal::UtilityFail},     {"stream-garbage", RecordRefusal::UtilityFail},
      {"bomb", RecordRefusal::UtilityFail},           {"ch1-off", RecordRefusal::ChannelInvalid},
      {"channel-code-3", RecordRefusal::ChannelInvalid}, {"no-frames", RecordRefusal::ChannelInvalid},
      {"part-frame", RecordRefusal::ChannelInvalid}};
  for (const auto& [name, bytes] : tvfix::MalformedRecords()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(expected.count(name));
    EXPECT_EQ(ReadRecordFile(bytes).Refusal, expected.at(name));
  }
  EXPECT_EQ(RecordRefusalText(RecordRefusal::UtilityFail), "File utility fail!");
  EXPECT_EQ(RecordRefusalText(RecordRefusal::ChannelInvalid), "The channel's data is invalid!");
  EXPECT_EQ(RecordRefusalText(RecordRefusal::FormatError), "The file format is error!");
  LoadMessages(0);
  EXPECT_EQ(RecordRefusalText(RecordRefusal::UtilityFail), QString::fromUtf8("文件操作失败！"));
}

TEST(RecordFile, OnlyTheFirstBufferOfTheFileCounts) {
  // A good stream followed by megabytes of anything: the reader looks at 2,000,001 bytes only.
  QByteArray file = tvfix::GoodRecord(2);
  file.append(QByteArray(3'000'000, 'x'));
  const RecordReadResult r = ReadRecordFile(file);
  EXPECT_EQ(r.Refusal, RecordRefusal::None);
  EXPECT_EQ(r.Content.LastFrame, 2);
}

TEST(RecordFile, LargestRecordLoadsWhole) {
  const RecordReadResult r = ReadRecordFile(tvfix::LargestRecord());
  ASSERT_EQ(r.Refusal, RecordRefusal::None);
  // 1953 * 1024 = 1,999,872 bytes fit the 2,000,001 the reader takes; one frame more would need
  // 2,000,896.
  EXPECT_EQ(r.Content.LastFrame, 1953);
  // Sample 5 of the last frame: the expected row is (frame + index) % 200, so 1958 % 200 = 158.
  EXPECT_EQ(r.Content.Samples[1952 * 1024 + 5], (1953 + 5) % 200);
}

// The inflate's bound and the stream's own checks, at the edges: the whole stream must end inside
// the reader's buffer and pass its checksum; bytes after its end do not count.
TEST(RecordFile, TheStreamMustEndWholeInsideTheBuffer) {
  auto file = [](qsizetype inflated, auto edit) {
    RecordFileFields s;
    s.last = 2000;
    // 1954 frames are 2,000,896 bytes, enough to cut to one byte past the buffer. last is 2000,
    // above any count used here, so the header does not limit the result.
    s.frames = tvfix::RecordFrames(1954).left(inflated);
    s.rawStream = true;
    s.stream = qCompress(s.frames).mid(4);  // zlib's stream without Qt's size prefix
    edit(s.stream);
    return tvfix::RecordFileBytes(s);
  };
  const auto asIs = [](QByteArray&) {};
  struct Case {
    const char* name;
    QByteArray bytes;
    RecordRefusal refusal;
    int frames;
  };
  // The damaged streams hold 5000 bytes, four whole frames, so nothing but the stream itself can
  // refuse them. The last four bytes are zlib's checksum: one case flips a bit in it, another
  // chops it off. 0xBB sets the dictionary bit in zlib's second header byte and still passes the
  // header's own check after 0x78, as 0x78BB = 30907 = 31 * 997.
  const Case cases[] = {
      {"exactly the buffer", file(kRecordBufferSize, asIs), RecordRefusal::None, 1953},
      {"a byte past the buffer", file(kRecordBufferSize + 1, asIs), RecordRefusal::UtilityFail, 0},
      {"bytes after the stream's end", file(kRecordBufferSize, [](QByteArray& z) { z.append("tail"); }),
       RecordRefusal::None, 1953},
      {"a wrong checksum", file(5000, [](QByteArray& z) { z[z.size() - 1] = static_cast<char>(z.back() ^ 1); }),
       RecordRefusal::UtilityFail, 0},
      {"cut before the checksum", file(5000, [](QByteArray& z) { z.chop(4); }), RecordRefusal::UtilityFail, 0},
      {"a preset dictionary asked for", file(5000, [](QByteArray& z) { z[1] = static_cast<char>(0xBB); }),
       RecordRefusal::UtilityFail, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordReadResult r = ReadRecordFile(c.bytes);
    EXPECT_EQ(r.Refusal, c.refusal);
    EXPECT_EQ(r.Content.LastFrame, c.frames);
    EXPECT_EQ(r.Content.Samples.size(), c.frames * 1024);
    if (c.frames == 1953) {
      EXPECT_EQ(r.Content.Samples[1952 * 1024 + 1023], (1953 + 1023) % 200);
    }
  }
}

TEST(RecordFile, BytesBecomeScreenRowsClamped) {
  RecordFileFields s = Fields();
  const int bytes[] = {0, 24, 25, 26, 124, 224, 225, 255};
  // row = byte - 25, held to 0..199: 124 gives 99, 225 gives 200 and is held to 199. Bytes above
  // 127 are negative in a signed char, so the reader must take them as unsigned or 224 would land
  // on row 0.
  const int rows[] = {0, 0, 0, 1, 99, 199, 199, 199};
  for (int i = 0; i < 8; ++i) s.frames[i] = static_cast<char>(bytes[i]);
  const RecordReadResult r = ReadRecordFile(tvfix::RecordFileBytes(s));
  ASSERT_EQ(r.Refusal, RecordRefusal::None);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.Content.Samples[i], rows[i]) << "byte " << bytes[i];
}

TEST(RecordFile, ScaleAndTimeTexts) {
  RecordFileFields s = Fields();
  s.channelCode = 1, s.ch2On = 1;
  s.ch2MicroVolts = 2000;        // 2 mV
  s.ch2OffsetPoints = -50;       // two divisions down
  s.ch1MicroVolts = 5'000'000;   // not the file's channel
  s.timeDivPs = 500'000'000;     // 500 us
  s.delayPs = -1'000'000'000;    // high word all ones: a negative delay
  const RecordReadResult r = ReadRecordFile(tvfix::RecordFileBytes(s));
  ASSERT_EQ(r.Refusal, RecordRefusal::None);
  EXPECT_EQ(r.Content.VoltDiv, "2.00mV");
  // 25 points make a division: -50 / 25 * 2 mV = -4 mV. Channel 1's 5 V scale must not show up
  // here.
  EXPECT_EQ(r.Content.Offset, "-4.00mV");
  EXPECT_EQ(r.Content.TimeDiv, "500.0us");
  // -10^9 fits in the low 32 bits, so the high word holds nothing but the sign, -1. Without it the
  // low word would read as a positive delay.
  EXPECT_EQ(RecordHeaderFromBytes(tvfix::RecordHeaderBytes(s)).DelayHigh, -1);
  EXPECT_TRUE(r.Content.Delay.startsWith('-')) << r.Content.Delay.toStdString();
  EXPECT_EQ(r.Content.Delay, "-1.0000ms");
}

TEST(RecordFile, TakeOverSetsFramesFromOne) {
  RecordItem item;
  // Frame 7 lies past the four frames of the new record, so a CurrentFrame left as it was would
  // point outside the samples.
  item.CurrentFrame = 7;
  item.FilePath = "kept";
  RecordReadResult r = ReadRecordFile(tvfix::GoodRecord(4));
  TakeOverRecord(item, std::move(r.Content));
  EXPECT_EQ(item.FirstFrame, 1);
  EXPECT_EQ(item.LastFrame, 4);
  EXPECT_EQ(item.CurrentFrame, 1);
  EXPECT_EQ(item.Channel, "CH1");
  EXPECT_EQ(item.Samples.size(), 4 * 1024);
  EXPECT_EQ(item.FilePath, "kept");
}
