#pragma once
// The control file (".qcf"): a header line and the 193 filed texts of ControllerSettings, one
// quoted value per CR LF line, in the record's order. Written in UTF-8; read as UTF-8, or as
// GB18030 when the file is not valid UTF-8 (files written on Chinese Windows).
//
// A file is taken whole or not at all: the header must match, exactly 193 values must follow
// (later lines are ignored), each a single quoted value without ";" or control characters that
// fits the form of its field (display words of either language fit). Anything else leaves the
// record as it was.

#include <QByteArray>
#include <QString>
#include <optional>

#include "model/ControllerSettings.h"

namespace tv {

// "Vexal Technologies,Inc. VQ4400E Controller" from the program's maker and series texts.
QString ControlFileHeader();

// The file's bytes for `s`.
QByteArray ControlFileBytes(const ControllerSettingsRecord& s);

enum class CtrlReadStatus { Ok, BadFormat };

// Reads control-file bytes into `s`; on BadFormat `s` is unchanged.
CtrlReadStatus ParseControlFile(const QByteArray& bytes, ControllerSettingsRecord& s);

// Whether `text` fits the form of the filed text at `index` (0 = line 2 of the file).
bool FitsControlFileForm(int index, const QString& text);
// The index of a field of the record among the filed texts; none for a field the file does not keep.
std::optional<int> FiledTextIndex(QString ControllerSettingsRecord::*field);
// Whether `text` fits the form of `field`; a field the file does not keep takes any text.
bool FitsFieldForm(QString ControllerSettingsRecord::*field, const QString& text);
// The index of the first filed text of `s` that fits no form of its field; none when all fit.
std::optional<int> FirstUnfitText(ControllerSettingsRecord& s);

// Writes ControllerSettings to `path` through a save file: false (old file whole, the system's
// error shown) when it cannot be written. A text the reader would refuse is not written: the
// message names its setting and nothing is saved.
bool WriteCtrlFile(const QString& path);

// Reads `path` into ControllerSettings: false with the record unchanged when it cannot be opened
// (the system's error shown) or is no control file ("File Format is Invaild !").
bool ReadCtrlFile(const QString& path);

}  // namespace tv
