#include <QFile>

#include "widgets/picturebutton.h"

static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace quorbel {

QIcon ApplicationIcon() {
  static const bool Ready = (InitIconResources(), true);
  Q_UNUSED(Ready);
  // Each size is read only when something asks for it; the small ones are drawn for
  // their own pixel grid, so no size is a blurred copy of another.
  QIcon Icon;
  for (int Size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    Icon.addFile(QStringLiteral(":/icons/quorbel-%1.png").arg(Size), QSize(Size, Size));
  }
  return Icon;
}

}  // namespace quorbel
