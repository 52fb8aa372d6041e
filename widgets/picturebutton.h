// Flat picture-only toolbar buttons and the program's own drawn pictures.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QToolButton>

namespace quorbel {

enum class TPicture { Print, PrinterSetup, Disclaimer, Update, Help, Exit };

// The program's own icon (window, splash), from its PNG files.
QIcon ApplicationIcon();

// The desktop icon theme's picture when there is one, else our own drawing.
QIcon PictureIcon(TPicture Kind);
// Our own drawing at the given size.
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
