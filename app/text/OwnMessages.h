#pragma once
// The messages of this program that the message table of the original texts has no entry for,
// in both languages. Placeholders are %1, %2 in the order each entry names them.

#include <QString>

namespace tv {

enum class OwnMessage : int {
  // A controller row sent its setting; the reply that followed was no setting. %1 the setting
  // whose reply it was, %2 the settings that keep their old values.
  ReadBackAfterSend,
  // The same where nothing had been sent yet.
  ReadBackNothingSent,
  // The first sentence of the two above alone, for a reading that would have kept nothing.
  ReadBackAfterSendNoFields,
  ReadBackNothingSentNoFields,
  // Joins the names of %2.
  NameSeparator,
  // The whole setup download found the link gone or a query unanswered.
  SetupNotRead,
  // The setup download took every answer but those of the settings %1, which keep their values.
  SetupAnswersKept,
  // The setup upload stopped at a write that failed.
  SetupPartlySent,
  // The control file writer refused a value: %1 the setting, %2 its text.
  ControlFileValueRefused,
  // A filed text no tree row shows, by its line of the control file (%1).
  ControlFileLine,
};

// The text of `m` in `language` (0 Chinese, any other English).
QString OwnMessageOf(int language, OwnMessage m);
// The same in the language in force.
QString OwnMessageText(OwnMessage m);

}  // namespace tv
