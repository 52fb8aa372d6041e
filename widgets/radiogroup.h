// A framed group of radio buttons laid out in columns (items run down each column).
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;
class QStyle;

namespace quorbel {

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QStringList& Items, int Columns, QWidget* Parent = nullptr);

  int ItemIndex() const;  // -1 when nothing is selected
  // Selects without raising Clicked, as a program change does.
  void SetItemIndex(int Index);
  int Count() const { return static_cast<int>(Buttons.size()); }
  QRadioButton* Button(int Index) const;
  QStringList Items() const { return ItemTexts; }
  int Columns() const { return Cols; }

 signals:
  // The user selected a different item.
  void Clicked();

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Arrange();
  // The item an arrow key goes to from item From: Step 1 or -1 down the columns, or along
  // the rows.
  int Neighbour(int From, int Step, bool AlongRow) const;
  void SetCaptionStyle();
  static int ItemWidth(const QRadioButton* B);

  QStringList ItemTexts;
  int Cols;
  QButtonGroup* Group;
  std::vector<QRadioButton*> Buttons;
  QStyle* CaptionStyle = nullptr;  // the buttons', a child of the group
  int LastIndex = -1;
};

}  // namespace quorbel
