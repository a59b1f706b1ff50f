#pragma once
// The controller's apply rows in front of the simulated instrument over USB in process, on
// virtual time that notes every pause: a tree of their own, the default setup, English texts,
// and helpers that press OK on a list or number face as the user would.

#include <QComboBox>
#include <QDialog>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "controller/ApplyControllerItem.h"
#include "controller/CtrlDialog.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "core/FrameState.h"
#include "model/ControllerSettings.h"
#include "support/ControllerChecks.h"
#include "support/TransferLink.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace tvtest {

// Virtual time that notes every blocking pause (over USB there are no per-character waits).
class PauseClock : public tv::VirtualClock {
 public:
  PauseClock() : VirtualClock(0) {}
  void Sleep(int ms) override {
    pauses.push_back(ms);
    VirtualClock::Sleep(ms);
  }
  std::vector<int> pauses;
};

class ControllerRowsLink : public TransferLink {
 protected:
  using Log = std::vector<std::string>;
  using R = tv::ControllerSettingsRecord;

  void SetUp() override {
    TransferLink::SetUp();
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    tv::ControllerSettings() = R{};
    tv::SetControllerDefaults(tv::ControllerSettings());
    tv::Ctrl() = tv::ControllerStateRecord{};
    ASSERT_TRUE(ConnectUsb());
    tv::SetClock(&clock_);
    tree_ = std::make_unique<QTreeWidget>();
    tv::CtrlTree().CtrlTreeView = tree_.get();
    tv::BuildCtrlTree();
  }
  void TearDown() override {
    tv::CtrlTree().CtrlTreeView = nullptr;
    tv::CtrlTree().CtrlTreeNodes.fill(nullptr);
    tree_.reset();
    TransferLink::TearDown();
  }
  static void Load(int language) {
    tv::Language() = language;
    tv::LoadMessages(language);
    tv::LoadStateLabels(language);
    tv::LoadTreeLabels(language);
  }
  QString W(tv::StateWord w) { return tv::Strings().StateWords[w]; }
  R& S() { return tv::ControllerSettings(); }
  QString Node(int id) {
    QTreeWidgetItem* n = tv::CtrlTreeNode(id);
    return n ? n->text(0) : QStringLiteral("(none)");
  }
  void Rebuild() { tv::BuildCtrlTree(); }
  // Settings straight into the instrument, then an empty log.
  void Set(std::initializer_list<const char*> commands) {
    for (const char* c : commands) instrument_.Execute(c);
    instrument_.ClearLog();
  }
  void Answer(const std::string& query, const std::string& text) { tvtest::AnswerOnce(instrument_, query, text); }
  void Silent(const std::string& query) { tvtest::FaultOnce(instrument_, query); }

  // OK on a list face holding `value` among `entries` (the value itself when none are given).
  int List(const QString& key, const QString& value, QStringList entries = {}) {
    if (entries.isEmpty()) entries = {value};
    tv::Ctrl().EditKey = key;
    tv::CtrlDialog d;
    d.ListFace(QStringLiteral("caption"));
    d.AddEntries(entries);
    d.SelectValue(value);
    return Run(d);
  }
  // OK on a time face holding `number`.
  int Number(const QString& key, const QString& number) {
    tv::Ctrl().EditKey = key;
    tv::CtrlDialog d;
    d.TimeFace(QStringLiteral("caption"), number);
    return Run(d);
  }
  int Run(tv::CtrlDialog& d) {
    int result = -1;
    QObject::connect(&d, &QDialog::finished, [&](int r) { result = r; });
    instrument_.ClearLog();
    clock_.pauses.clear();
    d.Apply();
    return result;
  }
  // The log without the identity check that starts every apply.
  Log Sent() {
    Log l = Commands();
    if (!l.empty() && l.front() == "*IDN?") l.erase(l.begin());
    return l;
  }

  PauseClock clock_;
  std::unique_ptr<QTreeWidget> tree_;
};

}  // namespace tvtest
