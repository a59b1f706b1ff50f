#include "text/OwnMessages.h"

#include "text/LoadLanguage.h"

namespace tv {
namespace {

struct Pair {
  OwnMessage id;
  const char* en;
  const char* zh;
};

constexpr Pair kTexts[] = {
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
