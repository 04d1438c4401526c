/*
 * Edits a working copy of the range colours and of the title-background switch, and gives it back
 * only when the dialog is accepted. The constructor fills FColors from RangeColors(), ChooseColor
 * replaces one entry and repaints its swatch, and Shown() gathers the entries and the check box
 * into a new TRpRangeColors. Of the code here only ShowDisplayOptions writes to the shared
 * settings, so leaving the dialog by cancel needs nothing undone.
 */
#include "frmRpColorOptionUnt.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The rows of the dialog, in the order of the settings.
const struct
{
    const char16_t *caption;
    // A pointer to member lets the same loop index read a setting in the constructor and write it
    // in Shown(). The row number also indexes FShapes and FColors, so the three must keep the same
    // length and order.
    QColor TRpRangeColors::*color;
} Rows[] = {
    {u"只 读 区 域", &TRpRangeColors::cReadOnlyRangeColor},
    {u"人员备注区域（无人）", &TRpRangeColors::cNoPersonRangeColor},
    {u"人员备注区域（有人）", &TRpRangeColors::cHavePersonRangeColor},
    {u"人员备注且只读区域（无人）", &TRpRangeColors::cFixNoPersonReadOnlyColor},
    {u"人员备注且只读区域（有人）", &TRpRangeColors::cFixHavePersonReadOnlyColor},
};

// A swatch answers a mouse release over it as its row's button answers a click.
class TSwatchClick : public QObject
{
public:
    // The parent owns the filter; the swatch itself is passed as parent, so both go together.
    TSwatchClick(QObject *parent, std::function<void()> click) : QObject(parent), FClick(std::move(click)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Whichever mouse button is released counts. The colour dialog runs inside FClick, and the
        // event goes on to the swatch afterwards.
        if (event->type() == QEvent::MouseButtonRelease)
            FClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FClick;
};

void Paint(QFrame *shape, const QColor &color)
{
    // name() gives the colour as #rrggbb, so an alpha value would not show in the swatch.
    shape->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid black; }").arg(color.name()));
}

} // namespace

TfrmRpColorOption::TfrmRpColorOption(QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("显示选项"));
    const TRpRangeColors &colors = RangeColors();
    auto *pages = new QTabWidget(this);
    auto *page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("设置"));
    auto *grid = new QGridLayout(page);
    for (int row = 0; row < 5; ++row) {
        auto *button = new QPushButton(QString::fromUtf16(Rows[row].caption), page);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("text-align: left"));
        button->setObjectName(QStringLiteral("btnColor%1").arg(row + 1));
        FShapes[row] = new QFrame(page);
        FShapes[row]->setObjectName(QStringLiteral("Shape%1").arg(row + 1));
        FShapes[row]->setFixedSize(60, 20);
        FColors[row] = colors.*Rows[row].color;
        Paint(FShapes[row], FColors[row]);
        // The row is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(button, &QPushButton::clicked, this, [this, row] { ChooseColor(row); });
        FShapes[row]->installEventFilter(new TSwatchClick(FShapes[row], [this, row] { ChooseColor(row); }));
        grid->addWidget(button, row, 0);
        grid->addWidget(FShapes[row], row, 1);
    }
    FDrawFixed = new QCheckBox(QStringLiteral("显示标题区域背景色"), page);
    FDrawFixed->setObjectName(QStringLiteral("cbkBK"));
    FDrawFixed->setChecked(colors.gIsDrawFixedColor);
    // Grid row 5 is the first free one below colour rows 0 to 4; the check box spans both columns.
    grid->addWidget(FDrawFixed, 5, 0, 1, 2);

    const TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("取消(&C)"));
    buttons.OK->setText(QStringLiteral("确定(&O)"));
    connect(buttons.OK, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons.Layout);
    SetClientSize(340, 300);
}

TRpRangeColors TfrmRpColorOption::Shown() const
{
    TRpRangeColors shown;
    for (int row = 0; row < 5; ++row)
        shown.*Rows[row].color = FColors[row];
    shown.gIsDrawFixedColor = FDrawFixed->isChecked();
    return shown;
}

void TfrmRpColorOption::ChooseColor(int row)
{
    QColorDialog dialog(FColors[row], this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FColors[row] = dialog.selectedColor();
    Paint(FShapes[row], FColors[row]);
}

bool ShowDisplayOptions(QWidget *parent)
{
    TfrmRpColorOption dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    RangeColors() = dialog.Shown();
    // SaveRangeColors takes no argument, so the assignment above has to come first.
    SaveRangeColors();
    return true;
}
