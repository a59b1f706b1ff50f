#pragma once
// The New Document and Open Document dialogs: a frame "File Type" of option buttons NewOption(i),
// OK and Cancel. OK sets DocumentKind to the chosen option's index + 1 and DialogOK to True.

#include <QDialog>
#include <QList>

class QRadioButton;
class QGroupBox;
class QPushButton;

namespace tv {

class DocumentKindDialog : public QDialog {
  Q_OBJECT
 public:
  QGroupBox* Frame1 = nullptr;
  QList<QRadioButton*> NewOption;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  void cmdOK_Click();

 protected:
  DocumentKindDialog(QWidget* owner, const QString& name, const QString& caption, const QStringList& options);
};

class frmNewDoc final : public DocumentKindDialog {
  Q_OBJECT
 public:
  explicit frmNewDoc(QWidget* owner = nullptr);
};

class frmOpenDoc final : public DocumentKindDialog {
  Q_OBJECT
 public:
  explicit frmOpenDoc(QWidget* owner = nullptr);
};

}  // namespace tv
