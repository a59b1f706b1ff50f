// ctest-labels: controller
// fuzz-max-len: 8192 (a replaced reply for each of the download's queries, several past the 257-byte text buffer)
// fuzz-replay-runs: 400 (a whole download of some 130 exchanges per input)
// The setup download as the transfer runner calls it, over the USB link and the driver, against
// the simulated instrument with some of its replies taken from the input (support/
// ScriptedInstrument.h): every reply goes through the controller's one reply reader. A download
// that fails leaves the controller settings as they were; one that ends well stores only texts a
// control file can keep; with no reply replaced it ends well and says nothing.
//
// Input: byte 0 the language (bit 0) and whether the settings start from the defaults or from a
// record whose texts the reader would refuse (bit 1); then the replaced replies (ScriptedInstrument).
#include <cstddef>
#include <cstdint>

#include "controller/ControlFile.h"
#include "controller/SetupTransfer.h"
#include "model/ControllerSettings.h"
#include "support/ScriptedInstrument.h"
#include "support/UsbFuzzBench.h"
#include "text/ControllerDefaults.h"
#include "support/Language.h"

namespace {

using tvfuzz::Check;
using Bench = tvfuzz::UsbFuzzBench<tvfuzz::ScriptedInstrument>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Bench& b = tvfuzz::TheBench<Bench>();
  const auto input = b.Fresh();
  const tvfuzz::AtEnd settings{[] { tv::ControllerSettings() = tv::ControllerSettingsRecord{}; }};
  b.target.Reset();
  b.target.Script(data + 1, size - 1);
  tvfuzz::UseLanguage(data[0] & 1);
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  s = tv::ControllerSettingsRecord{};
  tv::SetControllerDefaults(s);
  // A record no control file could hold: a download that fails must leave even that alone.
  if (data[0] & 2) s.EdgeLevel = QStringLiteral("\x01not a level");
  const tv::ControllerSettingsRecord before = s;
  const QByteArray beforeBytes = tv::ControlFileBytes(before);

  double bar = 0;
  const tv::TransferResult r = tv::DownloadSetup([&](double v) {
    Check(v >= bar && v <= 100.5);
    bar = v;
  });
  if (!r) {
    Check(tv::ControlFileBytes(s) == beforeBytes);
  } else {
    // Every text fits its field, but for the unfit one the record began with when its reply was kept.
    const auto texts = tv::ControllerFiledTexts(s);
    const auto kept = tv::FiledTextIndex(&tv::ControllerSettingsRecord::EdgeLevel);
    for (int i = 0; i < static_cast<int>(texts.size()); ++i)
      Check(tv::FitsControlFileForm(i, *texts[i]) || (i == kept && *texts[i] == before.EdgeLevel));
  }
  // The instrument's own replies are all settings: the download takes them without a word.
  if (b.target.replaced.empty()) Check(r && b.ui.messages.empty());
  return 0;
}
