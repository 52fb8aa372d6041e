// Flat picture-only toolbar buttons and the program's own pictures.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QToolButton>

namespace quorbel {

enum class ToolbarPicture { Print, PrinterSetup, Disclaimer, Update, Help, Exit, Schedule };

// One of the picture files shipped inside the program: "Name.png" under resources/pictures,
// drawn at Size, with "Name@1.5x.png" and "Name@2x.png" beside it for denser screens. A file is
// read the first time a pixmap at its scale is asked for, never before.
QIcon PictureIcon(const QString& Name, QSize Size);
// A toolbar picture.
QIcon PictureIcon(ToolbarPicture Kind);
// The toolbar picture at Size pixels.
QPixmap DrawPicture(ToolbarPicture Kind, int Size);
// The program's own icon (window, splash), from its PNG files at 16 to 256 pixels.
QIcon ApplicationIcon();

class TPictureButton : public QToolButton {
  Q_OBJECT

 public:
  TPictureButton(ToolbarPicture Kind, QWidget* Parent = nullptr);
  ToolbarPicture Kind() const { return Pic; }

 private:
  ToolbarPicture Pic;
};

}  // namespace quorbel
