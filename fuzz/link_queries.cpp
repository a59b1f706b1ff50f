// ctest-labels: link
// fuzz-max-len: 1200 (an identity and the scale and offset replies each past the 257-byte text buffer)
// The link's own queries over the USB link and the driver, against the simulated instrument with
// some of its replies taken from the input (support/ScriptedInstrument.h): the *IDN? reply as
// ConnectScope reads it, and the trigger-level queries (LevelToVolts, SourceScale) of a channel's
// scale and offset. A connection is taken only from a reply naming the maker and an E model, and
// kept unless a later reply failed; the model comes from that reply, the maths display fits its
// field, and a level or scale is a number text, whatever the replies.
//
// Input: byte 0 the call (bits 0-1: ConnectScope, LevelToVolts, SourceScale) and the trigger
// source (bits 2-4); then the level in divisions up to a line feed (LevelToVolts only); then the
// replaced replies (ScriptedInstrument: ConnectScope asks *IDN? as query 0, the level queries the
// scale as query 0 and the offset as query 1).
#include <QString>
#include <cstddef>
#include <cstdint>

#include "controller/ControlFile.h"
#include "controller/SettingReplies.h"
#include "link/TriggerQueries.h"
#include "model/ControllerSettings.h"
#include "support/ScriptedInstrument.h"
#include "support/UsbFuzzBench.h"
#include "support/Language.h"
#include "text/NormValue.h"

namespace {

using tvfuzz::Check;
using Bench = tvfuzz::UsbFuzzBench<tvfuzz::ScriptedInstrument>;

// A number as the instrument takes one in a command: digits with a sign, a point and an exponent,
// never "inf" or "nan". (A product past the largest double is written as the largest one, rounded
// up: it reads as a number here, though not back as a finite double.)
bool IsNumberText(const QString& text) { return tv::IsNumberReply(text); }

void Connect() {
  tv::LinkState& link = tv::Link();
  link.Connected = false;
  tv::ControllerSettings().MathDisplay.clear();
  tv::ConnectScope();
  Check(!link.Connecting);
  const QString& reply = link.IdentityReply;
  Check(reply.size() <= tv::kUsbTextBufferSize);
  const qsizetype comma = reply.indexOf(u',');
  const bool maker = comma >= 0 && reply.left(comma) == u"VEXAL TECHNOLOGIES";
  if (link.Connected) {
    Check(maker && link.ModelName.endsWith(u'E') && reply.contains(link.ModelName));
    Check(link.BandwidthClass <= 5);
  } else {
    // Refused, or taken and then lost through a failure the link reported (the maths display's reply).
    Check(!maker || !link.ModelName.endsWith(u'E') || link.DownTold);
  }
  Check(tv::FitsFieldForm(&tv::ControllerSettingsRecord::MathDisplay, tv::ControllerSettings().MathDisplay));
  tv::DisconnectScope();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  tvfuzz::UseLanguage(1);
  Bench& b = tvfuzz::TheBench<Bench>();
  const auto input = b.Fresh();
  const tvfuzz::AtEnd settings{[] { tv::ControllerSettings().MathDisplay.clear(); }};
  b.target.Reset();
  const QString sources[] = {QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("EXT"), QStringLiteral("EXT5"),
                             QStringLiteral("AC"),  QStringLiteral("D7"),  QStringLiteral("ch1"), QString()};
  const QString& source = sources[(data[0] >> 2) & 7];
  size_t at = 1;
  QString level;
  const int call = data[0] & 3;
  if (call == 1) level = tvfuzz::TakeLine(data, size, at);
  b.target.Script(data + at, size - at);

  switch (call) {
    case 0: Connect(); break;
    case 1: Check(IsNumberText(tv::LevelToVolts(level, source))); break;
    default: {
      const QString scale = tv::SourceScale(source);
      Check(!scale.contains(u'\n'));
      // A fixed scale may have a blank where a minus sign would stand.
      if (source != u"CH1" && source != u"CH2") Check(scale.isEmpty() || IsNumberText(scale.trimmed()));
      break;
    }
  }
  return 0;
}
