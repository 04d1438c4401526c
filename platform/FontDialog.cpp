/*
 * Lets the user edit a font choice in an embedded Qt font chooser and hands back a copy with the
 * changes. The constructor turns the stored choice into a drawable font and remembers which family
 * the chooser shows for it; Choice compares against that family, so a substituted face is not
 * saved over the stored name. ChooseFont runs the dialog modally and leaves the caller's choice
 * untouched on cancel.
 */
#include "FontDialog.h"

#include "FontSubstitution.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TKoFontDialog::TKoFontDialog(const TFontChoice &choice, bool withColor, QWidget *parent)
    : QDialog(parent), FInitial(choice), FColor(choice.Color)
{
    setWindowTitle(QStringLiteral("字体"));
    // SubstitutedFont takes whole points; the next line sets the real size, so 10.5 survives, and
    // a size of zero or less becomes 9.
    QFont initial = SubstitutedFont(choice.Name, 9);
    initial.setPointSizeF(choice.Size > 0 ? choice.Size : 9);
    initial.setBold(choice.Bold);
    initial.setItalic(choice.Italic);
    initial.setUnderline(choice.Underline);
    initial.setStrikeOut(choice.StrikeOut);

    Fonts = new QFontDialog(this);
    // A QFontDialog is a window of its own by default; Qt::Widget makes it an ordinary child that
    // the layout can hold.
    Fonts->setWindowFlags(Qt::Widget);
    Fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    Fonts->setCurrentFont(initial);
    // The face the chooser shows for the stored name: choosing it again is
    // no change of face.
    FShownFamily = Fonts->currentFont().family();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    if (withColor) {
        btnColor = new QPushButton(QStringLiteral("颜色(&C)..."), this);
        connect(btnColor, &QPushButton::clicked, this, [this] {
            const QColor picked = QColorDialog::getColor(FColor, this, QStringLiteral("颜色"));
            if (picked.isValid())
                SetColor(picked);
        });
        bottom->addWidget(btnColor);
        SetColor(FColor);
    }
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Fonts);
    layout->addLayout(bottom);
}

void TKoFontDialog::SetColor(const QColor &color)
{
    FColor = color;
    if (!btnColor)
        return;
    QPixmap swatch(16, 16);
    swatch.fill(color);
    btnColor->setIcon(swatch);
}

TFontChoice TKoFontDialog::Choice() const
{
    const QFont chosen = Fonts->currentFont();
    TFontChoice choice = FInitial;
    // With 宋体 stored and Noto Sans CJK SC shown for it, leaving the family alone keeps 宋体 in Name.
    if (chosen.family() != FShownFamily)
        choice.Name = chosen.family();
    // pointSizeF is -1 for a font sized in pixels; the initial size is kept then.
    if (chosen.pointSizeF() > 0)
        choice.Size = chosen.pointSizeF();
    choice.Bold = chosen.bold();
    choice.Italic = chosen.italic();
    choice.Underline = chosen.underline();
    choice.StrikeOut = chosen.strikeOut();
    if (btnColor)
        choice.Color = FColor;
    return choice;
}

bool ChooseFont(QWidget *parent, TFontChoice &choice, bool withColor)
{
    TKoFontDialog dialog(choice, withColor, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.Choice();
    return true;
}
