// ctest-labels: controller
// fuzz-max-len: 4096 (an identity, the read-back and the source replies each past the 257-byte text buffer)
// fuzz-replay-runs: 600 (an upload sends some 120 commands per input)
// The controller's own exchanges over the USB link and the driver, as its actions make them,
// against the simulated instrument with some of its replies taken from the input (support/
// ScriptedInstrument.h):
//   - a controller row's OK (ApplyControllerItem): the "*IDN?" reply it reads before anything is
//     set. Unanswered or empty, the editor closes and nothing is sent or changed; answered, the
//     row runs.
//   - Set Trig to 50%: ":TRIG%50", then the read-back on the program's link (InstrumentLink::Query)
//     and the level display. The settings take the chain whole, every text one a control file
//     can keep, or stay as they were.
//   - the setup upload: the trigger source replies each level command is converted with. Every
//     level goes out as a number, and the upload ends.
//
// Input: byte 0 the action (bits 0-1: a row's OK, Set Trig to 50%, the upload; 3 the upload too),
// the trigger method (bits 2-4, past the five methods an empty text) and the language (bit 5);
// byte 1 the row (an index into the table of rows) or the alternation channels' trig types (bits
// 0-2 CH1, bits 3-5 CH2); then, for a row, its list entry or typed number up to a line feed; then
// the replaced replies (ScriptedInstrument: query 0 is the row's "*IDN?", the first source query
// of the upload or the first read-back query of Set Trig to 50%).
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "controller/ApplyControllerItem.h"
#include "controller/ControlFile.h"
#include "controller/CtrlState.h"
#include "controller/SetTrigTo50.h"
#include "controller/SetupTransfer.h"
#include "link/USB_FUNC.h"
#include "model/ControllerSettings.h"
#include "support/Language.h"
#include "support/ScriptedInstrument.h"
#include "support/UsbFuzzBench.h"
#include "text/ControllerDefaults.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace {

using tvfuzz::Check;
using Bench = tvfuzz::UsbFuzzBench<tvfuzz::ScriptedInstrument>;

QString Latin(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

QString Word(int pick) {
  const tv::StateWord words[] = {tv::EdgeWord, tv::PulseWord, tv::VideoWord, tv::SlopeWord, tv::AlternativeWord};
  return pick < 5 ? tv::Strings().StateWords[words[pick]] : QString();
}

// A row's OK with `text` as its entry or typed number: the "*IDN?" reply decides whether it runs.
void ApplyRow(Bench& b, int index, const QString& text) {
  const auto& rows = tv::CtrlApplyRows();
  const tv::CtrlApplyRow& row = rows[static_cast<size_t>(index) % rows.size()];
  tv::CtrlEditorInput input;
  input.entryChosen = true;
  input.entry = text;
  input.typed = text;
  const QByteArray before = tv::ControlFileBytes(tv::ControllerSettings());
  const tv::CtrlApplyEnd end = tv::ApplyControllerItem(tv::CtrlKeyText(row.key), input);
  if (end == tv::CtrlApplyEnd::NotANumber) return;  // refused before anything was asked
  const auto identity = b.target.replaced.find(0);
  // A reply (with its line feed) past the text buffer fails the read; of one that fits, the text
  // before the first line feed or NUL counts.
  const bool answered = identity == b.target.replaced.end() ||
                        (identity->second && identity->second->size() < static_cast<size_t>(tv::kUsbTextBufferSize) &&
                         !tv::CutAtLineFeed(Latin(*identity->second)).isEmpty());
  if (answered) {
    Check(end == tv::CtrlApplyEnd::Applied);
  } else {
    Check(end == tv::CtrlApplyEnd::Cancel && b.usb.Commands().size() == 1);
    Check(tv::ControlFileBytes(tv::ControllerSettings()) == before && !tv::Ctrl().ControlFileModified);
  }
}

std::vector<QString> Filed() {
  std::vector<QString> out;
  for (const QString* text : tv::ControllerFiledTexts(tv::ControllerSettings())) out.push_back(*text);
  return out;
}

// Whatever the replies, every text the read-back stored is one a control file keeps; a reply left
// unanswered stops the chain: nothing is asked after it, and nothing the chain read is kept.
void TrigTo50(Bench& b) {
  const std::vector<QString> before = Filed();
  tv::SetTrigTo50();
  const std::vector<QString> after = Filed();
  for (int i = 0; i < static_cast<int>(after.size()); ++i)
    Check(after[i] == before[i] || tv::FitsControlFileForm(i, after[i]));
  if (b.target.unansweredAt >= 0) Check(b.target.queries == b.target.unansweredAt + 1 && after == before);
}

// Every level command of the upload carries a number.
void Upload(Bench& b) {
  (void)tv::UploadSetup([](double v) { Check(v >= 0 && v <= 100.5); });
  for (const std::string& command : b.usb.Commands()) {
    const size_t blank = command.find(' ');
    if (blank == std::string::npos || command.find(":LEVEL") == std::string::npos) continue;
    Check(tv::IsNumberReply(Latin(command.substr(blank + 1))));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  tvfuzz::UseLanguage((data[0] >> 5) & 1);
  Bench& b = tvfuzz::TheBench<Bench>();
  const auto input = b.Fresh();
  const tvfuzz::AtEnd settings{[] {
    tv::ControllerSettings() = tv::ControllerSettingsRecord{};
    tv::Ctrl().ControlFileModified = false;
  }};
  b.target.Reset();
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  tv::SetControllerDefaults(s);
  s.TriggerMethod = Word((data[0] >> 2) & 7);
  s.AltCh1TrigType = Word(data[1] & 7);
  s.AltCh2TrigType = Word((data[1] >> 3) & 7);

  size_t at = 2;
  const int action = data[0] & 3;
  QString text;
  if (action == 0) text = tvfuzz::TakeLine(data, size, at);
  b.target.Script(data + at, size - at);
  switch (action) {
    case 0: ApplyRow(b, data[1], text); break;
    case 1: TrigTo50(b); break;
    default: Upload(b); break;
  }
  return 0;
}
