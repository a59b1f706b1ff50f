#pragma once
// The long value lists of the item editor: time per division (by the instrument's time-base
// format and the model's bandwidth class), trigger levels and sensitivities in divisions, and
// the logic channels as trigger sources. The fillers only append to the editor's list; the
// activation empties it before and selects the current value after.

#include <QString>
#include <QStringList>

namespace tv {

class CtrlDialog;

// The time/div entries for a format reply ("Y-T" or "SCANNING": the fastest entries the class
// allows, then "20.00ns" .. "50.00s"; "X-Y": "1.000us" .. "10.00ms"; anything else none).
QStringList TimeDivEntries(const QString& format, int bandwidthClass);
// "6.00div" down to "-6.00div" in steps of 0.04 (301 entries); "1.00div" down to "0.10div" in
// steps of 0.01 (91 entries). Each entry is made from whole hundredths, so none drifts.
const QStringList& TrigLevelEntries();
const QStringList& TrigSensitivityEntries();
// "D0" .. "D15".
const QStringList& LaSourceEntries();

// Asks the instrument for its time-base format; the time/div entries for it.
QStringList TimeDivEntriesNow();

// The dialog's fillers: the lists above appended to the editor's list.
void SetCtrlDialogTimeDivNum(CtrlDialog& dialog);
void SetCtrlDialogTrigLevelNum(CtrlDialog& dialog);
void SetCtrlDialogTrigSensitivityNum(CtrlDialog& dialog);
void AddLaSource(CtrlDialog& dialog);

}  // namespace tv
