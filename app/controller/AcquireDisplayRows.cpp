// The apply rows of the Acquire and Display items. Each sends the keyword of the chosen word and
// keeps the word, or for the sampling mode and the display type the instrument's answer (it may
// refuse real-time sampling at a fast time base). Acquisition rebuilds the tree: Averages shows
// only for averaged acquisition.
#include "controller/ApplyControllerItem.h"
#include "controller/CtrlTree.h"
#include "controller/SettingReplies.h"
#include "controller/TriggerReadBack.h"
#include "link/VQ4400Cmd.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

using R = ControllerSettingsRecord;
using Field = QString R::*;
using Keyword = QString (*)(const QString&);

// TreeLabels indexes the rows of this file name.
enum : int {
  kAcquireCaption = 70, kSamplingCaption = 71, kAcquisitionCaption = 73, kAveragesCaption = 74,
  kDisplayCaption = 77, kTypeCaption = 78, kPersistCaption = 79, kGridCaption = 80,
};

constexpr int kAcquisitionNode = CtrlNodeId(7, 2);
// The sampling change takes this long before the instrument reports it.
constexpr int kSamplingSettleMs = 50;

QString Same(const QString& text) { return text; }

// A row that sends its word and keeps it.
struct WordRow {
  CtrlKey key;
  Field field;
  int node;
  const char* header;
  Keyword keyword;
};

// A row that sends its word and keeps the instrument's answer.
struct AnswerRow {
  CtrlKey key;
  Field field;
  int node;
  const char* header;
  Keyword keyword;
  int pauseMs;
  ReplyWords replies;
  Keyword label;
};

void ApplyWord(const WordRow& r, const CtrlApplyInput& in) {
  SendCommand(QLatin1String(r.header) + u' ' + r.keyword(in.text));
  StoreAndShow(r.field, r.node, r.key.back(), in.text);
}

void ApplyAnswer(const AnswerRow& r, const CtrlApplyInput& in) {
  const QString header = QLatin1String(r.header);
  SendCommand(header + u' ' + r.keyword(in.text));
  if (r.pauseMs > 0) LinkPause(r.pauseMs);
  InstrumentReadBack read;
  read.Read(header + u'?', WordRule(r.replies, r.label), r.field, ReadBackSetting({r.key.front(), r.key.back()}));
  if (read.Commit()) StoreAndShow(r.field, r.node, r.key.back(), ControllerSettings().*r.field);
}

const std::vector<WordRow>& WordRows() {
  static const std::vector<WordRow> rows = {
      {{kAcquireCaption, kAcquisitionCaption}, &R::AcquireType, kAcquisitionNode, ":ACQUIRE:TYPE",
       AcquireTypeKeyword},
      {{kAcquireCaption, kAveragesCaption}, &R::AcquireAverages, CtrlNodeId(7, 5), ":ACQUIRE:AVERAGES", Same},
      {{kDisplayCaption, kPersistCaption}, &R::DisplayPersist, CtrlNodeId(8, 3), ":DISPLAY:PERSIST", OnOffKeyword},
      {{kDisplayCaption, kGridCaption}, &R::DisplayGrid, CtrlNodeId(8, 5), ":DISPLAY:GRID", GridKeyword},
  };
  return rows;
}

const std::vector<AnswerRow>& AnswerRows() {
  static const std::vector<AnswerRow> rows = {
      {{kAcquireCaption, kSamplingCaption}, &R::AcquireMode, CtrlNodeId(7, 3), ":ACQUIRE:MODE", SamplingKeyword,
       kSamplingSettleMs, kSamplingReplies, SamplingLabel},
      {{kDisplayCaption, kTypeCaption}, &R::DisplayType, CtrlNodeId(8, 2), ":DISPLAY:TYPE", DisplayTypeKeyword, 0,
       kDisplayTypeReplies, DisplayTypeLabel},
  };
  return rows;
}

}  // namespace

std::vector<CtrlApplyRow> AcquireDisplayApplyRows() {
  std::vector<CtrlApplyRow> rows;
  for (const AnswerRow& r : AnswerRows())
    rows.push_back({r.key, CtrlApplyKind::List, kGeneralNumberLimit,
                    [&r](const CtrlApplyInput& in) { ApplyAnswer(r, in); }});
  for (const WordRow& r : WordRows()) {
    const bool acquisition = r.node == kAcquisitionNode;
    rows.push_back({r.key, CtrlApplyKind::List, kGeneralNumberLimit, [&r, acquisition](const CtrlApplyInput& in) {
                      ApplyWord(r, in);
                      if (acquisition) RebuildCtrlTreeSelecting(kAcquisitionNode);
                    }});
  }
  return rows;
}

}  // namespace tv
