/*
 * Puts the program's questions and error messages to the person at the window, or to a replacement
 * function when one is set. Each Ask function and ReportError first tests its own file-level
 * std::function and opens a Qt dialog only while that is empty. The replacements are shared by all
 * windows, so one stays in force until its Set function is called again; passing an empty function
 * brings the dialog back. RunGuarded turns exceptions from a handler into calls of ReportError.
 */
#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <exception>

#include "engine/Errors.h"

namespace {

TErrorReport ErrorReport;
TSaveFileQuestion SaveFileQuestion;
TSaveFileQuestion OpenFileQuestion;
TFolderQuestion FolderQuestion;
TYesNoQuestion YesNoQuestion;

// The suffix a name filter such as "PNG image (*.png)" stands for: "png".
QString SuffixOf(const QString& filter) {
  // Takes the letters, digits and underscores after the first "*.": "Images (*.png *.jpg)" gives
  // "png". A filter without such an ending, like "All files (*)", gives "", and then no suffix is
  // added.
  static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
  return pattern.match(filter).captured(1);
}

QString AskWithFileDialog(QWidget* parent, const QString& caption, const QString& suggested,
                          const QStringList& filters, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, caption);
  dialog.setAcceptMode(mode);
  // Only opening demands a file that exists; a save must accept a new name.
  if (mode == QFileDialog::AcceptOpen) dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  dialog.selectFile(suggested);
  // A name typed without an ending gets the one of the chosen filter.
  dialog.setDefaultSuffix(SuffixOf(filters.value(0)));
  QObject::connect(&dialog, &QFileDialog::filterSelected,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
  // A cancelled dialog can still hold the suggested name as its selection, so the result of exec
  // is tested first.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

void SetErrorReport(TErrorReport report) { ErrorReport = std::move(report); }

void ReportError(QWidget* parent, const QString& text) {
  if (ErrorReport)
    ErrorReport(text);
  else
    QMessageBox::critical(parent, parent ? MessageTitle(parent->window()->windowTitle()) : QString(), text);
}

// "Readout: South" gives "Readout"; a caption without a colon comes back whole.
QString MessageTitle(const QString& windowCaption) { return windowCaption.section(QLatin1Char(':'), 0, 0); }

void RunGuarded(QWidget* parent, const std::function<void()>& handler) {
  // What the handler changed before it threw stays changed. An exception not derived from
  // std::exception passes through to the caller.
  try {
    handler();
  } catch (const EProgramError& e) {
    // Input/output and floating-point errors: what the user's files or
    // numbers caused. The program's texts are UTF-8 on every system.
    ReportError(parent, QString::fromStdString(e.what()));
  } catch (const std::exception& e) {
    // Anything else is a fault of the program itself, not of the user's input.
    ReportError(parent, QStringLiteral("Internal error: ") + QString::fromStdString(e.what()));
  }
}

void SetSaveFileQuestion(TSaveFileQuestion question) { SaveFileQuestion = std::move(question); }

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                        const QStringList& filters) {
  if (SaveFileQuestion) return SaveFileQuestion(parent, caption, suggested, filters);
  return AskWithFileDialog(parent, caption, suggested, filters, QFileDialog::AcceptSave);
}

void SetOpenFileQuestion(TSaveFileQuestion question) { OpenFileQuestion = std::move(question); }

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& suggested,
                        const QStringList& filters) {
  if (OpenFileQuestion) return OpenFileQuestion(parent, caption, suggested, filters);
  return AskWithFileDialog(parent, caption, suggested, filters, QFileDialog::AcceptOpen);
}

void SetFolderQuestion(TFolderQuestion question) { FolderQuestion = std::move(question); }

QString AskFolderName(QWidget* parent, const QString& caption, const QString& suggested) {
  if (FolderQuestion) return FolderQuestion(parent, caption, suggested);
  return QFileDialog::getExistingDirectory(parent, caption, suggested);
}

void SetYesNoQuestion(TYesNoQuestion question) { YesNoQuestion = std::move(question); }

bool AskYesNo(QWidget* parent, const QString& text) {
  if (YesNoQuestion) return YesNoQuestion(parent, text);
  // Any result other than Yes counts as false, so closing the box never agrees to the question.
  return QMessageBox::question(parent, parent ? MessageTitle(parent->window()->windowTitle()) : QString(), text,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
