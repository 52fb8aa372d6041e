#include "info/aboutbox.h"

#include <QShowEvent>
#include <memory>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "info/links.h"
#include "widgets/hints.h"

namespace quorbel {
namespace {

// The panel is white whatever the desktop's colours, so its texts carry their own.
void SetTextColour(QLabel* L, const QColor& Color) {
  // Works on a copy of the label's palette, so its other colour roles stay as they were.
  QPalette Pal = L->palette();
  Pal.setColor(QPalette::WindowText, Color);
  L->setPalette(Pal);
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, int Left, int Top,
                  const QColor& Color = Qt::black) {
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(QLatin1String(Name));
  SetTextColour(L, Color);
  L->move(Left, Top);
  // No layout manages these labels, so each must be sized to its text here, and again whenever the
  // text changes.
  L->adjustSize();
  return L;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* Parent) : TInfoDialog(Parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About ") + config::Text(config::Title) + QStringLiteral(", ") +
                 config::Text(config::ProgramVersion));
  // The panel ends at 5 + 290 = 295 and the button covers 298 to 323, so a taller panel means
  // moving the button and this height too.
  setFixedSize(332, 324);

  Panel1 = new TInfoPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(5, 5, 323, 290);

  // Created before the labels because later siblings are stacked on top. The banner reaches down
  // to 8 + 162 = 170, so the labels starting at 131, 145 and 159 overlap it.
  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(11, 8, 300, 162);
  Image1->setPixmap(DrawBanner(devicePixelRatio()));

  // The texts over the banner's lower left let it show through.
  Label2 = MakeLabel(Panel1, "Label2", QStringLiteral("Version:"), 22, 131);
  lblVersion = MakeLabel(Panel1, "lblVersion", QStringLiteral("lblVersion"), 72, 131);
  Label3 = MakeLabel(Panel1, "Label3", QStringLiteral("Compile Date:"), 22, 145);
  lblCompileDate = MakeLabel(Panel1, "lblCompileDate", QStringLiteral("lblCompileDate"), 94, 145);
  lblCopyright =
      MakeLabel(Panel1, "lblCopyright", QStringLiteral("lblCopyright"), 22, 159, QColor(128, 128, 128));
  lblRights = MakeLabel(Panel1, "lblRights", QStringLiteral("lblRights"), 22, 173, QColor(128, 128, 128));

  Label4 =
      new QLabel(QStringLiteral("Harrowind Software, LLC creates award-winning financial calculators for "
                                "consumers, professionals and corporations in the banking, real estate, "
                                "mortgage and financial services industries."),
                 Panel1);
  Label4->setObjectName(QStringLiteral("Label4"));
  // Wrapped text needs a given width, so this label gets a fixed box instead of going through
  // MakeLabel.
  Label4->setGeometry(33, 197, 256, 56);
  Label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label4->setWordWrap(true);
  SetTextColour(Label4, Qt::black);

  Label1 = new QLabel(QStringLiteral("Visit Harrowind' website at:"), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(25, 262, 145, 14);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
  SetTextColour(Label1, Qt::black);

  UrlLabel1 = new TURLLabel(Panel1);
  UrlLabel1->setObjectName(QStringLiteral("UrlLabel1"));
  UrlLabel1->setText(config::Text(config::HomeText));
  UrlLabel1->Address = config::Text(config::HomeUrl);
  UrlLabel1->setGeometry(180, 262, 118, 14);
  SetHint(UrlLabel1, QStringLiteral(" Click to visit Harrowind Software's website ..."));

  btnClose = MakeOkButton(QStringLiteral(" &OK"), this);
  btnClose->setGeometry(108, 298, 115, 25);
  QFont ButtonFont(QStringLiteral("MS Sans Serif"));
  ButtonFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial")});
  // A size in pixels keeps the caption in proportion to the button's fixed 115 x 25 box.
  ButtonFont.setPixelSize(11);
  btnClose->setFont(ButtonFont);
  SetHint(btnClose, QStringLiteral("Close About Window"));
  Guard.Wire(btnClose, &QPushButton::clicked, this, &TAboutBox::BtnCloseClick);
  btnClose->setFocus();
}

void TAboutBox::showEvent(QShowEvent* Event) {
  // Spontaneous show events come from the window system, for instance after the window was
  // minimised, and need no new texts.
  if (!Event->spontaneous()) Guard.Run([this] { FormShow(); });
  // The window may open on a screen of another scale than the one it was built for.
  if (Image1->pixmap().devicePixelRatio() != devicePixelRatio())
    Image1->setPixmap(DrawBanner(devicePixelRatio()));
  TInfoDialog::showEvent(Event);
}

void TAboutBox::FormShow() {
  setWindowTitle(QStringLiteral(" About ") + config::Text(config::Title) + QStringLiteral(", ") +
                 config::Text(config::ProgramVersion));
  lblVersion->setText(config::Text(config::ProgramVersion));
  // The label still has its placeholder's size, which would cut off a longer text.
  lblVersion->adjustSize();
  lblCompileDate->setText(config::Text(config::CompileDate));
  lblCompileDate->adjustSize();
  lblCopyright->setText(config::Text(config::Copyright));
  lblCopyright->adjustSize();
  lblRights->setText(QStringLiteral("All Rights Reserved Worldwide."));
  lblRights->adjustSize();
  btnClose->setFocus();
}

void TAboutBox::BtnCloseClick() { CloseByButton(); }

void ShowAbout(QWidget* MainWindow) {
  // Paints the main window at once, before the modal loop starts.
  if (MainWindow) MainWindow->repaint();
  // A fresh window for every opening, freed when its modal run ends however it ends.
  auto Box = std::make_unique<TAboutBox>(MainWindow);
  PlaceOver(Box.get(), MainWindow);
  Box->exec();
}

}  // namespace quorbel
