// A fixture with a fresh main window in an empty working directory, its
// error report captured instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStringList>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <utility>

#include "engine/Tables.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"
#include "ui/Dialogs.h"
#include "ui/Form1.h"
#include "ui/ReadoutWindow.h"

class FormTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ClearTeams();
    ClearResults();
    ClearCurrentTeam();
    EntryValid = false;
    SetErrorReport([this](const QString& text) { Reports << text; });
    SetYesNoQuestion([this](QWidget*, const QString& text) {
      Questions << text;
      return YesAnswer;
    });
    Form = std::make_unique<TForm1>();
  }
  void TearDown() override {
    Form.reset();
    SetErrorReport(nullptr);
    SetYesNoQuestion(nullptr);
    TempDirTest::TearDown();
  }

  TEdit& Edit(const char* name) const {
    auto* edit = dynamic_cast<TEdit*>(Form->findChild<QLineEdit*>(QString::fromLatin1(name)));
    if (!edit) throw std::runtime_error(std::string("no edit named ") + name);
    return *edit;
  }
  QString TextOf(const char* name) const { return Edit(name).text(); }
  void Type(const char* name, const QString& text) const { Edit(name).setText(text); }
  void Click(const char* button) const;

  // The readout is a window of its own, found among the application's: none
  // until the captionless button opened it, and never two.
  static TReadoutWindow* Readout();
  // A part of the readout by its object name; throws when there is none.
  template <typename T>
  static T* Part(const QString& name) {
    T* part = Readout() ? Readout()->findChild<T*>(name) : nullptr;
    if (!part) throw std::runtime_error("no readout part named " + name.toStdString());
    return part;
  }

  // Every edit's text and colour, to tell whether anything on screen changed.
  std::map<QString, std::pair<QString, TColor>> Screen() const {
    std::map<QString, std::pair<QString, TColor>> shown;
    for (QLineEdit* e : Form->findChildren<QLineEdit*>())
      if (auto* edit = dynamic_cast<TEdit*>(e)) shown[edit->objectName()] = {edit->text(), edit->Color()};
    return shown;
  }

  std::unique_ptr<TForm1> Form;
  QStringList Reports;
  QStringList Questions;  // asked Yes or No, answered YesAnswer
  bool YesAnswer = true;
};
