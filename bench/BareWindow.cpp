// The yardstick of the start-up benchmark: the simplest Qt window that could
// show the program's window, one edit and one button, built with the same Qt
// and the same compiler flags. It shows itself and waits to be ended.
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(new QLineEdit(&window));
  layout->addWidget(new QPushButton(QStringLiteral("Button"), &window));
  window.show();
  return application.exec();
}
