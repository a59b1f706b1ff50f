// Arbitrary replies to the trigger and time-base read-backs and to Set Trig to 50%, through a
// scripted link and the controller's one reply reader: a chain either ends well, every text it
// stored one a control file can keep, or leaves the settings as they were; it never asks the same
// query twice.
// ctest-labels: controller
//
// Input: one byte choosing the read-back (bits 0-1: method, alternation channel, delay; bit 6 set:
// Set Trig to 50% instead), the method or trig type (bits 2-4) and the language (bit 5); then the
// replies, one a line, in the order the queries go out. A line holding the single byte 0x01 is a
// query left unanswered; past the last line nothing is answered.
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
    if (!asked_.insert(query).second) std::abort();  // no query twice in one read-back
    if (next_ >= replies_.size()) return std::nullopt;
    const QByteArray r = replies_[next_++];
    if (r == QByteArray(1, '\x01')) return std::nullopt;
    return QString::fromLatin1(r) + u'\n';
  }
  bool Send(const QString&) override { return true; }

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
  if (size < 1) return 0;
  const int language = (data[0] >> 5) & 1;
  static int loaded = -1;
  if (loaded != language) {
    tv::Language() = language;
    tv::LoadStateLabels(language);
    tv::LoadTreeLabels(language);
    loaded = language;
  }
  const tv::StateWord words[] = {tv::EdgeWord, tv::PulseWord, tv::VideoWord, tv::SlopeWord, tv::AlternativeWord};
  const int pick = (data[0] >> 2) & 7;
  const QString word = pick < 5 ? tv::Strings().StateWords[words[pick]] : QString();

  tv::ControllerSettingsRecord s;
  tv::SetControllerDefaults(s);
  s.TriggerMethod = word;
  s.AltCh1TrigType = word;
  s.AltCh2TrigType = word;
  const std::vector<QString> before = Filed(s);

  ScriptedLink link(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)).split('\n'));
  tv::ReadBackResult r;
  if (data[0] & 0x40) {
    r = tv::ReadTrigTo50(link, s);
  } else {
    switch (data[0] & 3) {
      case 0: r = tv::ReadTriggerMethod(link, s); break;
      case 1: r = tv::ReadAltTrigType(link, s, 1); break;
      case 2: r = tv::ReadAltTrigType(link, s, 2); break;
      default: r = tv::ReadTimeBaseDelay(link, s); break;
    }
  }
  if (!r.ok && (Filed(s) != before || r.setting.isEmpty())) std::abort();
  if (r.ok && tv::FirstUnfitText(s)) std::abort();  // a control file saved now would not open
  return 0;
}
