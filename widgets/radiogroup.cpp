#include "radiogroup.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QRadioButton>

namespace quorbel {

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

void TRadioGroup::resizeEvent(QResizeEvent* Event) {
  QGroupBox::resizeEvent(Event);
  Arrange();
}

void TRadioGroup::Arrange() {
  if (Buttons.empty()) return;
  const int PerCol = (Count() + Cols - 1) / Cols;
  const int Top = 8;
  const int Left = 6;
  const int InnerW = width() - 2 * Left;
  const int InnerH = height() - Top - 4;
  const int ColW = InnerW / Cols;
  const int RowH = std::max(1, InnerH / PerCol);
  for (int I = 0; I < Count(); ++I) {
    const int C = I / PerCol;
    const int R = I % PerCol;
    Buttons[static_cast<size_t>(I)]->setGeometry(Left + C * ColW, Top + R * RowH, ColW, RowH);
  }
}

}  // namespace quorbel
