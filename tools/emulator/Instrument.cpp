/*
 * Simulates a two-channel oscilloscope that is controlled by text commands. Execute locks the
 * mutex, logs the line and splits it at the first blank; a header ending in '?' goes to Query and
 * others go to Set. Both work on state_, which maps setting keys to text and is checked against
 * one shared table of definitions. Waveforms, measurements, trigger status and pictures are
 * computed from state_ and two synthetic signals when asked for, so a changed setting shows in the
 * next reply. The helpers behind ExecuteLocked take no lock themselves and rely on the caller
 * holding it.
 */
#include "Instrument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <utility>

#include "ScreenImage.h"

namespace tvemu {
namespace {

using Words = std::vector<std::pair<std::string, std::string>>;  // set form, reply form

// Decides how Set checks an argument and how ReplyForm writes the answer. A Word must match its
// list, a Number or Integer must parse, and Text passes through unchanged.
enum class Kind { Word, Number, Integer, Text };

// `initial` has to be one of the set forms in `words`, because stored values are kept in set form
// and translated just when answered.
struct SettingDef {
  Kind kind = Kind::Word;
  std::string initial;   // set form
  Words words;           // Kind::Word only
  bool setOnly = false;  // never answered
};

using Table = std::map<std::string, SettingDef>;

Words Plain(std::initializer_list<const char*> list) {
  Words w;
  for (const char* s : list) w.emplace_back(s, s);
  return w;
}

const Words kOnOff = Plain({"ON", "OFF"});
// Trigger sources; the logic channels "DIGITAL0" .. "DIGITAL15" only where they are present.
Words SourceWords() {
  Words w = {{"CHANNEL1", "CH1"}, {"CHANNEL2", "CH2"}, {"EXT", "EXT"}, {"EXT5", "EXT5"}, {"ACLINE", "ACLINE"}};
  // The sixteen channels are in the list regardless of the instrument's equipment; Set turns away
  // a DIGITAL argument while laPresent_ is false.
  for (int n = 0; n < 16; ++n) w.emplace_back("DIGITAL" + std::to_string(n), "D" + std::to_string(n));
  return w;
}
const Words kSource = SourceWords();
const Words kSweep = Plain({"AUTO", "NORMAL", "SINGLE"});
const Words kTrigCoupling = Plain({"DC", "AC", "HF", "LF"});
const Words kCondition = {{"+GREATERTHAN", "+GREATER THAN"}, {"+LESSTHAN", "+LESS THAN"},
                          {"+EQUAL", "+EQUAL"},
                          {"-GREATERTHAN", "-GREATER THAN"}, {"-LESSTHAN", "-LESS THAN"},
                          {"-EQUAL", "-EQUAL"}};
// Set forms are compared exactly, so the mixed case matters: "ALLlines" is accepted and answered
// as "ALL LINES", while "ALLLINES" is ignored.
const Words kVideoSync = {{"ALLlines", "ALL LINES"}, {"LINE", "LINE"}, {"ODDfield", "ODD FIELD"},
                          {"EVENfield", "EVEN FIELD"}};
const Words kPolarity = Plain({"POSITIVE", "NEGATIVE"});
const Words kStandard = {{"NTSC", "NTSC"}, {"PALSECAM", "PAL/SECAM"}};

SettingDef W(const Words& words, const char* initial) { return {Kind::Word, initial, words, false}; }
SettingDef N(const char* initial) { return {Kind::Number, initial, {}, false}; }
SettingDef I(const char* initial) { return {Kind::Integer, initial, {}, false}; }
SettingDef T(const char* initial, bool setOnly = false) { return {Kind::Text, initial, {}, setOnly}; }

// The items of one trigger mode, as the per-mode table of the command set lists them.
void AddTriggerMode(Table& t, const std::string& prefix, const std::string& mode, bool alternation) {
  // The table key is the command header itself, for instance ":TRIGGER:EDGE:SLOPE". Under
  // alternation the mode loses its SOURCE, SWEEP and WINDOW and gains a HOLDOFF of its own.
  const std::string h = prefix + mode + ":";
  if (!alternation) t[h + "SOURCE"] = W(kSource, "CHANNEL1");
  t[h + "SENSITIVITY"] = N("0.5");
  if (alternation) t[h + "HOLDOFF"] = N("5E-7");
  if (mode == "EDGE") {
    t[h + "SLOPE"] = W(Plain({"POSITIVE", "NEGATIVE", "ALTERNATION"}), "POSITIVE");
    if (!alternation) t[h + "SWEEP"] = W(kSweep, "AUTO");
    t[h + "COUPLING"] = W(kTrigCoupling, "DC");
    t[h + "LEVEL"] = N("0");
  } else if (mode == "PULSE") {
    if (!alternation) t[h + "SWEEP"] = W(kSweep, "AUTO");
    t[h + "COUPLING"] = W(kTrigCoupling, "DC");
    t[h + "LEVEL"] = N("0");
    t[h + "MODE"] = W(kCondition, "+GREATERTHAN");
    // The same item is called WIDTH in the plain pulse mode and TIME under alternation.
    t[h + (alternation ? "TIME" : "WIDTH")] = N("1E-3");
  } else if (mode == "SLOPE") {
    if (!alternation) t[h + "SWEEP"] = W(kSweep, "AUTO");
    t[h + "COUPLING"] = W(kTrigCoupling, "DC");
    t[h + "LEVELA"] = N("0.5");
    t[h + "LEVELB"] = N("-0.5");
    t[h + "MODE"] = W(kCondition, "+GREATERTHAN");
    t[h + "TIME"] = N("1E-3");
    // Can be set but not asked for: Query gives no reply to it.
    if (!alternation) t[h + "WINDOW"] = T("TA", true);
  } else if (mode == "VIDEO") {
    t[h + "LEVEL"] = N("0");
    t[h + "MODE"] = W(kVideoSync, "ALLlines");
    t[h + "POLARITY"] = W(kPolarity, "POSITIVE");
    t[h + "STANDARD"] = W(kStandard, "NTSC");
    t[h + "LINE"] = I("1");
  }
}

// Builds the list of accepted headers with their start values. A header that is missing here is
// ignored by Set and left unanswered by Query unless those methods handle it by name.
Table MakeTable() {
  Table t;
  for (const char* ch : {":CHANNEL1", ":CHANNEL2"}) {
    const std::string c = ch;
    t[c + ":DISPLAY"] = W(kOnOff, "ON");
    t[c + ":BWLIMIT"] = W(kOnOff, "OFF");
    t[c + ":INVERT"] = W(kOnOff, "OFF");
    t[c + ":COUPLING"] = W(Plain({"DC", "AC", "GND"}), "DC");
    t[c + ":SCALE"] = N("1");
    t[c + ":OFFSET"] = N("0");
    t[c + ":PROBE"] = I("1");
  }
  t[":CHANNEL:ACTIVE"] = W(Plain({"CHANNEL1", "CHANNEL2"}), "CHANNEL1");
  t[":TIMEBASE:FORMAT"] = W({{"YT", "Y-T"}, {"XY", "X-Y"}, {"SCANNING", "SCANNING"}}, "YT");
  t[":TIMEBASE:SCALE"] = N("5E-4");
  t[":TIMEBASE:OFFSET"] = N("0");
  t[":TRIGGER:MODE"] =
      W(Plain({"EDGE", "PULSE", "VIDEO", "SLOPE", "ALTERNATION", "PATTERN", "DURATION"}), "EDGE");
  t[":TRIGGER:HOLDOFF"] = N("5E-7");
  for (const char* m : {"EDGE", "PULSE", "SLOPE", "VIDEO"}) AddTriggerMode(t, ":TRIGGER:", m, false);
  for (const char* ch : {"ALT1", "ALT2"}) {
    // "ALT1" and "ALT2" are not part of a command. They keep two sets of values behind one header,
    // and StateKey puts the right one in front.
    const std::string p = std::string(ch) + ":TRIGGER:ALTERNATION:";
    t[p + "TYPE"] = W(Plain({"EDGE", "PULSE", "VIDEO", "SLOPE"}), "EDGE");
    t[p + "TIMESCALE"] = N("5E-4");
    t[p + "TIMEOFFSET"] = N("0");
    for (const char* m : {"EDGE", "PULSE", "SLOPE", "VIDEO"}) AddTriggerMode(t, p, m, true);
  }
  t[":TRIGGER:PATTERN:PATTERN"] = T("0,0");
  t[":TRIGGER:PATTERN:SWEEP"] = W(kSweep, "AUTO");
  t[":TRIGGER:DURATION:PATTERN"] = T("0,0");
  t[":TRIGGER:DURATION:SWEEP"] = W(kSweep, "AUTO");
  t[":TRIGGER:DURATION:QUALIFIER"] =
      W({{"LESSTHAN", "LESS THAN"}, {"GREATERTHAN", "GREATER THAN"}, {"EQUAL", "EQUAL"}}, "GREATERTHAN");
  t[":TRIGGER:DURATION:TIME"] = N("1E-3");
  t[":ACQUIRE:MODE"] = W({{"RTIME", "REAL_TIME"}, {"ETIME", "EQUAL_TIME"}}, "RTIME");
  t[":ACQUIRE:TYPE"] = W(Plain({"NORMAL", "PEAKDETECT", "AVERAGE"}), "NORMAL");
  t[":ACQUIRE:AVERAGES"] = I("16");
  t[":DISPLAY:TYPE"] = W(Plain({"VECTORS", "DOTS"}), "VECTORS");
  t[":DISPLAY:PERSIST"] = W(kOnOff, "OFF");
  t[":DISPLAY:GRID"] = W(Plain({"FULL", "HALF", "NONE"}), "FULL");
  t[":MATH:DISPLAY"] = W(kOnOff, "OFF");
  t[":FFT:DISPLAY"] = W(kOnOff, "OFF");
  t[":MEASURE:SOURCE"] = W(Plain({"CHANNEL1", "CHANNEL2"}), "CHANNEL1");
  t[":RS232:BAUD"] = W(Plain({"300", "2400", "4800", "9600", "19200", "38400"}), "9600");
  t[":LA:DISPLAY"] = W(kOnOff, "ON");
  t[":LA:THRESHOLD"] = W(Plain({"TTL", "CMOS", "ECL"}), "TTL");
  return t;
}

const Table& Settings() {
  // Built at the first call, which the language makes safe between threads, and constant from then
  // on. Instruments share these definitions and keep their values in their own state_.
  static const Table table = MakeTable();
  return table;
}

// Three decimals and an exponent, so 5E-4 is answered as "5.000E-04".
std::string NumberText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3E", v);
  return buf;
}

std::string IntegerText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(v)));
  return buf;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// 1-2-5 steps of volts and seconds per division.
double StepScale(double v, int direction) {
  // The small addition guards exact powers of ten: a logarithm that comes out just under -3 would
  // otherwise fall into the decade below.
  const double e = std::floor(std::log10(v) + 1e-9);
  const double base = std::pow(10.0, e);
  const double m = v / base;
  static constexpr double kSteps[] = {1, 2, 5, 10, 20};
  int i = 0;
  while (i < 3 && kSteps[i] < m - 1e-9) ++i;
  const int j = std::clamp(i + direction, 0, 4);
  // Below 1 the next step is the 5 of the lower decade, which kSteps does not hold: 1 goes down to
  // 0.5.
  if (direction < 0 && i == 0) return base * 0.5;
  return kSteps[j] * base;
}

// Low byte first: 299 is stored as 0x2B, 0x01. The string must already reach past at + 1, since
// nothing is appended.
void PutU16(std::string& b, int at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Copies the float in the host's byte order; memcpy is used because `at` need not be aligned for a
// float. Four bytes must be there.
void PutF32(std::string& b, int at, float v) { std::memcpy(&b[at], &v, 4); }

}  // namespace

// Reads a number with an optional unit and returns it in the base unit: "500mV" gives 0.5 and "2
// ms" gives 0.002. Text without a leading number, an infinity or a NaN gives no value, and the
// callers then refuse the argument or fall back to a default.
std::optional<double> ReadArgument(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  if (end == s || !std::isfinite(v)) return std::nullopt;
  while (*end == ' ') ++end;
  double f = 1.0;
  // A letter counts as a prefix just when V, S or H follows, so the "V" in "10V" does not scale.
  // Both characters are tested for null first, because strchr would also find the terminator of
  // its list.
  if (end[0] && end[1] && std::strchr("VSvsHh", end[1])) {
    switch (end[0]) {
      case 'p': case 'P': f = 1e-12; break;
      case 'n': case 'N': f = 1e-9; break;
      case 'u': case 'U': f = 1e-6; break;
      case 'm': case 'M': f = 1e-3; break;
      case 'k': case 'K': f = 1e3; break;
      default: break;
    }
  }
  return v * f;
}

std::string MeasureNumberText(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3E", value);
  return buf;
}

// The synthetic signal of one channel, in volts at the probe tip.
struct Instrument::SignalView {
  bool sine = true;
  double frequency = 1000.0;
  double amplitude = 1.0;
  double At(double t) const {
    // Taking the floor keeps the phase in 0 to 1 for negative times too: at 1 kHz, t = -0.25 ms
    // gives -0.25 + 1 = 0.75, which is the low half of the square.
    const double phase = t * frequency - std::floor(t * frequency);
    if (sine) return amplitude * std::sin(2 * std::numbers::pi * phase);
    return phase < 0.5 ? amplitude : -amplitude;
  }
};

// Channel 1 is a sine and the other a square; both keep the defaults of 1 kHz and 1 V amplitude.
Instrument::SignalView Instrument::View(int channel) const {
  SignalView v;
  v.sine = channel == 1;
  return v;
}

// Fills in a value for each defined key. The const methods read with state_.at, which would throw
// for a key that had been left out. An empty screen_ means that no hardcopy was taken yet.
Instrument::Instrument() : start_(std::chrono::steady_clock::now()) {
  for (const auto& [key, def] : Settings()) state_[key] = def.initial;
  screen_.clear();
}

void Instrument::SetIdentity(const Identity& id) {
  std::lock_guard lock(mutex_);
  identity_ = id;
}

Identity Instrument::GetIdentity() {
  std::lock_guard lock(mutex_);
  return identity_;
}

// Changes just what is accepted and answered; stored :LA: values stay and return when it is
// switched on again.
void Instrument::SetLaPresent(bool present) {
  std::lock_guard lock(mutex_);
  laPresent_ = present;
}

// While the mark is not empty, known measurements answer with it and "****" in place of a number.
void Instrument::SetMeasureMark(const std::string& mark) {
  std::lock_guard lock(mutex_);
  measureMark_ = mark;
}

// Affects the replies to the scale queries. The stored scales stay as they are, so waveforms and
// pictures do not change.
void Instrument::SetZeroScale(bool on) {
  std::lock_guard lock(mutex_);
  zeroScale_ = on;
}

// Limits the length to 0 to 1048576 bytes. It applies to the CHANNEL1 and CHANNEL2 blocks, and
// through them to the traces on the screen; XY keeps its fixed length.
void Instrument::SetChannelBlockLength(int bytes) {
  std::lock_guard lock(mutex_);
  channelBlockLength_ = std::clamp(bytes, 0, 1 << 20);
}

void Instrument::AddFault(const Fault& f) {
  std::lock_guard lock(mutex_);
  faults_.push_back(f);
}

void Instrument::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

// Gives the first fault, in the order of adding, whose match begins the command. A positive count
// is used up by one, a negative count lasts until ClearFaults, and zero is skipped. The instrument
// does not act on the fault itself; that is left to the caller.
std::optional<Fault> Instrument::TakeFault(const std::string& command) {
  std::lock_guard lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->count == 0 || !StartsWith(command, it->match)) continue;
    // Copied before the count changes, because the erase below destroys the entry that `it` points
    // to.
    Fault f = *it;
    if (it->count > 0 && --it->count == 0) faults_.erase(it);
    return f;
  }
  return std::nullopt;
}

// Returns a copy, so the caller can go through it while other threads keep sending commands.
std::vector<LogEntry> Instrument::Log() {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::string> Instrument::Commands() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& e : log_) out.push_back(e.command);
  return out;
}

void Instrument::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

// Takes the stored key, so an alternation item needs its "ALT1" or "ALT2" in front. The value
// comes back in set form, not as Query would answer it, and an unknown key gives empty text.
std::string Instrument::Setting(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = state_.find(key);
  return it == state_.end() ? std::string() : it->second;
}

bool Instrument::KeysLocked() {
  std::lock_guard lock(mutex_);
  return keysLocked_;
}

bool Instrument::Running() {
  std::lock_guard lock(mutex_);
  return running_;
}

std::optional<Reply> Instrument::Execute(const std::string& command) {
  std::lock_guard lock(mutex_);
  return ExecuteLocked(command);
}

std::optional<Reply> Instrument::ExecuteLocked(const std::string& raw) {
  std::string command = raw;
  while (!command.empty() && (command.back() == '\r' || command.back() == ' ')) command.pop_back();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start_).count();
  // Logged before any check, so unknown and refused commands appear as well, without trailing
  // blanks and carriage returns.
  log_.push_back({ms, command});
  if (command == "*IDN?") {
    if (identity_.fault == IdentityFault::Empty) return Reply{"\n", false};
    return Reply{IdentityReply() + "\n", false};
  }
  // Just the first blank separates: ":WAVEFORM:DATA? CHANNEL1" gives the header ":WAVEFORM:DATA?"
  // and the argument "CHANNEL1". Without a blank, find gives npos and the whole line becomes the
  // header.
  const auto blank = command.find(' ');
  const std::string header = command.substr(0, blank);
  const std::string arg = blank == std::string::npos ? std::string() : command.substr(blank + 1);
  if (!header.empty() && header.back() == '?') return Query(header.substr(0, header.size() - 1), arg);
  Set(header, arg);
  return std::nullopt;
}

// Builds the identity without its line feed. The faults drop or change separators and fields so
// that a client's parsing can be tried out. The Empty fault is answered by the caller before it
// gets here.
std::string Instrument::IdentityReply() const {
  const Identity& id = identity_;
  switch (id.fault) {
    case IdentityFault::OtherMaker: return "Vexal Technologies," + id.model + "," + id.serial + "," + id.firmware;
    case IdentityFault::NoComma: return id.maker + " " + id.model + " " + id.serial + " " + id.firmware;
    case IdentityFault::NoSecondComma: return id.maker + "," + id.model;
    case IdentityFault::MakerOnly: return id.maker;
    default: return id.maker + "," + id.model + "," + id.serial + "," + id.firmware;
  }
}

// With altChannel_ at 2, ":TRIGGER:ALTERNATION:TYPE" becomes "ALT2:TRIGGER:ALTERNATION:TYPE".
// SOURCE is left alone because it is the command that chooses the channel. Other headers are their
// own keys.
std::string Instrument::StateKey(const std::string& header) const {
  static const std::string kAlt = ":TRIGGER:ALTERNATION:";
  if (StartsWith(header, kAlt) && header != kAlt + "SOURCE")
    return "ALT" + std::to_string(altChannel_) + header;
  return header;
}

std::string Instrument::ReplyForm(const std::string& key, const std::string& value) const {
  // Throws for a key outside the table, so Query looks the key up first.
  const SettingDef& def = Settings().at(key);
  switch (def.kind) {
    case Kind::Word:
      for (const auto& [set, reply] : def.words)
        if (set == value) return reply;
      return value;
    case Kind::Number: return NumberText(ReadArgument(value).value_or(0));
    case Kind::Integer: return IntegerText(ReadArgument(value).value_or(0));
    case Kind::Text: return value;
  }
  return value;
}

double Instrument::Number(const std::string& key) const {
  auto it = state_.find(key);
  return it == state_.end() ? 0.0 : ReadArgument(it->second).value_or(0.0);
}

// Stores nine significant digits, more than the reply shows, so repeated key presses do not build
// up the rounding of the reply format.
void Instrument::SetNumber(const std::string& key, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  state_[key] = buf;
}

// Handles computed answers first and plain settings last. Returning no value means the instrument
// stays silent, which is how unknown headers and unsuitable arguments end.
std::optional<Reply> Instrument::Query(const std::string& header, const std::string& arg) {
  if (header == ":TRIGGER:STATUS") return Reply{TriggerStatus() + "\n", false};
  if (header == ":SYSTEM:DATA") return Reply{BuildSystemData(), true};
  // After :HARDCOPY this repeats the picture kept in screen_ until the next :HARDCOPY replaces it.
  // Before the first one, the screen is drawn anew for each query.
  if (header == ":LCD:DATA") return Reply{screen_.empty() ? BuildScreen() : screen_, true};
  if (header == ":WAVEFORM:DATA") {
    std::string block = BuildWaveform(arg);
    // An empty block means no reply, except for MATH: with Math switched off it is answered by a
    // binary block of length zero.
    if (block.empty() && arg != "MATH") return std::nullopt;
    return Reply{std::move(block), true};
  }
  if (header == ":ACQUIRE:SAMP") {
    if (arg != "CHANNEL1" && arg != "CHANNEL2") return std::nullopt;
    const double tdiv = Number(":TIMEBASE:SCALE");
    // The sample rate follows the time base: 5E-4 s per division gives 50 / 5E-4 = "1.000E+05". It
    // is held at 1E9, which is reached at 50 ns per division.
    return Reply{NumberText(tdiv > 0 ? std::min(50.0 / tdiv, 1e9) : 1e9) + "\n", false};
  }
  if (StartsWith(header, ":MEASURE:") && header != ":MEASURE:SOURCE") {
    // 9 is the length of ":MEASURE:", so what remains is the keyword. :MEASURE:SOURCE is excluded
    // above because it is an ordinary setting, used here when the query names no channel.
    const std::string kw = header.substr(9);
    const std::string src = arg.empty() ? state_[":MEASURE:SOURCE"] : arg;
    if (src != "CHANNEL1" && src != "CHANNEL2") return std::nullopt;
    std::string text = MeasureReply(kw, src == "CHANNEL1" ? 1 : 2);
    if (text.empty()) return std::nullopt;
    return Reply{text + "\n", false};
  }
  if (zeroScale_ && (header == ":CHANNEL1:SCALE" || header == ":CHANNEL2:SCALE" ||
                     header == ":TIMEBASE:SCALE" || header == ":TRIGGER:ALTERNATION:TIMESCALE"))
    return Reply{"0\n", false};
  if (StartsWith(header, ":LA:") && !laPresent_) return std::nullopt;
  const std::string key = StateKey(header);
  auto def = Settings().find(key);
  if (def == Settings().end() || def->second.setOnly) return std::nullopt;
  return Reply{ReplyForm(key, state_[key]) + "\n", false};
}

// Refuses silently: a bad argument leaves the state as it was and nothing is reported. A caller
// learns the outcome by querying the setting.
void Instrument::Set(const std::string& header, const std::string& arg) {
  // Must come before the ":KEY:" prefix test, which would take the lock for a key press.
  if (header == ":KEY:LOCK") {
    if (arg == "ENABLE") keysLocked_ = true;
    if (arg == "DISABLE") keysLocked_ = false;
    return;
  }
  if (StartsWith(header, ":KEY:")) return PressKey(header.substr(5), arg);
  if (header == ":RUN") running_ = true;
  else if (header == ":STOP") running_ = false;
  else if (header == ":AUTO") AutoSet();
  else if (header == ":TRIG%50") PressKey("TRIG%50", "");
  else if (header == ":HARDCOPY") screen_ = BuildScreen();
  else if (header == ":TRIGGER:ALTERNATION:SOURCE") {
    if (arg == "CHANNEL1") altChannel_ = 1;
    if (arg == "CHANNEL2") altChannel_ = 2;
  } else {
    // Without the logic channels, their settings and a DIGITAL trigger source are refused, as if
    // the table did not hold them.
    if (!laPresent_ && (StartsWith(header, ":LA:") || StartsWith(arg, "DIGITAL"))) return;
    const std::string key = StateKey(header);
    auto it = Settings().find(key);
    if (it == Settings().end() || arg.empty()) return;
    const SettingDef& def = it->second;
    if (def.kind == Kind::Word) {
      if (std::none_of(def.words.begin(), def.words.end(), [&](const auto& w) { return w.first == arg; }))
        return;
      state_[key] = arg;
      return;
    }
    if (def.kind == Kind::Text) {
      state_[key] = arg;
      return;
    }
    const auto v = ReadArgument(arg);
    if (!v) return;
    // ":CHANNEL1" has 9 characters, so the rest of the key is compared from there.
    if (StartsWith(key, ":CHANNEL") && key.size() > 9 && key.substr(9) == ":PROBE") {
      // A probe change keeps the picture: scale and offset follow the ratio.
      static constexpr double kRatios[] = {1, 2, 5, 10, 50, 100, 500, 1000};
      // Comparing doubles for equality works here because the ratios are small whole numbers,
      // which are held exactly.
      if (std::find(std::begin(kRatios), std::end(kRatios), *v) == std::end(kRatios)) return;
      const std::string ch = key.substr(0, 9);
      // The old ratio has to be read before the last line of this branch overwrites it. Going from
      // 1 to 10 turns a scale of 1 V into 10 V and an offset of 0.2 V into 2 V.
      const double old = Number(key);
      if (old > 0) {
        SetNumber(ch + ":SCALE", Number(ch + ":SCALE") * *v / old);
        SetNumber(ch + ":OFFSET", Number(ch + ":OFFSET") * *v / old);
      }
    }
    // Covers SCALE and TIMESCALE keys. Zero or less is refused because other methods divide by the
    // scale and StepScale takes its logarithm.
    if ((key.find("SCALE") != std::string::npos) && *v <= 0) return;
    if (key == ":ACQUIRE:AVERAGES" && (*v < 2 || *v > 256)) return;
    SetNumber(key, *v);
  }
}

void Instrument::PressKey(const std::string& key, const std::string& arg) {
  // The argument is a count of steps. A missing, unreadable or zero count is taken as one.
  const int step = std::max(1, static_cast<int>(ReadArgument(arg).value_or(0)));
  const std::string ch = state_[":CHANNEL:ACTIVE"] == "CHANNEL2" ? ":CHANNEL2" : ":CHANNEL1";
  const std::string mode = state_[":TRIGGER:MODE"];
  std::string level = ":TRIGGER:" + mode + ":LEVEL";
  // Modes without a single LEVEL, such as SLOPE or PATTERN, move the edge trigger's level instead.
  if (!Settings().count(level)) level = ":TRIGGER:EDGE:LEVEL";
  // The position and level keys move by 1/25 of a vertical division or 1/50 of a horizontal one,
  // the resolution of the waveform block. At 1 V per division a count of 5 moves the offset by 0.2
  // V.
  const double vdiv = Number(ch + ":SCALE");
  const double tdiv = Number(":TIMEBASE:SCALE");
  if (key == "RUN") running_ = !running_;
  else if (key == "AUTO") AutoSet();
  else if (key == "TRIG%50") SetNumber(level, 0.0);
  else if (key == "CHANNEL1" || key == "CHANNEL2") state_[":CHANNEL:ACTIVE"] = key;
  else if (key == "V_SCALE_INC") SetNumber(ch + ":SCALE", StepScale(vdiv, 1));
  else if (key == "V_SCALE_DEC") SetNumber(ch + ":SCALE", StepScale(vdiv, -1));
  else if (key == "H_SCALE_INC") SetNumber(":TIMEBASE:SCALE", StepScale(tdiv, 1));
  else if (key == "H_SCALE_DEC") SetNumber(":TIMEBASE:SCALE", StepScale(tdiv, -1));
  else if (key == "V_POS_INC") SetNumber(ch + ":OFFSET", Number(ch + ":OFFSET") + step * vdiv / 25);
  else if (key == "V_POS_DEC") SetNumber(ch + ":OFFSET", Number(ch + ":OFFSET") - step * vdiv / 25);
  else if (key == "H_POS_INC") SetNumber(":TIMEBASE:OFFSET", Number(":TIMEBASE:OFFSET") + step * tdiv / 50);
  else if (key == "H_POS_DEC") SetNumber(":TIMEBASE:OFFSET", Number(":TIMEBASE:OFFSET") - step * tdiv / 50);
  else if (key == "TRIG_LVL_INC") SetNumber(level, Number(level) + step * vdiv / 25);
  else if (key == "TRIG_LVL_DEC") SetNumber(level, Number(level) - step * vdiv / 25);
}

void Instrument::AutoSet() {
  for (const char* ch : {":CHANNEL1", ":CHANNEL2"}) {
    const std::string c = ch;
    // 0.5 V per division at the tip, times the probe ratio: a ratio of 10 gives 5 V.
    SetNumber(c + ":SCALE", 0.5 * Number(c + ":PROBE"));
    SetNumber(c + ":OFFSET", 0.0);
    state_[c + ":DISPLAY"] = "ON";
  }
  SetNumber(":TIMEBASE:SCALE", 5e-4);
  SetNumber(":TIMEBASE:OFFSET", 0.0);
  state_[":TIMEBASE:FORMAT"] = "YT";
  state_[":TRIGGER:MODE"] = "EDGE";
  state_[":TRIGGER:EDGE:SOURCE"] = "CHANNEL1";
  SetNumber(":TRIGGER:EDGE:LEVEL", 0.0);
  running_ = true;
}

// Computes the value from the signal's formula and not from samples, so scale, offset and time
// base have no influence. An unknown keyword gives empty text, which Query turns into no reply.
std::string Instrument::MeasureReply(const std::string& kw, int channel) const {
  const SignalView s = View(channel);
  const double a = s.amplitude;
  const double period = 1.0 / s.frequency;
  // Rise and fall between 10 % and 90 %: a sine takes 2 asin(0.8) / (2 pi f); the square is fast.
  const double edge = s.sine ? 2 * std::asin(0.8) / (2 * std::numbers::pi * s.frequency) : 20e-9;
  struct M { const char* kw; double v; const char* unit; };
  const M table[] = {
      {"VPP", 2 * a, "V"}, {"VMAX", a, "V"}, {"VMIN", -a, "V"}, {"VAVERAGE", 0.0, "V"},
      {"VTOP", a, "V"}, {"VBASE", -a, "V"}, {"VRMS", s.sine ? a / std::numbers::sqrt2 : a, "V"},
      {"FREQUENCY", s.frequency, "Hz"}, {"RISETIME", edge, "s"}, {"FALLTIME", edge, "s"},
      {"PERIOD", period, "s"}, {"PWIDTH", period / 2, "s"}, {"NWIDTH", period / 2, "s"},
      {"OVERSHOOT", 0.0, "%"}, {"PRESHOOT", 0.0, "%"}, {"VAMPLITUDE", 2 * a, "V"},
      {"PDUTYCYCLE", 50.0, "%"}, {"NDUTYCYCLE", 50.0, "%"}};
  for (const M& m : table) {
    if (kw != m.kw) continue;
    // Tested after the keyword has matched, so an unknown keyword stays unanswered even with a
    // mark set.
    if (!measureMark_.empty()) return measureMark_ + "****";
    // A measurement answers a plain number in the base unit, a percentage as a fraction.
    return MeasureNumberText(m.unit[0] == '%' ? m.v / 100 : m.v);
  }
  return {};
}

std::string Instrument::BuildSystemData() const {
  // Starts as zeros, so positions that are not written below read as 0.
  std::string b(116, '\0');
  // operator[] could insert a key and is not available in a const method, hence at().
  auto on = [&](const char* key) { return state_.at(key) == "ON"; };
  PutU16(b, 0, 0);
  PutU16(b, 2, 299);
  PutU16(b, 4, 0);
  PutU16(b, 6, 299);
  PutU16(b, 8, 0);
  PutU16(b, 10, 299);
  b[12] = state_.at(":TIMEBASE:FORMAT") == "SCANNING" ? 1 : 0;
  b[13] = on(":CHANNEL1:DISPLAY") ? 1 : 0;
  b[14] = on(":CHANNEL2:DISPLAY") ? 1 : 0;
  b[15] = on(":MATH:DISPLAY") ? 1 : 0;
  b[16] = on(":FFT:DISPLAY") ? 3 : 0;  // the operator: 0 sum, 3 FFT
  PutF32(b, 20, 1.0f);
  PutU16(b, 24, 0);
  PutF32(b, 28, 1.0f);  // Math volts per division
  b[34] = on(":FFT:DISPLAY") ? 1 : 0;
  b[37] = 1;            // FFT on the whole screen
  b[38] = 1;            // FFT scale in decibels
  PutF32(b, 40, 1.0f);
  PutU16(b, 46, 10);    // 10 dB per division
  PutU16(b, 52, 0);
  PutF32(b, 56, 5000.0f);
  PutU16(b, 60, 1);
  PutU16(b, 68, 0);
  // :LA:DISPLAY starts as ON, so the presence flag has to be tested as well.
  const bool la = laPresent_ && on(":LA:DISPLAY");
  b[70] = la ? 1 : 0;
  PutU16(b, 72, la ? 0xFFFF : 0);
  // Sixteen rows 12 apart, from 35 for channel 0 to 215 for channel 15. They fill bytes 74 to 105
  // and end just before the next field.
  for (int n = 0; n < 16; ++n) PutU16(b, 74 + 2 * n, 25 + 10 + 12 * n);
  b[106] = 0;
  b[107] = 8;
  b[108] = 8;
  return b;
}

std::string Instrument::BuildWaveform(const std::string& source) const {
  const double tdiv = Number(":TIMEBASE:SCALE");
  const double toff = Number(":TIMEBASE:OFFSET");
  auto rowByte = [](double volts, double offset, double scale) {
    // Row 125 is the centre and 25 rows make a division, with rows counted downwards: at 1 V per
    // division and no offset, +1 V gives 100 and -1 V gives 150. A scale of zero or less gives the
    // centre.
    const double row = scale > 0 ? 125.0 - (volts + offset) * 25.0 / scale : 125.0;
    // Clamped so that a signal far off the screen stays at row 0 or 255 and does not wrap round to
    // the other side.
    return static_cast<char>(static_cast<unsigned char>(std::clamp(std::lround(row), 0L, 255L)));
  };
  auto channel = [&](int n, int length) {
    const std::string c = n == 1 ? ":CHANNEL1" : ":CHANNEL2";
    const SignalView s = View(n);
    const double scale = Number(c + ":SCALE");
    const double offset = Number(c + ":OFFSET");
    std::string b(static_cast<size_t>(length), '\0');
    for (int i = 0; i < length; ++i) {
      // 50 samples make a division, and sample 512 lies at the screen's centre, at time toff.
      // Sample 212 is thus 300 samples or 6 divisions earlier, the left edge of the screen.
      const double t = (i - 212 - 300) * tdiv / 50 + toff;
      b[static_cast<size_t>(i)] = rowByte(s.At(t), offset, scale);
    }
    return b;
  };
  if (source == "CHANNEL1") return channel(1, channelBlockLength_);
  if (source == "CHANNEL2") return channel(2, channelBlockLength_);
  if (source == "XY") return channel(1, 1024) + channel(2, 1024);
  if (source == "MATH") {
    if (state_.at(":MATH:DISPLAY") != "ON") return {};
    std::string b(600, '\0');
    const SignalView a = View(1), c = View(2);
    // Covers just the 600 samples on the screen, so index 300 is the centre here. The sum is drawn
    // at 1 V per division without an offset, whatever the channels' scales are.
    for (int p = 0; p < 600; ++p) {
      const double t = (p - 300) * tdiv / 50 + toff;
      b[static_cast<size_t>(p)] = rowByte(a.At(t) + c.At(t), 0, 1.0);
    }
    return b;
  }
  if (source == "FFT") {
    // The spectrum of CH1: a noise floor near the bottom and the 1 kHz line.
    std::string b(1024, '\0');
    for (int k = 0; k < 1024; ++k) {
      // The floor moves between rows 212 and 220 in a fixed pattern, so repeated queries give the
      // same block.
      const int row = (k == 20 || k == 21) ? 60 : 212 + (k * 7) % 9;
      b[static_cast<size_t>(k)] = static_cast<char>(row);
    }
    return b;
  }
  if (source == "DIGITAL") {
    if (!laPresent_) return {};
    std::string b(2048, '\0');
    // A counter that goes up by one every four samples and ends at 255, so channel 0 changes
    // fastest and channels 8 to 15 stay low.
    for (int i = 0; i < 1024; ++i) PutU16(b, 2 * i, (i / 4) & 0xFFFF);
    return b;
  }
  return {};
}

// What the trigger reports, as an instrument does: STOP when stopped; T'D when its source's signal
// crosses the level (the synthetic signals swing +-1 V at the tip; the mains always triggers, and
// alternation triggers each channel on its own); otherwise AUTO when the sweep runs on its own,
// WAIT while armed in NORMAL or SINGLE sweep.
std::string Instrument::TriggerStatus() const {
  if (!running_) return "STOP";
  const std::string mode = state_.at(":TRIGGER:MODE");
  if (mode == "ALTERNATION") return "T'D";
  // Gives the full key of an item of the current mode, or empty text where the mode has no such
  // item, so the lines below can ask for items that not each mode has.
  const auto key = [&](const std::string& leaf) {
    const std::string k = ":TRIGGER:" + mode + ":" + leaf;
    return Settings().count(k) ? k : std::string();
  };
  const std::string source = key("SOURCE").empty() ? std::string() : state_.at(key("SOURCE"));
  // Zero stands for a source that is not an analog channel. Such a source does not trigger here,
  // apart from the mains.
  const int channel = source == "CHANNEL1" ? 1 : source == "CHANNEL2" ? 2 : 0;
  bool triggered = source == "ACLINE";
  if (channel > 0) {
    // The level is set in volts as displayed, so the swing at the tip is multiplied by the probe
    // ratio: with a ratio of 10, levels below 10 V in size trigger.
    const double reach = View(channel).amplitude * Number(":CHANNEL" + std::to_string(channel) + ":PROBE");
    triggered = true;
    // A mode with two levels triggers just when both lie inside the swing; a level equal to the
    // peak counts as missed. In EDGE mode with ratio 1, a level of 1.5 V and a NORMAL sweep thus
    // end in WAIT.
    for (const char* leaf : {"LEVEL", "LEVELA", "LEVELB"})
      if (!key(leaf).empty() && std::abs(Number(key(leaf))) >= reach) triggered = false;
    if (mode == "VIDEO") triggered = false;  // the synthetic signals carry no video sync
  }
  if (triggered) return "T'D";
  // VIDEO has no sweep item and is treated as AUTO.
  const std::string sweep = key("SWEEP").empty() ? std::string("AUTO") : state_.at(key("SWEEP"));
  return sweep == "AUTO" ? "AUTO" : "WAIT";
}

// Draws in order from back to front, since later drawing covers earlier: graticule, traces,
// trigger marks, then the text lines.
std::string Instrument::BuildScreen() const {
  namespace pal = palette;
  ScreenCanvas screen;
  screen.Graticule(pal::kGrid);
  const double tdiv = Number(":TIMEBASE:SCALE");
  const std::string mode = state_.at(":TRIGGER:MODE");
  std::string level = ":TRIGGER:" + mode + ":LEVEL";
  // Modes without their own level or source borrow those of the edge trigger, so the marks below
  // have values to show.
  if (!Settings().count(level)) level = ":TRIGGER:EDGE:LEVEL";
  std::string source = ":TRIGGER:" + mode + ":SOURCE";
  if (!Settings().count(source)) source = ":TRIGGER:EDGE:SOURCE";
  // A source other than CHANNEL2, external and mains included, places the level mark by channel
  // 1's scale.
  const std::string trigChannel = state_.at(source) == "CHANNEL2" ? ":CHANNEL2" : ":CHANNEL1";
  // Grid row (0 on top, 100 the centre) of `volts` on a channel.
  auto rowOf = [&](const std::string& c, double volts) {
    const double scale = Number(c + ":SCALE");
    return scale > 0 ? static_cast<int>(std::lround(100 - (volts + Number(c + ":OFFSET")) * 25 / scale)) : 100;
  };

  // CH2 first, so CH1 stays on top where the two cross.
  for (int n : {2, 1}) {
    const std::string c = n == 1 ? ":CHANNEL1" : ":CHANNEL2";
    if (state_.at(c + ":DISPLAY") != "ON") continue;
    const std::uint8_t colour = n == 1 ? pal::kCh1 : pal::kCh2;
    const std::string block = BuildWaveform(n == 1 ? "CHANNEL1" : "CHANNEL2");
    // Screen samples at bytes 212..811, two a column; a block value of 25 is the graticule's top.
    std::vector<unsigned char> rows;
    // The second test covers a shortened channel block, which then gives a shorter trace. Rows
    // above the graticule are held at its top.
    for (int i = 212; i < 812 && i < static_cast<int>(block.size()); ++i)
      rows.push_back(static_cast<unsigned char>(std::max(0, static_cast<unsigned char>(block[static_cast<size_t>(i)]) - 25)));
    // Two samples share a column, so a full block of 600 samples gives 300 columns.
    screen.Trace(rows.data(), static_cast<int>(rows.size() / 2), colour);
    // The channel's ground mark at the left edge.
    const int ground = std::clamp(rowOf(c, 0.0), 0, kGridHeight);
    screen.Text(2, kGridTop + ground - kGlyphHeight / 2, std::to_string(n), colour);
  }

  // Trigger: the time mark above the graticule, the level mark at its right edge.
  const double toff = Number(":TIMEBASE:OFFSET");
  // 25 columns make a division. A positive offset moves the mark to the left: at 5E-4 s per
  // division, an offset of 5E-4 shifts it by 25 columns, in step with the traces.
  const int trigX = kGridLeft + kGridWidth / 2 - (tdiv > 0 ? static_cast<int>(std::lround(toff * 25 / tdiv)) : 0);
  screen.Text(std::clamp(trigX, kGridLeft, kGridLeft + kGridWidth) - 2, kGridTop - kGlyphHeight - 1, "T", pal::kTrigger);
  // A level beyond the graticule keeps its mark at the nearer edge, so it stays visible.
  const int levelY = kGridTop + std::clamp(rowOf(trigChannel, Number(level)), 0, kGridHeight);
  // Three columns of 1, 3 and 5 pixels form an arrowhead that points left at the graticule.
  for (int w = 0; w < 3; ++w) screen.VerticalLine(kGridLeft + kGridWidth + 2 + w, levelY - w, levelY + w, pal::kTrigger);

  // Top line: logo, run state, trigger type.
  constexpr int top = 2;
  screen.Text(kGridLeft, top, "VEXAL", pal::kTrigger);
  screen.Text(kGridLeft + 48, top, running_ ? "RUN" : "STOP", running_ ? pal::kRun : pal::kStop);
  screen.Text(kGridLeft + 210, top, mode, pal::kTrigger);

  // Bottom line: the scales and the trigger level.
  constexpr int bottom = kGridTop + kGridHeight + 5;
  for (int n : {1, 2}) {
    const std::string c = n == 1 ? ":CHANNEL1" : ":CHANNEL2";
    // A channel that is switched off loses its scale text too, while the other keeps its place
    // because the position depends on n.
    if (state_.at(c + ":DISPLAY") != "ON") continue;
    screen.Text(kGridLeft + (n - 1) * 72, bottom, "CH" + std::to_string(n) + " " + ScaleText(Number(c + ":SCALE"), "V"),
                n == 1 ? pal::kCh1 : pal::kCh2);
  }
  screen.Text(kGridLeft + 144, bottom, "M " + ScaleText(tdiv, "s"), pal::kText);
  screen.Text(kGridLeft + 216, bottom, "T " + ScaleText(Number(level), "V"), pal::kTrigger);
  return screen.Bytes();
}

}  // namespace tvemu
