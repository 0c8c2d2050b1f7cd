/*
 * Finds the form's buttons and the open readout among the live Qt widgets, and throws on a missing
 * button or a second readout.
 */
#include "tests/ui/FormTestSupport.h"

#include <QApplication>
#include <QPushButton>

void FormTest::Click(const char* button) const {
  auto* b = Form->findChild<QPushButton*>(QString::fromLatin1(button));
  if (!b) throw std::runtime_error(std::string("no button named ") + button);
  // Qt ignores this on a disabled button.
  b->click();
}

TReadoutWindow* FormTest::Readout() {
  TReadoutWindow* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* readout = dynamic_cast<TReadoutWindow*>(w)) {
      if (found) throw std::runtime_error("more than one readout");
      found = readout;
    }
  return found;
}
