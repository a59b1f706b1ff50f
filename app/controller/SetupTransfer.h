#pragma once
// The whole-setup transfers of the DSO Controller, run by the transfer runner as its operations
// 22 (upload: ControllerSettings to the instrument) and 23 (download: the instrument's setup into
// ControllerSettings, then the tree rebuilt). Both run on the user-interface thread inside the
// runner's tick; every pause goes through the program clock.

#include <functional>

#include "transfer/TransferRun.h"

namespace tv {

// Receives the progress bar value after each step (0..100). Unset: the runner's bar.
using SetupBar = std::function<void(double)>;

// Sends every setting as commands, in the instrument's order, with its pauses. Stops at the first
// write that fails and tells the user that only part of the setup was sent (LinkDown, told).
TransferResult UploadSetup(const SetupBar& bar = {});

// Reads every setting into a copy of ControllerSettings and commits it, and rebuilds the tree,
// only when the link stayed up and every query was answered; otherwise nothing changes and the
// result is the first failure, with the text that tells the user when the link has not. A reply
// that is no setting (controller/SettingReplies.h) keeps that field, and the levels of a source it
// could not read; one message at the end names those settings.
TransferResult DownloadSetup(const SetupBar& bar = {});

// Installs both as the runner's operations for SetupUpload and SetupDownload.
void InstallSetupTransfers();

}  // namespace tv
