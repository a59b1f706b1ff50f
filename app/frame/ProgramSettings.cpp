/*
 * Moves the program, link and window settings between the text store and the live objects
 * Frame().Settings and Link(). Reading fetches a text, with the default also given as text, and
 * passes most values through a converter; a failed conversion leaves the live value alone. Writing
 * uses the matching formatters, so that a stored value can be read back. Window places are held in
 * twips and converted to and from pixel rectangles at the end.
 */
#include "frame/ProgramSettings.h"

#include "core/SettingsStore.h"
#include "core/Twips.h"
#include "link/VQ4400Cmd.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {

namespace {

// A whole text as a number: blanks around it are allowed, "&H" and "&O" read hexadecimal and
// octal, the point is the decimal separator. Anything else does not convert.
std::optional<double> SettingToNumber(const QString& text) {
  // The text is trimmed first, so the prefix tests see the "&" at the start even when blanks
  // precede it.
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
    // "&H1F" gives 31. A bare "&H", a stray character or a value too large for 64 bits clears
    // `ok`, and the text counts as not converted.
    const qlonglong v = t.mid(2).toLongLong(&ok, 16);
    return ok ? std::optional<double>(static_cast<double>(v)) : std::nullopt;
  }
  if (t.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
    const qlonglong v = t.mid(2).toLongLong(&ok, 8);
    return ok ? std::optional<double>(static_cast<double>(v)) : std::nullopt;
  }
  // The C locale keeps the meaning of the point independent of the user's regional settings. The
  // finite test below keeps infinities and NaN from reaching the range checks and casts of the
  // callers.
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The default goes through the same conversion as a stored text, so a missing key sets `held` to
// false; only an unreadable text keeps what it had.
void ReadBool(const QString& section, const QString& key, bool& held) {
  if (auto v = SettingToBool(GetSetting(section, key, BoolToSetting(false)))) held = *v;
}

void ReadInt(const QString& section, const QString& key, int defaultValue, int& held) {
  if (auto v = SettingToInt(GetSetting(section, key, QString::number(defaultValue)))) held = *v;
}

// The result tells the caller whether `held` was set, which the value alone cannot show when it
// equals the earlier one.
bool ReadSingle(const QString& key, float defaultValue, float& held) {
  auto v = SettingToSingle(GetSetting(kWindowSection, key, SingleToSetting(defaultValue)));
  if (v) held = *v;
  return v.has_value();
}

}  // namespace

// The words are tried before numbers, in either letter case. A number is true unless it is zero,
// so "-1" and "0.5" are true and "0" is false.
std::optional<bool> SettingToBool(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  if (auto n = SettingToNumber(t)) return *n != 0.0;
  return std::nullopt;
}

std::optional<int> SettingToInt(const QString& text) {
  auto n = SettingToNumber(text);
  if (!n) return std::nullopt;
  // 2.5 gives 2 and 3.5 gives 4. The range is tested after rounding and while the value is still a
  // double, because casting a double outside the int range is undefined.
  const double r = std::nearbyint(*n);  // halves go to the even neighbour
  if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(r);
}

std::optional<float> SettingToSingle(const QString& text) {
  auto n = SettingToNumber(text);
  // The limit is checked on the double, before narrowing; the absolute value covers both signs.
  if (!n || std::fabs(*n) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*n);
}

QString BoolToSetting(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Seven significant digits: 6500 is written "6500" and 1234.5678 becomes "1234.568". Very large
// values take exponent form, such as "1e+07", which SettingToNumber also reads.
QString SingleToSetting(float value) { return QString::number(static_cast<double>(value), 'g', 7); }

PlaceRead LoadProgramSettings() {
  ProgramSettings& s = Frame().Settings;
  LinkState& link = Link();
  ReadBool(kGeneralSection, QStringLiteral("StartupCheckHardware"), s.StartupCheckHardware);
  ReadBool(kGeneralSection, QStringLiteral("StartupLoadSheet"), s.StartupLoadSheet);
  ReadBool(kGeneralSection, QStringLiteral("StartupLoadCtrl"), s.StartupLoadCtrl);
  ReadInt(kIoSection, QStringLiteral("ScopeIOType"), 0, link.ScopeIOType);
  ReadInt(kIoSection, QStringLiteral("COM_Port"), 1, link.ComPort);
  // Kept as text without conversion, so whatever is stored is taken over as it stands; RefreshType
  // below is handled the same way.
  link.BaudRate = GetSetting(kIoSection, QStringLiteral("BaudRate"), QStringLiteral("9600"));
  ReadInt(kIoSection, QStringLiteral("GPIB_Addr"), 7, link.GpibAddress);
  link.UsbDeviceIndex = 0;
  s.RefreshType = GetSetting(kRefreshSection, QStringLiteral("Refresh Type"), QStringLiteral("Single"));
  ReadInt(kRefreshSection, QStringLiteral("Refresh Interval"), 1000, s.RefreshInterval);
  PlaceRead read;
  read.left = ReadSingle(QStringLiteral("MainLeft"), 1000, s.Place.MainLeft);
  read.top = ReadSingle(QStringLiteral("MainTop"), 1000, s.Place.MainTop);
  read.width = ReadSingle(QStringLiteral("MainWidth"), 6500, s.Place.MainWidth);
  read.height = ReadSingle(QStringLiteral("MainHeight"), 6500, s.Place.MainHeight);
  return read;
}

void SaveProgramSettings(const std::optional<MainWindowPlace>& place) {
  const ProgramSettings& s = Frame().Settings;
  const LinkState& link = Link();
  SaveSetting(kGeneralSection, QStringLiteral("StartupCheckHardware"), BoolToSetting(s.StartupCheckHardware));
  SaveSetting(kGeneralSection, QStringLiteral("StartupLoadSheet"), BoolToSetting(s.StartupLoadSheet));
  SaveSetting(kGeneralSection, QStringLiteral("StartupLoadCtrl"), BoolToSetting(s.StartupLoadCtrl));
  SaveSetting(kIoSection, QStringLiteral("ScopeIOType"), QString::number(link.ScopeIOType));
  SaveSetting(kIoSection, QStringLiteral("COM_Port"), QString::number(link.ComPort));
  SaveSetting(kIoSection, QStringLiteral("BaudRate"), link.BaudRate);
  SaveSetting(kIoSection, QStringLiteral("GPIB_Addr"), QString::number(link.GpibAddress));
  SaveSetting(kRefreshSection, QStringLiteral("Refresh Type"), s.RefreshType);
  SaveSetting(kRefreshSection, QStringLiteral("Refresh Interval"), QString::number(s.RefreshInterval));
  // By this point the other settings are already written; an empty place skips just the four
  // window keys.
  if (!place) return;
  SaveSetting(kWindowSection, QStringLiteral("MainLeft"), SingleToSetting(place->MainLeft));
  SaveSetting(kWindowSection, QStringLiteral("MainTop"), SingleToSetting(place->MainTop));
  SaveSetting(kWindowSection, QStringLiteral("MainWidth"), SingleToSetting(place->MainWidth));
  SaveSetting(kWindowSection, QStringLiteral("MainHeight"), SingleToSetting(place->MainHeight));
}

// The third and fourth values are width and height, not the right and bottom edges;
// PixelsFromPlace relies on the same order.
MainWindowPlace PlaceFromPixels(const QRect& r) {
  return {static_cast<float>(PxToTwips(r.x())), static_cast<float>(PxToTwips(r.y())),
          static_cast<float>(PxToTwips(r.width())), static_cast<float>(PxToTwips(r.height()))};
}

QRect PixelsFromPlace(const MainWindowPlace& p) {
  // A stored place can hold any finite float. Bounding each pixel value to 100000 either way keeps
  // later int sums, such as x plus width, far from overflow.
  auto px = [](float twips) { return std::clamp(TwipsToPx(twips), -100000, 100000); };
  return {px(p.MainLeft), px(p.MainTop), px(p.MainWidth), px(p.MainHeight)};
}

}  // namespace tv
