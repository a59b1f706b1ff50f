// ctest-labels: link
// The command layer against the simulated instrument on a pseudo-terminal: connecting and the
// identity check, disconnecting, the pause after every command, the colour test, and the rule
// that one exchange never starts inside another.
#include <gtest/gtest.h>

#include <QTimer>

#include "core/ClockTimer.h"
#include "model/ControllerSettings.h"
#include "link/RS232Func.h"
#include "link/VQ4400Cmd.h"
#include "support/EmulatorLink.h"

using tvemu::Fault;
using tvemu::Identity;
using tvemu::IdentityFault;

namespace {

std::vector<std::string> Strings(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

}  // namespace

class CommandLayer : public tvtest::EmulatorLink {};

TEST_F(CommandLayer, ConnectAcceptsAnEModel) {
  instrument_.Execute(":MATH:DISPLAY ON");
  instrument_.ClearLog();
  ASSERT_TRUE(Connect());
  const tv::LinkState& link = tv::Link();
  EXPECT_FALSE(link.Connecting);
  EXPECT_TRUE(link.PortReady);
  EXPECT_EQ(link.ModelName, "VQ4102CE");
  EXPECT_EQ(link.EModel, 1);
  EXPECT_EQ(link.BandwidthClass, 3);
  EXPECT_EQ(link.WaveByteOffset, 25);
  EXPECT_FALSE(link.LaPresent);
  EXPECT_EQ(tv::ControllerSettings().MathDisplay, "ON");
  EXPECT_EQ(lamps_, QList<bool>{true});
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(instrument_.KeysLocked());
  EXPECT_EQ(instrument_.Commands(), Strings({":KEY:LOCK ENABLE", "*IDN?", ":MATH:DISPLAY?"}));
  EXPECT_TRUE(tv::IsColorModel());

  lamps_.clear();
  instrument_.ClearLog();
  tv::DisconnectScope();
  EXPECT_FALSE(tv::Link().Connected);
  EXPECT_EQ(lamps_, QList<bool>{false});
  ASSERT_TRUE(WaitForCommands(1));
  EXPECT_EQ(instrument_.Commands(), Strings({":KEY:LOCK DISABLE"}));
  EXPECT_FALSE(instrument_.KeysLocked());
  tv::DisconnectScope();  // already down: nothing more is sent
  EXPECT_EQ(instrument_.Commands().size(), 1u);
}

TEST_F(CommandLayer, RefusedIdentitiesShowDeviceNotFound) {
  struct Case {
    const char* name;
    IdentityFault fault;
    const char* model;
    bool silent;          // the instrument does not answer at all
    const char* modelName;  // ModelName afterwards ("-" unchanged from its start value)
    int eModel;
    int bandwidth;
  };
  const Case cases[] = {
      {"other maker case", IdentityFault::OtherMaker, "VQ4102CE", false, "", 0, 0},
      {"no comma", IdentityFault::NoComma, "VQ4102CE", false, "", 0, 0},
      {"no second comma", IdentityFault::NoSecondComma, "VQ4102CE", false, "VEXAL TECHNOLOGIES", 0, 5},
      // The right maker but no comma: refused at the maker, the model fields keep their values.
      {"maker alone", IdentityFault::MakerOnly, "VQ4102CE", false, "", 0, 0},
      {"empty reply", IdentityFault::Empty, "VQ4102CE", false, "", 0, 0},
      {"no reply", IdentityFault::None, "VQ4102CE", true, "", 0, 0},
      {"not an E model", IdentityFault::None, "VQ4202C", false, "VQ4202C", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Identity id;
    id.fault = c.fault;
    id.model = c.model;
    instrument_.SetIdentity(id);
    if (c.silent) instrument_.AddFault({Fault::NoReply, 0, "*IDN?", -1});
    EXPECT_FALSE(Connect());
    EXPECT_EQ(Messages(), QStringList{"Device not found!"});
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_EQ(ui_.messages[0].title, "Connect to Oscilloscope");
    EXPECT_EQ(ui_.messages[0].icon, tv::MsgIcon::Exclamation);
    EXPECT_FALSE(tv::Link().Connecting);
    EXPECT_EQ(lamps_, QList<bool>{false});
    EXPECT_EQ(tv::ControllerSettings().MathDisplay, "OFF");
    EXPECT_EQ(tv::Link().ModelName, c.modelName);
    EXPECT_EQ(tv::Link().EModel, c.eModel);
    EXPECT_EQ(tv::Link().BandwidthClass, c.bandwidth);
    // The keys stay locked: nothing after the identity query.
    EXPECT_TRUE(instrument_.KeysLocked());
    EXPECT_EQ(instrument_.Commands(), Strings({":KEY:LOCK ENABLE", "*IDN?"}));
  }
}

TEST(CommandLayerRules, BandwidthClassFromTheModelName) {
  struct Case { const char* model; int cls; };
  const Case cases[] = {{"VQ4022E", 0}, {"VQ4042E", 1}, {"VQ4062E", 2}, {"VQ4102E", 3}, {"VQ4202E", 4},
                        {"VQ4052E", 5}, {"VQ4XYE", 5},  {"VQ", 5},      {"VQ4 2E", 0},   {"", 5}};
  for (const Case& c : cases) EXPECT_EQ(tv::BandwidthClassOf(c.model), c.cls) << c.model;
}

TEST_F(CommandLayer, CommandsPauseAndQueriesDoNotWhenTheLinkIsDown) {
  qint64 t0 = clock_.NowMs();
  tv::SendCommand(":RUN");
  EXPECT_EQ(clock_.NowMs() - t0, 100);
  t0 = clock_.NowMs();
  EXPECT_EQ(tv::QueryCommand(":TRIGGER:STATUS?"), "");
  EXPECT_EQ(clock_.NowMs() - t0, 0);
  EXPECT_FALSE(tv::IsColorModel());  // PortReady False: nothing asked
  EXPECT_TRUE(instrument_.Log().empty());

  ASSERT_TRUE(Connect());
  t0 = clock_.NowMs();
  tv::SendCommand(":RUN");  // 5 characters at 9600 baud: 15.625 ms, then 100 ms
  EXPECT_EQ(clock_.NowMs() - t0, 16 + 100);
  ASSERT_TRUE(WaitForCommands(4));
  EXPECT_EQ(instrument_.Commands().back(), ":RUN");

  // On the real clock the instrument sees the pause between two commands.
  instrument_.ClearLog();
  tv::SetClock(&tv::RealClock());
  tv::SendCommand(":STOP");
  tv::SendCommand(":RUN");
  tv::SetClock(&clock_);
  ASSERT_TRUE(WaitForCommands(2));
  const auto log = instrument_.Log();
  EXPECT_GE(log[1].ms - log[0].ms, 100 + 12);  // ":STOP" and its line feed take 18.75 ms at 9600 baud
}

TEST_F(CommandLayer, ColourModelFromTheIdentity) {
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(tv::IsColorModel());
  Identity mono;
  mono.model = "VQ4102E";
  instrument_.SetIdentity(mono);
  EXPECT_FALSE(tv::IsColorModel());
  Identity shortReply;
  shortReply.fault = IdentityFault::NoSecondComma;
  shortReply.model = "VQ";
  instrument_.SetIdentity(shortReply);
  EXPECT_FALSE(tv::IsColorModel());
}

TEST_F(CommandLayer, ConnectInsideAConnectIsIgnored) {
  instrument_.AddFault({Fault::LateReply, 60, "*IDN?", 1});
  int inner = 0;
  QTimer::singleShot(0, [&] {
    ++inner;
    tv::ConnectScope();
  });
  EXPECT_TRUE(Connect());
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(lamps_, QList<bool>{true});
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(CommandLayer, LaPresentChangesOnlyWhenItDiffers) {
  QList<bool> seen;
  QObject ctx;
  QObject::connect(&tv::LinkEvents::Instance(), &tv::LinkEvents::laPresentChanged, &ctx,
                   [&](bool f) { seen.append(f); });
  tv::SetLaPresent(false);
  tv::SetLaPresent(true);
  tv::SetLaPresent(true);
  EXPECT_EQ(seen, QList<bool>{true});
  ASSERT_TRUE(Connect());  // every connection clears it
  EXPECT_FALSE(tv::Link().LaPresent);
  EXPECT_EQ(seen, (QList<bool>{true, false}));
  EXPECT_EQ(tv::IdentityText("ON"), "ON");
}
