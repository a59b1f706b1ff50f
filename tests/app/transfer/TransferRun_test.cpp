// ctest-labels: transfer
// The transfer runner and its reads against the simulated instrument: the command sequences,
// the progress, the results, and the failures that leave items and buffers as they were.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "model/ControllerSettings.h"
#include "model/TransferBuffers.h"
#include "link/VQ4400Cmd.h"
#include "sheet/DataSheetFile.h"
#include "sheet/SheetState.h"
#include "support/EmulatorLink.h"
#include "support/TransferLink.h"
#include "text/StringRES.h"
#include "transfer/TransferReads.h"
#include "transfer/TransferRun.h"

namespace {

using tv::TransferKind;
using tv::TransferStatus;
using Strings = std::vector<std::string>;

// The 18 measurement queries of a channel in the order they are sent.
Strings MeasureQueries(const std::string& channel) {
  // Tests compare the whole command log, so this order has to match the order of sending. It is
  // not the order of the result table: VPP is sent second but is entry 0 there.
  Strings out;
  for (const char* k : {"FREQUENCY", "VPP", "VMAX", "VMIN", "VTOP", "VAVERAGE", "VBASE", "VRMS", "VAMPLITUDE",
                        "PDUTYCYCLE", "NDUTYCYCLE", "PERIOD", "RISETIME", "FALLTIME", "PWIDTH", "NWIDTH", "OVERSHOOT",
                        "PRESHOOT"})
    out.push_back(std::string(":MEASURE:") + k + "? " + channel);
  return out;
}

Strings Concat(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Records every percentage that the Wave window's label is given.
class ProgressRecorder : public QObject {
 public:
  // Qt sends DynamicPropertyChange only for properties that the class does not declare. The label
  // is therefore a plain QWidget, on which text is dynamic; a QLabel declares text, and setting it
  // would raise no such event. Returning false lets the event go on to the label.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::DynamicPropertyChange) shown << o->property("text").toString();
    return false;
  }
  QStringList shown;
};

class TransferRun : public tvtest::TransferLink {
 protected:
  // A plain stand-in for the Wave window of slot 0, with the progress box and its label.
  QWidget* MakeWaveWindow() {
    window_ = std::make_unique<QWidget>();
    auto* box = new QWidget(window_.get());
    box->setObjectName(QStringLiteral("picRefreshProgress"));
    label_ = new QWidget(box);
    label_->setObjectName(QStringLiteral("LblRefreshValue"));
    label_->installEventFilter(&recorder_);
    box->hide();
    // The sheet gets a plain pointer. The fixture's window_ keeps the ownership, and a second call
    // would destroy the earlier window with its box and label.
    tv::Sheet().WaveWindows[0] = window_.get();
    return window_.get();
  }
  QWidget* Box() const { return window_->findChild<QWidget*>(QStringLiteral("picRefreshProgress")); }

  // A reference to the stored item, not a copy, so it shows what a later run has written.
  tv::WaveItem& Item() { return tv::Sheet().WaveItems[0]; }

  void SelectSources(bool ch1, bool ch2, bool math, bool la) {
    // Sets all four flags, because a run changes them itself: an X-Y read turns FetchCh2 on, and a
    // read with Math off clears FetchMath.
    Item().FetchCh1 = ch1;
    Item().FetchCh2 = ch2;
    Item().FetchMath = math;
    Item().FetchLa = la;
  }

  std::unique_ptr<QWidget> window_;
  QWidget* label_ = nullptr;
  ProgressRecorder recorder_;
};

TEST_F(TransferRun, MeasurementReadSendsItsQueriesInOrder) {
  instrument_.Execute(":TIMEBASE:SCALE 1E-7");  // 500 MSa/s
  ASSERT_TRUE(ConnectUsb());
  float bar = 0;
  // Wraps the real read to catch the bar's value before RunTransfer returns; the read's result is
  // passed on unchanged.
  tv::SetTransferOperation(TransferKind::MeasureCh1, [&] {
    const tv::TransferResult read = tv::ReadMeasurements(QStringLiteral("CH1"));
    bar = static_cast<float>(tv::TransferBar());
    return read;
  });
  EXPECT_EQ(tv::RunTransfer(TransferKind::MeasureCh1).status(), TransferStatus::Succeeded);
  // The installed function holds a reference to bar, so it is taken out before that local goes
  // away.
  tv::SetTransferOperation(TransferKind::MeasureCh1, {});
  // The leading status query is the runner's own, since a kind with no operation sends it too. The
  // rest belong to the read.
  const Strings expected = Concat({":TRIGGER:STATUS?", ":TRIGGER:MODE?", ":CHANNEL1:SCALE?", ":ACQUIRE:SAMP? CHANNEL1",
                                   ":TIMEBASE:SCALE?", ":MEASURE:SOURCE CHANNEL1"},
                                  MeasureQueries("CHANNEL1"));
  EXPECT_EQ(Commands(), expected);
  // Eighteen raises of 5.6 would pass the bar's maximum: the last is refused.
  float expectedBar = 0;
  // Summed step by step in float, so that rounding matches the bar's. 17 raises of 5.6 give 95.2,
  // and an eighteenth would give 100.8 against a maximum of 100.
  for (int i = 0; i < 17; ++i) expectedBar = static_cast<float>(expectedBar + 5.6);
  EXPECT_FLOAT_EQ(bar, expectedBar);
  EXPECT_NEAR(bar, 95.2, 1e-4);
  const QString header = tv::TransferResults().TransferHeader;
  EXPECT_TRUE(header.startsWith(QStringLiteral("CH1 "))) << header.toStdString();
  EXPECT_TRUE(header.contains(QStringLiteral("  100.0ns 500.0MSa  [Date:"))) << header.toStdString();
  EXPECT_TRUE(header.endsWith(u']'));
  EXPECT_FALSE(tv::TransferResults().MeasureResults[7].Value.isEmpty());
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
  EXPECT_FALSE(tv::Transfer().TransferRunning);
  EXPECT_TRUE(tv::Transfer().TransferDone);
}

TEST_F(TransferRun, MeasurementUnderAlternationSelectsTheChannelFirst) {
  instrument_.Execute(":TRIGGER:MODE ALTERNATION");
  ASSERT_TRUE(ConnectUsb());
  EXPECT_EQ(tv::RunTransfer(TransferKind::MeasureCh2).status(), TransferStatus::Succeeded);
  // The time scale belongs to the selected channel here, so the source command has to come before
  // the TIMESCALE query, which takes the place of :TIMEBASE:SCALE?.
  const Strings expected = Concat({":TRIGGER:STATUS?", ":TRIGGER:MODE?", ":CHANNEL2:SCALE?", ":ACQUIRE:SAMP? CHANNEL2",
                                   ":TRIGGER:ALTERNATION:SOURCE CHANNEL2", ":TRIGGER:ALTERNATION:TIMESCALE?",
                                   ":MEASURE:SOURCE CHANNEL2"},
                                  MeasureQueries("CHANNEL2"));
  EXPECT_EQ(Commands(), expected);
  EXPECT_TRUE(tv::TransferResults().TransferHeader.startsWith(QStringLiteral("CH2 ")));
}

TEST_F(TransferRun, MarkedMeasurementRepliesAreNeverZero) {
  ASSERT_TRUE(ConnectUsb(&override_));
  struct Case {
    const char* mark;
    const char* volts;    // Vpp (entry 0)
    const char* percent;  // Duty+ (entry 16): the reply itself
  };
  // A marked voltage becomes five asterisks whichever of the three marks it has, so it cannot be
  // taken for a measured 0. The duty cycle passes the reply through, so there the mark itself must
  // show.
  const Case cases[] = {{"*", "*****", "*"}, {"<", "*****", "<"}, {">", "*****", ">"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    instrument_.SetMeasureMark(c.mark);
    override_.replies[":ACQUIRE:SAMP? CHANNEL1"] = "\r\n";  // an empty rate, CR LF ended
    ASSERT_EQ(tv::RunTransfer(TransferKind::MeasureCh1).status(), TransferStatus::Succeeded);
    const tv::MeasureTable& m = tv::TransferResults().MeasureResults;
    EXPECT_EQ(m[0].Value, c.volts);
    EXPECT_EQ(m[7].Value, "*****");
    EXPECT_TRUE(m[16].Value.startsWith(QLatin1String(c.percent))) << m[16].Value.toStdString();
    EXPECT_TRUE(tv::TransferResults().TransferHeader.contains(QStringLiteral(" ??.???  [Date:")));
  }
  // CR LF replies read as LF ones.
  instrument_.SetMeasureMark("");
  override_.replies[":MEASURE:VPP? CHANNEL1"] = "2.000V\r\n";
  ASSERT_EQ(tv::RunTransfer(TransferKind::MeasureCh1).status(), TransferStatus::Succeeded);
  EXPECT_EQ(tv::TransferResults().MeasureResults[0].Value, "2.00V");
}

TEST_F(TransferRun, YtWaveformReadFillsTheItem) {
  instrument_.Execute(":MATH:DISPLAY ON");
  ASSERT_TRUE(ConnectUsb());
  MakeWaveWindow();
  SelectSources(true, true, true, false);
  Item().Name = QStringLiteral("Wave0");
  EXPECT_EQ(tv::RunTransfer(TransferKind::WaveformRead, 0).status(), TransferStatus::Succeeded);
  // The status is asked twice, by the runner and then by the read. The blocks come last: each
  // channel's inversion is asked right before its own block, and Math has no such query.
  const Strings expected{":TRIGGER:STATUS?", ":TRIGGER:STATUS?", ":MATH:DISPLAY?", ":FFT:DISPLAY?", ":SYSTEM:DATA?",
                         ":TRIGGER:MODE?", ":TIMEBASE:FORMAT?", ":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?",
                         ":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?", ":TIMEBASE:SCALE?", ":TIMEBASE:OFFSET?",
                         ":CHANNEL1:INVERT?", ":WAVEFORM:DATA? CHANNEL1", ":CHANNEL2:INVERT?",
                         ":WAVEFORM:DATA? CHANNEL2", ":WAVEFORM:DATA? MATH"};
  EXPECT_EQ(Commands(), expected);
  const tv::WaveItem& w = Item();
  EXPECT_TRUE(w.YtMode);
  EXPECT_FALSE(w.XyMode);
  EXPECT_TRUE(w.HasCh1 && w.HasCh2 && w.HasMath);
  EXPECT_EQ(w.ChannelSet, 2);
  EXPECT_EQ(w.PointsAcross, 600);
  EXPECT_EQ(w.MathDisplay, "ON");
  EXPECT_EQ(w.FftDisplay, "OFF");
  EXPECT_EQ(w.Ch1Samples.size(), tv::kTracePositions);
  EXPECT_EQ(w.MathSamples.size(), tv::kTracePositions);
  EXPECT_FALSE(w.Ch1VoltDiv.isEmpty());
  EXPECT_FALSE(w.Date.isEmpty());
  // 299 does not fit into a byte, so this element holds its low part, 299 - 256 = 43.
  EXPECT_EQ(w.SystemData[2], 299 & 0xFF);
  EXPECT_EQ(tv::TransferBuffers().LastSystemDataBytes, w.SystemData);
  EXPECT_EQ(w.Name, "Wave0");
  EXPECT_EQ(tv::ControllerSettings().MathDisplay, "ON");
  // The percentage starts at 1, reaches each block's ceiling and never passes it; the box is
  // hidden at the end.
  ASSERT_FALSE(recorder_.shown.isEmpty());
  EXPECT_EQ(recorder_.shown.first(), "1%");
  EXPECT_EQ(recorder_.shown.last(), "100%");
  // Three blocks share the 100 percent, so their ceilings are 33, 67 and 100. A text that was not
  // shown gives index -1 and fails the check below.
  const int at33 = recorder_.shown.indexOf(QStringLiteral("33%"));
  const int at67 = recorder_.shown.indexOf(QStringLiteral("67%"));
  EXPECT_TRUE(at33 > 0 && at67 > at33) << recorder_.shown.join(' ').toStdString();
  for (int i = 0; i < recorder_.shown.size(); ++i) {
    // Cuts off the percent sign. Entries before the first 33% may not exceed 33, those before the
    // first 67% not 67, and the rest not 100.
    const int v = recorder_.shown[i].chopped(1).toInt();
    EXPECT_LE(v, i < at33 ? 33 : i < at67 ? 67 : 100) << i;
  }
  EXPECT_TRUE(Box()->isHidden());
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_F(TransferRun, InversionMirrorsOnlyWhileRunning) {
  instrument_.Execute(":CHANNEL1:INVERT ON");
  ASSERT_TRUE(ConnectUsb());
  // Fetched directly from the simulated instrument as the reference for both passes, which relies
  // on the block being the same at each request.
  const std::string block = instrument_.Execute(":WAVEFORM:DATA? CHANNEL1")->bytes;
  SelectSources(true, false, false, false);
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "running" : "stopped");
    instrument_.Execute(running ? ":RUN" : ":STOP");
    ASSERT_EQ(tv::RunTransfer(TransferKind::WaveformRead, 0).status(), TransferStatus::Succeeded);
    for (int i = 1; i <= 1024; i += 101) {
      // The cast comes before the clamp because char may be signed: a byte of 200 would otherwise
      // be -56 and clamp to 25. With the cast it gives row 175, mirrored to 25 while running.
      // Samples start at element 1, hence the byte index i - 1.
      const int row = std::clamp<int>(static_cast<unsigned char>(block[static_cast<size_t>(i - 1)]), 25, 224) - 25;
      EXPECT_EQ(Item().Ch1Samples[i], running ? 200 - row : row) << i;
    }
  }
}

TEST_F(TransferRun, AlternationPausesAfterEachSourceCommand) {
  instrument_.Execute(":TRIGGER:MODE ALTERNATION");
  ASSERT_TRUE(ConnectUsb(&override_));
  SelectSources(true, false, false, false);
  // A marker. Under alternation the read fills time fields of its own, such as AltCh2TimeDiv, and
  // must leave this one alone.
  Item().TimeDiv = QStringLiteral("kept");
  ASSERT_EQ(tv::RunTransfer(TransferKind::WaveformRead, 0).status(), TransferStatus::Succeeded);
  const auto& t = override_.timed;
  int sources = 0;
  // Written as i + 1 < t.size() because t.size() - 1 would wrap to a huge number on an empty log.
  // The last entry has no successor to be timed against.
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    // With position 0, rfind matches at the start only, so this skips whatever is not a source
    // command.
    if (t[i].first.rfind(":TRIGGER:ALTERNATION:SOURCE ", 0) != 0) continue;
    ++sources;
    EXPECT_EQ(t[i + 1].first, ":TRIGGER:ALTERNATION:TIMESCALE?");
    // The command's own 100 ms, then 100 ms more.
    EXPECT_GE(t[i + 1].second - t[i].second, 200) << t[i].first;
  }
  // One for each channel, although only CH1 is selected.
  EXPECT_EQ(sources, 2);
  EXPECT_EQ(instrument_.Setting(":TRIGGER:ALTERNATION:SOURCE"), "");  // not a stored setting
  EXPECT_EQ(Item().TimeDiv, "kept");
  EXPECT_FALSE(Item().AltCh2TimeDiv.isEmpty());
  EXPECT_TRUE(Item().SplitDisplay);
}

TEST_F(TransferRun, XyWithOnlyCh1ReadsBothChannels) {
  instrument_.Execute(":TIMEBASE:FORMAT XY");
  ASSERT_TRUE(ConnectUsb());
  // Starts as off, so that the ON expected below can only come from the read.
  tv::ControllerSettings().Ch2Display = tv::Strings().StateWords[tv::OffWord];
  QList<std::pair<int, QString>> nodes;
  tv::ControllerNodeTextHook() = [&](int id, const QString& text) { nodes.append({id, text}); };
  SelectSources(true, false, false, false);
  ASSERT_EQ(tv::RunTransfer(TransferKind::WaveformRead, 0).status(), TransferStatus::Succeeded);
  // The hook refers to the local list nodes and must not outlive it.
  tv::ControllerNodeTextHook() = nullptr;
  const tv::WaveItem& w = Item();
  EXPECT_TRUE(w.XyMode);
  // FetchCh2 is turned on by the read, since one X-Y block holds both channels. HasCh2 stays false
  // all the same.
  EXPECT_TRUE(w.FetchCh1 && w.FetchCh2);
  EXPECT_TRUE(w.HasCh1);
  EXPECT_FALSE(w.HasCh2);
  EXPECT_EQ(w.ChannelSet, 2);
  EXPECT_EQ(w.Ch1Samples.size(), 1025);
  EXPECT_EQ(w.Ch2Samples.size(), 1025);
  const Strings c = Commands();
  EXPECT_NE(std::find(c.begin(), c.end(), ":CHANNEL2:SCALE?"), c.end());
  EXPECT_EQ(c.back(), ":WAVEFORM:DATA? XY");
  EXPECT_EQ(tv::ControllerSettings().Ch2Display, "ON");
  ASSERT_FALSE(nodes.isEmpty());
  EXPECT_EQ(nodes.back(), (std::pair<int, QString>{67, QStringLiteral("Display [ON]")}));
}

TEST_F(TransferRun, MathSelectedButOffReadsNoMathBlock) {
  ASSERT_TRUE(ConnectUsb());
  SelectSources(false, false, true, false);
  // Markers that a Math block would overwrite. Like the ceiling of 42 below, they must survive,
  // because no block is read.
  Item().MathSamples = {1, 2, 3};
  tv::Transfer().ProgressCeiling = 42;
  ASSERT_EQ(tv::RunTransfer(TransferKind::WaveformRead, 0).status(), TransferStatus::Succeeded);
  EXPECT_FALSE(Item().FetchMath);
  EXPECT_FALSE(Item().HasMath);
  EXPECT_EQ(Item().MathSamples, (QList<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(tv::Transfer().ProgressCeiling, 42);
  for (const std::string& c : Commands()) EXPECT_EQ(c.rfind(":WAVEFORM:DATA?", 0), std::string::npos) << c;
}

TEST_F(TransferRun, WaveDataReadBuildsTheTable) {
  ASSERT_TRUE(ConnectUsb());
  ASSERT_EQ(tv::RunTransfer(TransferKind::WaveDataCh1).status(), TransferStatus::Succeeded);
  // The channel scale is asked twice: first along with the offset and the inversion, then again
  // with the sample rate, a pair that the measurement read sends too.
  const Strings expected{":TRIGGER:STATUS?", ":TRIGGER:STATUS?", ":SYSTEM:DATA?", ":TRIGGER:MODE?",
                         ":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?", ":CHANNEL1:INVERT?", ":TIMEBASE:SCALE?",
                         ":TIMEBASE:OFFSET?", ":CHANNEL1:SCALE?", ":ACQUIRE:SAMP? CHANNEL1",
                         ":WAVEFORM:DATA? CHANNEL1"};
  EXPECT_EQ(Commands(), expected);
  const tv::TransferResultsRecord& r = tv::TransferResults();
  // 300 columns with two points each make 600 rows. The lists have one element more, because rows
  // start at 1.
  EXPECT_EQ(r.TransferRows, 600);
  EXPECT_EQ(r.TimeColumn.size(), 601);
  EXPECT_EQ(r.VoltageColumn.size(), 601);
  EXPECT_TRUE(r.TransferHeader.startsWith(QStringLiteral("CH1 ")));
  EXPECT_TRUE(r.TransferHeader.contains(QStringLiteral("  Size=600  [Date:"))) << r.TransferHeader.toStdString();
  const std::string block = instrument_.Execute(":WAVEFORM:DATA? CHANNEL1")->bytes;
  // This read keeps the bytes as they were sent, while ConvertChannelBlock writes screen rows back
  // into its array. Element 1 is byte 0.
  EXPECT_EQ(tv::TransferBuffers().RawSamples[1], static_cast<unsigned char>(block[0]));

  // CH2 not shown: no voltage rows, " Size=0", the old voltages stay.
  instrument_.Execute(":CHANNEL2:DISPLAY OFF");
  // This has to be a copy, because r refers to the live record that the next run changes.
  const QStringList oldVolts = r.VoltageColumn;
  ASSERT_EQ(tv::RunTransfer(TransferKind::WaveDataCh2).status(), TransferStatus::Succeeded);
  EXPECT_EQ(r.TransferRows, 0);
  EXPECT_TRUE(r.TransferHeader.contains(QStringLiteral(" Size=0  [Date:")));
  EXPECT_EQ(r.VoltageColumn, oldVolts);
  EXPECT_EQ(r.TimeColumn.size(), 601);
}

TEST_F(TransferRun, LogicWaveDataShowsWords) {
  instrument_.SetLaPresent(true);
  ASSERT_TRUE(ConnectUsb());
  ASSERT_EQ(tv::RunTransfer(TransferKind::WaveDataLa).status(), TransferStatus::Succeeded);
  const tv::TransferResultsRecord& r = tv::TransferResults();
  EXPECT_EQ(Commands().back(), ":WAVEFORM:DATA? DIGITAL");
  EXPECT_TRUE(r.TransferHeader.startsWith(QStringLiteral("LA   "))) << r.TransferHeader.toStdString();
  EXPECT_TRUE(r.TransferHeader.contains(QStringLiteral(" ??.???  Size=600")));
  // Word 212 + p of the emulator's ramp is (212 + p) / 4.
  EXPECT_EQ(r.VoltageColumn[1], QStringLiteral("%1").arg(212 / 4, 4, 16, QChar(u'0')).toUpper());
}

TEST_F(TransferRun, RequestsAreRefusedWithoutALinkOrDuringARun) {
  EXPECT_EQ(tv::RunTransfer(TransferKind::MeasureCh1).status(), TransferStatus::Refused);
  ASSERT_TRUE(ConnectUsb());
  EXPECT_EQ(tv::RunTransfer(TransferKind::WaveformRead, 18).status(), TransferStatus::Refused);
  // Starts as Succeeded, so that Refused below proves the inner call was made. That call comes
  // from inside a running transfer, and its refusal must not spoil the outer run.
  TransferStatus inner = TransferStatus::Succeeded;
  tv::SetTransferOperation(TransferKind::MeasureCh1, [&] {
    inner = tv::RunTransfer(TransferKind::MeasureCh2).status();
    return tv::TransferResult{};
  });
  EXPECT_EQ(tv::RunTransfer(TransferKind::MeasureCh1).status(), TransferStatus::Succeeded);
  tv::SetTransferOperation(TransferKind::MeasureCh1, {});
  EXPECT_EQ(inner, TransferStatus::Refused);
  EXPECT_EQ(tv::TransferWindow(), nullptr);
}

TEST_F(TransferRun, AnUninstalledKindRunsNothingAndTheBarRefusesToPassItsMaximum) {
  ASSERT_TRUE(ConnectUsb());
  EXPECT_EQ(tv::RunTransfer(static_cast<TransferKind>(7)).status(), TransferStatus::Succeeded);
  // Only the runner's own status query goes out; having no operation does not count as a failure.
  EXPECT_EQ(Commands(), Strings{":TRIGGER:STATUS?"});
  std::vector<float> bars;
  tv::SetTransferOperation(static_cast<TransferKind>(24), [&] {
    tv::SetTransferBar(98);
    // 98 + 3 would pass 100, so the tick is refused outright and the bar stays at 98 instead of
    // stopping at 100. Steps of 1 then reach 99 and exactly 100, which is still allowed.
    tv::Transfer().ProgressStep = 3;
    tv::TransferTick();
    bars.push_back(static_cast<float>(tv::TransferBar()));
    tv::Transfer().ProgressStep = 1;
    tv::TransferTick();
    bars.push_back(static_cast<float>(tv::TransferBar()));
    tv::TransferTick();
    bars.push_back(static_cast<float>(tv::TransferBar()));
    return tv::TransferResult{};
  });
  EXPECT_EQ(tv::RunTransfer(static_cast<TransferKind>(24)).status(), TransferStatus::Succeeded);
  tv::SetTransferOperation(static_cast<TransferKind>(24), {});
  EXPECT_EQ(bars, (std::vector<float>{98, 99, 100}));
}

// ---- Failures ----------------------------------------------------------------------------------

struct Snapshot {
  // The fields are copies, not references, so a run after Take() cannot change what is compared.
  tv::WaveItem item;
  tv::TransferBuffersRecord buffers;
  QString header;
  QStringList times, volts;
  std::int32_t rows;
  tv::MeasureTable measures;
  QString math;

  // Aggregate initialisation goes by position, so the values must follow the order of the fields.
  // times and volts have the same type, and swapping them would still compile.
  static Snapshot Take() {
    const tv::TransferResultsRecord& r = tv::TransferResults();
    return {tv::Sheet().WaveItems[0], tv::TransferBuffers(),   r.TransferHeader,
            r.TimeColumn,             r.VoltageColumn,        r.TransferRows,
            r.MeasureResults,         tv::ControllerSettings().MathDisplay};
  }
  // Takes a second snapshot and compares it with EXPECT checks, so a run that changed several
  // fields has all of them reported.
  void ExpectSame() const {
    const Snapshot now = Take();
    EXPECT_TRUE(now.item == item) << "item changed";
    EXPECT_EQ(now.buffers.RawSamples, buffers.RawSamples);
    EXPECT_EQ(now.buffers.LastSystemDataBytes, buffers.LastSystemDataBytes);
    EXPECT_EQ(now.header, header);
    EXPECT_EQ(now.times, times);
    EXPECT_EQ(now.volts, volts);
    EXPECT_EQ(now.rows, rows);
    EXPECT_TRUE(now.measures == measures);
    EXPECT_EQ(now.math, math);
  }
};

class TransferFaults : public TransferRun {
 protected:
  // A good run of every kind first, so that a failed run has something to leave alone.
  void FillOnce() {
    // Two channels, so that a waveform read has a second block to fail on after the first has come
    // in.
    SelectSources(true, true, false, false);
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    for (TransferKind k : {TransferKind::WaveformRead, TransferKind::MeasureCh1, TransferKind::WaveDataCh1})
      ASSERT_EQ(tv::RunTransfer(k, 0).status(), TransferStatus::Succeeded);
    instrument_.ClearLog();
  }
};

TEST_F(TransferFaults, SerialFaultsFailTheRunAndChangeNothing) {
  using tvemu::Fault;
  struct Case {
    const char* name;
    TransferKind kind;
    Fault fault;
  };
  // The faults strike at different stages. The one on CHANNEL2 comes after the CH1 block has
  // arrived, and the one on VMAX after two measurements, so a run must hold back its results until
  // the last reply is in.
  const Case cases[] = {
      {"no block", TransferKind::WaveformRead, {Fault::NoReply, 0, ":WAVEFORM:DATA? CHANNEL2", 1}},
      {"no query reply", TransferKind::MeasureCh1, {Fault::NoReply, 0, ":MEASURE:VMAX?", 1}},
      {"late reply", TransferKind::MeasureCh1, {Fault::LateReply, 4500, ":TRIGGER:MODE?", 1}},
      {"cut short block", TransferKind::WaveDataCh1, {Fault::CutShort, 300, ":WAVEFORM:DATA?", 1}},
      {"huge prefix", TransferKind::WaveformRead, {Fault::HugePrefix, 1 << 30, ":WAVEFORM:DATA? CHANNEL1", 1}},
      {"trailing bytes", TransferKind::WaveDataCh1, {Fault::TrailingBytes, 5, ":WAVEFORM:DATA?", 1}},
      {"garbage", TransferKind::MeasureCh1, {Fault::Garbage, 6, ":CHANNEL1:SCALE?", 1}},
      {"short system block", TransferKind::WaveDataCh1, {Fault::CutShort, 4 + 100, ":SYSTEM:DATA?", 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.reset();
    instrument_.ClearFaults();
    ASSERT_TRUE(ConnectSerial());
    FillOnce();
    const Snapshot before = Snapshot::Take();
    // Added only after the good runs and the snapshot, since FillOnce() sends the same commands
    // and would run into it.
    instrument_.AddFault(c.fault);
    EXPECT_EQ(tv::RunTransfer(c.kind, 0).status(), TransferStatus::Failed);
    before.ExpectSame();
    // One message for the whole run, however many commands were still to come.
    EXPECT_EQ(Messages().size(), 1) << Messages().join('|').toStdString();
    EXPECT_FALSE(tv::Transfer().TransferRunning);
    tv::DisconnectScope();
  }
}

TEST_F(TransferFaults, UsbFaultsFailTheRunAndChangeNothing) {
  using tvemu::UsbFault;
  const std::pair<const char*, UsbFault> cases[] = {
      {"wrong message id", UsbFault::WrongMessageId},
      {"status never ready", UsbFault::StatusNeverReady},
      {"unplugged mid-block", UsbFault::UnplugMidTransfer},
  };
  for (const auto& [name, fault] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ConnectUsb());
    FillOnce();
    const Snapshot before = Snapshot::Take();
    plugged_->usb.SetFault(fault);
    EXPECT_EQ(tv::RunTransfer(TransferKind::WaveformRead, 0).status(), TransferStatus::Failed);
    before.ExpectSame();
    // The USB layers tell the user themselves; the run adds nothing of its own.
    EXPECT_FALSE(Messages().isEmpty());
    // The run's own message speaks of the oscilloscope, as in the text for a short block, so this
    // word would give away a second report.
    EXPECT_FALSE(Messages().join('|').contains(QStringLiteral("oscilloscope"))) << Messages().join('|').toStdString();
    plugged_.reset();
    tvtest::ResetLink();
  }
}

// A channel block that stops short of the screen's columns (100 or 700 of its 812 bytes) fails the
// waveform read as it fails the Wave Data read: one message, the item, the buffers and so the
// saved Data Sheet as they were.
TEST_F(TransferFaults, AChannelBlockShortOfTheScreenFailsTheRun) {
  struct Case {
    const char* name;
    TransferKind kind;
    int blockBytes;
  };
  // The screen needs 812 bytes: 600 points from byte 212 on. 100 bytes end before the first of
  // them, and 700 cover 488 points, which is 244 of the 300 columns.
  const Case cases[] = {
      {"waveform read, 100 bytes", TransferKind::WaveformRead, 100},
      {"waveform read, 700 bytes", TransferKind::WaveformRead, 700},
      {"Wave Data read, 700 bytes", TransferKind::WaveDataCh1, 700},
  };
  // Writes the sheet into memory, so that the saved forms before and after a run can be compared
  // byte for byte. This also shows changes to saved data that Snapshot does not hold.
  auto savedSheet = [] {
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    EXPECT_TRUE(tv::WriteSheet(tv::Sheet(), false, file));
    return file.data();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ConnectUsb());
    // Back to the full length for the good runs, as the case before leaves 812.
    instrument_.SetChannelBlockLength(1024);
    FillOnce();
    const Snapshot before = Snapshot::Take();
    const QByteArray sheet = savedSheet();
    instrument_.SetChannelBlockLength(c.blockBytes);
    const tv::TransferResult r = tv::RunTransfer(c.kind, 0);
    // The end value names the cause, so a run that failed for another reason would not pass here.
    EXPECT_EQ(r.end, tv::TransferEnd::ShortBlock);
    before.ExpectSame();
    EXPECT_EQ(savedSheet(), sheet);
    // FillOnce() has selected both channels, yet only CHANNEL1 is reported: the run ends at its
    // first bad block.
    EXPECT_EQ(Messages(), QStringList{"The oscilloscope's reply to \":WAVEFORM:DATA? CHANNEL1\" is not valid."});
    // A block that covers the screen is taken.
    ui_.messages.clear();
    // This is exactly the least length: byte 811 is the second point of column 299.
    instrument_.SetChannelBlockLength(812);
    EXPECT_EQ(tv::RunTransfer(c.kind, 0).status(), TransferStatus::Succeeded);
    EXPECT_TRUE(Messages().isEmpty());
    plugged_.reset();
    tvtest::ResetLink();
  }
  instrument_.SetChannelBlockLength(1024);
}

TEST_F(TransferFaults, BadWindowOrZeroScaleFailsTheWaveDataRead) {
  ASSERT_TRUE(ConnectUsb());
  FillOnce();
  const Snapshot before = Snapshot::Take();
  // The replies arrive as usual here; it is the zero value that the Wave Data read turns down.
  instrument_.SetZeroScale(true);
  EXPECT_EQ(tv::RunTransfer(TransferKind::WaveDataCh1).status(), TransferStatus::Failed);
  before.ExpectSame();
  EXPECT_EQ(Messages().size(), 1);
  // A waveform read only shows the scale: a zero scale is kept as its zero text.
  EXPECT_EQ(tv::RunTransfer(TransferKind::WaveformRead, 0).status(), TransferStatus::Succeeded);
  EXPECT_EQ(Item().Ch1VoltDiv, "0.00uV");
}

}  // namespace
