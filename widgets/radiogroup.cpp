#include "widgets/radiogroup.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <algorithm>

namespace quorbel {
namespace {

// A caption close to its own circle, so that in a row of columns it reads as that button's
// and not as the next one's. A style of the group's own, drawing as a one-line style sheet
// did, pixel for pixel: a sheet sends every button through Qt's style sheet machinery,
// 3-5 ms of the start-up.
class TCaptionSpacingStyle : public QProxyStyle {
 public:
  explicit TCaptionSpacingStyle(const QString& Key) : QProxyStyle(Key) {}
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    if (Metric == PM_RadioButtonLabelSpacing) return 4;
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
  // The whole button takes a click and shows the focus, as under the style sheet before.
  QRect subElementRect(SubElement Element, const QStyleOption* Option, const QWidget* Widget) const override {
    if (Option && (Element == SE_RadioButtonClickRect || Element == SE_RadioButtonFocusRect))
      return Option->rect;
    return QProxyStyle::subElementRect(Element, Option, Widget);
  }
  // The button as the common style draws it, but with the parts' places asked of this style
  // (the common style asks itself for the focus frame's).
  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget) const override {
    const auto* Button = qstyleoption_cast<const QStyleOptionButton*>(Option);
    if (Element != CE_RadioButton || !Button)
      return QProxyStyle::drawControl(Element, Option, Painter, Widget);
    QStyleOptionButton Part = *Button;
    Part.rect = proxy()->subElementRect(SE_RadioButtonIndicator, Button, Widget);
    proxy()->drawPrimitive(PE_IndicatorRadioButton, &Part, Painter, Widget);
    Part.rect = proxy()->subElementRect(SE_RadioButtonContents, Button, Widget);
    proxy()->drawControl(CE_RadioButtonLabel, &Part, Painter, Widget);
    if (Button->state & State_HasFocus) {
      QStyleOptionFocusRect Focus;
      Focus.QStyleOption::operator=(*Button);
      Focus.rect = proxy()->subElementRect(SE_RadioButtonFocusRect, Button, Widget);
      proxy()->drawPrimitive(PE_FrameFocusRect, &Focus, Painter, Widget);
    }
  }
};

// The style Style stands for: a proxy's base, through any number of proxies.
QString StyleKey(const QStyle* Style) {
  while (const auto* Proxy = qobject_cast<const QProxyStyle*>(Style)) Style = Proxy->baseStyle();
  return Style->name();
}

}  // namespace

TRadioGroup::TRadioGroup(const QStringList& Items, int Columns, QWidget* Parent)
    : QGroupBox(Parent), ItemTexts(Items), Cols(std::max(1, Columns)), Group(new QButtonGroup(this)) {
  Group->setExclusive(true);
  for (int I = 0; I < Items.size(); ++I) {
    auto* B = new QRadioButton(Items[I], this);
    B->setFocusPolicy(Qt::StrongFocus);
    B->installEventFilter(this);
    Group->addButton(B, I);
    Buttons.push_back(B);
  }
  SetCaptionStyle();
  connect(Group, &QButtonGroup::idClicked, this, [this](int Id) {
    if (Id == LastIndex) return;
    LastIndex = Id;
    emit Clicked();
  });
  Arrange();
}

int TRadioGroup::ItemIndex() const { return Group->checkedId(); }

void TRadioGroup::SetItemIndex(int Index) {
  if (Index < 0 || Index >= Count()) {
    if (QAbstractButton* B = Group->checkedButton()) {
      Group->setExclusive(false);
      B->setChecked(false);
      Group->setExclusive(true);
    }
    LastIndex = -1;
    return;
  }
  Buttons[static_cast<size_t>(Index)]->setChecked(true);
  LastIndex = Index;
}

QRadioButton* TRadioGroup::Button(int Index) const {
  return Index >= 0 && Index < Count() ? Buttons[static_cast<size_t>(Index)] : nullptr;
}

bool TRadioGroup::eventFilter(QObject* Watched, QEvent* Event) {
  // Arrow keys follow the layout, wrapping round, and select the item they land on: Up
  // and Down run down the columns, Left and Right along the rows. The focus moves before
  // Clicked goes out, so that a handler can send it elsewhere (Qt's own arrow handling
  // clicks first and moves the focus after).
  if (Event->type() == QEvent::KeyPress) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    const int Step = Key->key() == Qt::Key_Down || Key->key() == Qt::Key_Right ? 1
                     : Key->key() == Qt::Key_Up || Key->key() == Qt::Key_Left  ? -1
                                                                               : 0;
    const auto At = std::find(Buttons.begin(), Buttons.end(), Watched);
    if (Step != 0 && At != Buttons.end() && !(Key->modifiers() & ~Qt::KeypadModifier)) {
      const bool AlongRow = Key->key() == Qt::Key_Left || Key->key() == Qt::Key_Right;
      const int To = Neighbour(static_cast<int>(At - Buttons.begin()), Step, AlongRow);
      QRadioButton* Target = Buttons[static_cast<size_t>(To)];
      Target->setChecked(true);
      Target->setFocus(Step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      if (To != LastIndex) {
        LastIndex = To;
        emit Clicked();
      }
      return true;
    }
  }
  // The press gives the button the focus before the button sees it. When leaving the
  // field the focus was in brought up a message box that sent the focus back there, the
  // press is no click any more: the button would stay drawn pressed, its release having
  // gone to the box.
  if (Event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
    auto* B = qobject_cast<QRadioButton*>(Watched);
    if (B && std::find(Buttons.begin(), Buttons.end(), B) != Buttons.end() && B->window()->focusWidget() != B)
      return true;
  }
  // Tabbing into the group lands on its selected item, not on the first one.
  if (Event->type() == QEvent::FocusIn) {
    const auto Reason = static_cast<QFocusEvent*>(Event)->reason();
    QAbstractButton* Checked = Group->checkedButton();
    if ((Reason == Qt::TabFocusReason || Reason == Qt::BacktabFocusReason) && Checked && Checked != Watched) {
      Checked->setFocus(Reason);
      return true;
    }
  }
  return QGroupBox::eventFilter(Watched, Event);
}

int TRadioGroup::Neighbour(int From, int Step, bool AlongRow) const {
  if (!AlongRow) return (From + Step + Count()) % Count();
  // Reading order: along each row, then on to the next row; the last column may be short.
  const int PerCol = (Count() + Cols - 1) / Cols;
  std::vector<int> Reading;
  for (int R = 0; R < PerCol; ++R)
    for (int C = 0; C < Cols; ++C)
      if (C * PerCol + R < Count()) Reading.push_back(C * PerCol + R);
  const int Place = static_cast<int>(std::find(Reading.begin(), Reading.end(), From) - Reading.begin());
  const int Size = static_cast<int>(Reading.size());
  return Reading[static_cast<size_t>((Place + Step + Size) % Size)];
}

void TRadioGroup::resizeEvent(QResizeEvent* Event) {
  QGroupBox::resizeEvent(Event);
  Arrange();
}

// What an item needs: its circle, the spacing and its caption (its size hint adds room for
// a frame that the items do not draw).
int TRadioGroup::ItemWidth(const QRadioButton* B) {
  QStyleOptionButton Option;
  Option.initFrom(B);
  Option.text = B->text();
  const QRect Caption = B->style()->subElementRect(QStyle::SE_RadioButtonContents, &Option, B);
  return Caption.left() + B->fontMetrics().horizontalAdvance(B->text()) + 2;
}

void TRadioGroup::SetCaptionStyle() {
  // Made after the buttons, so that it outlives them among the group's children.
  QStyle* Old = CaptionStyle;
  CaptionStyle = new TCaptionSpacingStyle(StyleKey(style()));
  CaptionStyle->setParent(this);
  for (QRadioButton* B : Buttons) B->setStyle(CaptionStyle);
  delete Old;
}

void TRadioGroup::changeEvent(QEvent* Event) {
  QGroupBox::changeEvent(Event);
  // The buttons' own style follows the one the group has.
  if (Event->type() == QEvent::StyleChange && CaptionStyle && StyleKey(style()) != StyleKey(CaptionStyle))
    SetCaptionStyle();
  // The columns follow the captions' widths.
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) Arrange();
}

void TRadioGroup::Arrange() {
  if (Buttons.empty()) return;
  const int PerCol = (Count() + Cols - 1) / Cols;
  // A titled group starts its items under the title, which the style may draw above the frame.
  int Top = 8;
  if (!title().isEmpty()) {
    QStyleOptionGroupBox Option;
    initStyleOption(&Option);
    Top = std::max(
        Top, style()->subControlRect(QStyle::CC_GroupBox, &Option, QStyle::SC_GroupBoxContents, this).top());
  }
  const int Left = 4;
  const int InnerW = width() - 2 * Left;
  const int InnerH = height() - Top - 4;
  const int RowH = std::max(1, InnerH / PerCol);
  // Each column is as wide as its widest item, and what room is left goes between the
  // columns, so that a caption stands nearer its own circle than the next column's.
  // Where even that does not fit, the columns share the width equally.
  std::vector<int> ColW(static_cast<size_t>(Cols), 0);
  for (int I = 0; I < Count(); ++I) {
    int& W = ColW[static_cast<size_t>(I / PerCol)];
    W = std::max(W, ItemWidth(Buttons[static_cast<size_t>(I)]));
  }
  int Used = 0;
  for (int W : ColW) Used += W;
  const int Free = InnerW - Used;
  std::vector<int> ColX(static_cast<size_t>(Cols), Left);
  for (int C = 1; C < Cols; ++C) {
    const auto At = static_cast<size_t>(C);
    ColX[At] = Free >= 0 ? ColX[At - 1] + ColW[At - 1] + Free / (Cols - 1) + (C <= Free % (Cols - 1) ? 1 : 0)
                         : Left + C * InnerW / Cols;
  }
  for (int I = 0; I < Count(); ++I) {
    const auto C = static_cast<size_t>(I / PerCol);
    const int R = I % PerCol;
    // An item reaches to the next column, so that the room beside its caption takes its click.
    const int Right = C + 1 < ColX.size() ? ColX[C + 1] : Left + InnerW;
    Buttons[static_cast<size_t>(I)]->setGeometry(ColX[C], Top + R * RowH, std::max(1, Right - ColX[C]), RowH);
  }
}

}  // namespace quorbel
