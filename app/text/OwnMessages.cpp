/*
 * Keeps a fixed table of two-language message texts and looks one up by its id. OwnMessageText
 * asks Language() for the language in force and passes it to OwnMessageOf, which scans the table
 * from the top. The text comes back with %1 and %2 still in place, so the caller has to fill them
 * in.
 */
#include "text/OwnMessages.h"

#include "text/LoadLanguage.h"

namespace tv {
namespace {

struct Pair {
  OwnMessage id;
  const char* en;
  const char* zh;
};

// An OwnMessage value without a row here gives an empty text, and nothing reports it. Both texts
// of a row must carry the same placeholders, since the caller fills them without knowing the
// language.
constexpr Pair kTexts[] = {
    {OwnMessage::ReadBackAfterSend,
     "The new setting was sent to the oscilloscope, but reading back %1 failed. These keep their old values: "
     "%2.",
     "新设置已发送到示波器，但读回%1失败。以下设置保持原值：%2。"},
    {OwnMessage::ReadBackNothingSent,
     "The oscilloscope gave no usable answer for %1; nothing was sent. These keep their old values: %2.",
     "示波器没有给出%1的可用回答，没有发送任何设置。以下设置保持原值：%2。"},
    {OwnMessage::ReadBackAfterSendNoFields,
     "The new setting was sent to the oscilloscope, but reading back %1 failed.",
     "新设置已发送到示波器，但读回%1失败。"},
    {OwnMessage::ReadBackNothingSentNoFields, "The oscilloscope gave no usable answer for %1.",
     "示波器没有给出%1的可用回答。"},
    {OwnMessage::NameSeparator, ", ", "、"},
    {OwnMessage::SetupNotRead, "The setup could not be read from the oscilloscope; nothing was changed.",
     "未能从示波器读取全部设置，控制器的设置保持不变。"},
    {OwnMessage::SetupAnswersKept,
     "The setup was read from the oscilloscope, but its answers for these could not be used; they keep their "
     "old values: %1.",
     "已从示波器读取设置，但以下设置的回答无法使用，保持原值：%1。"},
    {OwnMessage::SetupPartlySent, "Only part of the setup was sent to the oscilloscope.",
     "设置只有一部分发送到了示波器。"},
    {OwnMessage::ControlFileValueRefused,
     "The control file was not saved: %1 holds \"%2\", which a control file cannot keep.",
     "控制文件没有保存：%1的值“%2”不能存入控制文件。"},
    {OwnMessage::ControlFileLine, "line %1 of the control file", "控制文件第%1行"},
};

}  // namespace

QString OwnMessageOf(int language, OwnMessage m) {
  for (const Pair& p : kTexts)
    if (p.id == m) return QString::fromUtf8(language == 0 ? p.zh : p.en);
  return {};
}

QString OwnMessageText(OwnMessage m) { return OwnMessageOf(Language(), m); }

}  // namespace tv
