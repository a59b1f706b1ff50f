#pragma once
// The simulated VQ4400E: its settings, identity, key lock, run control, a synthetic signal on
// both channels, the command log and the faults a test can ask for. Transports (the pseudo-terminal
// and the USB socket) hand it one command at a time through CommandTarget::Execute.
//
// Every member is safe to call from any thread: a transport runs on its own thread while a test
// reads the log or changes faults on another.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CommandTarget.h"

namespace tvemu {

// How "*IDN?" is answered.
enum class IdentityFault {
  None,           // "<maker>,<model>,<serial>,<firmware>"
  OtherMaker,     // the maker in other letters ("Vexal Technologies")
  NoComma,        // the fields separated by blanks
  NoSecondComma,  // "<maker>,<model>" and nothing more
  MakerOnly,      // "<maker>" alone, without any comma
  Empty,          // an empty line
};

struct Identity {
  std::string maker = "VEXAL TECHNOLOGIES";
  std::string model = "VQ4102CE";  // characters 4-5 the bandwidth, "C" at reply position 26: colour
  std::string serial = "VQ0000001";
  std::string firmware = "1.02.004";
  IdentityFault fault = IdentityFault::None;
};

// A fault on the replies to commands that start with `match` (empty: every reply), for the next
// `count` such replies (negative: for good).
struct Fault {
  enum Kind {
    NoReply,         // the query is never answered
    LateReply,       // answered after `value` milliseconds
    CutShort,        // only the first `value` bytes of the framed reply are sent, then silence
    HugePrefix,      // a binary reply whose length prefix announces `value` bytes
    TrailingBytes,   // `value` bytes of noise follow the complete reply
    NoLineFeed,      // a text reply without its line feed
    Garbage,         // `value` bytes of noise in place of the reply
    Chunked,         // the reply is written in pieces of `value` bytes with a pause between them
    SetReply,        // the query is answered `text` and a line feed, whatever the instrument holds
  };
  Kind kind = NoReply;
  long long value = 0;
  std::string match;
  int count = -1;
  std::string text{};  // SetReply only
};

struct LogEntry {
  std::int64_t ms = 0;  // milliseconds since the instrument was made
  std::string command;
};

class Instrument : public CommandTarget {
 public:
  Instrument();

  std::optional<Reply> Execute(const std::string& command) override;

  // Identity and options.
  void SetIdentity(const Identity& id);
  Identity GetIdentity();
  void SetLaPresent(bool present);
  // Every measurement reply carries this mark ("*", "<" or ">") in place of its number; empty: none.
  void SetMeasureMark(const std::string& mark);
  // The scale queries answer "0".
  void SetZeroScale(bool on);
  // Payload length of a ":WAVEFORM:DATA? CHANNEL1/2" block (1024 unless changed).
  void SetChannelBlockLength(int bytes);

  // Faults on demand.
  void AddFault(const Fault& f);
  void ClearFaults();
  // The fault that applies to the reply of `command`, consumed (one of its count).
  std::optional<Fault> TakeFault(const std::string& command);

  // The command log.
  std::vector<LogEntry> Log();
  std::vector<std::string> Commands();  // the logged command texts only
  void ClearLog();

  // State as the instrument holds it (set forms); empty when never set and without default.
  std::string Setting(const std::string& key);
  bool KeysLocked();
  bool Running();

 private:
  std::optional<Reply> ExecuteLocked(const std::string& command);
  std::optional<Reply> Query(const std::string& header, const std::string& arg);
  void Set(const std::string& header, const std::string& arg);
  void PressKey(const std::string& key, const std::string& arg);
  std::string StateKey(const std::string& header) const;
  std::string ReplyForm(const std::string& key, const std::string& value) const;
  double Number(const std::string& key) const;
  void SetNumber(const std::string& key, double v);
  void AutoSet();
  std::string IdentityReply() const;
  std::string MeasureReply(const std::string& keyword, int channel) const;
  std::string BuildSystemData() const;
  std::string BuildWaveform(const std::string& source) const;
  std::string BuildScreen() const;
  std::string TriggerStatus() const;
  struct SignalView;
  SignalView View(int channel) const;

  std::mutex mutex_;
  std::chrono::steady_clock::time_point start_;
  std::map<std::string, std::string> state_;
  Identity identity_;
  bool laPresent_ = false;
  bool keysLocked_ = false;
  bool running_ = true;
  bool zeroScale_ = false;
  std::string measureMark_;
  int channelBlockLength_ = 1024;
  int altChannel_ = 1;  // the channel the alternation commands address
  std::string screen_;  // the image taken by the last ":HARDCOPY"
  std::vector<Fault> faults_;
  std::vector<LogEntry> log_;
};

// Numbers as the instrument reads arguments: a number with an optional prefix and unit, letters in
// either case ("500MV" is 0.5 V, "2.00DIV" is 2, "1.5E-3" is 0.0015). Nothing readable: nullopt.
std::optional<double> ReadArgument(const std::string& text);

// A measurement reply: a plain number with four significant digits ("7.071E-01", "1.000E+03").
std::string MeasureNumberText(double value);

}  // namespace tvemu
