/*
 * Turns what is left of one loan, together with an offered rate, term and costs, into a new loan
 * and shows how the two compare. Input runs from ReadInputs through Calculate to ShowInputs and
 * ShowResult; a change in the schedule window enters at Calculate with the payment and offer
 * already held. FFrom, FOffer and FResult belong together: Calculate replaces them as one set or
 * leaves them alone, so a refused entry loses nothing that stood before. OpenNew hands the result
 * to the hub as a schedule setup and reuses the window it opened while that still shows the same
 * loan.
 */
#include "compare/frmrefinance.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "compare/comparehub.h"
#include "compare/frmcompare.h"
#include "schedule/frmschedule.h"
#include "schedule/schedulecase.h"
#include "schedule/windowparts.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"

namespace quorbel {
namespace {

const QString kTitle = QStringLiteral("Refinance");

QString Utf8(std::string_view Text) {
  return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

// Zero carries no sign, and a negative amount gets U+2212, the true minus, not a hyphen.
// AmountText receives the absolute value so that the sign appears once: -8312 cents is a minus
// followed by the text of 8312.
QString SignedAmount(int64_t Cents, const NumberLocale& Locale) {
  if (Cents == 0) return AmountText(0, Locale);
  return (Cents < 0 ? QString(QChar(0x2212)) : QStringLiteral("+")) + AmountText(std::llabs(Cents), Locale);
}

QString RateWords(double Rate, const NumberLocale& Locale) {
  return QString::fromStdString(FormatGeneral(Rate, 6, Locale)) + QStringLiteral(" %");
}

// The position of Value in Choices, which ShowInputs uses as the item index of a combo box or
// radio group. A value that is not listed gives N, one past the last item.
template <typename T, size_t N>
int IndexIn(const std::array<T, N>& Choices, T Value) {
  return static_cast<int>(std::find(Choices.begin(), Choices.end(), Value) - Choices.begin());
}

}  // namespace

ScheduleSetup RefinancedSetup(const ScheduleSetup& Old, const Refinancing& R, const RefinanceOffer& Offer,
                              const NumberLocale& Locale) {
  ScheduleSetup S;
  // The space belongs to the name, so a loan without one leaves no gap at the front. "Home" at 5.5
  // from payment 61 gives "Home refinanced at 5.5 % from payment 61".
  const QString What = Old.Name.trimmed().isEmpty() ? QString() : Old.Name.trimmed() + QLatin1Char(' ');
  S.Name = QStringLiteral("%1refinanced at %2 from payment %3")
               .arg(What, RateWords(Offer.AnnualRate, Locale))
               .arg(R.FromPayment);
  // Without an old name the text begins with "refinanced" and needs its capital. The fixed words
  // keep the string from being empty, so index 0 exists.
  S.Name[0] = S.Name[0].toUpper();
  S.LoanCents = R.NewTerms.LoanCents;
  S.AnnualRate = Offer.AnnualRate;
  S.TermMonths = Offer.TermMonths;
  // The case as the main window would state it: its monthly level payment, from which
  // the window works out the payment of any plan, as the refinancing did.
  S.MonthlyPaymentCents = LevelPaymentCents(S.LoanCents, Offer.AnnualRate, Offer.TermMonths,
                                            PaymentFrequency::Monthly, Compounding::EachPayment);
  S.FirstPayment = ToDate(R.NewFirstPayment);
  S.Frequency = Offer.Frequency;
  S.Compound = Offer.Compound;
  // The home costs the same; the new loan has its own points and fees.
  S.Costs = Old.Costs;
  S.PropertyTaxPercent = Old.PropertyTaxPercent;
  // These two must follow the copy of Old.Costs above, which brought the old loan's points and
  // fees along with the home's costs.
  S.Costs.PointsPercent = Offer.PointsPercent;
  S.Costs.FeesCents = Offer.FeesCents;
  return S;
}

// From is the Qt parent, so this window is destroyed with it, while Qt::Window still makes it a
// top-level window. The order in the body matters: the controls exist before they are filled, and
// the handlers are connected only after the first result is shown, so filling the fields sets off
// no recalculation.
TfrmRefinance::TfrmRefinance(TfrmSchedule& From, TCompareHub& CompareHub, const NumberLocale& Locale)
    : QWidget(&From, Qt::Window), Old(&From), Hub(CompareHub), Loc(Locale) {
  setObjectName(QStringLiteral("frmRefinance"));
  // Closing deletes the object, so a plain pointer kept to this window dangles after
  // btnCloseClick.
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty("helpContext", kHelpContext);
  Guard.SetErrorHandler([this](std::exception_ptr E) { parts::ShowError(this, E); });
  // Loc is passed, not the constructor's Locale, because the edits keep the reference and the
  // member lives as long as they need it.
  CreateRefinanceControls(*this, Loc, Ui);
  Ui.btnHelp->setEnabled(static_cast<bool>(Hub.Context().Help));

  // The offer starts as the loan is now, from the first payment after today: the user
  // changes what the lender offers.
  const ScheduleSetup& S = From.Setup();
  const int32_t Last = static_cast<int32_t>(From.Rows().size());
  // With 60 of 360 payments due by today this gives 61. Past the end, 361 is brought back to 359,
  // so at least two payments are left to replace. The inner max keeps the upper bound from falling
  // below 1, which std::clamp requires, for a schedule of one row or none.
  FFrom = std::clamp(PaymentOnOrBefore(S, QDate::currentDate()) + 1, 1, std::max(1, Last - 1));
  FOffer.AnnualRate = S.AnnualRate;
  // The row's own rate goes before the setup's, so the offer starts from the rate that applies at
  // FFrom. Rows are indexed from 0 and payments from 1, hence the - 1.
  if (FFrom <= Last && Last > 0) FOffer.AnnualRate = From.Rows()[static_cast<size_t>(FFrom - 1)].AnnualRate;
  FOffer.TermMonths = S.TermMonths > 0 ? S.TermMonths : 360;
  FOffer.Frequency = S.Frequency;
  FOffer.Compound = S.Compound;
  QString Problem;
  // A refusal here leaves FResult empty and the starting offer in place; ShowResult then puts
  // Problem in the verdict label.
  Calculate(FFrom, FOffer, Problem);
  ShowInputs();
  ShowResult(Problem);
  ConnectHandlers();
  adjustSize();
}

TfrmRefinance::~TfrmRefinance() = default;

void TfrmRefinance::ConnectHandlers() {
  for (QLineEdit* E : {static_cast<QLineEdit*>(Ui.edtFromPayment), static_cast<QLineEdit*>(Ui.edtNewRate),
                       static_cast<QLineEdit*>(Ui.edtNewTerm), static_cast<QLineEdit*>(Ui.edtPoints)}) {
    // The list holds QLineEdit pointers so that one loop can connect returnPressed as well. The
    // cast back is valid only while each edit in it is a TFnpNumericEdit, which edtFees is not.
    Guard.Wire(static_cast<TFnpNumericEdit*>(E), &TFnpNumericEdit::Exited, this, &TfrmRefinance::InputExit);
    Guard.Wire(E, &QLineEdit::returnPressed, this, &TfrmRefinance::InputExit);
  }
  Guard.Wire(Ui.edtFees, &TNumEdit::Exited, this, &TfrmRefinance::InputExit);
  // Enter in the fees field has to pass Commit first; when that returns false, the offer is not
  // read.
  Guard.Wire(Ui.edtFees, &QLineEdit::returnPressed, [this] {
    if (Ui.edtFees->Commit()) InputExit();
  });
  // QComboBox::activated comes from a user's choice only, not from the setCurrentIndex calls in
  // ShowInputs.
  Guard.Wire(Ui.cbNewFrequency, &QComboBox::activated, this, &TfrmRefinance::InputExit);
  Guard.Wire(Ui.cbNewCompounding, &QComboBox::activated, this, &TfrmRefinance::InputExit);
  Guard.Wire(Ui.rgCosts, &TRadioGroup::Clicked, this, &TfrmRefinance::InputExit);
  Guard.Wire(Ui.btnOpenSchedule, &QPushButton::clicked, this, &TfrmRefinance::btnOpenScheduleClick);
  Guard.Wire(Ui.btnAddToComparison, &QPushButton::clicked, this, &TfrmRefinance::btnAddToComparisonClick);
  Guard.Wire(Ui.btnHelp, &QPushButton::clicked, this, &TfrmRefinance::btnHelpClick);
  Guard.Wire(Ui.btnClose, &QPushButton::clicked, this, &TfrmRefinance::btnCloseClick);
  // A plain QWidget, unlike QDialog, does not close on Escape by itself, so an action supplies the
  // key.
  auto* Close = new QAction(this);
  Close->setShortcut(Qt::Key_Escape);
  addAction(Close);
  Guard.Wire(Close, &QAction::triggered, this, &TfrmRefinance::btnCloseClick);
  // The schedule's every change, at once.
  connect(Old, &TfrmSchedule::SetupChanged, this, [this] { Guard.Run([this] { ScheduleChanged(); }); });
}

// ---------------------------------------------------------------- working it out

bool TfrmRefinance::Calculate(int32_t From, const RefinanceOffer& Offer, QString& Problem) {
  // Old is a QPointer and turns null when the schedule window is destroyed. Problem stays
  // untouched in that case.
  if (!Old) return false;
  try {
    Refinancing R = Refinance(Old->Terms(), ToYearMonthDay(Old->Setup().FirstPayment), From, Offer);
    // The new loan must be one a schedule window can show (semi-monthly days, dates).
    TermsOf(RefinancedSetup(Old->Setup(), R, Offer, Loc));
    // Nothing is assigned until both calls above have returned without throwing. ShowResult and
    // NewSetup read FOffer beside FResult and rely on the two coming from the same calculation.
    FResult = std::move(R);
    FFrom = From;
    FOffer = Offer;
    return true;
  } catch (const EScheduleError& Error) {
    Problem = QString::fromUtf8(Error.what());
    return false;
  }
}

// Works on the caller's copies and leaves the members alone. It stops at the first unusable field,
// by which time From and Offer may be partly filled, so they count only when it returns true.
bool TfrmRefinance::ReadInputs(int32_t& From, RefinanceOffer& Offer) {
  Offer = FOffer;
  const auto Empty = [](const QLineEdit* E) { return E->text().trimmed().isEmpty(); };
  if (Empty(Ui.edtFromPayment)) {
    ShowInformation(this, QStringLiteral("Enter the payment from which the new loan takes over."));
    FocusSelected(Ui.edtFromPayment);
    return false;
  }
  // The clamp keeps the conversion to int32_t within range: 3e12 becomes 10,000,000. Whether the
  // number suits the loan is left to Calculate.
  From = static_cast<int32_t>(std::clamp(Ui.edtFromPayment->Value(), -1.0, 1e7));
  if (Empty(Ui.edtNewRate)) {
    ShowInformation(this, QStringLiteral("Enter the new loan's interest rate."));
    FocusSelected(Ui.edtNewRate);
    return false;
  }
  Offer.AnnualRate = Ui.edtNewRate->Value();
  Offer.TermMonths = static_cast<int32_t>(std::clamp(Ui.edtNewTerm->Value(), -1.0, 1e7));
  // currentIndex is -1 when nothing is selected, which max turns into the first choice. The items
  // must stand in the order of the array, since ShowInputs maps back through the same one.
  Offer.Frequency = kFrequencyChoices[static_cast<size_t>(std::max(0, Ui.cbNewFrequency->currentIndex()))];
  Offer.Compound = kCompoundingChoices[static_cast<size_t>(std::max(0, Ui.cbNewCompounding->currentIndex()))];
  // Empty points mean none, whereas an empty rate is asked for.
  Offer.PointsPercent = Empty(Ui.edtPoints) ? 0 : Ui.edtPoints->Value();
  try {
    Offer.FeesCents = ShownCents(Ui.edtFees->Value());
  } catch (const EScheduleError& Error) {
    ShowInformation(this, QString::fromUtf8(Error.what()));
    FocusSelected(Ui.edtFees);
    return false;
  }
  Offer.Costs = kRefinanceCostsChoices[static_cast<size_t>(std::max(0, Ui.rgCosts->ItemIndex()))];
  return true;
}

void TfrmRefinance::InputExit() {
  // ShowInputs sets the fields one by one; a signal from one of them would otherwise read a
  // mixture of old and new values.
  if (Showing) return;
  int32_t From = FFrom;
  RefinanceOffer Offer;
  if (!ReadInputs(From, Offer)) return;
  const bool Same = From == FFrom && Offer.AnnualRate == FOffer.AnnualRate &&
                    Offer.TermMonths == FOffer.TermMonths && Offer.Frequency == FOffer.Frequency &&
                    Offer.Compound == FOffer.Compound && Offer.PointsPercent == FOffer.PointsPercent &&
                    Offer.FeesCents == FOffer.FeesCents && Offer.Costs == FOffer.Costs;
  // Leaving a field without a change ends here. While there is no result the same values are tried
  // again, so the reason for the refusal is told again.
  if (Same && FResult) return;
  QString Problem;
  if (!Calculate(From, Offer, Problem)) {
    // Refused: told, and the fields show what still stands.
    ShowInformation(this, Problem);
    ShowInputs();
    return;
  }
  // Writes back what was accepted, so that an empty points field, for one, now shows 0.
  ShowInputs();
  ShowResult();
}

// Unlike InputExit, a refusal here drops the result, because it was worked out from the loan
// before the change. FFrom and FOffer stay, so a later change of the schedule can bring a result
// back, and the reason goes to the verdict label instead of a message.
void TfrmRefinance::ScheduleChanged() {
  if (!Old) return;
  QString Problem;
  if (!Calculate(FFrom, FOffer, Problem)) FResult.reset();
  ShowInputs();
  ShowResult(Problem);
}

// ---------------------------------------------------------------- what is shown

void TfrmRefinance::ShowInputs() {
  Showing = true;
  Ui.edtFromPayment->SetValue(FFrom);
  Ui.edtNewRate->SetValue(FOffer.AnnualRate);
  Ui.edtNewTerm->SetValue(FOffer.TermMonths);
  Ui.cbNewFrequency->setCurrentIndex(IndexIn(kFrequencyChoices, FOffer.Frequency));
  Ui.cbNewCompounding->setCurrentIndex(IndexIn(kCompoundingChoices, FOffer.Compound));
  Ui.edtPoints->SetValue(FOffer.PointsPercent);
  // Fees are held in cents and edited in whole units: 125050 is shown as 1250.50, and ReadInputs
  // converts back with ShownCents.
  Ui.edtFees->SetValue(static_cast<long double>(FOffer.FeesCents) / 100.0L);
  Ui.rgCosts->SetItemIndex(IndexIn(kRefinanceCostsChoices, FOffer.Costs));
  Showing = false;
}

void TfrmRefinance::ShowResult(const QString& Problem) {
  if (Old) setWindowTitle(kTitle + QStringLiteral(" - ") + CaseWords(Old->Setup(), Loc));
  QLabel* const Figures[] = {Ui.lblOldPayment,  Ui.lblNewPayment, Ui.lblPaymentChange,
                             Ui.lblClosing,     Ui.lblBreakEven,  Ui.lblOldInterest,
                             Ui.lblNewInterest, Ui.lblKeepCost,   Ui.lblRefinanceCost};
  Ui.btnOpenSchedule->setEnabled(FResult.has_value());
  Ui.btnAddToComparison->setEnabled(FResult.has_value());
  if (!FResult || !Old) {
    for (QLabel* L : Figures) L->setText(QStringLiteral("\u2014"));
    Ui.lblFrom->clear();
    Ui.lblVerdict->setText(Problem);
    return;
  }
  const Refinancing& R = *FResult;
  const ScheduleSetup& S = Old->Setup();
  Ui.lblFrom->setText(QStringLiteral("%1: %2 still owed")
                          .arg(DateText(PaymentDateOf(S, R.FromPayment)), AmountText(R.BalanceCents, Loc)));
  Ui.lblOldPayment->setText(AmountText(R.OldPaymentCents, Loc));
  // Counted from the new schedule's rows, not worked out from term and frequency.
  const int32_t NewPayments = static_cast<int32_t>(R.NewRows.size());
  Ui.lblNewPayment->setText(
      QStringLiteral("%1 %2, %3 payments")
          .arg(AmountText(R.NewPaymentCents, Loc), Utf8(FrequencyName(R.NewTerms.Frequency)).toLower())
          .arg(NewPayments));
  Ui.lblPaymentChange->setText(
      R.PaymentChangeCents == 0
          ? QStringLiteral("none")
          : SignedAmount(R.PaymentChangeCents, Loc) +
                (R.PaymentChangeCents < 0 ? QStringLiteral(" (lower)") : QStringLiteral(" (higher)")));
  // Points and fees count here whichever way they are paid; the verdict below measures the saving
  // against this sum.
  const int64_t Costs = R.PointsCents + R.FeesCents;
  if (FOffer.Costs == RefinanceCosts::Financed) {
    Ui.lblClosingCaption->setText(QStringLiteral("New loan:"));
    Ui.lblClosing->setText(QStringLiteral("%1 (points and fees of %2 added)")
                               .arg(AmountText(R.NewTerms.LoanCents, Loc), AmountText(Costs, Loc)));
  } else {
    Ui.lblClosingCaption->setText(QStringLiteral("Paid at closing:"));
    Ui.lblClosing->setText(
        QStringLiteral("%1 (points %2, fees %3)")
            .arg(AmountText(R.CashCents, Loc), AmountText(R.PointsCents, Loc), AmountText(R.FeesCents, Loc)));
  }
  QString Verdict;
  if (R.BreakEven) {
    const QDate When = ToDate(R.BreakEven->Date);
    // PaymentB is 0 when the new loan has no payment left by the break-even date. That can happen
    // when the shorter new loan is already paid off and the old one's later payments lift its
    // total above.
    if (R.BreakEven->PaymentB > 0)
      Ui.lblBreakEven->setText(
          QStringLiteral("payment %1 of the new loan, %2").arg(R.BreakEven->PaymentB).arg(DateText(When)));
    else
      Ui.lblBreakEven->setText(QStringLiteral("%1, after the new loan is paid off").arg(DateText(When)));
    Verdict = Costs > 0 ? QStringLiteral(
                              "Refinancing pays for itself from %1 on: from then on the payments it "
                              "saves come to more than its %2 of points and fees.")
                              .arg(MonthText(When), AmountText(Costs, Loc))
                        : QStringLiteral("Refinancing costs less from %1 on.").arg(MonthText(When));
  } else {
    Ui.lblBreakEven->setText(QStringLiteral("never"));
    Verdict = Costs > 0 ? QStringLiteral(
                              "Refinancing never pays for itself: the payments it saves never come to "
                              "its %1 of points and fees for good.")
                              .arg(AmountText(Costs, Loc))
                        : QStringLiteral("Refinancing never costs less than keeping the loan.");
  }
  Ui.lblOldInterest->setText(AmountText(R.OldInterestCents, Loc));
  Ui.lblNewInterest->setText(AmountText(R.NewInterestCents, Loc));
  Ui.lblKeepCost->setText(AmountText(R.KeepCents, Loc));
  Ui.lblRefinanceCost->setText(AmountText(R.RefinanceCents, Loc));
  // Positive when refinancing is cheaper over the whole run: keeping at 21,500,000 cents against
  // 20,900,000 saves 600,000. The other branch negates it so that the sentence names a positive
  // amount.
  const int64_t Saving = R.KeepCents - R.RefinanceCents;
  if (Saving > 0)
    Verdict += QStringLiteral(" In all it costs %1 less than keeping the loan.").arg(AmountText(Saving, Loc));
  else if (Saving < 0)
    Verdict +=
        QStringLiteral(" In all it costs %1 more than keeping the loan.").arg(AmountText(-Saving, Loc));
  else
    Verdict += QStringLiteral(" In all it costs as much as keeping the loan.");
  Ui.lblVerdict->setText(Verdict);
}

ScheduleSetup TfrmRefinance::NewSetup() const {
  if (!FResult || !Old) return {};
  return RefinancedSetup(Old->Setup(), *FResult, FOffer, Loc);
}

// ---------------------------------------------------------------- commands

TfrmSchedule* TfrmRefinance::OpenNew() {
  if (!FResult) return nullptr;
  const ScheduleSetup Setup = NewSetup();
  // The window opened for the same new loan comes to the front again.
  if (!Opened || !(OpenedSetup == Setup) || !(Opened->Setup() == Setup)) {
    // Reached when the earlier window is gone, the offer has changed since, or the user has
    // altered the loan in that window. An altered window is not overwritten; the hub is asked for
    // another.
    Opened = Hub.OpenSchedule(Setup);
    OpenedSetup = Setup;
  } else {
    Opened->show();
    Opened->raise();
    Opened->activateWindow();
  }
  return Opened;
}

void TfrmRefinance::btnOpenScheduleClick() { OpenNew(); }

void TfrmRefinance::btnAddToComparisonClick() {
  if (!Old) return;
  // The comparison takes schedule windows, so the new loan's is opened or raised first. Without a
  // result OpenNew returns null and nothing is compared.
  if (TfrmSchedule* New = OpenNew()) Hub.CompareBoth(*Old, *New);
}

void TfrmRefinance::btnHelpClick() {
  // Help is a callback that may be unset. The constructor disables the button then, but this
  // public handler can also be called directly.
  if (Hub.Context().Help) Hub.Context().Help(kHelpContext);
}

void TfrmRefinance::btnCloseClick() { close(); }

}  // namespace quorbel
