// The window's port of the SVG writer and the print preview: the paper
// module, loaded once, the first time either is needed.
#include <dlfcn.h>

#include <cstring>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include "ui/PaperModule.h"

namespace {

struct TLoaded {
  const TPaperModule* Module = nullptr;
  std::string Failure;  // why there is none
};

TLoaded Load() {
  // The program's own folder, as the system tells it, and a fixed path from
  // there: nothing from the environment or the working directory.
  const QString folder = QCoreApplication::applicationDirPath();
  if (folder.isEmpty()) return {nullptr, "the program's paper module could not be found (the program's folder is not known)"};
  const QString path = folder + QStringLiteral("/") + QStringLiteral(TALLYFORGE_PAPER_MODULE);
  const std::string shown = QFile::encodeName(path).toStdString();
  void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = ::dlerror();
    return {nullptr, "the program's paper module could not be loaded (" + std::string(reason ? reason : shown) + ")"};
  }
  auto* entry = reinterpret_cast<TPaperModuleEntry>(::dlsym(library, TALLYFORGE_PAPER_MODULE_ENTRY));
  if (entry == nullptr) {
    const char* reason = ::dlerror();
    std::string failure = "the program's paper module " + shown + " is not this program's (" +
                          (reason ? reason : "no entry") + ")";
    ::dlclose(library);
    return {nullptr, failure};
  }
  const TPaperModule* module = entry();
  if (module == nullptr || std::strcmp(module->Build, kPaperModuleBuild) != 0) {
    ::dlclose(library);
    return {nullptr, "the program's paper module " + shown + " is not this program's (it is from another build)"};
  }
  return {module, std::string()};  // kept loaded until the program ends
}

const TLoaded& Loaded() {
  static const TLoaded loaded = Load();
  return loaded;
}

}  // namespace

std::string WriteSvg(QIODevice& output, const QSize& size, int dotsPerInch, const QString& title,
                     const TSvgPaint& paint) {
  const TLoaded& loaded = Loaded();
  return loaded.Module ? loaded.Module->WriteSvg(output, size, dotsPerInch, title, paint) : loaded.Failure;
}

std::string ShowPrintPreview(QWidget* parent, const QString& title, const TPagePainter& paint) {
  const TLoaded& loaded = Loaded();
  return loaded.Module ? loaded.Module->ShowPrintPreview(parent, title, paint) : loaded.Failure;
}
