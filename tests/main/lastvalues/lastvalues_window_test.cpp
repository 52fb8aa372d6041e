// The last values file as the main window uses it: shown at start-up, written at close.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "main/frmmain.h"
#include "widgets/msgpresenter.h"
#include "widgets/stringaligngrid.h"

using namespace quorbel;

class LastValuesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void storedValuesAreShownRoundedAndClosingWritesThem();
  void failedSaveIsToldAndTheWindowStillCloses();
  void aTermTheWindowRefusesIsToldAndNeverKept();
  void aValueTypedAndNotLeftIsKeptAtClose_data();
  void aValueTypedAndNotLeftIsKeptAtClose();
};

namespace {

QByteArray ReadFile(const QString& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return "<missing>";
  return F.readAll();
}

QString Text(const TfrmMain& W, const char* Name) {
  const auto* Edit = W.findChild<QLineEdit*>(QString::fromLatin1(Name));
  return Edit ? Edit->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(Name));
}

}  // namespace

void LastValuesWindowTest::storedValuesAreShownRoundedAndClosingWritesThem() {
  QTemporaryDir Dir;
  QVERIFY(Dir.isValid());
  const QString Ini = Dir.path() + QStringLiteral("/Vemtar.ini");
  {
    QFile F(Ini);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write(
        "; written by hand\n[LastValues]\nLoan=123456.78\nInterest=8.7506\nTerm=360.6\n"
        "Payment=1000\n[Other]\nKeep=me\n");
  }
  RecordingPresenter Boxes;
  TfrmMain W(Dir.path());
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  QCoreApplication::processEvents();

  QCOMPARE(Text(W, "edtInterest"), QStringLiteral("8.751"));
  QCOMPARE(Text(W, "edtTerm"), QStringLiteral("361"));
  QCOMPARE(W.State().LastLoan, 123456.78);
  QVERIFY(Boxes.Shown.empty());

  QSignalSpy Closed(&W, &TfrmMain::Closed);
  W.close();
  QCOMPARE(Closed.count(), 1);
  QVERIFY(Boxes.Shown.empty());
  // The rounded rate and term are what the window worked with, so they are what is kept;
  // the payment is the one shown when the last calculation started.
  QCOMPARE(ReadFile(Ini), QByteArray("; written by hand\n[LastValues]\nLoan=123456.78\nInterest=8.751\n"
                                     "Term=361\nPayment=1000\n[Other]\nKeep=me\n"));
}

void LastValuesWindowTest::failedSaveIsToldAndTheWindowStillCloses() {
  QTemporaryDir Dir;
  QVERIFY(Dir.isValid());
  // A folder that is a regular file: nothing can be written there, not even by root.
  const QString NotAFolder = Dir.path() + QStringLiteral("/plain");
  {
    QFile F(NotAFolder);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write("data");
  }
  RecordingPresenter Boxes;
  TfrmMain W(NotAFolder);
  W.show();
  QVERIFY(QTest::qWaitForWindowExposed(&W));
  QCoreApplication::processEvents();
  QCOMPARE(Text(W, "edtTerm"), QStringLiteral("360"));

  QSignalSpy Closed(&W, &TfrmMain::Closed);
  W.close();
  QCOMPARE(Closed.count(), 1);
  QVERIFY(!W.isVisible());
  QCOMPARE(Boxes.Shown.size(), size_t(1));
  QCOMPARE(Boxes.Shown[0].Caption, QStringLiteral("Information"));
  QCOMPARE(Boxes.Shown[0].Text,
           QStringLiteral("Unable to write to %1/Vemtar.ini: Not a directory").arg(NotAFolder));
  QCOMPARE(ReadFile(NotAFolder), QByteArray("data"));
}

void LastValuesWindowTest::aTermTheWindowRefusesIsToldAndNeverKept() {
  QTemporaryDir Dir;
  QVERIFY(Dir.isValid());
  const QString Ini = Dir.path() + QStringLiteral("/Vemtar.ini");
  auto Write = [&](const QByteArray& Bytes) {
    QFile F(Ini);
    QVERIFY(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(Bytes);
  };
  // Stored, it is told like any value that does not read, and the program starts with
  // the default term and a full grid.
  Write("[LastValues]\nLoan=90000\nTerm=3000000000\n");
  {
    RecordingPresenter Boxes;
    TfrmMain W(Dir.path());
    W.show();
    QVERIFY(QTest::qWaitForWindowExposed(&W));
    QTRY_COMPARE(Boxes.Shown.size(), size_t(1));
    QCOMPARE(
        Boxes.Shown[0].Text,
        QStringLiteral("'3000000000' is not a valid term. The number of months must be between 1 and 999."));
    QCOMPARE(Text(W, "edtTerm"), QStringLiteral("360"));
    const auto* Grid = W.findChild<TStringAlignGrid*>(QStringLiteral("grdSpread"));
    QCOMPARE(Grid->Cell(0, 6), QStringLiteral(" $90,000"));
    QCOMPARE(Grid->Cell(4, 6), QStringLiteral(" $708.03"));
    W.close();
  }
  // Typed, it is refused, and closing keeps the term the file had.
  Write("[LastValues]\nTerm=240\n");
  RecordingPresenter Boxes;
  TfrmMain W(Dir.path());
  W.show();
  QVERIFY(QTest::qWaitForWindowActive(&W));
  auto* Term = W.findChild<QLineEdit*>(QStringLiteral("edtTerm"));
  QTest::mouseClick(Term, Qt::LeftButton);
  Term->selectAll();
  QTest::keyClicks(Term, QStringLiteral("0"));
  QTest::keyClick(Term, Qt::Key_Tab);
  QCoreApplication::processEvents();
  QCOMPARE(Boxes.Shown.size(), size_t(1));
  QCOMPARE(Boxes.Shown[0].Text, QStringLiteral("The number of months must be between 1 and 999."));
  W.close();
  QCOMPARE(ReadFile(Ini),
           QByteArray("[LastValues]\nTerm=240\nLoan=100000\nInterest=8.75\nPayment=883.710708909435\n"));
}

void LastValuesWindowTest::aValueTypedAndNotLeftIsKeptAtClose_data() {
  QTest::addColumn<QString>("Field");
  QTest::addColumn<QString>("Typed");
  QTest::addColumn<QByteArray>("Kept");
  QTest::newRow("loan") << "edtLoan"
                        << "200000" << QByteArray("Loan=200000\n");
  QTest::newRow("rate") << "edtInterest"
                        << "7.125" << QByteArray("Interest=7.125\n");
  QTest::newRow("term") << "edtTerm"
                        << "240" << QByteArray("Term=240\n");
}

// Closing (the Exit button, the close box, the session ending) right after typing, without
// leaving the field, keeps what was typed, as leaving it would.
void LastValuesWindowTest::aValueTypedAndNotLeftIsKeptAtClose() {
  QFETCH(QString, Field);
  QFETCH(QString, Typed);
  QFETCH(QByteArray, Kept);
  QTemporaryDir Dir;
  QVERIFY(Dir.isValid());
  RecordingPresenter Boxes;
  TfrmMain W(Dir.path());
  W.show();
  QVERIFY(QTest::qWaitForWindowActive(&W));
  auto* Edit = W.findChild<QLineEdit*>(Field);
  QVERIFY(Edit);
  QTest::mouseClick(Edit, Qt::LeftButton);
  Edit->selectAll();
  QTest::keyClicks(Edit, Typed);
  QVERIFY(Edit->hasFocus());
  W.close();
  QVERIFY(Boxes.Shown.empty());
  const QByteArray Written = ReadFile(Dir.path() + QStringLiteral("/Vemtar.ini"));
  QVERIFY2(Written.contains(Kept), Written.constData());
}

QTEST_MAIN(LastValuesWindowTest)
#include "lastvalues_window_test.moc"
