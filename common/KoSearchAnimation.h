#pragma once

#include <QTimer>
#include <QWidget>

// The busy animation of the wait windows: a magnifier searching over a
// computer screen, eight frames in a loop.
class TKoSearchAnimation : public QWidget
{
public:
    explicit TKoSearchAnimation(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QTimer FTimer;
    int FFrame = 0;
};
