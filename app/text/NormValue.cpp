// Leading-number reading, number patterns and the value formatters.
#include "text/NormValue.h"

#include <QLocale>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace tv {

namespace {

// A carriage return is not in the set, so it ends a number: "1 2" reads 12, but "1\r2" reads 1.
bool IsSkipped(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Walks a text past the blanks, tabs and line feeds that the reading ignores.
class NumberCursor {
 public:
  explicit NumberCursor(QStringView text) : p_(text.utf16()), end_(p_ + text.size()) {}
  // Moves past ignored characters but not past the one it returns, so repeated calls give the same
  // result. The zero returned at the end matches no digit, sign or letter test, which is what
  // stops the reading loops.
  char16_t Peek() {
    while (p_ != end_ && IsSkipped(*p_)) ++p_;
    return p_ == end_ ? u'\0' : *p_;
  }
  // Has no end check of its own: call it only after Peek has returned a character other than zero.
  void Next() { ++p_; }

 private:
  const char16_t* p_;
  const char16_t* end_;
};

// Sums in a double, so a long run of digits loses low digits instead of wrapping to a negative
// number: "&HFFFF" reads 65535. The first character that is no digit of the radix ends it, so
// "&O18" reads 1.
double RadixInteger(NumberCursor& cur, int radix) {
  double value = 0;
  for (;;) {
    const char16_t c = cur.Peek();
    int digit = -1;
    if (IsDigit(c)) digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0 || digit >= radix) break;
    value = value * radix + digit;
    cur.Next();
  }
  return value;
}

}  // namespace

double LeadingNumber(QStringView text) {
  NumberCursor cur(text);
  // The prefix is accepted only at the very start. After a sign, "&" is no digit and the decimal
  // path below returns 0, so "-&H10" reads 0.
  if (cur.Peek() == u'&') {
    cur.Next();
    const char16_t kind = cur.Peek();
    if (kind == u'H' || kind == u'h') {
      cur.Next();
      return RadixInteger(cur, 16);
    }
    if (kind == u'O' || kind == u'o') {
      cur.Next();
      return RadixInteger(cur, 8);
    }
    return 0;
  }

  // The mantissa keeps its first digits; digits beyond the buffer only move the exponent, which
  // is far past what a double can tell apart.
  constexpr int kMaxDigits = 40;
  // The 32 extra places hold the "e", a sign and at most six exponent digits, so the to_chars call
  // below cannot run out of room.
  char buf[kMaxDigits + 32];
  int n = 0;
  bool negative = false;
  char16_t c = cur.Peek();
  if (c == u'+' || c == u'-') {
    negative = c == u'-';
    cur.Next();
  }
  int digits = 0;
  // The digits are stored as one integer without a point, and this shift puts the point back
  // through the exponent. "12.5" becomes "125" with shift -1, hence "125e-1"; "0.05" becomes "5"
  // with shift -2.
  long long exponentShift = 0;
  bool point = false;
  for (;; cur.Next()) {
    c = cur.Peek();
    if (IsDigit(c)) {
      if (digits == 0 && c == u'0') {  // leading zeros carry no significance
        if (point) --exponentShift;
        continue;
      }
      if (digits < kMaxDigits) {
        buf[n++] = static_cast<char>(c);
        ++digits;
        if (point) --exponentShift;
      } else if (!point) {
        ++exponentShift;
      }
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A text of zeros alone also ends here, before its exponent is looked at, and the sign is
  // dropped: "-0" reads plain 0.
  if (digits == 0) return 0.0;
  long long exponent = 0;
  // The letter needs no digits after it; the exponent then stays 0. This lets a value with a unit
  // such as "2 dB" read 2, although its "d" is taken as an exponent letter.
  if (c == u'E' || c == u'e' || c == u'D' || c == u'd') {
    cur.Next();
    bool expNegative = false;
    char16_t s = cur.Peek();
    if (s == u'+' || s == u'-') {
      expNegative = s == u'-';
      cur.Next();
    }
    for (char16_t d = cur.Peek(); IsDigit(d); cur.Next(), d = cur.Peek()) {
      // Once the limit is reached, further digits are consumed but not added, so a very long
      // exponent cannot overflow the integer.
      if (exponent < 100000) exponent = exponent * 10 + (d - u'0');
    }
    if (expNegative) exponent = -exponent;
  }
  exponent += exponentShift;
  if (exponent > 100000) exponent = 100000;
  if (exponent < -100000) exponent = -100000;
  buf[n++] = 'e';
  auto [end, ec] = std::to_chars(buf + n, buf + sizeof buf, exponent);
  (void)ec;
  double value = 0;
  // from_chars takes a point-free text and ignores the locale, so the regional separator has no
  // influence on reading.
  const auto res = std::from_chars(buf, end, value);
  // On this error from_chars leaves the value untouched, so it must be set here. The exponent's
  // sign tells the two cases apart: at most 40 digits stay below 1e40, so overflow needs a
  // positive exponent.
  if (res.ec == std::errc::result_out_of_range) {
    // Far beyond a double: the largest magnitude, or zero for a vanishing one.
    value = exponent > 0 ? DBL_MAX : 0.0;
  }
  return negative ? -value : value;
}

namespace {

// The override is kept apart from the cached system separator, so clearing it brings the system's
// back without another query.
struct SeparatorState {
  QString override;
  QString system;
  bool systemRead = false;
};

SeparatorState& Separator() {
  static SeparatorState state;
  return state;
}

// Significant digits of |value| and the decimal exponent of the first of them.
struct Digits {
  std::string d;  // no leading zeros; empty for zero
  // 1234.5 is held as "12345" with exp 3, and 0.05 as "5" with exp -2.
  int exp = 0;    // place of d[0]: value = d[0].d[1]... x 10^exp
};

// The sign is dropped, and zero, infinity and NaN all come back without digits. Callers therefore
// take the sign from the value itself and must test for non-finite values where the difference
// matters.
Digits SignificantDigits(double value, bool single) {
  Digits out;
  if (value == 0 || !std::isfinite(value)) return out;
  char buf[64];
  std::to_chars_result r;
  if (single) {
    // Six decimals in scientific form make 7 significant digits, which hides the binary tail of a
    // single: 0.1f gives "1" with exp -1, not 0.100000001. The double branch gets 15 digits the
    // same way.
    r = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<float>(value)),
                      std::chars_format::scientific, 6);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  }
  // to_chars writes no terminating zero, so the search is bounded by the returned end.
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', r.ptr - buf));
  for (const char* p = buf; p != e; ++p)
    if (*p != '.') out.d.push_back(*p);
  // from_chars accepts a minus sign but not a plus sign, so a plus is stepped over.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, out.exp);
  while (!out.d.empty() && out.d.back() == '0') out.d.pop_back();
  return out;
}

// Rounds to `decimals` places after the point, halves away from zero (the digits are a magnitude).
void RoundDigits(Digits& v, int decimals) {
  if (v.d.empty()) return;
  // For 12.345 with 2 decimals, exp is 1 and keep is 4: the digits "1234" stay, the dropped "5"
  // rounds up, and the result is 12.35.
  const long keep = static_cast<long>(v.exp) + 1 + decimals;  // digits left of the cut
  if (keep >= static_cast<long>(v.d.size())) return;
  // The first digit lies at least two places right of the last kept one, so the value is under
  // half a unit and becomes zero: 0.004 at one decimal. With keep equal to 0 the first digit still
  // decides: 0.06 rounds to 0.1.
  if (keep < 0) {
    v.d.clear();
    return;
  }
  // Rounding works on decimal digits, not on the binary value. 1.005 is stored slightly low, but
  // its 15 digits read 1.00500000000000, so two decimals give 1.01.
  const bool up = v.d[keep] >= '5';
  v.d.resize(keep);
  if (up) {
    long i = keep - 1;
    while (i >= 0 && v.d[i] == '9') {
      v.d[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++v.d[i];
    } else {
      // The carry ran through all kept digits, or none were kept, so a new leading digit raises
      // the exponent. 9.996 at two decimals turns "999" into "1000" with exp 1, which is 10.
      v.d.insert(v.d.begin(), '1');
      ++v.exp;
    }
  }
  while (!v.d.empty() && v.d.back() == '0') v.d.pop_back();
  if (v.d.empty()) v.exp = 0;
}

// The place is a power of ten: 0 for units, -1 for tenths. Places outside the stored digits read
// "0", so callers can pad on either side without range checks.
char DigitAt(const Digits& v, int place) {
  const long i = static_cast<long>(v.exp) - place;
  return (i >= 0 && i < static_cast<long>(v.d.size())) ? v.d[i] : '0';
}

}  // namespace

QString DecimalSeparator() {
  SeparatorState& s = Separator();
  if (!s.override.isEmpty()) return s.override;
  // The locale is asked once; a later change of the system locale is not seen by the running
  // program.
  if (!s.systemRead) {
    s.system = QLocale::system().decimalPoint();
    if (s.system.isEmpty()) s.system = QStringLiteral(".");
    s.systemRead = true;
  }
  return s.system;
}

void OverrideDecimalSeparator(const QString& separator) { Separator().override = separator; }

// Works in two passes: the first finds the ends of the placeholder run, the second sorts the
// characters into digit counts, prefix and suffix. A pattern without placeholders writes no
// number, only its text and a minus sign for negative values.
QString ApplyNumberPattern(double value, QStringView pattern, bool single) {
  // The pattern: literal text around one run of placeholders.
  int first = -1, last = -1;
  bool percent = false;
  for (int i = 0; i < pattern.size(); ++i) {
    const QChar ch = pattern[i];
    if (ch == u'#' || ch == u'0' || ch == u'.') {
      if (first < 0) first = i;
      last = i;
    } else if (ch == u'%') {
      percent = true;
    }
  }
  int intZeros = 0, maxDecimals = 0, minDecimals = 0;
  bool hasPoint = false;
  QString prefix, suffix;
  for (int i = 0; i < pattern.size(); ++i) {
    const QChar ch = pattern[i];
    const bool inRun = i >= first && i <= last;
    if (inRun && ch == u'.' && !hasPoint) {
      hasPoint = true;
    } else if (inRun && (ch == u'#' || ch == u'0')) {
      if (!hasPoint) {
        if (ch == u'0') ++intZeros;
      } else {
        ++maxDecimals;
        // Records the position of the last "0" after the point, so a "#" standing before it is
        // written too: ".#0" forces two decimals, ".0#" only one.
        if (ch == u'0') minDecimals = maxDecimals;
      }
    } else if (first < 0 || i < first) {
      prefix += ch;
    } else {
      suffix += ch;
    }
  }
  if (!std::isfinite(value)) return prefix + suffix;

  Digits v = SignificantDigits(value, single);
  // Moving the exponent multiplies by 100 without a new binary error. It must come before the
  // rounding, so that the decimals count from the percentage: 0.1234 under "00.0%" gives "12.3%".
  if (percent && !v.d.empty()) v.exp += 2;
  RoundDigits(v, maxDecimals);

  QString out;
  out.reserve(24);
  // The sign comes from the value before rounding and stands ahead of the prefix: -0.001 under
  // "#0.00" gives "-0.00".
  if (value < 0) out += u'-';
  out += prefix;
  if (first >= 0) {
    QString integer;
    for (int place = std::max(v.exp, 0); place >= 0; --place) integer += QLatin1Char(DigitAt(v, place));
    int lead = 0;
    while (lead < integer.size() && integer[lead] == u'0') ++lead;
    // Zeros are stripped first and then padded back to the count of "0" placeholders, so 0.5 gives
    // ".50" under "#.00" and "0.50" under "#0.00".
    integer.remove(0, lead);
    while (integer.size() < intZeros) integer.prepend(u'0');
    out += integer;
    QString fraction;
    for (int j = 1; j <= maxDecimals; ++j) fraction += QLatin1Char(DigitAt(v, -j));
    while (fraction.size() > minDecimals && fraction.endsWith(u'0')) fraction.chop(1);
    if (hasPoint) out += DecimalSeparator();
    out += fraction;
  }
  out += suffix;
  return out;
}

// Writes a fixed point, not the regional separator, so LeadingNumber can read the text back under
// any locale.
QString GeneralNumberText(double value, bool leadingBlank) {
  QString out;
  if (value < 0) out += u'-';
  else if (leadingBlank) out += u' ';
  Digits v = SignificantDigits(value, false);
  if (v.d.empty()) return out + u'0';
  if (v.exp < -4 || v.exp >= 15) {  // below 1e-4 or from 1e15 on
    out += QLatin1Char(v.d[0]);
    if (v.d.size() > 1) {
      out += u'.';
      out += QLatin1String(v.d.data() + 1, static_cast<qsizetype>(v.d.size() - 1));
    }
    out += v.exp < 0 ? QLatin1String("E-") : QLatin1String("E+");
    const int e = std::abs(v.exp);
    if (e < 10) out += u'0';
    out += QString::number(e);
    return out;
  }
  // Does nothing when exp is negative, which is why 0.05 comes out as ".05". For 1200 the digits
  // "12" are padded with zeros to the units place, and lastPlace is 2, so no point follows.
  for (int place = v.exp; place >= 0; --place) out += QLatin1Char(DigitAt(v, place));
  const int lastPlace = v.exp - static_cast<int>(v.d.size()) + 1;
  if (lastPlace < 0) {
    out += u'.';
    for (int place = -1; place >= lastPlace; --place) out += QLatin1Char(DigitAt(v, place));
  }
  return out;
}

namespace {

// A value read from a text and taken to single precision; beyond the single range it saturates.
float ToSingle(double d) {
  // The comparison is made in double, before the cast, because converting a value beyond the range
  // of float is undefined.
  if (d > FLT_MAX) return FLT_MAX;
  if (d < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(d);
}

// The Single forms calculate in float and show from 7 digits; the Double forms widen the value
// first and show from 15. This can decide the last digit at a rounding edge.
enum class Scaled { Single, SingleTimes, SingleOver, Double, DoubleTimes, DoubleOver };

struct Band {
  float limit;       // the band holds v >= limit (mirrored: v <= -limit)
  Scaled how;        // how the value shown comes from v
  double factor;     // multiplier or divisor
  const char16_t* pattern;
  const char16_t* unit;
};

// The value keeps its sign, so a negative value uses the same band entry as its positive mirror.
// Factor is not read for Single and Double.
QString FormatBand(float v, const Band& b) {
  QString text;
  const QStringView pattern(b.pattern);
  switch (b.how) {
    case Scaled::Single: text = ApplyNumberPattern(v, pattern); break;
    case Scaled::SingleTimes: text = ApplyNumberPattern(v * static_cast<float>(b.factor), pattern); break;
    case Scaled::SingleOver: text = ApplyNumberPattern(v / static_cast<float>(b.factor), pattern); break;
    case Scaled::Double: text = ApplyNumberPattern(static_cast<double>(v), pattern); break;
    case Scaled::DoubleTimes: text = ApplyNumberPattern(static_cast<double>(v) * b.factor, pattern); break;
    case Scaled::DoubleOver: text = ApplyNumberPattern(static_cast<double>(v) / b.factor, pattern); break;
  }
  text += QStringView(b.unit);
  return text;
}

// Positive bands from the top down; the first that holds v is taken. Returns -1 when none does.
template <std::size_t N>
int PositiveBand(float v, const std::array<Band, N>& bands) {
  // The first match wins, so a table must be sorted with its limits falling.
  for (std::size_t i = 0; i < N; ++i)
    if (v >= bands[i].limit) return static_cast<int>(i);
  return -1;
}

// Entries before `from` are passed over. If no band holds the value the last one is returned, so
// the result is a valid index in every case.
template <std::size_t N>
int NegativeBand(float v, const std::array<Band, N>& bands, std::size_t from) {
  for (std::size_t i = from; i < N; ++i)
    if (v <= -bands[i].limit) return static_cast<int>(i);
  return static_cast<int>(N) - 1;
}

float ReadSingle(const QString& text) { return ToSingle(LeadingNumber(text)); }

// Volts: family A limits. Entry 0 is the out-of-range limit, entry 1 the MV band.
const std::array<Band, 14> kVoltBands = {{
    {9999900.0f, Scaled::Single, 0, u"", u""},
    {999990.0f, Scaled::DoubleOver, 1000000.0, u"#.00", u"MV"},
    {99999.0f, Scaled::SingleOver, 1000.0, u"###", u"kV"},
    {9999.9f, Scaled::SingleOver, 1000.0, u"##.0", u"kV"},
    {999.99f, Scaled::SingleOver, 1000.0, u"#.00", u"kV"},
    {99.999f, Scaled::Single, 0, u"###", u"V"},
    {9.9999f, Scaled::Single, 0, u"##.0", u"V"},
    {0.99999f, Scaled::Single, 0, u"#.00", u"V"},
    {0.099999f, Scaled::SingleTimes, 1000.0, u"###", u"mV"},
    {0.0099999f, Scaled::SingleTimes, 1000.0, u"##.0", u"mV"},
    {0.00099999f, Scaled::SingleTimes, 1000.0, u"#.00", u"mV"},
    {9.9999e-5f, Scaled::DoubleTimes, 1000000.0, u"###", u"uV"},
    {9.9999e-6f, Scaled::DoubleTimes, 1000000.0, u"##.0", u"uV"},
    {9.9999e-7f, Scaled::DoubleTimes, 1000000.0, u"#.00", u"uV"},
}};

QString TimeFormat(const QString& seconds, const std::array<float, 15>& limits,
                   const std::array<const char16_t*, 3>& patterns, const char16_t* zeroText) {
  static constexpr const char16_t* kUnits[] = {u"s", u"ms", u"us", u"ns", u"ps"};
  static constexpr double kDivisors[] = {1.0, 0.001, 0.000001, 1e-9, 1e-12};
  std::array<Band, 15> bands{};
  // Fifteen bands are five units with three patterns each. For NormTime3, 0.0025 s meets limit 5:
  // 5 / 3 selects ms and 5 % 3 selects "#.00", giving "2.50ms".
  for (int i = 0; i < 15; ++i) {
    const int decade = i / 3;
    bands[i] = {limits[i], decade == 0 ? Scaled::Single : Scaled::DoubleOver, kDivisors[decade],
                patterns[i % 3], kUnits[decade]};
  }
  const float v = ReadSingle(seconds);
  int band = PositiveBand(v, bands);
  if (band < 0) {
    // Only values smaller in magnitude than the last limit show as zero. There is no upper bound:
    // 5000 s stays in the first band as "5000s".
    if (v > -limits[14]) return QString::fromUtf16(zeroText);
    band = NegativeBand(v, bands, 0);
  }
  return FormatBand(v, bands[band]);
}

// The limits lie just under powers of ten, so a value about to round up already takes the shorter
// pattern: 9.99995 s shows as "10.0s" in NormTime3, not "10.00s".
constexpr std::array<float, 15> kFamilyA = {99.999f,  9.9999f,   0.99999f,   0.099999f,  0.0099999f,
                                            0.00099999f, 9.9999e-5f, 9.9999e-6f, 9.9999e-7f, 9.9999e-8f,
                                            9.9999e-9f, 9.9999e-10f, 9.9999e-11f, 9.9999e-12f, 9.9999e-13f};
// Exact powers of ten suit five digits, where 9.9999 s can be shown in full as "9.9999s"; under
// the first family it would become "10.000s".
constexpr std::array<float, 15> kFamilyB = {100.0f, 10.0f, 1.0f,  0.1f,  0.01f,  0.001f, 1e-4f, 1e-5f,
                                            1e-6f,  1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f};

}  // namespace

QString NormVolt(const QString& volts) {
  const float v = ReadSingle(volts);
  int band = PositiveBand(v, kVoltBands);
  if (band == 0) return QStringLiteral("??.?V");
  if (band < 0) {
    // This test must precede the band search, whose fallback would otherwise format a zero in the
    // last uV band.
    if (v >= -9.9999e-7f) return QStringLiteral("0.00uV");
    if (v <= -999990.0f) return QStringLiteral("??.?V");  // no negative MV band
    band = NegativeBand(v, kVoltBands, 2);
  }
  return FormatBand(v, kVoltBands[band]);
}

// The three time forms differ in digits shown: 12.345 s gives "12.3s", "12.35s" and "12.345s".
QString NormTime3(const QString& seconds) { return TimeFormat(seconds, kFamilyA, {u"###", u"##.0", u"#.00"}, u"0.00s"); }
QString NormTime4(const QString& seconds) {
  return TimeFormat(seconds, kFamilyA, {u"###.0", u"##.00", u"#.000"}, u"0.000s");
}
QString NormTime5(const QString& seconds) {
  return TimeFormat(seconds, kFamilyB, {u"###.00", u"##.000", u"#.0000"}, u"0.0000s");
}

QString NormFrequency(const QString& hertz) {
  static const std::array<Band, 16> bands = {{
      {1e12f, Scaled::Single, 0, u"", u""},
      {1e11f, Scaled::DoubleOver, 1e9, u"#000.0", u"GHz"},
      {1e10f, Scaled::DoubleOver, 1e9, u"#00.00", u"GHz"},
      {1e9f, Scaled::DoubleOver, 1e9, u"#0.000", u"GHz"},
      {1e8f, Scaled::DoubleOver, 1e6, u"#000.0", u"MHz"},
      {1e7f, Scaled::DoubleOver, 1e6, u"#00.00", u"MHz"},
      {1e6f, Scaled::DoubleOver, 1e6, u"#0.000", u"MHz"},
      {100000.0f, Scaled::DoubleOver, 1000.0, u"#000.0", u"kHz"},
      {10000.0f, Scaled::DoubleOver, 1000.0, u"#00.00", u"kHz"},
      {1000.0f, Scaled::DoubleOver, 1000.0, u"#0.000", u"kHz"},
      {100.0f, Scaled::Single, 0, u"#000.0", u"Hz"},
      {10.0f, Scaled::Single, 0, u"#00.00", u"Hz"},
      {1.0f, Scaled::Single, 0, u"#0.000", u"Hz"},
      {0.1f, Scaled::DoubleTimes, 1000.0, u"#000.0", u"mHz"},
      {0.01f, Scaled::DoubleTimes, 1000.0, u"#00.00", u"mHz"},
      {0.001f, Scaled::DoubleTimes, 1000.0, u"#0.000", u"mHz"},
  }};
  const float v = ReadSingle(hertz);
  const int band = PositiveBand(v, bands);
  // Covers both ends at once: band 0 is 1e12 Hz and above, and -1 is anything under 0.001 Hz,
  // including zero and negative values.
  if (band <= 0) return QStringLiteral("??.???");
  return FormatBand(v, bands[band]);
}

QString NormDecibel(const QString& decibels) {
  const float v = ReadSingle(decibels);
  if (v >= 9999.9f) return QStringLiteral("****dB");
  if (v <= -9999.9f) return QStringLiteral("-****dB");
  const float m = std::fabs(v);
  // The pattern follows the magnitude, so -12.34 shows as "-12.3dB". The letters "dB" are no
  // placeholders and are copied as they stand.
  const char16_t* pattern = m >= 99.999f ? u"#000.0dB" : m >= 9.9999f ? u"#00.0dB" : u"#0.00dB";
  return ApplyNumberPattern(v, QStringView(pattern));
}

QString NormPercent(const QString& fraction) {
  const float v = ReadSingle(fraction);
  // The limit applies to the fraction, before the factor 100: 0.05 gives "5.00%" and 0.5 gives
  // "50.0%". Every negative fraction takes the first pattern, so -0.5 gives "-50.00%".
  return ApplyNumberPattern(v, v < 0.1f ? QStringView(u"0.00%") : QStringView(u"00.0%"));
}

std::optional<QString> NormDivision(const QString& value, QString& scale) {
  const double a = LeadingNumber(value);
  const double b = LeadingNumber(scale);
  // The rewrite comes before the zero test, so the caller's text changes even when no result is
  // returned. Value "3" with scale "2" leaves " 2" in scale and returns "1.50div".
  scale = GeneralNumberText(b, true);
  if (b == 0) return std::nullopt;
  const double q = a / b;
  // Two finite numbers can still overflow in the division, for example 1e300 by 1e-300.
  if (!std::isfinite(q)) return std::nullopt;
  return ApplyNumberPattern(q, u"#0.00") + QStringLiteral("div");
}

}  // namespace tv
