#pragma once
// Failures the system reports (a file, the serial line, a library), told in this program's own
// words in the language in force, with the system's own text of the failure after them.

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/LibraryLoader.h"

class QIODevice;

namespace tv {

// `text` and, on a line of its own, "The system reports: " and `systemError` when there is one.
QString WithSystemText(const QString& text, const QString& systemError);

// The message of a file the system refused: the message table's entry `message`, the system's
// text, then the file's path on a line of its own.
QString FileFailureText(int message, const QString& path, const QString& systemError);
// The same with the program's words `words`.
QString FileFailureText(const QString& words, const QString& path, const QString& systemError);
// The same in a message box.
void ShowFileFailure(int message, const QString& path, const QString& systemError);

// Writes `path` as one whole file (core/SaveFile.h); a failure is told as the message table's
// "file not saved" with the system's text and the path. True when written.
bool SaveFileOrTell(const QString& path, const std::function<bool(QIODevice&)>& write);
bool SaveFileOrTell(const QString& path, const QByteArray& bytes);

// A failure of `lib` to load (or a function it lacks) is told once: the message table's entry
// `message` in the language in force, with the loader's reason after it, under the entry `title`
// (the program's name when negative).
void ReportLibraryFailures(SharedLib lib, int message, int title = -1);

// The zoom, plotting and colour libraries' failures, told as above.
void InstallLibraryReports();

}  // namespace tv
