// The floor for the start-up comparison: a bare Qt main window holding a 12 x 8 table
// of number texts, the size of the program's window, built by the same build.
#include <QApplication>
#include <QMainWindow>
#include <QString>
#include <QTableWidget>

int main(int argc, char* argv[]) {
  QApplication App(argc, argv);
  QMainWindow Window;
  Window.setWindowTitle(QStringLiteral("Bare window"));
  auto* Table = new QTableWidget(12, 8, &Window);
  for (int Row = 0; Row < 12; ++Row)
    for (int Col = 0; Col < 8; ++Col)
      Table->setItem(Row, Col, new QTableWidgetItem(QString::number(95000 + 1000 * Row + Col, 'f', 2)));
  Window.setCentralWidget(Table);
  Window.resize(612, 456);
  Window.show();
  return App.exec();
}
