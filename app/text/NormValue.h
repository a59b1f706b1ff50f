#pragma once
// Numbers read from texts and written as display texts: the leading-number reading every reply,
// stored setting and box content goes through, the number patterns of display texts, and the
// value formatters that give instrument values a unit with an engineering prefix.

#include <QString>
#include <QStringView>
#include <optional>

namespace tv {

// The number at the start of `text`: blanks, tabs and line feeds are skipped wherever they
// stand; then an optional sign, digits with at most one point and an optional exponent (E, e, D
// or d, optional sign, digits). "&H" and "&O" start a hexadecimal or octal integer. Reading stops
// at the first character that cannot continue the number; no number reads 0. The point is the
// decimal separator whatever the region.
double LeadingNumber(QStringView text);

// Writes `value` with a number pattern: "0" a digit always written, "#" a digit written when
// significant, "." the decimal separator (the regional one), "%" times 100 and a percent sign,
// any other character copied. The value is first taken to 15 significant digits (7 when
// `single` is true) and then rounded to the pattern's decimals, halves away from zero.
QString ApplyNumberPattern(double value, QStringView pattern, bool single = false);
inline QString ApplyNumberPattern(float value, QStringView pattern) {
  return ApplyNumberPattern(static_cast<double>(value), pattern, true);
}

// A double taken to single precision; beyond the single range it stays at the largest single.
float ToSingle(double d);

// The decimal separator that display texts are written with: the system locale's, unless a
// test (or the caller) has put another in force. An empty text restores the system's.
QString DecimalSeparator();
void OverrideDecimalSeparator(const QString& separator);

// The short general text of a number: at most 15 significant digits, no trailing zeros, "." as
// point, no zero before the point below 1 (".5", "-.24"), exponent form below 1e-4 and from 1e15
// on with a signed exponent of at least two digits ("8E-05", "1E+15"). `leadingBlank` puts a
// blank where a minus sign would stand for a value that is not negative.
QString GeneralNumberText(double value, bool leadingBlank);

// Value formatters: each reads its argument with LeadingNumber.
QString NormPercent(const QString& fraction);
QString NormVolt(const QString& volts);
QString NormTime3(const QString& seconds);
QString NormTime4(const QString& seconds);
QString NormTime5(const QString& seconds);
QString NormFrequency(const QString& hertz);
QString NormDecibel(const QString& decibels);
// The value in divisions of `scale`, "div" appended. Rewrites `scale` as the general text of its
// number (leading blank when not negative). A scale that reads 0 is a division error: no text.
std::optional<QString> NormDivision(const QString& value, QString& scale);

}  // namespace tv
