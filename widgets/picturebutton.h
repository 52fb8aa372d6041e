// Flat picture-only toolbar buttons and the program's own pictures.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QToolButton>

namespace quorbel {

enum class TPicture { Print, PrinterSetup, Disclaimer, Update, Help, Exit, Application };

// One of the picture files shipped inside the program: "Name.png" under resources/pictures,
// drawn at Size, with "Name@1.5x.png" and "Name@2x.png" beside it for denser screens. A file is
// read the first time a pixmap at its scale is asked for, never before.
QIcon PictureIcon(const QString& Name, QSize Size);
// A toolbar picture, or the program's icon.
QIcon PictureIcon(TPicture Kind);
// The picture at Size pixels; the program's icon is drawn by our own code.
QPixmap DrawPicture(TPicture Kind, int Size);

class TPictureButton : public QToolButton {
  Q_OBJECT

 public:
  TPictureButton(TPicture Kind, QWidget* Parent = nullptr);
  TPicture Kind() const { return Pic; }

 private:
  TPicture Pic;
};

}  // namespace quorbel
