// What the comparison and refinance window tests share: the main window in a folder of
// its own with every box recorded and every save question answered, the loans worked out
// by hand, and schedule windows opened for them.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "compare/comparehub.h"
#include "compare/frmcompare.h"
#include "main/frmmain.h"
#include "schedule/csvfile.h"
#include "schedule/frmschedule.h"
#include "tests/schedule/children.h"
#include "widgets/msgpresenter.h"

namespace quorbel::testing {

// Monthly from January 1, 2026, the payment as the lender bills it.
inline ScheduleSetup MonthlyLoan(int64_t LoanCents, double Rate, int32_t Months, int64_t PaymentCents) {
  ScheduleSetup S;
  S.LoanCents = LoanCents;
  S.AnnualRate = Rate;
  S.TermMonths = Months;
  S.MonthlyPaymentCents = PaymentCents;
  S.FirstPayment = QDate(2026, 1, 1);
  return S;
}
// 100,000.00 at 8.75 % for 30 years; at 8.25 % with 2 points; at 8.25 % for 15 years.
inline ScheduleSetup ThirtyYears() { return MonthlyLoan(10000000, 8.75, 360, 78670); }
inline ScheduleSetup WithPoints() {
  ScheduleSetup S = MonthlyLoan(10000000, 8.25, 360, 75127);
  S.Costs.PointsPercent = 2;
  return S;
}
inline ScheduleSetup FifteenYears() { return MonthlyLoan(10000000, 8.25, 180, 97014); }

struct CompareFixture {
  QTemporaryDir Dir;
  RecordingPresenter Boxes;
  std::unique_ptr<TfrmMain> W;
  QString SaveTo;
  QStringList Suggested;

  CompareFixture() {
    SaveTo = Dir.filePath(QStringLiteral("out.csv"));
    SetSaveQuestion([this](QWidget*, const QString&, const QString& Offered, const QString&) {
      Suggested << Offered;
      return SaveTo;
    });
    W = std::make_unique<TfrmMain>(Dir.path());
    W->show();
    if (!QTest::qWaitForWindowActive(W.get())) qWarning("the main window did not become active");
  }
  ~CompareFixture() {
    W.reset();
    SetSaveQuestion(nullptr);
  }

  TCompareHub& Hub() const { return W->Comparisons(); }
  TfrmSchedule* Open(const ScheduleSetup& Setup) const { return Hub().OpenSchedule(Setup); }
  TfrmCompare* Comparison() const { return Hub().Comparison(); }
  QStringList Texts() const {
    QStringList T;
    for (const MessageRequest& R : Boxes.Shown) T << R.Text;
    return T;
  }
};

// Makes Window the one with the keyboard, as a click on it does.
inline bool Activate(QWidget* Window) {
  Window->activateWindow();
  return QTest::qWaitFor([Window] { return QGuiApplication::focusWindow() == Window->windowHandle(); });
}

// Chooses Item of a drop-down list as a user does, from its list.
inline void Choose(QComboBox* Box, int Item) {
  Box->setFocus();
  Box->showPopup();
  QAbstractItemView* List = Box->view();
  List->setCurrentIndex(Box->model()->index(Item, 0));
  QTest::keyClick(List, Qt::Key_Return);
  QCoreApplication::processEvents();
  if (!Activate(Box->window())) qWarning("the window did not become active again");
}

}  // namespace quorbel::testing
