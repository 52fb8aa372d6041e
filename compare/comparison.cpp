/*
 * Turns loan setups into figures that can be set side by side, and the figures into rows,
 * sentences, CSV, tab-separated text and a printable report. CompareLoanOf does the arithmetic for
 * one loan and keeps the results in a ComparedLoan; the functions after it read those results and
 * amortize nothing again. ComparisonRows builds the cells, each holding a shown text and a plain
 * one, and the CSV, text and report functions lay those same rows out, so a new figure added there
 * reaches all three. CostCrossings works separately, from the loans' outlays. Nothing is kept
 * between calls: the loans, the reference's index and the locale are passed in each time.
 */
#include "compare/comparison.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include "schedule/csvfile.h"
#include "schedule/schedulecase.h"

namespace quorbel {
namespace {

// Stands in a shown cell for a figure the loan does not have. The cell's plain text stays empty,
// so a file gets an empty field and not this dash.
const QString kNone = QStringLiteral("\u2014");
// The typographic minus goes into shown differences only. Plain values are written with an ASCII
// hyphen, which other programs can read as part of a number.
const QChar kMinus(0x2212);

// Whether the home's costs charge anything with the payments, or anything at all.
bool ChargesWithPayments(const HomeCosts& C) {
  // Mortgage insurance counts only with both a home price and a percentage: 0.5 percent with a
  // price of 0 charges nothing here.
  return C.PropertyTaxCentsPerYear > 0 || C.InsuranceCentsPerYear > 0 || C.HoaCentsPerMonth > 0 ||
         (C.HomePriceCents > 0 && C.PmiPercentPerYear > 0);
}
bool AnyCost(const HomeCosts& C) { return ChargesWithPayments(C) || C.PointsPercent > 0 || C.FeesCents > 0; }

// The size is passed on because a string_view need not end in a null character.
QString Utf8(std::string_view Text) {
  return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

// Magnitude must come without a sign of its own. A zero would get a plus, but WithWord replaces
// that text with "same".
QString Signed(const QString& Magnitude, bool Negative) {
  return (Negative ? QString(kMinus) : QStringLiteral("+")) + Magnitude;
}

// Compounding is named only where it departs from the payments' own rhythm, so a plan that
// compounds with each payment shows just its frequency.
QString PlanWords(const ScheduleSetup& S) {
  QString Words = Utf8(FrequencyName(S.Frequency));
  if (S.Compound != Compounding::EachPayment)
    Words += QStringLiteral(", compounded ") + Utf8(CompoundingName(S.Compound));
  return Words;
}

// Three cases, tried in order: no number of payments at all, a term given in months, and a term
// known only as a count. With Terms.Term 120 and Setup.TermMonths 0 the text is "120 payments".
QString TermWords(const ComparedLoan& L) {
  if (L.Terms.Term == 0) return QStringLiteral("until paid off");
  if (L.Setup.TermMonths > 0)
    return L.Setup.TermMonths == 1 ? QStringLiteral("1 month")
                                   : QStringLiteral("%1 months").arg(L.Setup.TermMonths);
  return QStringLiteral("%1 payments").arg(L.Terms.Term);
}

// A rate to six significant digits, as the window shows rates, and its difference in the
// same digits (8.25 - 8.75 is -0.5, never -0.4999999).
double RateDigits(double Rate) { return std::round(Rate * 1e6) / 1e6; }
// The APR to three decimals, in thousandths of a percent.
int64_t AprThousandths(double Apr) { return std::llround(Apr * 1000); }
// Takes whole thousandths, so a shown APR and a shown difference come from the same integers: 6125
// is written as 6.125 and a percent sign.
QString AprText(int64_t Thousandths, const NumberLocale& Locale) {
  return QString::fromStdString(FormatFixed(static_cast<long double>(Thousandths) / 1000.0L, 18, 3, Locale)) +
         QLatin1Char('%');
}
// The sign is written apart from the digits because integer division loses it below one: -250 /
// 1000 is 0, yet the text must be "-0.250". The remainder is padded to three digits, so 6005 gives
// "6.005".
QString PlainThousandths(int64_t Thousandths) {
  return QStringLiteral("%1%2.%3")
      .arg(Thousandths < 0 ? QStringLiteral("-") : QString())
      .arg(std::llabs(Thousandths) / 1000)
      .arg(std::llabs(Thousandths) % 1000, 3, 10, QLatin1Char('0'));
}
QString PlainRate(double Rate) {
  // Starts with six decimals and drops trailing zeros while more than two decimals are left:
  // 8.250000 becomes "8.25", 8.125000 becomes "8.125" and 6.000000 stays at "6.00".
  QString Text = QString::number(RateDigits(Rate), 'f', 6);
  while (Text.endsWith(QLatin1Char('0')) && Text.indexOf(QLatin1Char('.')) < Text.size() - 3) Text.chop(1);
  return Text;
}

// Which way a figure is better.
enum class Better { Lower, Higher, Neither };

// Sign is that of the loan's figure less the reference's. With Lower, -1 gives true == true, so
// Better; with Higher, -1 gives true == false, so Worse. Zero is settled first, so equal figures
// are Same whichever way is better.
Verdict VerdictOf(int Sign, Better Way) {
  if (Sign == 0) return Verdict::Same;
  if (Way == Better::Neither) return Verdict::Differs;
  return (Sign < 0) == (Way == Better::Lower) ? Verdict::Better : Verdict::Worse;
}

// An equal figure loses its difference text altogether, so callers may pass a meaningless one such
// as "+0". Differs comes back without a word, as neither side is better.
QString WithWord(const QString& Difference, Verdict Mark) {
  switch (Mark) {
    case Verdict::Same:
      return QStringLiteral("same");
    case Verdict::Better:
      return Difference + QStringLiteral(" (better)");
    case Verdict::Worse:
      return Difference + QStringLiteral(" (worse)");
    default:
      return Difference;
  }
}

// The cells of a row of whole numbers (cents, months, payments): Has says which loans have
// the figure, Text writes one, Plain writes it for a file, Diff writes a difference's size.
template <typename ValueOf, typename TextOf, typename PlainOf, typename DiffOf>
std::vector<FigureCell> NumberCells(const std::vector<ComparedLoan>& Loans, int Reference, Better Way,
                                    const std::function<bool(const ComparedLoan&)>& Has, ValueOf Value,
                                    TextOf Text, PlainOf Plain, DiffOf Diff) {
  std::vector<FigureCell> Cells;
  // Reference must already be a valid index and Loans must not be empty; ComparisonRows sees to
  // both before it calls this.
  const ComparedLoan& Ref = Loans[static_cast<size_t>(Reference)];
  for (size_t I = 0; I < Loans.size(); ++I) {
    FigureCell C;
    const ComparedLoan& L = Loans[I];
    // Value is called only for loans that pass Has, so it may read something that exists only
    // then, as the APR row does with its optional.
    if (!Has(L)) {
      C.Value = kNone;
      Cells.push_back(C);
      continue;
    }
    C.Value = Text(Value(L));
    C.Plain = Plain(Value(L));
    // A difference needs the figure on both sides. The reference's own cell, and a cell facing a
    // reference without the figure, keep Verdict::None and empty difference texts.
    if (static_cast<int>(I) != Reference && Has(Ref)) {
      // Loan less reference: a payment of 100000 cents against 103543 gives D = -3543, which is
      // Better where lower is better and is shown as 35.43 with a minus in front.
      const int64_t D = Value(L) - Value(Ref);
      C.Mark = VerdictOf(D < 0 ? -1 : D > 0 ? 1 : 0, Way);
      // Diff gets the size only, since Signed puts the sign in front; Plain below gets D itself
      // and writes its own sign.
      C.Difference = WithWord(Signed(Diff(std::llabs(D)), D < 0), C.Mark);
      C.PlainDifference = Plain(D);
    }
    Cells.push_back(C);
  }
  return Cells;
}

// The cells of a row of texts, compared with nothing.
template <typename TextOf>
std::vector<FigureCell> TextCells(const std::vector<ComparedLoan>& Loans, TextOf Text) {
  std::vector<FigureCell> Cells;
  for (const ComparedLoan& L : Loans) {
    FigureCell C;
    // Shown and plain text are the same here, and with no difference set TableLines adds no second
    // line for such a row.
    C.Value = C.Plain = Text(L);
    Cells.push_back(C);
  }
  return Cells;
}

QString LoanName(const ComparedLoan& L, const NumberLocale& Locale) { return CaseWords(L.Setup, Locale); }

QString Heading(int Index, int Reference) {
  return Index == Reference ? LoanLetter(Index) + QStringLiteral(" (reference)") : LoanLetter(Index);
}

// "B costs less than A from payment 87, March 2034, on": from Who's own payment, or from
// the other's where Who is paid off by then. WhoIsB: Who is the crossing's B.
QString CheaperWords(const QString& Who, const QString& Than, const Crossing& C, bool WhoIsB) {
  // The crossing carries a payment number for each of its two loans. Picking by WhoIsB lets the
  // sentence count in the payments of the loan it is about.
  const int32_t Own = WhoIsB ? C.PaymentB : C.PaymentA;
  const int32_t Theirs = WhoIsB ? C.PaymentA : C.PaymentB;
  const QString When = MonthText(ToDate(C.Date));
  // A payment number of 0 means that loan has no payment of its own left to name, so the second
  // sentence counts by the other loan's payments.
  if (Own > 0)
    return QStringLiteral("%1 costs less than %2 from payment %3, %4, on").arg(Who, Than).arg(Own).arg(When);
  // arg with two texts fills %1 and every %2 together, so the name of the other loan may stand
  // twice; the calls after it then fill %3 and %4 in turn.
  return QStringLiteral("%1, paid off by then, costs less than %2 from %2's payment %3, %4, on")
      .arg(Who, Than)
      .arg(Theirs)
      .arg(When);
}

}  // namespace

ComparedLoan CompareLoanOf(const ScheduleSetup& Setup) {
  ComparedLoan L;
  L.Setup = Setup;
  L.Terms = TermsOf(Setup);
  // The rows come first because the dates, the totals, the costs and the outlay below are all
  // derived from them. An EScheduleError from here goes to the caller.
  L.Rows = Amortize(L.Terms);
  const std::chrono::year_month_day First = ToYearMonthDay(Setup.FirstPayment);
  L.Dates.reserve(L.Rows.size());
  // Each date is worked out from the first payment's date and the row's payment number, not from
  // the date before it. Dates therefore stays parallel to Rows.
  for (const ScheduleRow& Row : L.Rows)
    L.Dates.push_back(ToDate(PaymentDate(First, Setup.Frequency, Row.Payment)));
  const ScheduleTotals T = Totals(L.Rows);
  L.Payments = T.Payments;
  L.PaidCents = T.PaidCents;
  L.InterestCents = T.InterestCents;
  // Without rows Payoff stays a null QDate.
  if (!L.Dates.empty()) L.Payoff = L.Dates.back();
  L.PaymentCents = L.Terms.PaymentCents;

  const HomeCosts& Costs = Setup.Costs;
  L.PaymentCosts = ChargesWithPayments(Costs);
  L.CostsGiven = AnyCost(Costs);
  // One cost row for each schedule row is relied on: the loop that fills the outlay reads
  // CostRows[I] by the index of the schedule row.
  const std::vector<CostRow> CostRows = PaymentCosts(L.Terms, L.Rows, Costs);
  L.PmiCents = SumCosts(CostRows).PmiCents;
  // Only the first payment's costs are added, so this is what the loan asks at its start, not an
  // average over its life.
  if (!CostRows.empty()) {
    const CostRow& R = CostRows.front();
    L.PaymentWithCostsCents = L.PaymentCents + R.TaxCents + R.InsuranceCents + R.HoaCents + R.PmiCents;
  }
  L.ClosingCents = ClosingCostsCents(Setup.LoanCents, Costs);
  // Without costs Apr is left empty, so that the APR row can be left out where no loan has one.
  if (L.CostsGiven) {
    try {
      L.Apr = AnnualPercentageRate(L.Terms, Costs);
    } catch (const EScheduleError&) {
      // Points and fees that leave nothing financed: the loan has no APR, its other figures stand.
    }
  }
  // For example 30000000 cents paid, 250000 of mortgage insurance and 400000 at closing make
  // 30650000.
  L.TotalCostCents = L.PaidCents + L.PmiCents + L.ClosingCents;

  L.PaysExtra = !L.Terms.Extras.empty() || !L.Terms.LumpSums.empty();
  if (L.PaysExtra) {
    // The same loan is amortized a second time from a copy of its terms without extras and lump
    // sums, leaving L.Terms as it was.
    ScheduleTerms Without = L.Terms;
    Without.Extras.clear();
    Without.LumpSums.clear();
    try {
      // Interest without the extras less interest with them: 12000000 against 9500000 cents gives
      // 2500000 saved. If the plain schedule throws, PaysExtra is cleared, so the row then treats
      // the loan as one without extras.
      L.InterestSavedCents = Totals(Amortize(Without)).InterestCents - L.InterestCents;
    } catch (const EScheduleError&) {
      // Without them the loan would never be paid off: nothing to tell as a saving.
      L.PaysExtra = false;
    }
  }

  // The outlay begins with the closing costs and an empty list of payments, which is filled next;
  // CumulativeCosts must run after that or it would see no payments.
  L.Outlay = LoanOutlay{First, Setup.Frequency, L.ClosingCents, {}, 1};
  L.Outlay.PaymentCents.reserve(L.Rows.size());
  // Each step holds the parts that TotalCostCents counts, payment and mortgage insurance, so the
  // cost chart and the crossings speak of the same cost as the "Total cost" row.
  for (size_t I = 0; I < L.Rows.size(); ++I)
    L.Outlay.PaymentCents.push_back(L.Rows[I].PaidCents + CostRows[I].PmiCents);
  L.Cumulative = CumulativeCosts(L.Outlay);
  return L;
}

// 0 gives "A" and 5 gives "F". The index is not checked; it stays a letter up to 25, well above
// kMostCompared.
QString LoanLetter(int Index) { return QString(QChar(u'A' + Index)); }

std::vector<ComparisonRow> ComparisonRows(const std::vector<ComparedLoan>& Loans, int Reference,
                                          const NumberLocale& Locale) {
  std::vector<ComparisonRow> Rows;
  if (Loans.empty()) return Rows;
  // An index outside the list is pulled to its nearest end: with three loans 7 becomes 2 and -1
  // becomes 0. This must come after the test for no loans, as std::clamp needs a lower bound not
  // above the upper one.
  Reference = std::clamp(Reference, 0, static_cast<int>(Loans.size()) - 1);
  const std::function<bool(const ComparedLoan&)> All = [](const ComparedLoan&) { return true; };
  const auto Money = [&Locale](int64_t C) { return AmountText(C, Locale); };
  const auto Count = [](int64_t N) { return QString::number(N); };
  // Rows appear in the order in which Add is called, and the calls below follow the order of the
  // enum Figure.
  const auto Add = [&Rows](Figure Which, const char* Caption, const char* Hint,
                           std::vector<FigureCell> Cells) {
    Rows.push_back({Which, QString::fromUtf8(Caption), QString::fromUtf8(Hint), std::move(Cells)});
  };
  // Has may be left out: an empty std::function tests false, and All then takes its place, so
  // every loan has the figure.
  const auto AmountRow = [&](Figure Which, const char* Caption, const char* Hint, Better Way, auto Value,
                             const std::function<bool(const ComparedLoan&)>& Has = {}) {
    Add(Which, Caption, Hint,
        NumberCells(Loans, Reference, Way, Has ? Has : All, Value, Money, PlainCents, Money));
  };

  Add(Figure::Name, "Name", "The loan's own name, or its amount, rate and term",
      TextCells(Loans, [&](const ComparedLoan& L) { return LoanName(L, Locale); }));
  AmountRow(Figure::Loan, "Loan amount", "What is borrowed", Better::Neither,
            [](const ComparedLoan& L) { return L.Setup.LoanCents; });

  {
    std::vector<FigureCell> Cells;
    // The rates are rounded before they are subtracted, so two that agree to six decimals count as
    // the same: 6.0000001 against 6 gives 0.
    const double RefRate = RateDigits(Loans[static_cast<size_t>(Reference)].Setup.AnnualRate);
    for (size_t I = 0; I < Loans.size(); ++I) {
      FigureCell C;
      const double Rate = Loans[I].Setup.AnnualRate;
      C.Value = RateText(Rate, Locale);
      C.Plain = PlainRate(Rate);
      if (static_cast<int>(I) != Reference) {
        // The subtraction can bring binary noise back, so its result is rounded too: 6.1 - 5.9
        // becomes 0.2 exactly as shown.
        const double D = RateDigits(RateDigits(Rate) - RefRate);
        C.Mark = VerdictOf(D < 0 ? -1 : D > 0 ? 1 : 0, Better::Lower);
        C.Difference = WithWord(Signed(RateText(std::fabs(D), Locale), D < 0), C.Mark);
        C.PlainDifference = PlainRate(D);
      }
      Cells.push_back(C);
    }
    Add(Figure::Rate, "Interest rate", "The rate a year the loan starts at", std::move(Cells));
  }
  Add(Figure::Frequency, "Frequency", "How often it is paid, and how often interest compounds",
      TextCells(Loans, [](const ComparedLoan& L) { return PlanWords(L.Setup); }));
  {
    // Terms in months; a loan without a term has none to compare.
    const auto Has = [](const ComparedLoan& L) { return L.Terms.Term > 0 && L.Setup.TermMonths > 0; };
    // 180 months against 360 gives D = -180, shown as "180 months" with a minus and marked
    // Differs, as a shorter term is neither better nor worse here.
    std::vector<FigureCell> Cells = NumberCells(
        Loans, Reference, Better::Neither, Has,
        [](const ComparedLoan& L) -> int64_t { return L.Setup.TermMonths; },
        [](int64_t M) { return M == 1 ? QStringLiteral("1 month") : QStringLiteral("%1 months").arg(M); },
        Count,
        [](int64_t M) { return M == 1 ? QStringLiteral("1 month") : QStringLiteral("%1 months").arg(M); });
    // A loan without a term in months gets words in place of the dash NumberCells put there, in
    // the file as well. Its difference stays empty.
    for (size_t I = 0; I < Loans.size(); ++I)
      if (!Has(Loans[I])) Cells[I].Value = Cells[I].Plain = TermWords(Loans[I]);
    Add(Figure::Term, "Term", "The time it is paid over", std::move(Cells));
  }
  AmountRow(Figure::Payment, "Regular payment", "What each payment of the plan pays", Better::Lower,
            [](const ComparedLoan& L) { return L.PaymentCents; });
  // One loan with such costs is enough to show the row. The loans without them get a dash there
  // and no verdict, rather than a comparison of unlike payments.
  const bool AnyPaymentCosts =
      std::any_of(Loans.begin(), Loans.end(), [](const ComparedLoan& L) { return L.PaymentCosts; });
  if (AnyPaymentCosts)
    AmountRow(
        Figure::PaymentWithCosts, "Payment with costs",
        "The first payment with tax, insurance, dues and mortgage insurance", Better::Lower,
        [](const ComparedLoan& L) { return L.PaymentWithCostsCents; },
        [](const ComparedLoan& L) { return L.PaymentCosts; });
  Add(Figure::Payments, "Number of payments", "How many payments pay it off",
      NumberCells(
          Loans, Reference, Better::Neither, All, [](const ComparedLoan& L) -> int64_t { return L.Payments; },
          Count, Count, Count));
  {
    std::vector<FigureCell> Cells;
    const QDate RefPayoff = Loans[static_cast<size_t>(Reference)].Payoff;
    for (size_t I = 0; I < Loans.size(); ++I) {
      FigureCell C;
      const QDate Payoff = Loans[I].Payoff;
      C.Value = DateText(Payoff);
      C.Plain = Payoff.toString(Qt::ISODate);
      if (static_cast<int>(I) != Reference) {
        // Positive where the loan is paid off after the reference, so a negative count is the
        // better one.
        const qint64 Days = RefPayoff.daysTo(Payoff);
        C.Mark = VerdictOf(Days < 0 ? -1 : Days > 0 ? 1 : 0, Better::Lower);
        // SpanText is given the earlier date first in both branches. Zero days fall into the
        // "later" branch, but WithWord turns that into "same".
        const QString Span = Days < 0 ? SpanText(Payoff, RefPayoff) + QStringLiteral(" sooner")
                                      : SpanText(RefPayoff, Payoff) + QStringLiteral(" later");
        C.Difference = WithWord(Span, C.Mark);
        C.PlainDifference = QString::number(Days);
      }
      Cells.push_back(C);
    }
    Add(Figure::Payoff, "Paid off", "The date of the last payment", std::move(Cells));
  }
  AmountRow(Figure::Interest, "Total interest", "All the interest paid", Better::Lower,
            [](const ComparedLoan& L) { return L.InterestCents; });
  AmountRow(Figure::Paid, "Total paid", "Every payment added up: principal, interest and extras",
            Better::Lower, [](const ComparedLoan& L) { return L.PaidCents; });
  AmountRow(Figure::PointsAndFees, "Points and fees", "What the loan costs at closing", Better::Lower,
            [](const ComparedLoan& L) { return L.ClosingCents; });
  // This asks for an APR that was worked out, not just for costs given: points and fees can leave
  // a loan without one.
  const bool AnyCosts = std::any_of(Loans.begin(), Loans.end(), [](const ComparedLoan& L) { return L.Apr; });
  if (AnyCosts) {
    const auto Has = [](const ComparedLoan& L) { return L.Apr.has_value(); };
    Add(Figure::Apr, "APR", "The annual percentage rate: the rate that all the finance charges come to",
        NumberCells(
            Loans, Reference, Better::Lower, Has,
            [](const ComparedLoan& L) { return AprThousandths(*L.Apr); },
            [&Locale](int64_t T) { return AprText(T, Locale); }, PlainThousandths,
            [&Locale](int64_t T) { return AprText(T, Locale); }));
  }
  AmountRow(Figure::TotalCost, "Total cost",
            "Everything paid on the loan, its mortgage insurance and its points and fees (taxes, insurance "
            "and dues are the home's whatever the loan)",
            Better::Lower, [](const ComparedLoan& L) { return L.TotalCostCents; });
  {
    // A loan without extras saves nothing by them; two such have nothing to compare.
    std::vector<FigureCell> Cells = NumberCells(
        Loans, Reference, Better::Higher, All,
        [](const ComparedLoan& L) { return L.PaysExtra ? L.InterestSavedCents : 0; }, Money, PlainCents,
        Money);
    // Where the reference has extras and a loan has none, the loan shows "none" but is still
    // compared as saving 0: against 500000 cents saved it is worse by that much.
    const bool RefPays = Loans[static_cast<size_t>(Reference)].PaysExtra;
    for (size_t I = 0; I < Loans.size(); ++I) {
      if (Loans[I].PaysExtra) continue;
      Cells[I].Value = QStringLiteral("none");
      // With extras on neither side the whole cell is replaced, which drops the verdict "same".
      // The plain value stays 0 for the file.
      if (!RefPays) Cells[I] = FigureCell{QStringLiteral("none"), {}, Verdict::None, PlainCents(0), {}};
    }
    Add(Figure::InterestSaved, "Interest saved by extras",
        "The interest the extra payments and lump sums save", std::move(Cells));
  }
  return Rows;
}

std::vector<CostCrossing> CostCrossings(const std::vector<ComparedLoan>& Loans, int Reference) {
  std::vector<CostCrossing> Result;
  if (Loans.empty()) return Result;
  Reference = std::clamp(Reference, 0, static_cast<int>(Loans.size()) - 1);
  const ComparedLoan& Ref = Loans[static_cast<size_t>(Reference)];
  const QString A = LoanLetter(Reference);
  for (int I = 0; I < static_cast<int>(Loans.size()); ++I) {
    // The result is thus one shorter than Loans, and its positions do not match the loans'
    // columns; CostCrossing::Loan tells which loan an entry is about.
    if (I == Reference) continue;
    CostCrossing C;
    C.Loan = I;
    const QString B = LoanLetter(I);
    // CheaperFrom is asked both ways round, and the answer is about its second outlay. In Cheaper
    // the crossing's B is the loan, in Dearer it is the reference, which is why CheaperWords gets
    // true for WhoIsB in both sentences.
    C.Cheaper = CheaperFrom(Ref.Outlay, Loans[static_cast<size_t>(I)].Outlay);
    C.Dearer = CheaperFrom(Loans[static_cast<size_t>(I)].Outlay, Ref.Outlay);
    if (C.Cheaper) {
      C.Words = CheaperWords(B, A, *C.Cheaper, true) + QLatin1Char('.');
    } else {
      // Where the reference overtakes it only later, it costs less until then, not for good.
      const QDate Start = std::min(Ref.Setup.FirstPayment, Loans[static_cast<size_t>(I)].Setup.FirstPayment);
      // Compared with the earlier of the two first payments. A reference that is cheaper from that
      // day or before was never behind, so the short sentence is enough; a later date means the
      // loan was not the dearer one all along.
      if (C.Dearer && ToDate(C.Dearer->Date) > Start)
        C.Words = QStringLiteral("%1 never costs less than %2 for good: %3.")
                      .arg(B, A, CheaperWords(A, B, *C.Dearer, true));
      else
        C.Words = QStringLiteral("%1 never costs less than %2.").arg(B, A);
    }
    Result.push_back(C);
  }
  return Result;
}

QByteArray ComparisonCsv(const std::vector<ComparedLoan>& Loans, int Reference, const NumberLocale& Locale) {
  const std::vector<ComparisonRow> Rows = ComparisonRows(Loans, Reference, Locale);
  std::vector<QStringList> Lines;
  QStringList Head{QStringLiteral("Figure")};
  for (int I = 0; I < static_cast<int>(Loans.size()); ++I) Head << LoanLetter(I);
  // Values come first, then differences. With three loans and A as the reference the headings are
  // Figure, A, B, C, B - A, C - A, and the loop over the rows must keep this order.
  for (int I = 0; I < static_cast<int>(Loans.size()); ++I)
    if (I != Reference) Head << LoanLetter(I) + QStringLiteral(" - ") + LoanLetter(Reference);
  Lines.push_back(Head);
  for (const ComparisonRow& R : Rows) {
    QStringList Line{R.Caption};
    for (const FigureCell& C : R.Cells) Line << C.Plain;
    // The reference is skipped just as in the headings, so every line has the same number of
    // fields; a missing difference becomes an empty one.
    for (int I = 0; I < static_cast<int>(R.Cells.size()); ++I)
      if (I != Reference) Line << R.Cells[static_cast<size_t>(I)].PlainDifference;
    Lines.push_back(Line);
  }
  return CsvText(Lines);
}

namespace {

// The table's lines as printed and copied: a figure's, then its differences where it has any.
std::vector<QStringList> TableLines(const std::vector<ComparisonRow>& Rows) {
  std::vector<QStringList> Lines;
  for (const ComparisonRow& R : Rows) {
    // The line of differences starts with an empty cell under the caption, so each difference
    // stands in its loan's column.
    QStringList Values{R.Caption}, Differences{QString()};
    bool Any = false;
    for (const FigureCell& C : R.Cells) {
      Values << C.Value;
      Differences << C.Difference;
      Any = Any || !C.Difference.isEmpty();
    }
    Lines.push_back(Values);
    // Rows of texts, and all rows when there is only one loan, have no differences and take a
    // single line.
    if (Any) Lines.push_back(Differences);
  }
  return Lines;
}

QStringList Headings(int Count, int Reference) {
  // The empty first heading stands over the column of captions, so there is one heading more than
  // there are loans.
  QStringList Head{QString()};
  for (int I = 0; I < Count; ++I) Head << Heading(I, Reference);
  return Head;
}

}  // namespace

QString ComparisonText(const std::vector<ComparedLoan>& Loans, int Reference, const NumberLocale& Locale) {
  std::vector<QStringList> Lines{Headings(static_cast<int>(Loans.size()), Reference)};
  // The list TableLines returns lives until the loop ends, so its lines can be moved out. The rows
  // it was made from are gone by then, but the lines hold their own strings.
  for (QStringList& L : TableLines(ComparisonRows(Loans, Reference, Locale))) Lines.push_back(std::move(L));
  for (const CostCrossing& C : CostCrossings(Loans, Reference)) Lines.push_back({C.Words});
  return TabText(Lines);
}

ScheduleReport ComparisonReportOf(const std::vector<ComparedLoan>& Loans, int Reference,
                                  const NumberLocale& Locale) {
  ScheduleReport R;
  R.Title = QStringLiteral("Loan Comparison");
  for (int I = 0; I < static_cast<int>(Loans.size()); ++I)
    R.CaseLines.emplace_back(Heading(I, Reference) + QLatin1Char(':'),
                             LoanName(Loans[static_cast<size_t>(I)], Locale));
  R.Headings = Headings(static_cast<int>(Loans.size()), Reference);
  // One alignment for each heading; the first, over the captions, is then set to the left and the
  // figures stay on the right.
  R.Alignments.assign(static_cast<size_t>(R.Headings.size()), Qt::AlignRight | Qt::AlignVCenter);
  R.Alignments[0] = Qt::AlignLeft | Qt::AlignVCenter;
  // The names stand above the table.
  std::vector<ComparisonRow> Rows = ComparisonRows(Loans, Reference, Locale);
  // Dropped from the printed table only, because CaseLines already gives each loan's name beside
  // its letter.
  Rows.erase(std::remove_if(Rows.begin(), Rows.end(),
                            [](const ComparisonRow& Row) { return Row.Which == Figure::Name; }),
             Rows.end());
  R.Rows = TableLines(Rows);
  return R;
}

}  // namespace quorbel
