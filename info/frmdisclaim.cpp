/*
 * Builds the disclaimer as a small window of three centred notes over one OK button, and opens it.
 * ShowDisclaim makes the window, places it and then waits in exec. The constructor lays everything
 * out in fixed pixels, and a click on OK goes through BtnCloseClick to the closing code of the
 * base class.
 */
#include "info/frmdisclaim.h"

#include <memory>

#include "widgets/hints.h"

namespace quorbel {
namespace {

QLabel* MakeNote(QWidget* Parent, const char* Name, const QString& Text, const QRect& Place,
                 const QColor& Color, bool Bold) {
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(QLatin1String(Name));
  L->setGeometry(Place);
  L->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  L->setWordWrap(true);
  L->setFont(ArialPixels(11, Bold));
  // The palette is a copy, so the new text colour applies to this label alone.
  QPalette Pal = L->palette();
  Pal.setColor(QPalette::WindowText, Color);
  L->setPalette(Pal);
  return L;
}

}  // namespace

TfrmDisclaim::TfrmDisclaim(QWidget* Parent) : TInfoDialog(Parent) {
  setObjectName(QStringLiteral("frmDisclaim"));
  setWindowTitle(QStringLiteral("Disclaimer"));
  setFixedSize(224, 159);

  Panel1 = new TInfoPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // The panel takes the top 131 of the 159 pixels; the button below it runs from 133 to 158 and so
  // stays inside the window.
  Panel1->setGeometry(0, 0, 224, 131);

  // The double blanks are part of the texts.
  Label3 =
      MakeNote(Panel1, "Label3",
               QStringLiteral("NOTE:  While effort was made to ensure the accuracy of these calculations,"),
               QRect(11, 8, 198, 28), Qt::black, false);
  Label10 =
      MakeNote(Panel1, "Label10",
               QStringLiteral("there is  NO WARRANTY,  expressed or implied, for the accuracy or "
                              "applicability of this information to your particular financial question."),
               QRect(8, 38, 200, 56), QColor(255, 0, 0), true);
  Label12 = MakeNote(
      Panel1, "Label12",
      QStringLiteral("Please consult your own financial advisor before making any financial decision."),
      QRect(7, 95, 205, 28), Qt::black, false);

  btnClose = MakeOkButton(QStringLiteral(" &OK"), this);
  btnClose->setGeometry(55, 133, 115, 25);
  btnClose->setFont(ArialPixels(11));
  SetHint(btnClose, QStringLiteral("Close Disclaimer window."));
  Guard.Wire(btnClose, &QPushButton::clicked, this, &TfrmDisclaim::BtnCloseClick);
  btnClose->setFocus();
}

void TfrmDisclaim::BtnCloseClick() { CloseByButton(); }

void ShowDisclaim(QWidget* MainWindow) {
  // repaint draws at once instead of waiting for the event loop, so the main window is up to date
  // before exec starts.
  if (MainWindow) MainWindow->repaint();
  // The window also has a parent, but the unique_ptr deletes it on return, so closed windows do
  // not pile up under the main window.
  auto Window = std::make_unique<TfrmDisclaim>(MainWindow);
  PlaceOver(Window.get(), MainWindow);
  Window->exec();
}

}  // namespace quorbel
