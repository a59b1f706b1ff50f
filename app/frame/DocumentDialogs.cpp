/*
 * Asks the user for a document kind with radio buttons and leaves the answer in the shared Frame()
 * state. The base constructor builds and wires the widgets from a caption list; each derived
 * constructor supplies its list and then hands the finished dialog to the language loader. The
 * answer is a one-based position, so the order of a caption list decides which number a kind gets.
 */
#include "frame/DocumentDialogs.h"

#include "frame/FrameWidgets.h"
#include "frame/ProgramSettings.h"
#include "text/LoadLanguage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

DocumentKindDialog::DocumentKindDialog(QWidget* owner, const QString& name, const QString& caption,
                                       const QStringList& options)
    : QDialog(owner) {
  setObjectName(name);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  Frame1 = new QGroupBox(QStringLiteral("File Type"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* group = new QVBoxLayout(Frame1);
  for (int i = 0; i < options.size(); ++i) {
    auto* option = new QRadioButton(options[i], Frame1);
    option->setObjectName(QStringLiteral("NewOption(%1)").arg(i));
    group->addWidget(option);
    // Kept in creation order, since cmdOK_Click turns the list position into the kind. Sharing the
    // parent Frame1 makes the buttons exclude one another.
    NewOption.push_back(option);
  }
  layout->addWidget(Frame1);
  layout->addLayout(ButtonRow(this, cmdOK, QStringLiteral("cmdOK"), QStringLiteral("OK"), cmdCancel,
                              QStringLiteral("cmdCancel"), QStringLiteral("Cancel")));
  connect(cmdOK, &QPushButton::clicked, this, &DocumentKindDialog::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects as well
  // Load: the first kind is selected.
  NewOption.front()->setChecked(true);
}

// With index 2 checked, "Wave" in the New dialog, DocumentKind becomes 3. Both values are stored
// before accept(), because a caller waiting on the dialog may read them as soon as it closes.
// Cancel goes to reject() and changes neither.
void DocumentKindDialog::cmdOK_Click() {
  for (int i = 0; i < NewOption.size(); ++i) {
    if (NewOption[i]->isChecked()) Frame().DocumentKind = i + 1;
  }
  Frame().DialogOK = true;
  accept();
}

frmNewDoc::frmNewDoc(QWidget* owner)
    : DocumentKindDialog(owner, QStringLiteral("frmNewDoc"), QStringLiteral("New Document"),
                         {QStringLiteral("Data Sheet"), QStringLiteral("Controller"), QStringLiteral("Wave"),
                          QStringLiteral("Measure"), QStringLiteral("Wave Data"), QStringLiteral("Record"),
                          QStringLiteral("Memory Wave")}) {
  LoadNewDocTexts(this, Language());
}

frmOpenDoc::frmOpenDoc(QWidget* owner)
    : DocumentKindDialog(owner, QStringLiteral("frmOpenDoc"), QStringLiteral("Open Document"),
                         {QStringLiteral("Data Sheet"), QStringLiteral("Controller")}) {
  Frame().DialogOK = false;  // the Open dialog clears it again when it loads
  LoadOpenDocTexts(this, Language());
}

}  // namespace tv
