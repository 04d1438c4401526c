/*
 * Asks for a shift of the printout with four spin boxes, one for each direction, and turns them
 * into two signed numbers. SetOffset splits a signed value over a pair of boxes, and OffsetX and
 * OffsetY join the pair again. This relies on at most one box of a pair being above zero, which
 * the handlers set up in the constructor maintain.
 */
#include "frmReportPrintOffsetUnt.h"

#include "veReportF1Book.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

TfrmReportPrintOffset::TfrmReportPrintOffset(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印调整"));
    auto *form = new QFormLayout(this);
    const auto spin = [this, form](const char *name, const QString &label) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setRange(0, 999);
        form->addRow(label, box);
        return box;
    };
    seX = spin("seX", QStringLiteral("左移(毫米):"));
    seY = spin("seY", QStringLiteral("上移(毫米):"));
    seX2 = spin("seX2", QStringLiteral("右移(毫米):"));
    seY2 = spin("seY2", QStringLiteral("下移(毫米):"));
    // A move one way clears the move the other way.
    const auto exclusive = [this](QSpinBox *one, QSpinBox *other) {
        // Entering 5 in one box sets its partner to 0. The partner's own handler then sees 0 and
        // does nothing, so the two do not call each other endlessly.
        connect(one, &QSpinBox::valueChanged, this, [other](int value) {
            if (value != 0)
                other->setValue(0);
        });
    };
    exclusive(seX, seX2);
    exclusive(seX2, seX);
    exclusive(seY, seY2);
    exclusive(seY2, seY);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btn1"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// An x of -5 gives 5 in seX and 0 in seX2; an x of 0 clears both. The boxes limit the amount to
// 999.
void TfrmReportPrintOffset::SetOffset(int x, int y)
{
    seX2->setValue(x > 0 ? x : 0);
    seY2->setValue(y > 0 ? y : 0);
    seX->setValue(x <= 0 ? -x : 0);
    seY->setValue(y <= 0 ? -y : 0);
}

int TfrmReportPrintOffset::OffsetX() const
{
    return seX->value() > 0 ? -seX->value() : seX2->value();
}

int TfrmReportPrintOffset::OffsetY() const
{
    return seY->value() > 0 ? -seY->value() : seY2->value();
}

// On cancel x and y keep the caller's values.
bool ShowPrintOffsetDialog(QWidget *parent, int &x, int &y)
{
    TfrmReportPrintOffset dialog(parent);
    dialog.SetOffset(x, y);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    x = dialog.OffsetX();
    y = dialog.OffsetY();
    return true;
}

// The margin fields are passed by reference, so OK changes the report directly.
void TveF1BookReport::EditPrintOffset()
{
    ShowPrintOffsetDialog(QApplication::activeWindow(), Margin.PrintOffsetHorz, Margin.PrintOffsetVert);
}
