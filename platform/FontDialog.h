#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class QFontDialog;
class QPushButton;

// A font as the windows keep it: the face by the name the user chose (宋体
// stays 宋体; it is substituted only where text is drawn), size and styles,
// and a colour where the caller offers one.
struct TFontChoice
{
    QString Name;
    double Size = 9;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QColor Color = Qt::black;
};

// The font dialog, "字体": Qt's font chooser, with a colour button below it
// when withColor.
class TKoFontDialog : public QDialog
{
    Q_OBJECT

public:
    TKoFontDialog(const TFontChoice &choice, bool withColor, QWidget *parent = nullptr);

    // What the user chose; the face keeps its stored name unless the user
    // picked another.
    TFontChoice Choice() const;
    void SetColor(const QColor &color);

    QFontDialog *Fonts;
    QPushButton *btnColor = nullptr;

private:
    TFontChoice FInitial;
    QString FShownFamily;
    QColor FColor;
};

// Shows the dialog over parent; on OK the choice is updated and true returned.
bool ChooseFont(QWidget *parent, TFontChoice &choice, bool withColor);
