#include "schedule/chartpage.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace quorbel {
namespace {

struct ChartMakerState {
  bool Known = false;  // looked for, or put in place
  ScheduleChartMaker Maker = nullptr;
  QString Problem;
};

ChartMakerState& State() {
  static ChartMakerState S;
  return S;
}

}  // namespace

ScheduleChartPage::~ScheduleChartPage() = default;

ScheduleChartMaker LoadChartModule(const QStringList& Folders, QString* Problem) {
  QString Why;
  for (const QString& Folder : Folders) {
    const QString File = QDir(Folder).absoluteFilePath(QString::fromLatin1(kChartModuleFile));
    if (!QFileInfo(File).isFile()) continue;
    // Every symbol now: a module that does not fit the program fails here, not at a chart.
    // It stays loaded for the rest of the run, as its code does in the pages it drew.
    void* Handle = dlopen(QFile::encodeName(File).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!Handle) {
      Why = QString::fromLocal8Bit(dlerror());
      break;
    }
    auto Maker = reinterpret_cast<ScheduleChartMaker>(dlsym(Handle, kChartMakerName));
    if (Maker) return Maker;
    Why = File + QStringLiteral(": no ") + QLatin1String(kChartMakerName);
    break;
  }
  if (Why.isEmpty())
    Why = QLatin1String(kChartModuleFile) + QStringLiteral(" is in none of ") +
          Folders.join(QStringLiteral(", "));
  if (Problem) *Problem = Why;
  return nullptr;
}

ScheduleChartMaker ChartPageMaker(QString* Problem) {
  ChartMakerState& S = State();
  if (!S.Known) {
    // Only the program's own folders: beside it (a build or a portable copy), and the
    // library folder of an installed copy.
    const QString Bin = QCoreApplication::applicationDirPath();
    S.Maker = LoadChartModule({Bin, Bin + QStringLiteral("/../" QUORBEL_MODULE_DIR)}, &S.Problem);
    S.Known = true;
    if (!S.Maker) qWarning().noquote() << "No charts:" << S.Problem;
  }
  if (Problem) *Problem = S.Problem;
  return S.Maker;
}

void UseScheduleCharts(ScheduleChartMaker Maker) {
  ChartMakerState& S = State();
  S.Known = true;
  S.Maker = Maker;
  S.Problem = Maker ? QString() : QStringLiteral("no charts");
}

}  // namespace quorbel
