// The whole-setup upload and download against the simulated instrument, on virtual time.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

#include "model/ControllerSettings.h"
#include "controller/SetupTransfer.h"
#include "core/FrameState.h"
#include "link/VQ4400Cmd.h"
#include "support/ControllerChecks.h"
#include "support/EmulatorLink.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

// Virtual time that also notes every blocking pause with the time it began.
class RecordingClock : public tv::VirtualClock {
 public:
  using VirtualClock::VirtualClock;
  void Sleep(int ms) override {
    pauses.push_back({NowMs(), ms});
    VirtualClock::Sleep(ms);
  }
  std::vector<std::pair<qint64, int>> pauses;
};

using tvtest::IsQuery;

class SetupTransferTest : public tvtest::EmulatorLink {
 protected:
  void SetUp() override {
    EmulatorLink::SetUp();
    tv::Language() = 1;
    tv::LoadTreeLabels(1);
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    tv::ControllerSettings() = tv::ControllerSettingsRecord{};
    tv::SetControllerDefaults(tv::ControllerSettings());
    ASSERT_TRUE(Connect());
    instrument_.ClearLog();
    clockScope_.reset();
    clockScope_ = std::make_unique<tv::ScopedClock>(rec_);
  }

  // Waits until the instrument has taken every command written so far.
  void SettleLog() {
    for (size_t n = instrument_.Log().size();;) {
      tv::RealClock().WaitEvents(40);
      const size_t now = instrument_.Log().size();
      if (now == n) return;
      n = now;
    }
  }

  std::vector<std::string> Sent() {
    SettleLog();
    std::vector<std::string> out;
    for (const std::string& c : instrument_.Commands())
      if (!IsQuery(c)) out.push_back(c);
    return out;
  }

  RecordingClock rec_{20};
  std::vector<double> bar_;
  tv::SetupBar Bar() {
    return [this](double v) { bar_.push_back(v); };
  }
};

TEST_F(SetupTransferTest, UploadOfTheDefaultEdgeSetup) {
  const qint64 start = rec_.NowMs();
  ASSERT_TRUE(tv::UploadSetup(Bar()));
  SettleLog();
  const std::vector<std::string> all = instrument_.Commands();
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 36u);
  EXPECT_EQ(sent.front(), ":RUN");
  EXPECT_EQ(sent.back(), ":DISPLAY:GRID FULL");
  const std::vector<std::string> some = {":TRIGGER:ALTERNATION:TIMESCALE 10.00US", ":TIMEBASE:FORMAT YT",
                                         ":CHANNEL1:PROBE 1",     ":CHANNEL1:SCALE 1.00V",
                                         ":CHANNEL1:OFFSET 0.00MV", ":TRIGGER:MODE EDGE",
                                         ":TRIGGER:HOLDOFF 100NS", ":TRIGGER:EDGE:SOURCE CHANNEL1",
                                         ":TRIGGER:EDGE:SLOPE POSITIVE", ":TRIGGER:EDGE:SENSITIVITY 0.10div"};
  for (const std::string& c : some) EXPECT_NE(std::find(sent.begin(), sent.end(), c), sent.end()) << c;
  // The level is converted from the source the instrument reports, with its scale and offset.
  const auto level = std::find(all.begin(), all.end(), ":TRIGGER:EDGE:LEVEL 0");
  ASSERT_NE(level, all.end());
  ASSERT_GE(level - all.begin(), 3);
  EXPECT_EQ(std::vector<std::string>(level - 3, level),
            (std::vector<std::string>{":TRIGGER:EDGE:SOURCE?", ":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?"}));
  EXPECT_EQ(std::count_if(all.begin(), all.end(), IsQuery), 3);
  // Each command's pause, with 500 ms more after the format and 1000 ms more after the scale: the
  // next command goes out 600 and 1100 ms after the one before. The serial line's own waits for
  // the characters come on top.
  qint64 characters = 0;
  int commandPauses = 0;
  std::vector<size_t> longer;
  for (size_t i = 0; i < rec_.pauses.size(); ++i) {
    const int ms = rec_.pauses[i].second;
    if (ms == 100) ++commandPauses;
    else if (ms == 500 || ms == 1000) longer.push_back(i);
    else characters += ms;
  }
  EXPECT_EQ(commandPauses, 36);
  ASSERT_EQ(longer.size(), 2u);
  EXPECT_EQ(rec_.pauses[longer[0] + 1].first - rec_.pauses[longer[0] - 1].first, 600);
  EXPECT_EQ(rec_.pauses[longer[1] + 1].first - rec_.pauses[longer[1] - 1].first, 1100);
  EXPECT_EQ(rec_.NowMs() - start, 5100 + characters);
  ASSERT_EQ(bar_.size(), 29u);
  EXPECT_NEAR(bar_.back(), 100.0, 1e-4);
  EXPECT_LE(bar_.back(), 100.0);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SetupTransferTest, UploadStopsAtTheFirstFailedWrite) {
  // The instrument goes away after the time base scale (row 9, the ninth bar step).
  ASSERT_FALSE(tv::UploadSetup([this](double v) {
    bar_.push_back(v);
    if (bar_.size() == 9) StopEmulator();
  }));
  EXPECT_FALSE(tv::Link().Connected);
  EXPECT_EQ(bar_.size(), 9u);
  const QStringList messages = Messages();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_EQ(messages.back(), "Only part of the setup was sent to the oscilloscope.");
}

TEST_F(SetupTransferTest, DownloadConvertsLevelsToDivisionsFromTheScreenCentre) {
  instrument_.Execute(":CHANNEL1:SCALE 2");
  instrument_.Execute(":TRIGGER:EDGE:LEVEL 3");
  instrument_.ClearLog();
  ASSERT_TRUE(tv::DownloadSetup(Bar()));
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  EXPECT_EQ(s.EdgeLevel, "1.50div");
  EXPECT_EQ(s.Ch1VoltDiv, "2.00V");
  EXPECT_EQ(s.EdgeSensitivity, "0.50div");
  EXPECT_EQ(s.TimeDiv, "500.0us");
  EXPECT_EQ(s.TriggerHoldoff, "500ns");
  EXPECT_EQ(s.PulseMode, "+Greater Than");
  EXPECT_EQ(s.VideoSync, "ALLlines");
  EXPECT_EQ(s.Ch1Coupling, "DC");
  EXPECT_EQ(bar_.size(), 64u);
  EXPECT_EQ(Sent(), (std::vector<std::string>{":TRIGGER:ALTERNATION:SOURCE CHANNEL1", ":TRIGGER:ALTERNATION:SOURCE CHANNEL2",
                                              ":TRIGGER:ALTERNATION:SOURCE CHANNEL1", ":TRIGGER:ALTERNATION:SOURCE CHANNEL2",
                                              ":CHANNEL:ACTIVE CHANNEL1"}));
  // Fields the download does not read keep their texts.
  EXPECT_EQ(s.SlopeWindow, "PA");
  EXPECT_EQ(s.LaThreshold, "TTL");
}

TEST_F(SetupTransferTest, DownloadWithALostLinkChangesNothing) {
  const std::vector<QString> before = tvtest::FiledValues(tv::ControllerSettings());
  EXPECT_FALSE(tv::DownloadSetup([this](double v) {
    bar_.push_back(v);
    if (bar_.size() == 30) StopEmulator();
  }));
  EXPECT_EQ(tvtest::FiledValues(tv::ControllerSettings()), before);
  EXPECT_FALSE(Messages().isEmpty());  // the link's own box
}

TEST_F(SetupTransferTest, LevelsWithoutAScaleKeepTheirFields) {
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  s.EdgeLevel = "1.23div";
  s.AltCh2VideoLevel = "-0.40div";
  instrument_.SetZeroScale(true);
  ASSERT_TRUE(tv::DownloadSetup(Bar()));
  EXPECT_EQ(s.EdgeLevel, "1.23div");
  EXPECT_EQ(s.AltCh2VideoLevel, "-0.40div");
  EXPECT_EQ(s.SlopeLevelB, "0.20div");
  EXPECT_EQ(s.EdgeSensitivity, "0.50div");
  instrument_.SetZeroScale(false);
}

// A video or slope source that is a logic channel has no scale: its levels keep their texts (the
// scale of the pulse trigger read before is not theirs).
TEST_F(SetupTransferTest, LogicSourcesOfVideoAndSlopeKeepTheirLevels) {
  instrument_.SetLaPresent(true);
  for (const char* c : {":CHANNEL1:SCALE 2", ":TRIGGER:PULSE:SOURCE CHANNEL1", ":TRIGGER:VIDEO:SOURCE DIGITAL3",
                        ":TRIGGER:VIDEO:LEVEL 1", ":TRIGGER:SLOPE:SOURCE DIGITAL12", ":TRIGGER:SLOPE:LEVELA 1"})
    instrument_.Execute(c);
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  s.VideoLevel = "0.40div";
  s.SlopeLevelA = "-0.40div";
  ASSERT_TRUE(tv::DownloadSetup(Bar()));
  EXPECT_EQ(s.VideoSource, "D3");
  EXPECT_EQ(s.SlopeSource, "D12");
  EXPECT_EQ(s.VideoLevel, "0.40div");
  EXPECT_EQ(s.SlopeLevelA, "-0.40div");
  EXPECT_EQ(s.SlopeLevelB, "0.20div");
  EXPECT_EQ(s.PulseLevel, "0.00div");  // the pulse trigger's own scale still counts for it
  EXPECT_EQ(Messages(), QStringList());
  instrument_.SetLaPresent(false);
}

TEST_F(SetupTransferTest, DownloadThenUploadLeavesTheInstrumentAsItWas) {
  for (bool offset : {false, true}) {
    SCOPED_TRACE(offset ? "CH1 offset 0.5 V, EDGE level 0.3 V" : "instrument defaults");
    if (offset) {
      instrument_.Execute(":CHANNEL1:OFFSET 0.5");
      instrument_.Execute(":TRIGGER:EDGE:LEVEL 0.3");
    }
    instrument_.ClearLog();
    ASSERT_TRUE(tv::DownloadSetup(Bar()));
    SettleLog();
    if (offset) EXPECT_EQ(tv::ControllerSettings().EdgeLevel, "0.80div");
    const std::vector<std::string> script = tvtest::StateScript(instrument_.Commands());
    const std::vector<std::string> before = tvtest::StateSnapshot(instrument_, script);
    ASSERT_TRUE(tv::UploadSetup(Bar()));
    SettleLog();
    EXPECT_EQ(tvtest::StateSnapshot(instrument_, script), before);
  }
}

}  // namespace
