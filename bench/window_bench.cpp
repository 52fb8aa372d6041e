// One full recalculation through the real main window, grid painting included,
// offscreen. Each mode in turn: with the same inputs (the whole grid painted again, every
// cell as it was), and with the loan changing between two amounts, so that most texts
// are new at every paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "main/frmmain.h"
#include "widgets/deferredicons.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

namespace {

// The window lives from its first use until main() ends it, before the application object.
std::unique_ptr<QTemporaryDir> Dir;
std::unique_ptr<quorbel::TfrmMain> Main;

quorbel::TfrmMain* Window() {
  if (!Main) {
    Dir = std::make_unique<QTemporaryDir>();
    Main = std::make_unique<quorbel::TfrmMain>(Dir->path());
    Main->show();
    QCoreApplication::processEvents();
  }
  return Main.get();
}

void BM_RecalculateSpread(benchmark::State& State) {
  quorbel::TfrmMain* W = Window();
  auto* Calculate = W->findChild<quorbel::TRadioGroup*>(QStringLiteral("rgCalculate"));
  auto* Grid = W->findChild<quorbel::TStringAlignGrid*>(QStringLiteral("grdSpread"));
  const int Mode = static_cast<int>(State.range(0));
  if (Calculate->ItemIndex() != Mode) {
    Calculate->SetItemIndex(Mode);
    W->rgCalculateClick();
  }
  for (auto _ : State) {
    W->RecalculateSpread();
    Grid->repaint();  // paints now, not at the next idle moment
  }
}
BENCHMARK(BM_RecalculateSpread)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_RecalculateNewLoan(benchmark::State& State) {
  quorbel::TfrmMain* W = Window();
  auto* Calculate = W->findChild<quorbel::TRadioGroup*>(QStringLiteral("rgCalculate"));
  auto* Grid = W->findChild<quorbel::TStringAlignGrid*>(QStringLiteral("grdSpread"));
  auto* Loan = W->findChild<quorbel::TNumEdit*>(QStringLiteral("edtLoan"));
  const int Mode = static_cast<int>(State.range(0));
  if (Calculate->ItemIndex() != Mode) {
    Calculate->SetItemIndex(Mode);
    W->rgCalculateClick();
  }
  bool Other = false;
  for (auto _ : State) {
    Other = !Other;
    Loan->SetValue(Other ? 101500 : 100000);
    W->RecalculateSpread();
    Grid->repaint();
  }
  Loan->SetValue(100000);
  W->RecalculateSpread();
}
// The loan is an input in these modes.
BENCHMARK(BM_RecalculateNewLoan)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// As above, but painted as the program paints it: what the recalculation asked to be
// painted, at the window's next update, rather than the whole grid.
void BM_RecalculateNewLoanShown(benchmark::State& State) {
  quorbel::TfrmMain* W = Window();
  auto* Calculate = W->findChild<quorbel::TRadioGroup*>(QStringLiteral("rgCalculate"));
  auto* Loan = W->findChild<quorbel::TNumEdit*>(QStringLiteral("edtLoan"));
  const int Mode = static_cast<int>(State.range(0));
  if (Calculate->ItemIndex() != Mode) {
    Calculate->SetItemIndex(Mode);
    W->rgCalculateClick();
  }
  QCoreApplication::sendPostedEvents(W, QEvent::UpdateRequest);
  bool Other = false;
  for (auto _ : State) {
    Other = !Other;
    Loan->SetValue(Other ? 101500 : 100000);
    W->RecalculateSpread();
    QCoreApplication::sendPostedEvents(W, QEvent::UpdateRequest);
  }
  Loan->SetValue(100000);
  W->RecalculateSpread();
  QCoreApplication::sendPostedEvents(W, QEvent::UpdateRequest);
}
BENCHMARK(BM_RecalculateNewLoanShown)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  // The program's own style, as it starts with.
  App.setStyle(new quorbel::TDeferredIconStyle(QApplication::style()->name()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Main.reset();
  Dir.reset();
  return 0;
}
