// ctest-labels: link
// fuzz-max-len: 70000 (a block past the 65,537-byte receive buffer with the replies around it)
// The serial receive path as the link runs it: queries, blocks, commands and a connection written
// to a real port (the slave of a pseudo-terminal), while the replies come as the port hands them
// on, through its communication event, from a clock that plays the input's script whenever the
// link waits: chunks of a reply, silent ticks, line events and a hang-up. Nothing is asked from
// inside a wait: every exchange is a step of a job, and jobs run one at a time. A timed-out reply
// is owed and dropped by the next write (ResyncSerialLine). Nothing is read or written outside the receive buffer, a
// text reply never holds its line feed, a block is as long as it announced, every wait ends, and
// the link is left idle with nothing queued.
//
// Input: byte 0 the number of the link's calls (bits 0-1: 1..4); byte 1 the calls, two bits each
// (a text query, a block query, a command then ReadSerialBlock, ConnectScope); then the script,
// one step a wait's wake-up takes: a step byte and its data. Step byte 0-3 a chunk (2-byte length
// and its bytes; with bit 15 set, one byte repeated to the low 15 bits' length), 4 a silent tick,
// 5 a line event (the next byte its code), 6 a hang-up; other values a silent tick. Past the script
// every tick is silent.
#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include "core/ProgramClock.h"
#include "core/SettingsStore.h"
#include "core/UiService.h"
#include "link/RS232Func.h"
#include "link/VQ4400Cmd.h"
#include "support/SerialChecks.h"
#include "support/SerialFuzzBench.h"
#include "text/LoadLanguage.h"

namespace {

using tvfuzz::Check;
using tvfuzz::SerialReceiveInvariants;

// Virtual time whose waits play the script: each wake-up of a wait takes one step.
class ScriptClock : public tv::ProgramClock {
 public:
  const uint8_t* data = nullptr;
  size_t size = 0, at = 0;
  int masterFd = -1;

  qint64 NowMs() override { return now_; }
  void Sleep(int ms) override { Pass(ms); }
  void WaitEvents(int ms) override { Pass(ms); }
  void Notify() override {}
  bool WaitUntil(const std::function<bool()>& done, int ticks) override {
    for (int t = 0; !done(); ) {
      if (t >= ticks) return false;
      if (!Step()) {
        ++t;
        Pass(tv::kTickMs);
      }
    }
    return true;
  }
  bool PollUntil(const std::function<bool()>& done, int ticks, int) override { return WaitUntil(done, ticks); }
  void RunUntil(const std::function<bool()>& done) override { Check(WaitUntil(done, 100000)); }

 private:
  void Pass(qint64 ms) {
    now_ += ms;
    Drain();
  }
  // What the link wrote goes nowhere: the pseudo-terminal must not fill up.
  void Drain() {
    char sink[4096];
    while (masterFd >= 0 && ::read(masterFd, sink, sizeof sink) > 0) {
    }
    QCoreApplication::processEvents();
  }
  // Plays the next step; false when it was a silent tick.
  bool Step() {
    if (at >= size) return false;
    const uint8_t step = data[at++];
    tv::SerialPortControl& port = tv::MSComm1();
    if (step <= 3) {
      if (at + 2 > size) {
        at = size;
        return false;
      }
      const unsigned word = data[at] | (data[at + 1] << 8);
      at += 2;
      const size_t length = word & 0x7FFF;
      QByteArray chunk;
      if (word & 0x8000) {
        if (at < size) chunk = QByteArray(static_cast<qsizetype>(length), static_cast<char>(data[at++]));
      } else {
        const size_t n = std::min(length, size - at);
        chunk = QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(n));
        at += n;
      }
      // The port hands on what came only when no pause holds it.
      if (!tv::Serial().InputHeld) emit port.OnComm(2, chunk);
      SerialReceiveInvariants();
      return true;
    }
    switch (step) {
      case 5:
        if (at < size) emit port.OnComm(1000 + data[at++] % 12, {});
        return true;
      case 6:
        if (!port.PortOpen()) return false;
        port.Close();
        emit port.HangUp(false, QString());
        return true;
      default:
        return false;
    }
  }
  qint64 now_ = 0;
};

struct Bench {
  Bench() {
    master = tvfuzz::OpenPtyAsCom1(settingsDir);
    tv::LoadVocabularies(1);
    clock.masterFd = master;
    tv::SetClock(&clock);
    tv::SetUi(&ui);
  }
  // The port open, the link up and idle, nothing owed or held.
  void Fresh(const uint8_t* script, size_t n) {
    ui.messages.clear();
    tvfuzz::ClearSerialLink();
    clock.data = script;
    clock.size = n;
    clock.at = 0;
    tvfuzz::UpSerialLink();
  }
  int argc = 1;
  char arg0[8] = "fuzz";
  char* argv[2] = {arg0, nullptr};
  QCoreApplication app{argc, argv};
  QTemporaryDir settingsDir;
  int master = -1;
  ScriptClock clock;
  tv::ScriptedUi ui;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Bench& b = tvfuzz::TheBench<Bench>();
  b.Fresh(data + 2, size - 2);
  const int calls = (data[0] & 3) + 1;
  for (int c = 0; c < calls; ++c) {
    switch ((data[1] >> (2 * c)) & 3) {
      case 0: {
        QString reply;
        const tv::LinkResult r = tv::QueryReply(QStringLiteral(":TIMEBASE:SCALE?"), reply);
        Check(!reply.contains(u'\n') && reply.size() <= tv::kReceiveBufferSize);
        if (!r) Check(reply.isEmpty());
        break;
      }
      case 1: {
        QByteArray block;
        const tv::LinkResult r = tv::QueryBlock(QStringLiteral(":WAVEFORM:DATA? CHANNEL1"), block);
        Check(block.size() <= tv::kReceiveBufferSize);
        if (!r) Check(block.isEmpty());
        break;
      }
      case 2: {
        if (!tv::SendCommand(QStringLiteral(":WAVEFORM:DATA? CHANNEL1"))) break;
        QByteArray block;
        if (tv::ReadSerialBlock(block)) Check(static_cast<double>(block.size()) == tv::Serial().ExpectedLength);
        else Check(block.isEmpty());
        break;
      }
      default:
        tv::Link().Connected = false;
        tv::ConnectScope();
        Check(!tv::Link().Connecting);
        break;
    }
    SerialReceiveInvariants();
    Check(!tv::JobsPending());
  }
  return 0;
}
