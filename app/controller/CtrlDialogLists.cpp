/*
 * Builds the editor's long value lists and appends them to a CtrlDialog. The level, sensitivity
 * and logic channel lists are fixed, so each is made once and shared, while the time per division
 * list is made anew on each call because it depends on the instrument's format reply and the
 * link's bandwidth class. Filling that list therefore has to wait for a query; the other fillers
 * send nothing.
 */
#include "controller/CtrlDialogLists.h"

#include "controller/CtrlDialog.h"
#include "controller/SettingReplies.h"
#include "controller/TriggerReadBack.h"
#include "link/VQ4400Cmd.h"
#include "text/StringFunc.h"

namespace tv {
namespace {

// TreeLabels that name the format in a message.
constexpr int kTimeBaseCaption = 18;
constexpr int kFormatCaption = 23;

// Entries from whole hundredths of a division, `from` down to `to` by `step`.
QStringList DivisionEntries(int from, int to, int step) {
  // The sign is written separately because whole division would lose it: -4 / 100 is 0, but a = 4
  // with the sign in front gives "-0.04div". The remainder is padded to two digits, so 4 becomes
  // "04". Both ends are included when the step meets `to`, and step must be above 0 for the loop
  // to end.
  QStringList out;
  for (int h = from; h >= to; h -= step) {
    const int a = h < 0 ? -h : h;
    out << QStringLiteral("%1%2.%3div")
               .arg(h < 0 ? QStringLiteral("-") : QString())
               .arg(a / 100)
               .arg(a % 100, 2, 10, QLatin1Char('0'));
  }
  return out;
}

}  // namespace

QStringList TimeDivEntries(const QString& format, int bandwidthClass) {
  static const char* const kFastest[] = {"1.000ns", "2.000ns", "5.000ns", "10.00ns"};
  static const char* const kFixed[] = {"20.00ns", "50.00ns", "100.0ns", "200.0ns", "500.0ns", "1.000us",
                                       "2.000us", "5.000us", "10.00us", "20.00us", "50.00us", "100.0us",
                                       "200.0us", "500.0us", "1.000ms", "2.000ms", "5.000ms", "10.00ms",
                                       "20.00ms", "50.00ms", "100.0ms", "200.0ms", "500.0ms", "1.000s",
                                       "2.000s",  "5.000s",  "10.00s",  "20.00s",  "50.00s"};
  QStringList out;
  if (format == u"Y-T" || format == u"SCANNING") {
    // Class 0 starts at 20 ns, each class up one 1-2-5 step faster, down to 1 ns.
    const int leading = bandwidthClass >= 0 && bandwidthClass <= 3 ? bandwidthClass : 4;
    // Class 0 adds none of these, and class 2 starts at index 2 and adds "5.000ns" and "10.00ns".
    // Any class outside 0 to 3, negative ones included, gets all four.
    for (int i = 4 - leading; i < 4; ++i) out << QString::fromLatin1(kFastest[i]);
    for (const char* t : kFixed) out << QString::fromLatin1(t);
  } else if (format == u"X-Y") {
    // Index 5 is "1.000us" and index 17 is "10.00ms", so inserting or removing a text in kFixed
    // before them shifts the X-Y range.
    for (int i = 5; i <= 17; ++i) out << QString::fromLatin1(kFixed[i]);
  }
  return out;
}

// Built on the first call and returned by reference, so later openings of the editor do not format
// the 301 texts again.
const QStringList& TrigLevelEntries() {
  static const QStringList entries = DivisionEntries(600, -600, 4);
  return entries;
}

const QStringList& TrigSensitivityEntries() {
  static const QStringList entries = DivisionEntries(100, 10, 1);
  return entries;
}

const QStringList& LaSourceEntries() {
  static const QStringList entries = [] {
    QStringList out;
    for (int i = 0; i < 16; ++i) out << QStringLiteral("D%1").arg(i);
    return out;
  }();
  return entries;
}

QStringList TimeDivEntriesNow() {
  // Nothing was sent: a format reply that is no setting leaves the list empty and is told.
  InstrumentReadBack read(false);
  const auto format = read.Ask(QStringLiteral(":TIMEBASE:FORMAT?"), FormatRule(),
                               ReadBackSetting({kTimeBaseCaption, kFormatCaption}),
                               &ControllerSettingsRecord::TimeFormat);
  read.Commit();
  // Without an accepted reply the format is empty, which matches no branch of TimeDivEntries and
  // gives no entries.
  return TimeDivEntries(format ? format->reply : QString(), Link().BandwidthClass);
}

void SetCtrlDialogTimeDivNum(CtrlDialog& dialog) { dialog.AddEntries(TimeDivEntriesNow()); }

void SetCtrlDialogTrigLevelNum(CtrlDialog& dialog) { dialog.AddEntries(TrigLevelEntries()); }

void SetCtrlDialogTrigSensitivityNum(CtrlDialog& dialog) { dialog.AddEntries(TrigSensitivityEntries()); }

void AddLaSource(CtrlDialog& dialog) { dialog.AddEntries(LaSourceEntries()); }

}  // namespace tv
