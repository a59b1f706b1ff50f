// Arbitrary replies to the trigger and time-base read-backs and to Set Trig to 50%, through a
// scripted link and the controller's one reply reader: a chain either ends well, every text it
// stored one a control file can keep, or leaves the settings as they were; it never asks the same
// query twice without a command between.
// ctest-labels: controller
// fuzz-max-len: 4096 (a read-back chain of every query, each reply at its longest)
//
// Input: one byte choosing the read-back (bits 0-1: method, alternation channel 1 or 2, delay; bit
// 7 with an alternation channel: both channels; bit 6 set: Set Trig to 50% instead), the trigger
// method (bits 2-4) and the language (bit 5); one byte of the alternation channels' trig types
// (bits 0-2 CH1, bits 3-5 CH2), chosen apart from the method so that an alternation read reaches
// each type's levels; then the replies, one a line, in the order the queries go out. A line
// holding the single byte 0x01 is a query left unanswered; past the last line nothing is
// answered. A method or type past the five trigger words is an empty text.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "controller/ControlFile.h"
#include "controller/SetTrigTo50.h"
#include "controller/TriggerReadBack.h"
#include "model/ControllerSettings.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

class ScriptedLink : public tv::ReadBackLink {
 public:
  explicit ScriptedLink(QList<QByteArray> replies) : replies_(std::move(replies)) {}
  std::optional<QString> Query(const QString& query) override {
    if (!asked_.insert(query).second) std::abort();  // no query twice while nothing was sent
    if (next_ >= replies_.size()) return std::nullopt;
    const QByteArray r = replies_[next_++];
    if (r == QByteArray(1, '\x01')) return std::nullopt;
    return QString::fromLatin1(r) + u'\n';
  }
  // A command (the alternation source) makes the same queries mean another channel.
  bool Send(const QString&) override {
    asked_.clear();
    return true;
  }

 private:
  QList<QByteArray> replies_;
  qsizetype next_ = 0;
  std::set<QString> asked_;
};

std::vector<QString> Filed(tv::ControllerSettingsRecord& s) {
  std::vector<QString> out;
  for (QString* v : tv::ControllerFiledTexts(s)) out.push_back(*v);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int language = (data[0] >> 5) & 1;
  static int loaded = -1;
  if (loaded != language) {
    tv::Language() = language;
    tv::LoadStateLabels(language);
    tv::LoadTreeLabels(language);
    loaded = language;
  }
  auto word = [](int pick) {
    const tv::StateWord words[] = {tv::EdgeWord, tv::PulseWord, tv::VideoWord, tv::SlopeWord, tv::AlternativeWord};
    return pick < 5 ? tv::Strings().StateWords[words[pick]] : QString();
  };

  tv::ControllerSettingsRecord s;
  tv::SetControllerDefaults(s);
  s.TriggerMethod = word((data[0] >> 2) & 7);
  s.AltCh1TrigType = word(data[1] & 7);
  s.AltCh2TrigType = word((data[1] >> 3) & 7);
  const std::vector<QString> before = Filed(s);

  ScriptedLink link(QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2)).split('\n'));
  tv::ReadBackResult r;
  if (data[0] & 0x40) {
    r = tv::ReadTrigTo50(link, s);
  } else {
    switch (data[0] & 3) {
      case 0: r = tv::ReadTriggerMethod(link, s); break;
      case 1:
      case 2: r = (data[0] & 0x80) ? tv::ReadAltTrigTypes(link, s) : tv::ReadAltTrigType(link, s, data[0] & 3); break;
      default: r = tv::ReadTimeBaseDelay(link, s); break;
    }
  }
  if (!r.ok && (Filed(s) != before || r.setting.isEmpty())) std::abort();
  if (r.ok && tv::FirstUnfitText(s)) std::abort();  // a control file saved now would not open
  return 0;
}
