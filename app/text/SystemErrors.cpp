/*
 * Words the failures of files and shared libraries from the loaded message table, adds the
 * system's own reason and shows the result in a critical message box. The save calls leave the
 * writing to SaveWholeFile and speak up when its result tests false. Library failures take another
 * path: a callback registered with the loader builds the text at the moment it is called.
 */
#include "text/SystemErrors.h"

#include <QDir>

#include "core/SaveFile.h"
#include "core/UiService.h"
#include "text/StringRES.h"

namespace tv {

QString WithSystemText(const QString& text, const QString& systemError) {
  if (systemError.isEmpty()) return text;
  return text + u'\n' + Strings().MessageTexts[MsgSystemReports] + systemError;
}

QString FileFailureText(const QString& words, const QString& path, const QString& systemError) {
  return WithSystemText(words, systemError) + u'\n' + QDir::toNativeSeparators(path);
}

QString FileFailureText(int message, const QString& path, const QString& systemError) {
  // The table is indexed unchecked, so `message` has to lie between 0 and 45.
  return FileFailureText(Strings().MessageTexts[static_cast<std::size_t>(message)], path, systemError);
}

void ShowFileFailure(int message, const QString& path, const QString& systemError) {
  ShowMessage(FileFailureText(message, path, systemError), QStringLiteral("Tellovance"), MsgButtons::Ok,
              MsgIcon::Critical);
}

namespace {

bool ToldUnlessSaved(const QString& path, const FileSaveResult& saved) {
  if (!saved) ShowFileFailure(MsgFileNotSaved, path, saved.systemError);
  return bool(saved);
}

}  // namespace

bool SaveFileOrTell(const QString& path, const std::function<bool(QIODevice&)>& write) {
  return ToldUnlessSaved(path, SaveWholeFile(path, write));
}

bool SaveFileOrTell(const QString& path, const QByteArray& bytes) {
  return ToldUnlessSaved(path, SaveWholeFile(path, bytes));
}

void ReportLibraryFailures(SharedLib lib, int message, int title) {
  // Captures the two indexes rather than the texts, so a language changed after registration still
  // shows in the report.
  Libraries().SetReport(lib, [message, title](const QString& systemError) {
    const auto& texts = Strings().MessageTexts;
    ShowMessage(WithSystemText(texts[static_cast<std::size_t>(message)], systemError),
                title < 0 ? QStringLiteral("Tellovance") : texts[static_cast<std::size_t>(title)], MsgButtons::Ok,
                MsgIcon::Critical);
  });
}

void InstallLibraryReports() {
  for (SharedLib lib : {SharedLib::Kandrel, SharedLib::Trovick, SharedLib::Ombrevo})
    ReportLibraryFailures(lib, MsgDrawLibraryMissing);
}

}  // namespace tv
