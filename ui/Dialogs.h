// The program's modal dialogs and the report of an error that ended a
// handler. Each dialog can be replaced, so tests answer it instead of a person.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Shows the text of an error that ended a handler. By default a modal message
// box; tests put their own report in its place.
using TErrorReport = std::function<void(const QString& text)>;
void SetErrorReport(TErrorReport report);
// Reports `text` over the window of `parent`, titled with that window's
// caption up to its first colon (MessageTitle), so that a long caption such as
// the readout's fits a message box.
void ReportError(QWidget* parent, const QString& text);
QString MessageTitle(const QString& windowCaption);

// Runs a handler; an error it raises ends it and is reported: the program's
// own errors with their text, any other as an internal error.
void RunGuarded(QWidget* parent, const std::function<void()>& handler);

// Asks for the name of a file to write: the dialog's caption, the file it
// suggests and its name filters, the first of them chosen ("PNG image
// (*.png)"). Returns "" when the person cancels. By default a modal file
// dialog; tests put their own answer in its place.
using TSaveFileQuestion = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                                                const QStringList& filters)>;
void SetSaveFileQuestion(TSaveFileQuestion question);
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                        const QStringList& filters);

// Asks for the name of an existing file to read, as AskSaveFileName asks for
// one to write: "" when the person cancels; tests put their own answer in its
// place.
void SetOpenFileQuestion(TSaveFileQuestion question);
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& suggested,
                        const QStringList& filters);

// Asks for an existing folder to read, as AskOpenFileName asks for a file:
// "" when the person cancels; tests put their own answer in its place.
using TFolderQuestion = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested)>;
void SetFolderQuestion(TFolderQuestion question);
QString AskFolderName(QWidget* parent, const QString& caption, const QString& suggested);

// Asks a question that a person answers Yes or No (No the default); tests
// put their own answer in its place.
using TYesNoQuestion = std::function<bool(QWidget* parent, const QString& text)>;
void SetYesNoQuestion(TYesNoQuestion question);
bool AskYesNo(QWidget* parent, const QString& text);
