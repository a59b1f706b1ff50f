#pragma once
// The messages of this program that the message table of the original texts has no entry for,
// in both languages. Placeholders are %1, %2 in the order each entry names them.

#include <QString>

namespace tv {

enum class OwnMessage : int {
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
