// The simulated instrument's model: settings with their set and reply forms, identity, key lock,
// run control, measurements, the blocks and the command log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "Instrument.h"
#include "ScreenImage.h"

using tvemu::Identity;
using tvemu::IdentityFault;
using tvemu::Instrument;

namespace {

std::string Ask(Instrument& in, const std::string& q) {
  auto r = in.Execute(q);
  if (!r) return "<none>";
  EXPECT_FALSE(r->binary) << q;
  return r->bytes;
}

// The counterpart of Ask for binary replies. A missing reply comes back as six characters, so it
// cannot pass for an empty block in a size check.
std::string Block(Instrument& in, const std::string& q) {
  auto r = in.Execute(q);
  if (!r) return "<none>";
  EXPECT_TRUE(r->binary) << q;
  return r->bytes;
}

// Reads a signed 16-bit value, low byte first: 0x2B 0x01 gives 299. Without the unsigned casts a
// byte of 0x80 or more would be sign-extended, and a low byte like that would overwrite the high
// one.
int16_t I16(const std::string& b, int at) {
  return static_cast<int16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

}  // namespace

TEST(Instrument, SettingsAnswerInTheirReplyForm) {
  struct Case { const char* set; const char* query; const char* reply; };
  const Case cases[] = {
      {":TIMEBASE:FORMAT XY", ":TIMEBASE:FORMAT?", "X-Y\n"},
      {":TIMEBASE:FORMAT YT", ":TIMEBASE:FORMAT?", "Y-T\n"},
      {":TIMEBASE:FORMAT SCANNING", ":TIMEBASE:FORMAT?", "SCANNING\n"},
      {":ACQUIRE:MODE RTIME", ":ACQUIRE:MODE?", "REAL_TIME\n"},
      {":ACQUIRE:MODE ETIME", ":ACQUIRE:MODE?", "EQUAL_TIME\n"},
      {":TRIGGER:PULSE:MODE +LESSTHAN", ":TRIGGER:PULSE:MODE?", "+LESS THAN\n"},
      {":TRIGGER:SLOPE:MODE -GREATERTHAN", ":TRIGGER:SLOPE:MODE?", "-GREATER THAN\n"},
      {":TRIGGER:VIDEO:MODE ALLlines", ":TRIGGER:VIDEO:MODE?", "ALL LINES\n"},
      {":TRIGGER:VIDEO:MODE ODDfield", ":TRIGGER:VIDEO:MODE?", "ODD FIELD\n"},
      {":TRIGGER:VIDEO:STANDARD PALSECAM", ":TRIGGER:VIDEO:STANDARD?", "PAL/SECAM\n"},
      {":TRIGGER:EDGE:SOURCE CHANNEL2", ":TRIGGER:EDGE:SOURCE?", "CH2\n"},
      {":TRIGGER:PULSE:SOURCE ACLINE", ":TRIGGER:PULSE:SOURCE?", "ACLINE\n"},
      {":TRIGGER:DURATION:QUALIFIER LESSTHAN", ":TRIGGER:DURATION:QUALIFIER?", "LESS THAN\n"},
      {":TRIGGER:MODE SLOPE", ":TRIGGER:MODE?", "SLOPE\n"},
      {":CHANNEL2:COUPLING GND", ":CHANNEL2:COUPLING?", "GND\n"},
      {":CHANNEL1:BWLIMIT ON", ":CHANNEL1:BWLIMIT?", "ON\n"},
      {":CHANNEL1:SCALE 500MV", ":CHANNEL1:SCALE?", "5.000E-01\n"},
      {":CHANNEL2:OFFSET -1.5", ":CHANNEL2:OFFSET?", "-1.500E+00\n"},
      {":TIMEBASE:SCALE 200US", ":TIMEBASE:SCALE?", "2.000E-04\n"},
      {":TRIGGER:EDGE:SENSITIVITY 0.30div", ":TRIGGER:EDGE:SENSITIVITY?", "3.000E-01\n"},
      {":ACQUIRE:AVERAGES 64", ":ACQUIRE:AVERAGES?", "64\n"},
      {":TRIGGER:VIDEO:LINE 17", ":TRIGGER:VIDEO:LINE?", "17\n"},
      {":DISPLAY:GRID HALF", ":DISPLAY:GRID?", "HALF\n"},
      {":CHANNEL:ACTIVE CHANNEL2", ":CHANNEL:ACTIVE?", "CHANNEL2\n"},
      // Values the instrument does not know leave the setting alone.
      {":CHANNEL1:COUPLING XYZ", ":CHANNEL1:COUPLING?", "DC\n"},
      {":ACQUIRE:AVERAGES 1000", ":ACQUIRE:AVERAGES?", "16\n"},
      {":TIMEBASE:SCALE 0", ":TIMEBASE:SCALE?", "5.000E-04\n"},
      {":TRIGGER:SLOPE:MODE +LESS THAN", ":TRIGGER:SLOPE:MODE?", "+GREATER THAN\n"},
  };
  for (const Case& c : cases) {
    // A fresh instrument for each case, so a refused value shows the untouched default (DC, 16,
    // 5.000E-04) and no case depends on the one before it.
    Instrument in;
    EXPECT_FALSE(in.Execute(c.set).has_value()) << c.set;
    EXPECT_EQ(Ask(in, c.query), c.reply) << c.set;
  }
  Instrument in;
  EXPECT_EQ(Ask(in, ":TRIGGER:SLOPE:WINDOW?"), "<none>");  // set only
  // Logic channels answer only where they are present.
  in.Execute(":TRIGGER:EDGE:SOURCE DIGITAL7");
  // Without logic channels DIGITAL7 is refused and the source stays at CH1. The refused command is
  // not remembered either, so it is sent again once the channels are present.
  EXPECT_EQ(Ask(in, ":TRIGGER:EDGE:SOURCE?"), "CH1\n");
  EXPECT_EQ(Ask(in, ":LA:THRESHOLD?"), "<none>");
  in.SetLaPresent(true);
  in.Execute(":TRIGGER:EDGE:SOURCE DIGITAL7");
  EXPECT_EQ(Ask(in, ":TRIGGER:EDGE:SOURCE?"), "D7\n");
  EXPECT_EQ(Ask(in, ":LA:THRESHOLD?"), "TTL\n");
  EXPECT_EQ(Ask(in, ":NO:SUCH:THING?"), "<none>");
}

// Both channels keep their own set of alternation settings, and the SOURCE command picks the set
// that later commands and queries reach.
TEST(Instrument, AlternationCommandsAddressTheChosenChannel) {
  Instrument in;
  in.Execute(":TRIGGER:ALTERNATION:SOURCE CHANNEL1");
  in.Execute(":TRIGGER:ALTERNATION:TIMESCALE 1MS");
  in.Execute(":TRIGGER:ALTERNATION:TYPE PULSE");
  in.Execute(":TRIGGER:ALTERNATION:PULSE:MODE -EQUAL");
  in.Execute(":TRIGGER:ALTERNATION:SOURCE CHANNEL2");
  in.Execute(":TRIGGER:ALTERNATION:TIMESCALE 20US");
  EXPECT_EQ(Ask(in, ":TRIGGER:ALTERNATION:TIMESCALE?"), "2.000E-05\n");
  // Type and pulse mode were changed for channel 1 alone, so channel 2 still answers with its
  // defaults.
  EXPECT_EQ(Ask(in, ":TRIGGER:ALTERNATION:TYPE?"), "EDGE\n");
  EXPECT_EQ(Ask(in, ":TRIGGER:ALTERNATION:PULSE:MODE?"), "+GREATER THAN\n");
  // Going back shows that channel 1's values survived the 20 us written for channel 2 in between.
  in.Execute(":TRIGGER:ALTERNATION:SOURCE CHANNEL1");
  EXPECT_EQ(Ask(in, ":TRIGGER:ALTERNATION:TIMESCALE?"), "1.000E-03\n");
  EXPECT_EQ(Ask(in, ":TRIGGER:ALTERNATION:TYPE?"), "PULSE\n");
  EXPECT_EQ(Ask(in, ":TRIGGER:ALTERNATION:PULSE:MODE?"), "-EQUAL\n");
}

// A tenfold probe multiplies both values by ten: 200 mV/div becomes 2 V/div and an offset of 0.1 V
// becomes 1 V. Scale and offset must be set first, or there would be nothing to move.
TEST(Instrument, ProbeChangeMovesScaleAndOffset) {
  Instrument in;
  in.Execute(":CHANNEL1:SCALE 200MV");
  in.Execute(":CHANNEL1:OFFSET 0.1");
  in.Execute(":CHANNEL1:PROBE 10");
  EXPECT_EQ(Ask(in, ":CHANNEL1:PROBE?"), "10\n");
  EXPECT_EQ(Ask(in, ":CHANNEL1:SCALE?"), "2.000E+00\n");
  EXPECT_EQ(Ask(in, ":CHANNEL1:OFFSET?"), "1.000E+00\n");
  in.Execute(":CHANNEL1:PROBE 3");  // no such probe
  EXPECT_EQ(Ask(in, ":CHANNEL1:PROBE?"), "10\n");
}

// Each fault damages the reply in one way. OtherMaker differs from the good reply in letter case
// alone, so a reader of the identity has to compare the maker's name exactly to notice it.
TEST(Instrument, IdentityAndItsRefusals) {
  struct Case { IdentityFault fault; const char* reply; };
  const Case cases[] = {
      {IdentityFault::None, "VEXAL TECHNOLOGIES,VQ4102CE,VQ0000001,1.02.004\n"},
      {IdentityFault::OtherMaker, "Vexal Technologies,VQ4102CE,VQ0000001,1.02.004\n"},
      {IdentityFault::NoComma, "VEXAL TECHNOLOGIES VQ4102CE VQ0000001 1.02.004\n"},
      {IdentityFault::NoSecondComma, "VEXAL TECHNOLOGIES,VQ4102CE\n"},
      {IdentityFault::MakerOnly, "VEXAL TECHNOLOGIES\n"},
      {IdentityFault::Empty, "\n"},
  };
  for (const Case& c : cases) {
    Instrument in;
    Identity id;
    id.fault = c.fault;
    in.SetIdentity(id);
    EXPECT_EQ(Ask(in, "*IDN?"), c.reply);
  }
  // The colour flag is character 26 of the reply: "C" in the default colour model.
  Instrument in;
  // The maker's name and its comma fill indices 0 to 18, so the model starts at 19 and its seventh
  // character is at 25: "C" in VQ4102CE, "E" in VQ4102E.
  EXPECT_EQ(Ask(in, "*IDN?")[25], 'C');
  Identity mono;
  mono.model = "VQ4102E";
  in.SetIdentity(mono);
  EXPECT_EQ(Ask(in, "*IDN?")[25], 'E');
}

TEST(Instrument, KeyLockRunControlAndKeys) {
  Instrument in;
  EXPECT_FALSE(in.KeysLocked());
  in.Execute(":KEY:LOCK ENABLE");
  EXPECT_TRUE(in.KeysLocked());
  in.Execute(":KEY:LOCK DISABLE");
  EXPECT_FALSE(in.KeysLocked());

  EXPECT_EQ(Ask(in, ":TRIGGER:STATUS?"), "T'D\n");
  in.Execute(":STOP");
  EXPECT_EQ(Ask(in, ":TRIGGER:STATUS?"), "STOP\n");
  // The run key undoes the STOP command: keys and commands act on the same run state.
  in.Execute(":KEY:RUN");
  EXPECT_EQ(Ask(in, ":TRIGGER:STATUS?"), "T'D\n");

  in.Execute(":KEY:V_SCALE_INC");
  EXPECT_EQ(Ask(in, ":CHANNEL1:SCALE?"), "2.000E+00\n");
  // The channel key chooses which channel the vertical keys act on, so the next key moves channel
  // 2's offset and not channel 1's.
  in.Execute(":KEY:CHANNEL2");
  in.Execute(":KEY:V_POS_INC 5");
  // Five steps make 0.2 V, or 0.04 V a step. That is one screen row at 1 V/div, where a division
  // is 25 rows high.
  EXPECT_EQ(Ask(in, ":CHANNEL2:OFFSET?"), "2.000E-01\n");
  // Moves the level off zero first, so the zero read back must come from the next command, which
  // puts the level midway between the sine's -1 V and 1 V.
  in.Execute(":TRIGGER:EDGE:LEVEL 0.7");
  in.Execute(":TRIG%50");
  EXPECT_EQ(Ask(in, ":TRIGGER:EDGE:LEVEL?"), "0.000E+00\n");
  // Scale, format and run state are all disturbed on purpose, so that each of the three checks
  // after ":AUTO" proves something was set back.
  in.Execute(":CHANNEL1:SCALE 5V");
  in.Execute(":TIMEBASE:FORMAT XY");
  in.Execute(":STOP");
  in.Execute(":AUTO");
  EXPECT_EQ(Ask(in, ":CHANNEL1:SCALE?"), "5.000E-01\n");
  EXPECT_EQ(Ask(in, ":TIMEBASE:FORMAT?"), "Y-T\n");
  EXPECT_EQ(Ask(in, ":TRIGGER:STATUS?"), "T'D\n");
}

// The trigger reports what an instrument's does: stopped, triggered, or with no trigger either
// sweeping on its own (AUTO) or armed and waiting (NORMAL, SINGLE).
TEST(Instrument, TriggerStatusWords) {
  struct Case {
    std::vector<const char*> setup;
    const char* status;
  };
  // Channel 1 carries a sine of 1 V peak and channel 2 a 1 V square, so levels of 2, 3 and -3 V
  // are out of reach and 0.5 V is within it. Out of reach, the sweep decides between AUTO and
  // WAIT. A stop wins over everything, as the last case shows for alternation.
  const Case cases[] = {
      {{}, "T'D"},
      {{":STOP"}, "STOP"},
      {{":TRIGGER:EDGE:LEVEL 3"}, "AUTO"},
      {{":TRIGGER:EDGE:LEVEL -3", ":TRIGGER:EDGE:SWEEP NORMAL"}, "WAIT"},
      {{":TRIGGER:EDGE:LEVEL 3", ":TRIGGER:EDGE:SWEEP SINGLE"}, "WAIT"},
      {{":TRIGGER:EDGE:LEVEL 3", ":CHANNEL1:PROBE 10"}, "T'D"},  // 10 V at the tip reach 3 V
      {{":TRIGGER:EDGE:SOURCE CHANNEL2", ":TRIGGER:EDGE:LEVEL 0.5"}, "T'D"},
      {{":TRIGGER:EDGE:SOURCE EXT", ":TRIGGER:EDGE:SWEEP NORMAL"}, "WAIT"},
      {{":TRIGGER:EDGE:SOURCE ACLINE", ":TRIGGER:EDGE:SWEEP NORMAL"}, "T'D"},
      {{":TRIGGER:MODE PULSE", ":TRIGGER:PULSE:LEVEL 2"}, "AUTO"},
      {{":TRIGGER:MODE VIDEO"}, "AUTO"},
      {{":TRIGGER:MODE ALTERNATION"}, "T'D"},
      {{":TRIGGER:MODE ALTERNATION", ":STOP"}, "STOP"},
  };
  for (const Case& c : cases) {
    Instrument in;
    // Collects the commands of the case, so a failure names the setup that led to it.
    std::string trace;
    for (const char* cmd : c.setup) {
      in.Execute(cmd);
      trace += std::string(cmd) + "; ";
    }
    SCOPED_TRACE(trace);
    EXPECT_EQ(Ask(in, ":TRIGGER:STATUS?"), std::string(c.status) + "\n");
  }
}

TEST(Instrument, MeasurementsFollowTheSignal) {
  struct Case { const char* q; const char* reply; };
  // The expected values follow from a 1 kHz sine of 1 V peak. Its RMS is 1/sqrt(2) = 0.7071 V. The
  // rise time runs from 10 % to 90 % of the swing, that is from -0.8 V to 0.8 V: 2 * asin(0.8) /
  // (2 * pi * 1000) = 0.2952 ms. A square of 1 V has an RMS of 1 V.
  const Case cases[] = {
      {":MEASURE:VPP? CHANNEL1", "2.000E+00\n"},         {":MEASURE:VMAX? CHANNEL1", "1.000E+00\n"},
      {":MEASURE:VMIN? CHANNEL1", "-1.000E+00\n"},       {":MEASURE:VAVERAGE? CHANNEL1", "0.000E+00\n"},
      {":MEASURE:VTOP? CHANNEL1", "1.000E+00\n"},        {":MEASURE:VBASE? CHANNEL1", "-1.000E+00\n"},
      {":MEASURE:VRMS? CHANNEL1", "7.071E-01\n"},        {":MEASURE:FREQUENCY? CHANNEL1", "1.000E+03\n"},
      {":MEASURE:RISETIME? CHANNEL1", "2.952E-04\n"},    {":MEASURE:FALLTIME? CHANNEL1", "2.952E-04\n"},
      {":MEASURE:PERIOD? CHANNEL1", "1.000E-03\n"},      {":MEASURE:PWIDTH? CHANNEL1", "5.000E-04\n"},
      {":MEASURE:NWIDTH? CHANNEL1", "5.000E-04\n"},      {":MEASURE:OVERSHOOT? CHANNEL1", "0.000E+00\n"},
      {":MEASURE:PRESHOOT? CHANNEL1", "0.000E+00\n"},    {":MEASURE:VAMPLITUDE? CHANNEL1", "2.000E+00\n"},
      {":MEASURE:PDUTYCYCLE? CHANNEL1", "5.000E-01\n"},  {":MEASURE:NDUTYCYCLE? CHANNEL1", "5.000E-01\n"},
      {":MEASURE:VRMS? CHANNEL2", "1.000E+00\n"},        {":MEASURE:RISETIME? CHANNEL2", "2.000E-08\n"},
      {":MEASURE:VPP?", "2.000E+00\n"},  // the source chosen by ":MEASURE:SOURCE"
      {":MEASURE:BOGUS? CHANNEL1", "<none>"},
  };
  Instrument in;
  for (const Case& c : cases) EXPECT_EQ(Ask(in, c.q), c.reply) << c.q;
  // Only the presence of the mark is checked, not its place in the reply.
  for (const char* mark : {"*", "<", ">"}) {
    in.SetMeasureMark(mark);
    EXPECT_NE(Ask(in, ":MEASURE:FREQUENCY? CHANNEL2").find(mark), std::string::npos);
  }
  in.SetZeroScale(true);
  // The forced zero is the bare digit, not the usual "0.000E+00" form.
  EXPECT_EQ(Ask(in, ":CHANNEL1:SCALE?"), "0\n");
}

TEST(Instrument, SystemDataFollowsTheState) {
  Instrument in;
  // One display is switched off and another on, so the flags at bytes 13 to 15 read 1, 0, 1 and a
  // block with fixed flags would fail.
  in.Execute(":CHANNEL2:DISPLAY OFF");
  in.Execute(":MATH:DISPLAY ON");
  in.Execute(":TIMEBASE:FORMAT SCANNING");
  std::string b = Block(in, ":SYSTEM:DATA?");
  ASSERT_EQ(b.size(), 116u);
  EXPECT_EQ(I16(b, 0), 0);
  EXPECT_EQ(I16(b, 2), 299);
  EXPECT_EQ(b[12], 1);  // roll
  EXPECT_EQ(b[13], 1);
  EXPECT_EQ(b[14], 0);
  EXPECT_EQ(b[15], 1);
  float mathVdiv;
  // Copied out byte by byte, because a float may not be read through a pointer into a character
  // buffer.
  std::memcpy(&mathVdiv, &b[28], 4);
  EXPECT_FLOAT_EQ(mathVdiv, 1.0f);
  EXPECT_EQ(b[70], 0);  // no logic channels
  in.SetLaPresent(true);
  b = Block(in, ":SYSTEM:DATA?");
  EXPECT_EQ(b[70], 1);
  // I16 returns -1 for these two bytes, which would not equal 0xFFFF as an int. The cast makes the
  // comparison unsigned.
  EXPECT_EQ(static_cast<uint16_t>(I16(b, 72)), 0xFFFF);
}

TEST(Instrument, WaveformBlocksAgreeWithSettingsAndSignal) {
  Instrument in;
  in.Execute(":CHANNEL1:SCALE 500MV");
  const std::string ch1 = Block(in, ":WAVEFORM:DATA? CHANNEL1");
  ASSERT_EQ(ch1.size(), 1024u);
  // Point 300 (byte 512) is t = 0: the sine crosses zero on the centre row (byte 125); a quarter
  // period later (0.25 ms = 25 points at 500 us/div) it peaks at 1 V = 2 divisions up.
  EXPECT_EQ(static_cast<unsigned char>(ch1[512]), 125);
  // Rows count downwards with 25 to a division, so 2 divisions up is 125 - 50 = 75. Byte 562 is 50
  // points or half a period after zero, back on the centre row.
  EXPECT_EQ(static_cast<unsigned char>(ch1[537]), 75);
  EXPECT_EQ(static_cast<unsigned char>(ch1[562]), 125);
  const std::string ch2 = Block(in, ":WAVEFORM:DATA? CHANNEL2");  // 1 V square at 1 V/div
  // Point 308 is 0.08 ms after zero, in the high half of the square: 125 - 25 = 100. Point 358 is
  // at 0.58 ms, in the low half: 125 + 25 = 150. The unsigned cast matters here, as 150 does not
  // fit a signed char.
  EXPECT_EQ(static_cast<unsigned char>(ch2[520]), 100);
  EXPECT_EQ(static_cast<unsigned char>(ch2[570]), 150);

  const std::string xy = Block(in, ":WAVEFORM:DATA? XY");
  ASSERT_EQ(xy.size(), 2048u);
  // An XY block is the two channel blocks end to end, channel 1 first. Comparing bytes works
  // because repeated reads of unchanged settings give the same waveform.
  EXPECT_EQ(xy.substr(0, 1024), ch1);
  EXPECT_EQ(xy.substr(1024), ch2);

  EXPECT_EQ(Block(in, ":WAVEFORM:DATA? FFT").size(), 1024u);
  // An empty block is still a reply, unlike the missing reply of the digital query below.
  EXPECT_EQ(Block(in, ":WAVEFORM:DATA? MATH").size(), 0u);  // Math display off: empty block
  in.Execute(":MATH:DISPLAY ON");
  EXPECT_EQ(Block(in, ":WAVEFORM:DATA? MATH").size(), 600u);
  EXPECT_EQ(Ask(in, ":WAVEFORM:DATA? DIGITAL"), "<none>");
  in.SetLaPresent(true);
  EXPECT_EQ(Block(in, ":WAVEFORM:DATA? DIGITAL").size(), 2048u);
  in.SetChannelBlockLength(6401);
  EXPECT_EQ(Block(in, ":WAVEFORM:DATA? CHANNEL2").size(), 6401u);
}

TEST(Instrument, ScreenImageOfHardcopy) {
  Instrument in;
  in.Execute(":HARDCOPY");
  const std::string img = Block(in, ":LCD:DATA?");
  // One byte for each pixel, 320 to a row: 320 * 234 = 74880.
  ASSERT_EQ(img.size(), 74880u);
  // The CH1 trace crosses the centre row at the middle column.
  EXPECT_EQ(static_cast<std::uint8_t>(img[(17 + 100) * 320 + 9 + 150]), tvemu::palette::kCh1);
  // The image is the one taken by ":HARDCOPY", not the live screen.
  in.Execute(":CHANNEL1:DISPLAY OFF");
  EXPECT_EQ(Block(in, ":LCD:DATA?"), img);
  // A new hardcopy takes in the switched-off channel, so the image has to change now.
  in.Execute(":HARDCOPY");
  EXPECT_NE(Block(in, ":LCD:DATA?"), img);
}

TEST(Instrument, CommandLogKeepsOrderAndTime) {
  Instrument in;
  in.Execute(":KEY:LOCK ENABLE");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // The trailing carriage return is stripped before the command is logged.
  in.Execute("*IDN?\r");
  const auto log = in.Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].command, ":KEY:LOCK ENABLE");
  EXPECT_EQ(log[1].command, "*IDN?");
  // Allows 5 ms less than the sleep, so rounding to whole milliseconds cannot fail the test.
  EXPECT_GE(log[1].ms - log[0].ms, 25);
  in.ClearLog();
  EXPECT_TRUE(in.Commands().empty());
}

// A fault is used up by matching commands only: "*IDN?" leaves the count of 2 alone, the next two
// measurement queries take it, and the third gets none.
TEST(Instrument, FaultsApplyToMatchingRepliesForTheirCount) {
  Instrument in;
  in.AddFault({tvemu::Fault::LateReply, 300, ":MEASURE:", 2});
  EXPECT_FALSE(in.TakeFault("*IDN?").has_value());
  EXPECT_EQ(in.TakeFault(":MEASURE:VPP? CHANNEL1")->value, 300);
  EXPECT_TRUE(in.TakeFault(":MEASURE:VMAX? CHANNEL1").has_value());
  EXPECT_FALSE(in.TakeFault(":MEASURE:VMIN? CHANNEL1").has_value());
  in.AddFault({tvemu::Fault::NoReply, 0, "", -1});
  // A count of -1 does not run down, so the fault stays until ClearFaults removes it.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(in.TakeFault("*IDN?").has_value());
  in.ClearFaults();
  EXPECT_FALSE(in.TakeFault("*IDN?").has_value());
}

TEST(Instrument, ArgumentsAndMeasurementNumbers) {
  struct Arg { const char* text; double v; };
  // An M before the unit means milli in either case, so "500MV" is 0.5 and "-200mV" is -0.2. The E
  // in "1.5E-3" is read as an exponent, not as a unit, and "div" leaves the number as it is.
  for (const Arg& a : {Arg{"500MV", 0.5}, Arg{"2.00V", 2}, Arg{"500US", 5e-4}, Arg{"1.5E-3", 1.5e-3},
                       Arg{"20NS", 2e-8}, Arg{"0.30div", 0.3}, Arg{"-200mV", -0.2}}) {
    // Ends the test on an unreadable argument, since the next line dereferences the result.
    ASSERT_TRUE(tvemu::ReadArgument(a.text).has_value()) << a.text;
    EXPECT_NEAR(*tvemu::ReadArgument(a.text), a.v, 1e-12) << a.text;
  }
  EXPECT_FALSE(tvemu::ReadArgument("ON").has_value());
  // C's own number parsing accepts "nan", so this text needs a refusal of its own.
  EXPECT_FALSE(tvemu::ReadArgument("nan").has_value());
  // 9.9996 rounds to 10.000 at three decimals, so the mantissa goes back to 1.000 and the exponent
  // rises from 2 to 3.
  EXPECT_EQ(tvemu::MeasureNumberText(999.96), "1.000E+03");
  EXPECT_EQ(tvemu::MeasureNumberText(0.35), "3.500E-01");
  EXPECT_EQ(tvemu::MeasureNumberText(-0.0025), "-2.500E-03");
}
