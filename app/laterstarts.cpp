#include "app/laterstarts.h"

#include <QObject>
#include <memory>

#include "app/desktoplaunch.h"
#include "app/justone.h"
#include "main/frmmain.h"
#include "schedule/frmschedule.h"

namespace quorbel {

void ServeLaterStarts(TJustOne& JustOne, TfrmMain& Window) {
  // A start's files come right after its request to come forward: the window that shows
  // them takes the focus with the same launch token.
  auto Launch = std::make_shared<LaunchToken>();
  QObject::connect(&JustOne, &TJustOne::SwitchRequested, &Window,
                   [&Window, Launch](const LaunchToken& Token) {
                     *Launch = Token;
                     RaiseWindow(&Window, Token);
                   });
  // Once the start has its answer: a file that cannot be opened is told in a box, which
  // must not keep the start waiting.
  QObject::connect(
      &JustOne, &TJustOne::FilesRequested, &Window,
      [&Window, Launch](const QStringList& Files) {
        if (TfrmSchedule* Shown = Window.OpenLoanFiles(Files)) RaiseWindow(Shown, *Launch);
      },
      Qt::QueuedConnection);
}

}  // namespace quorbel
