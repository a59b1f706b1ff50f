/*
 * Turns option text into settings, faults and identity changes on a running Instrument, and parses
 * the USB fault names separately. ApplyOption handles one name and value at a time and passes
 * fault specifications to ParseFault, which peels off the optional parts before looking up the
 * kind. The parsers report failure by returning false and write their output only on success, so a
 * rejected text leaves the caller's fault as it was. No state is kept here apart from constant
 * lookup tables.
 */
#include "Options.h"

#include <cstdlib>
#include <map>

namespace tvemu {
namespace {

// Accepts a decimal number only if it uses up the whole string: "12" passes, "12ms" stops at 'm'
// and fails.
bool ReadLong(const std::string& s, long long* out) {
  // Without this check an empty string would pass as 0, since strtoll then leaves end on the
  // terminator.
  if (s.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  *out = v;
  return true;
}

}  // namespace

// Parts are cut from the right end inwards, so what remains at the end is the bare kind.
// "cut=10@:WAV#2" gives count 2, then match ":WAV", then value 10, and leaves "cut" for the
// lookup. Parts left out keep the defaults of Fault: every reply, for good.
bool ParseFault(const std::string& text, Fault* fault) {
  static const std::map<std::string, Fault::Kind> kKinds = {
      {"no-reply", Fault::NoReply},     {"late", Fault::LateReply},   {"cut", Fault::CutShort},
      {"huge-prefix", Fault::HugePrefix}, {"trailing", Fault::TrailingBytes},
      {"no-lf", Fault::NoLineFeed},     {"garbage", Fault::Garbage},  {"chunked", Fault::Chunked},
      {"reply", Fault::SetReply}};
  std::string rest = text;
  Fault f;
  // The last '#' starts the count, so a prefix may itself contain '#' as long as a count follows
  // it.
  const auto hash = rest.rfind('#');
  if (hash != std::string::npos) {
    long long c = 0;
    if (!ReadLong(rest.substr(hash + 1), &c)) return false;
    f.count = static_cast<int>(c);
    rest.erase(hash);
  }
  const auto at = rest.find('@');
  if (at != std::string::npos) {
    f.match = rest.substr(at + 1);
    rest.erase(at);
  }
  const auto eq = rest.find('=');
  // Only "reply" takes free text after '='; for other kinds it must be a number, and "late=" with
  // nothing behind it is rejected.
  if (eq != std::string::npos && rest.compare(0, eq, "reply") == 0) {
    f.text = rest.substr(eq + 1);
    rest.erase(eq);
  } else if (eq != std::string::npos) {
    if (!ReadLong(rest.substr(eq + 1), &f.value)) return false;
    rest.erase(eq);
  }
  auto it = kKinds.find(rest);
  if (it == kKinds.end()) return false;
  f.kind = it->second;
  *fault = f;
  return true;
}

bool ParseUsbFault(const std::string& text, UsbFault* fault) {
  static const std::map<std::string, UsbFault> kKinds = {
      {"none", UsbFault::None},
      {"wrong-id", UsbFault::WrongMessageId},
      {"zero-size", UsbFault::ZeroTransferSize},
      {"never-ready", UsbFault::StatusNeverReady},
      {"status-stall", UsbFault::StatusStall},
      {"bulk-in-fails", UsbFault::BulkInFails},
      {"bulk-out-fails", UsbFault::BulkOutFails},
      {"unplug", UsbFault::UnplugMidTransfer},
      {"silent-bulk-in", UsbFault::SilentBulkIn}};
  auto it = kKinds.find(text);
  if (it == kKinds.end()) return false;
  *fault = it->second;
  return true;
}

// Unknown names count as taking a value; they are turned down later by ApplyOption.
bool OptionTakesValue(const std::string& name) {
  return name != "la" && name != "zero-scale" && name != "clear-faults" && name != "usb-replug" && name != "help";
}

// Identity options edit a copy that is stored at the end, so changing the serial keeps the maker,
// model and fault. The other branches act on the instrument directly and return early. Names
// handled by neither, such as "usb-replug" or "help", end as unknown options, so a caller has to
// deal with them first.
bool ApplyOption(Instrument& in, const std::string& name, const std::string& value, std::string* error) {
  // Always returns false, so a branch can set the message and fail in one statement; error may be
  // null.
  auto bad = [&](const std::string& why) {
    if (error) *error = "--" + name + ": " + why;
    return false;
  };
  Identity id = in.GetIdentity();
  if (name == "maker") id.maker = value;
  else if (name == "model") id.model = value;
  else if (name == "serial") id.serial = value;
  else if (name == "firmware") id.firmware = value;
  else if (name == "identity") {
    static const std::map<std::string, IdentityFault> kFaults = {
        {"ok", IdentityFault::None}, {"other-maker", IdentityFault::OtherMaker},
        {"no-comma", IdentityFault::NoComma}, {"no-second-comma", IdentityFault::NoSecondComma},
        {"maker-only", IdentityFault::MakerOnly}, {"empty", IdentityFault::Empty}};
    auto it = kFaults.find(value);
    if (it == kFaults.end()) return bad("one of ok, other-maker, no-comma, no-second-comma, maker-only, empty");
    id.fault = it->second;
  } else if (name == "la") {
    in.SetLaPresent(true);
    return true;
  } else if (name == "zero-scale") {
    in.SetZeroScale(true);
    return true;
  } else if (name == "measure-mark") {
    // An empty value is allowed and removes the mark again.
    if (value != "*" && value != "<" && value != ">" && !value.empty()) return bad("one of * < >");
    in.SetMeasureMark(value);
    return true;
  } else if (name == "channel-block") {
    long long n = 0;
    // The upper bound also keeps the narrowing to int below lossless.
    if (!ReadLong(value, &n) || n < 0 || n > 1000000) return bad("a byte count");
    in.SetChannelBlockLength(static_cast<int>(n));
    return true;
  } else if (name == "set") {
    // Queries are refused because the result of Execute is dropped here.
    if (value.empty() || value.find('?') != std::string::npos) return bad("a command without reply");
    in.Execute(value);
    return true;
  } else if (name == "fault") {
    Fault f;
    if (!ParseFault(value, &f)) return bad("KIND[=VALUE][@PREFIX][#COUNT]");
    in.AddFault(f);
    return true;
  } else if (name == "clear-faults") {
    in.ClearFaults();
    return true;
  } else {
    return bad("unknown option");
  }
  in.SetIdentity(id);
  return true;
}

std::string Usage() {
  return "tellovance-emulator [options]\n"
         "  --info FILE            write \"RS232 <pty>\" (and \"USB <socket>\") to FILE\n"
         "  --usb-socket PATH      where the USB side listens\n"
         "  --maker/--model/--serial/--firmware TEXT   the identity\n"
         "  --identity ok|other-maker|no-comma|no-second-comma|maker-only|empty\n"
         "  --la                   logic channels present\n"
         "  --measure-mark *|<|>   measurement replies without a valid value\n"
         "  --zero-scale           scale queries answer \"0\"\n"
         "  --channel-block N      bytes of a CHANNEL1/CHANNEL2 waveform block\n"
         "  --set COMMAND          run a setting command before serving\n"
         "  --fault KIND[=N][@PREFIX][#COUNT]  kinds: no-reply late cut huge-prefix trailing\n"
         "                         no-lf garbage chunked\n"
         "  --usb-fault KIND       kinds: none wrong-id zero-size never-ready status-stall\n"
         "                         bulk-in-fails bulk-out-fails unplug silent-bulk-in\n"
         "  --usb-replug           an instrument that left (usb-fault unplug) comes back\n"
         "Options without \"--\" are also read one per line from the standard input, where the\n"
         "line \"log\" prints the command log (\"LOG <ms> <command>\" lines, then \"LOG END\").\n";
}

}  // namespace tvemu
