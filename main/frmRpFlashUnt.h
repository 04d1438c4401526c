#pragma once

#include <QPixmap>
#include <QWidget>

// The start-up picture shown while the database connects: borderless,
// centred, with the busy cursor. Template/Flash.bmp of the program folder
// replaces the built-in picture when it is there.
class TfrmRpFlash : public QWidget
{
public:
    explicit TfrmRpFlash(QWidget *parent = nullptr);

    const QPixmap &Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QPixmap BuiltInPicture();

    QPixmap FPicture;
};
