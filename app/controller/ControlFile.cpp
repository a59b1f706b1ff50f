/*
 * Saves the controller settings as a text file of quoted lines, a header and then one value per
 * line, and loads such a file back. Both directions take the values in the order of
 * ControllerFiledTexts() and test them against the same table of forms, so a setup is refused on
 * saving if the reader would not take it. Reading cuts the bytes into lines, decodes them, checks
 * the header and each value, and only then fills the record. A refused file therefore leaves the
 * settings as they were. Failures are told to the user here, and the callers get false.
 */
#include "controller/ControlFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "controller/CtrlTree.h"
#include "core/FrameState.h"
#include "core/UiService.h"
#include "text/OwnMessages.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "text/SystemErrors.h"

namespace tv {
namespace {

// The header line plus one line for each filed text. A file with fewer lines is refused; further
// lines are not looked at.
constexpr int kLines = 1 + kControllerFiledTexts;
// Longest line a control file can hold with room to spare; a longer one is no control file.
constexpr qsizetype kLineMax = 4096;

using Form = std::function<bool(const QString&)>;

// Accepts the word from list 0 or list 1, whichever of them the program is using now, so a file
// saved with one list loads under the other.
bool IsWordOf(const QString& t, StateWord w) { return t == StateWordOf(0, w) || t == StateWordOf(1, w); }

// The decimal mark may be a point or a comma, and digits may be absent on one side of it: "1.",
// ",5" and "-2,5e-3" fit, a lone "." does not. The alternatives sit in their own group, so a unit
// can be appended directly.
const QString kNumber = QStringLiteral("[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?");

// The words are copied into a vector because the array behind an initializer_list ends with the
// call, while the returned form is kept in the static table.
Form Words(std::initializer_list<StateWord> words) {
  std::vector<StateWord> list(words);
  return [list](const QString& t) {
    for (StateWord w : list)
      if (IsWordOf(t, w)) return true;
    return false;
  };
}

bool IsVolt(const QString& t) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(
      QStringLiteral("(%1[pnumkM]?|\\?\\?\\.\\?)V").arg(kNumber)));
  return re.match(t).hasMatch();
}
bool IsTime(const QString& t) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(
      QStringLiteral("(%1[pnumk]?|\\?\\?\\.\\?)s").arg(kNumber)));
  return re.match(t).hasMatch();
}
bool IsDiv(const QString& t) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(kNumber + QStringLiteral("div")));
  return re.match(t).hasMatch();
}
// Nine digits at most keep the value within a 32-bit int: the largest is 999999999. A minus sign
// is allowed, a plus sign is not.
bool IsInteger(const QString& t) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d{1,9}")));
  return re.match(t).hasMatch();
}
bool IsProbe(const QString& t) {
  for (const char* p : {"1X", "2X", "5X", "10X", "50X", "100X", "500X", "1000X"})
    if (t == QLatin1String(p)) return true;
  return false;
}
// Besides the named sources, D0 to D15 fit; D16 and D01 do not, as the whole text must match.
bool IsSource(const QString& t) {
  for (const char* s : {"CH1", "CH2", "EXT", "EXT5", "ACLINE"})
    if (t == QLatin1String(s)) return true;
  if (IsWordOf(t, AcLineWord)) return true;
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("D(\\d|1[0-5])")));
  return re.match(t).hasMatch();
}
bool IsThreshold(const QString& t) {
  return t == u"TTL" || t == u"ECL" || t == u"CMOS" || IsWordOf(t, UserWord) || IsVolt(t);
}
// A level can be given in divisions or as a threshold, and a threshold can itself be a voltage, so
// "0.5div", "TTL" and "1.5V" all fit.
bool IsLevel(const QString& t) { return IsDiv(t) || IsThreshold(t); }
// Surrounding spaces are ignored for the comparison only; the value is stored with them, as the
// file has it.
bool IsFormat(const QString& t) {
  const QString s = t.trimmed();
  return s == u"Y-T" || s == u"X-Y" || s == u"Roll" || s == u"SCANNING";
}
bool IsStandard(const QString& t) { return t == u"NTSC" || t == u"PAL/SECAM"; }
// Accepts the five code labels from either list. Beyond those, a text fits when
// PatternCodeCaption() turns it into something else; a text it returns unchanged is not a known
// code.
bool IsCode(const QString& t) {
  for (int label : {HighCodeLabel, LowCodeLabel, DontCareCodeLabel, RisingCodeLabel, FallingCodeLabel})
    if (t == TreeLabelOf(0, label) || t == TreeLabelOf(1, label)) return true;
  return PatternCodeCaption(t) != t;  // an edge as older files wrote it ("RISING")
}
bool IsAny(const QString&) { return true; }

// The form of every filed text, in file order, named by field.
const std::vector<Form>& FormsInFileOrder() {
  // The forms are first filed under the addresses of the fields of one scratch record, then read
  // out in the order in which ControllerFiledTexts() lists those same addresses. Both steps must
  // use the same record r, or no address would match and each field would fall back to any text.
  // Only the forms outlive the lambda, so entry i belongs to the i-th value of the file.
  static const std::vector<Form> forms = [] {
    ControllerSettingsRecord r;
    std::map<const QString*, Form> f;
    const Form onOff = Words({OnWord, OffWord});
    const Form coupling = Words({AcWord, DcWord, LfWord, HfWord, GndWord});
    const Form sweep = Words({AutoWord, NormalWord, SingleWord});
    const Form method = Words({EdgeWord, PulseWord, VideoWord, SlopeWord, AlternativeWord, PatternWord, DurationWord});
    const Form edgeSlope = Words({RisingWord, FallingWord, BothEdgesWord});
    const Form pulseMode = Words({PulseLessPlusWord, PulseLessMinusWord, PulseGreaterPlusWord, PulseGreaterMinusWord,
                                  PulseEqualPlusWord, PulseEqualMinusWord});
    const Form slopeMode = Words({SlopeLessPlusWord, SlopeLessMinusWord, SlopeGreaterPlusWord, SlopeGreaterMinusWord,
                                  SlopeEqualPlusWord, SlopeEqualMinusWord});
    const Form polarity = Words({PositiveWord, NegativeWord});
    const Form sync = Words({AllLinesWord, LineWord, OddFieldWord, EvenFieldWord});
    f[&r.RunState] = Words({RunWord, StopWord});
    for (QString* s : {&r.Ch1Display, &r.Ch1BwLimit, &r.Ch1Invert, &r.Ch2Display, &r.Ch2BwLimit, &r.Ch2Invert,
                       &r.LaDisplay, &r.LaGroupHigh, &r.LaGroupLow, &r.MathDisplay, &r.FftDisplay,
                       &r.DisplayPersist})
      f[s] = onOff;
    for (QString* s : {&r.Ch1VoltDiv, &r.Ch1Offset, &r.Ch2VoltDiv, &r.Ch2Offset}) f[s] = IsVolt;
    for (QString* s : {&r.Ch1Coupling, &r.Ch2Coupling, &r.EdgeCoupling, &r.PulseCoupling, &r.SlopeCoupling,
                       &r.AltCh1EdgeCoupling, &r.AltCh2EdgeCoupling, &r.AltCh1PulseCoupling,
                       &r.AltCh2PulseCoupling, &r.AltCh1SlopeCoupling, &r.AltCh2SlopeCoupling})
      f[s] = coupling;
    for (QString* s : {&r.Ch1Probe, &r.Ch2Probe}) f[s] = IsProbe;
    // The per-channel arrays are used from 1 to 16, so index 0 gets no form here.
    for (int i = 1; i <= 16; ++i) {
      f[&r.LaChannelDisplay[i]] = onOff;
      f[&r.LaChannelPosition[i]] = IsInteger;
      f[&r.PatternCode[i]] = IsCode;
      f[&r.DurationCode[i]] = IsCode;
    }
    f[&r.LaThreshold] = IsThreshold;
    for (QString* s : {&r.TimeDiv, &r.AltCh1TimeDiv, &r.AltCh2TimeDiv, &r.Delay, &r.AltCh1Delay, &r.AltCh2Delay,
                       &r.TriggerHoldoff, &r.PulseWidth, &r.SlopeTime, &r.AltCh1EdgeHoldoff,
                       &r.AltCh2EdgeHoldoff, &r.AltCh1PulseWidth, &r.AltCh1PulseHoldoff, &r.AltCh2PulseWidth,
                       &r.AltCh2PulseHoldoff, &r.AltCh1VideoHoldoff, &r.AltCh2VideoHoldoff, &r.AltCh1SlopeTime,
                       &r.AltCh1SlopeHoldoff, &r.AltCh2SlopeTime, &r.AltCh2SlopeHoldoff, &r.DurationTime})
      f[s] = IsTime;
    // These fields may hold any wording, but FitsControlFileForm() still refuses control
    // characters, semicolons and double quotes in them.
    for (QString* s : {&r.FiledText1, &r.FiledText2, &r.FiledText3, &r.FiledText4, &r.FiledText5, &r.FiledText6,
                       &r.SlopeWindow, &r.AltCh1SlopeWindow, &r.AltCh2SlopeWindow})
      f[s] = IsAny;
    f[&r.TimeFormat] = IsFormat;
    for (QString* s : {&r.TriggerMethod, &r.AltCh1TrigType, &r.AltCh2TrigType}) f[s] = method;
    for (QString* s : {&r.EdgeSlope, &r.AltCh1EdgeSlope, &r.AltCh2EdgeSlope}) f[s] = edgeSlope;
    for (QString* s : {&r.EdgeSource, &r.PulseSource, &r.VideoSource, &r.SlopeSource}) f[s] = IsSource;
    for (QString* s : {&r.EdgeSweep, &r.PulseSweep, &r.SlopeSweep, &r.PatternSweep, &r.DurationSweep}) f[s] = sweep;
    for (QString* s : {&r.EdgeSensitivity, &r.PulseSensitivity, &r.VideoSensitivity, &r.SlopeSensitivity,
                       &r.AltCh1EdgeSensitivity, &r.AltCh2EdgeSensitivity, &r.AltCh1PulseSensitivity,
                       &r.AltCh2PulseSensitivity, &r.AltCh1VideoSensitivity, &r.AltCh2VideoSensitivity,
                       &r.AltCh1SlopeSensitivity, &r.AltCh2SlopeSensitivity})
      f[s] = IsDiv;
    for (QString* s : {&r.EdgeLevel, &r.PulseLevel, &r.VideoLevel, &r.SlopeLevelA, &r.SlopeLevelB,
                       &r.AltCh1EdgeLevel, &r.AltCh2EdgeLevel, &r.AltCh1PulseLevel, &r.AltCh2PulseLevel,
                       &r.AltCh1VideoLevel, &r.AltCh2VideoLevel, &r.AltCh1SlopeLevelA, &r.AltCh1SlopeLevelB,
                       &r.AltCh2SlopeLevelA, &r.AltCh2SlopeLevelB})
      f[s] = IsLevel;
    for (QString* s : {&r.PulseMode, &r.AltCh1PulseMode, &r.AltCh2PulseMode}) f[s] = pulseMode;
    for (QString* s : {&r.SlopeMode, &r.AltCh1SlopeMode, &r.AltCh2SlopeMode}) f[s] = slopeMode;
    for (QString* s : {&r.VideoPolarity, &r.AltCh1VideoPolarity, &r.AltCh2VideoPolarity}) f[s] = polarity;
    for (QString* s : {&r.VideoSync, &r.AltCh1VideoSync, &r.AltCh2VideoSync}) f[s] = sync;
    for (QString* s : {&r.VideoStandard, &r.AltCh1VideoStandard, &r.AltCh2VideoStandard}) f[s] = IsStandard;
    for (QString* s : {&r.VideoLine, &r.AltCh1VideoLine, &r.AltCh2VideoLine, &r.AcquireAverages}) f[s] = IsInteger;
    f[&r.DurationQualifier] = Words({LessThanWord, GreaterThanWord, EqualWord});
    f[&r.AcquireMode] = Words({RealTimeWord, EqualTimeWord});
    f[&r.AcquireType] = Words({AcquireNormalWord, PeakDetectWord, AverageWord});
    f[&r.DisplayType] = Words({VectorsWord, DotsWord});
    f[&r.DisplayGrid] = Words({FullWord, HalfWord, NoneWord});
    std::vector<Form> out;
    for (QString* field : ControllerFiledTexts(r)) {
      auto it = f.find(field);
      // A field without a form of its own takes any text (none is left so, the test of the
      // forms checks every index).
      out.push_back(it == f.end() ? Form(IsAny) : it->second);
    }
    return out;
  }();
  return forms;
}

// A quote or a line end inside a value would break the layout of one quoted value per line. Tab is
// below 0x20 and is refused as well.
bool HasForbiddenCharacter(const QString& t) {
  for (QChar c : t)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u';' || c == u'"') return true;
  return false;
}

// The lines of the file, at most `kLines`, without their line ends; empty when a line is too long.
std::optional<std::vector<QByteArray>> SplitLines(const QByteArray& bytes) {
  std::vector<QByteArray> lines;
  qsizetype pos = 0;
  // Stops after kLines lines, so an overlong line further down does not make the file fail.
  while (pos < bytes.size() && static_cast<int>(lines.size()) < kLines) {
    // Cutting the bytes before decoding works because a byte 0x0A is never part of a longer
    // character in UTF-8 or GB18030.
    qsizetype end = bytes.indexOf('\n', pos);
    // A last line without a line end still counts and runs to the end of the bytes.
    if (end < 0) end = bytes.size();
    qsizetype stop = end;
    // Drops one carriage return. For the five bytes of "A" in quotes with CR LF, end is 4, the
    // byte at 3 is the CR, and the line kept is the first three bytes. The test stop > pos keeps
    // an empty line from looking at the byte before it.
    if (stop > pos && bytes[stop - 1] == '\r') --stop;
    if (stop - pos > kLineMax) return std::nullopt;
    lines.push_back(bytes.mid(pos, stop - pos));
    pos = end + 1;
  }
  return lines;
}

// Stateless decoding treats the bytes as complete, so a character cut off at the end counts as an
// error instead of waiting for more input.
std::optional<QString> Decode(const QByteArray& bytes, bool gb) {
  QStringDecoder dec(gb ? "GB18030" : "UTF-8", QStringDecoder::Flag::Stateless);
  QString text = dec.decode(bytes);
  if (dec.hasError()) return std::nullopt;
  return text;
}

// The text of a line that holds exactly one quoted value.
std::optional<QString> QuotedValue(const QString& line) {
  if (line.size() < 2 || !line.startsWith(u'"') || !line.endsWith(u'"')) return std::nullopt;
  QString value = line.mid(1, line.size() - 2);
  if (HasForbiddenCharacter(value)) return std::nullopt;
  return value;
}

void ShowFormatInvalid() {
  ShowMessage(Strings().MessageTexts[MsgCtrlFormatInvalid], QStringLiteral("Tellovance"), MsgButtons::Ok,
              MsgIcon::Critical);
}

}  // namespace

// The reader compares the whole header, so a file loads only while the maker name and model series
// match those it was saved under.
QString ControlFileHeader() { return Frame().MakerName + u' ' + Frame().ModelSeries + QStringLiteral(" Controller"); }

// Does no checking of its own: a value with a quote or a line end would give a file that cannot be
// read back, which is why WriteCtrlFile() tests the record first.
QByteArray ControlFileBytes(const ControllerSettingsRecord& s) {
  ControllerSettingsRecord copy = s;  // ControllerFiledTexts hands out writable pointers
  QString text;
  text.reserve(8192);
  auto line = [&](const QString& v) {
    text += u'"';
    text += v;
    text += QStringLiteral("\"\r\n");
  };
  line(ControlFileHeader());
  for (QString* v : ControllerFiledTexts(copy)) line(*v);
  return text.toUtf8();
}

// An empty text fits every form, so a setting that was never filled can be saved and loaded. The
// forbidden characters are tested before the form, and an index outside the file order fits
// nothing.
bool FitsControlFileForm(int index, const QString& text) {
  const auto& forms = FormsInFileOrder();
  if (index < 0 || index >= static_cast<int>(forms.size())) return false;
  if (HasForbiddenCharacter(text)) return false;
  return text.isEmpty() || forms[static_cast<size_t>(index)](text);
}

// Finds the position by address: the member pointer is applied to the same static record whose
// field addresses were listed, so a match gives the index in the file. A field that is not filed
// gives no index.
std::optional<int> FiledTextIndex(QString ControllerSettingsRecord::*field) {
  static ControllerSettingsRecord probe;
  static const auto texts = ControllerFiledTexts(probe);
  const auto at = std::find(texts.begin(), texts.end(), &(probe.*field));
  if (at == texts.end()) return std::nullopt;
  return static_cast<int>(at - texts.begin());
}

// A field that is not part of the file has no form to break, so any text fits it.
bool FitsFieldForm(QString ControllerSettingsRecord::*field, const QString& text) {
  const std::optional<int> index = FiledTextIndex(field);
  return !index || FitsControlFileForm(*index, text);
}

// Takes a writable record only because ControllerFiledTexts() asks for one; nothing is changed.
// The index returned counts from 0 in file order.
std::optional<int> FirstUnfitText(ControllerSettingsRecord& s) {
  int i = 0;
  for (const QString* text : ControllerFiledTexts(s)) {
    if (!FitsControlFileForm(i, *text)) return i;
    ++i;
  }
  return std::nullopt;
}

// The record is written only after the header and all values have passed, so a status other than
// Ok leaves it untouched.
CtrlReadStatus ParseControlFile(const QByteArray& bytes, ControllerSettingsRecord& s) {
  const auto lines = SplitLines(bytes);
  if (!lines || static_cast<int>(lines->size()) < kLines) return CtrlReadStatus::BadFormat;
  QByteArray head;
  // The lines are joined again so that one encoding is chosen for all of them; a single line that
  // is not valid UTF-8 sends the whole text to the second decoder. Bytes after the last needed
  // line have no say in this.
  for (const QByteArray& l : *lines) head += l + '\n';
  // UTF-8 when the lines read are valid UTF-8, otherwise the Chinese Windows code page.
  std::optional<QString> text = Decode(head, false);
  if (!text) text = Decode(head, true);
  if (!text) return CtrlReadStatus::BadFormat;
  // Each line was given a line feed, so the split yields one more part than there are lines, the
  // last one empty. With 193 values, the loop below reads up to decoded[193], the last real line.
  const QStringList decoded = text->split(u'\n');
  const std::optional<QString> header = QuotedValue(decoded[0]);
  if (!header || *header != ControlFileHeader()) return CtrlReadStatus::BadFormat;
  // Gathers the values aside first; writing them to the record one by one would leave it half
  // loaded when a later value is refused.
  std::vector<QString> values;
  values.reserve(kControllerFiledTexts);
  for (int i = 0; i < kControllerFiledTexts; ++i) {
    const std::optional<QString> v = QuotedValue(decoded[i + 1]);
    if (!v || !FitsControlFileForm(i, *v)) return CtrlReadStatus::BadFormat;
    values.push_back(*v);
  }
  int i = 0;
  for (QString* field : ControllerFiledTexts(s)) *field = values[static_cast<size_t>(i++)];
  // IsCode() also lets the older spellings through, so they are replaced here by the captions in
  // use; other code would otherwise meet both spellings.
  for (int k = 1; k <= 16; ++k) {
    s.PatternCode[k] = PatternCodeCaption(s.PatternCode[k]);
    s.DurationCode[k] = PatternCodeCaption(s.DurationCode[k]);
  }
  return CtrlReadStatus::Ok;
}

bool WriteCtrlFile(const QString& path) {
  // A file the reader would refuse loses the setup it was meant to keep: say which setting.
  if (const std::optional<int> bad = FirstUnfitText(ControllerSettings())) {
    // The same index picks the text and, through CtrlFieldName(), the name shown to the user.
    // Nothing has been written at this point, so a file already at the path keeps its contents.
    const QString text = *ControllerFiledTexts(ControllerSettings())[static_cast<size_t>(*bad)];
    ShowMessage(OwnMessageText(OwnMessage::ControlFileValueRefused).arg(CtrlFieldName(*bad), text),
                QStringLiteral("Tellovance"), MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
  return SaveFileOrTell(path, ControlFileBytes(ControllerSettings()));
}

bool ReadCtrlFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowFileFailure(MsgFileNotOpened, path, file.errorString());
    return false;
  }
  // Enough for the header and the 193 values at their longest; what lies beyond is ignored.
  const QByteArray bytes = file.read(static_cast<qint64>(kLines) * (kLineMax + 2));
  file.close();
  // Parses straight into the live settings, which works because ParseControlFile() changes them
  // only when it returns Ok. The tree is not rebuilt here.
  if (ParseControlFile(bytes, ControllerSettings()) != CtrlReadStatus::Ok) {
    ShowFormatInvalid();
    return false;
  }
  return true;
}

}  // namespace tv
