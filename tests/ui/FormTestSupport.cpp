#include "tests/ui/FormTestSupport.h"

#include <QPushButton>

void FormTest::Click(const char* button) const {
  auto* b = Form->findChild<QPushButton*>(QString::fromLatin1(button));
  if (!b) throw std::runtime_error(std::string("no button named ") + button);
  b->click();
}
