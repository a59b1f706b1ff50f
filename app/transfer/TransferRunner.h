#pragma once
// The runner's own side, shared by its window and its operations: dispatch, the failure texts and
// the Wave window's progress box.

#include <QString>
#include <cstdint>

namespace tv {

class frmPrgress;

// The runner window of the run in progress, or null.
frmPrgress* RunnerWindow();

// Runs the operation installed for `op`; an uninstalled kind runs nothing and succeeds.
bool RunTransferOperation(std::int32_t op);

// The failure texts of the current language.
QString NoReplyText(const QString& query);
QString BadReplyText(const QString& query);
QString LinkLostText();
// ReportTransferFailure with the text for a query that got no reply.
bool ReportNoReply(const QString& query);

// Hides the progress box "picRefreshProgress" of the Wave window of `slot` (when it has one).
void HideWaveProgressBox(int slot);

}  // namespace tv
