// One full recalculation through the real main window, grid painting included,
// offscreen. Each mode in turn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>

#include "main/frmmain.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

namespace {

// The window of the runs. It lives in main(), inside the application object's life: a
// window left to static destruction outlives the application and crashes the exit.
quorbel::TfrmMain* TheWindow = nullptr;

void BM_RecalculateSpread(benchmark::State& State) {
  quorbel::TfrmMain* W = TheWindow;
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir Dir;
  {
    quorbel::TfrmMain Window(Dir.path());
    Window.show();
    QCoreApplication::processEvents();
    TheWindow = &Window;
    benchmark::RunSpecifiedBenchmarks();
    TheWindow = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
