// The paper module itself (a shared library the window loads).
#include "ui/PaperModule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const TPaperModule* TallyforgePaperModule() {
  static const TPaperModule module{kPaperModuleBuild, &WriteSvg, &ShowPrintPreview};
  return &module;
}
