#include "link/VQ4400Cmd.h"

#include <cmath>

#include "controller/ControllerSettings.h"
#include "core/ProgramClock.h"
#include "link/RS232Func.h"
#include "link/USB_FUNC.h"
#include "core/UiService.h"
#include "link/VQ4400Commands.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

constexpr int kRs232 = 2;
constexpr int kCommandPauseMs = 100;
const QString kMaker = QStringLiteral("VEXAL TECHNOLOGIES");

void ShowDeviceNotFound() {
  ShowMessage(Strings().MessageTexts[3], Strings().MessageTexts[4], MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace

LinkState& Link() {
  static LinkState state;
  return state;
}

LinkEvents& LinkEvents::Instance() {
  static LinkEvents events;
  return events;
}

std::uint8_t BandwidthClassOf(const QString& modelName) {
  const double n = std::nearbyint(LeadingNumber(modelName.mid(3, 2)));
  if (n == 2) return 0;
  if (n == 4) return 1;
  if (n == 6) return 2;
  if (n == 10) return 3;
  if (n == 20) return 4;
  return 5;
}

void SendCommand(const QString& cmd) {
  if (!Link().ExchangePending) {
    if (Link().ScopeIOType == kRs232) SerialWrite(cmd);
    else UsbWrite(cmd);
  }
  Clock().Sleep(kCommandPauseMs);
}

QString QueryCommand(const QString& query) {
  QString reply;
  QueryReply(query, reply);
  return reply;
}

bool QueryReply(const QString& query, QString& reply) {
  LinkState& link = Link();
  reply.clear();
  if (link.ExchangePending) return false;
  if (!link.Connected && !link.Connecting) return false;
  PendingExchange pending;
  link.ReadTolerance = true;
  if (link.ScopeIOType == kRs232) {
    Serial().ReceiveMode = 0;
    SerialWrite(query);
    Serial().AwaitingReply = true;
    return SerialWaitReply(reply);
  }
  UsbWrite(query);
  return UsbReadText(reply);
}

void ConnectScope() {
  LinkState& link = Link();
  // A connection attempt started from an event handled inside this one's waits would reset the
  // state under it.
  if (link.Connecting) return;
  link.Connecting = true;
  link.PortReady = true;
  if (link.ScopeIOType == kRs232) OpenSerialPort();
  else OpenUsbDevice();

  bool accepted = false;
  if (link.PortReady) {
    SendCommand(QString::fromLatin1(cmd::kKeyLockEnable));
    const QString reply = QueryCommand(QString::fromLatin1(cmd::kIdentityQuery));
    link.IdentityReply = reply;
    // The maker is the text before the first comma; a reply without a comma has none.
    const qsizetype first = reply.indexOf(u',');
    if (first < 0 || reply.left(first) != kMaker) {
      ShowDeviceNotFound();
    } else {
      const qsizetype second = reply.indexOf(u',', first + 1);
      link.ModelName = second < 0 ? kMaker : reply.mid(first + 1, second - first - 1);
      SetLaPresent(false);
      link.EModel = link.ModelName.endsWith(u'E') ? 1 : 0;
      link.BandwidthClass = BandwidthClassOf(link.ModelName);
      if (link.EModel == 1) {
        link.WaveByteOffset = 25;
        accepted = true;
      } else {
        ShowDeviceNotFound();
      }
    }
  }

  if (accepted) {
    link.Connected = true;
    emit LinkEvents::Instance().connectionChanged(true);
    ControllerSettings().MathDisplay =
        OnOffLabel(CutAtLineFeed(QueryCommand(QString::fromLatin1(cmd::kMathDisplayQuery))));
  } else {
    link.Connected = false;
    emit LinkEvents::Instance().connectionChanged(false);
    ControllerSettings().MathDisplay = Strings().StateWords[OffWord];
  }
  link.Connecting = false;
}

void DisconnectScope() {
  if (Link().Connected) SendCommand(QString::fromLatin1(cmd::kKeyLockDisable));
  MarkDisconnected();
}

void MarkDisconnected() {
  Link().Connected = false;
  emit LinkEvents::Instance().connectionChanged(false);
}

void SetLaPresent(bool flag) {
  if (flag == Link().LaPresent) return;
  Link().LaPresent = flag;
  emit LinkEvents::Instance().laPresentChanged(flag);
}

bool IsColorModel() {
  if (!Link().PortReady) return false;
  const QString reply = QueryCommand(QString::fromLatin1(cmd::kIdentityQuery));
  return reply.size() >= 26 && reply[25] == u'C';
}

QString IdentityText(const QString& text) { return text; }

}  // namespace tv
