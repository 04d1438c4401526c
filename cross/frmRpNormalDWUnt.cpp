/*
 * Lets the user pick one unit or one sub-table from lists of names in a modal dialog. Both entry
 * functions go through PickRow, which runs the dialog and returns a list position; they then
 * translate that position into an id. The dialog closes as accepted only through Confirm, which
 * insists on a selected row. The caller's variables are written only after a valid pick, so
 * cancelling leaves them as they were.
 */
#include "frmRpNormalDWUnt.h"

#include "KoMessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace RpCross {

namespace {

// The second line of the "nothing chosen" messages, after LF CR.
const QString KeepHint = QStringLiteral("\n\r如果不改变设置，请按“取消”退出。");

// Runs the picker; the chosen row, or -1 when cancelled.
int PickRow(const QString &caption, const QString &nothingChosen, const QStringList &names, int current,
            QWidget *parent)
{
    // The picker lives until this function returns, so its list can still be read after exec. A
    // negative current leaves the list without a choice, and Confirm then refuses until a row is
    // picked.
    TfrmRpNormalList picker(caption, nothingChosen, names, parent);
    if (current >= 0)
        picker.lbNames->setCurrentRow(current);
    return picker.exec() == QDialog::Accepted ? picker.lbNames->currentRow() : -1;
}

} // namespace

TfrmRpNormalList::TfrmRpNormalList(const QString &caption, const QString &nothingChosen, const QStringList &names,
                                   QWidget *parent)
    : TSRModalForm(parent), FNothingChosen(nothingChosen)
{
    setWindowTitle(caption);
    SetClientSize(300, 360);
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(this);
    auto *spell = new QHBoxLayout(group);
    spell->addWidget(new QLabel(QStringLiteral("输入简拼："), group));
    edtSpell = new QLineEdit(group);
    spell->addWidget(edtSpell, 1);
    layout->addWidget(group);

    lbNames = new QListWidget(this);
    lbNames->addItems(names);
    lbNames->setCurrentRow(-1);
    layout->addWidget(lbNames, 1);
    // A double click takes the same way as the button, including the check for a selected row.
    connect(lbNames, &QListWidget::itemDoubleClicked, this, &TfrmRpNormalList::Confirm);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmRpNormalList::Confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRpNormalList::keyPressEvent(QKeyEvent *event)
{
    // 取消 is also the Esc key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    TSRModalForm::keyPressEvent(event);
}

void TfrmRpNormalList::Confirm()
{
    // In Qt a row can be current without being selected, so both are tested. The row test comes
    // first because currentItem is null when there is no current row.
    if (lbNames->currentRow() < 0 || !lbNames->currentItem()->isSelected()) {
        ShowMessageBox(this, FNothingChosen + KeepHint, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    accept();
}

bool ShowUnitPicker(const QStringList &dwIds, const QStringList &dwNames, int32_t &dwId, QString &dwName,
                    QWidget *parent)
{
    const int row = PickRow(QStringLiteral("选择单位"), QStringLiteral("请选择单位。"), dwNames, -1, parent);
    // The row counts positions in the names; the check against the ids covers an id list that is
    // shorter.
    if (row < 0 || row >= dwIds.size())
        return false;
    dwId = dwIds.at(row).trimmed().toInt();
    dwName = dwNames.at(row);
    return true;
}

bool ShowSubTablePicker(const QStringList &zbIds, const QStringList &zbNames, int32_t &zbId, QWidget *parent)
{
    const QString current = QString::number(zbId);
    // Stays -1 when the current id is not offered, so nothing is preselected; otherwise the loop
    // stops at the first match.
    int preset = -1;
    for (int i = 0; i < zbIds.size() && preset < 0; ++i)
        if (zbIds.at(i).compare(current, Qt::CaseInsensitive) == 0)
            preset = i;
    const int row = PickRow(QStringLiteral("选择子表"), QStringLiteral("请选择子表。"), zbNames, preset, parent);
    // Confirming the preselected row also returns true, with the same id as before; a caller that
    // wants to act on changes only has to compare.
    if (row < 0 || row >= zbIds.size())
        return false;
    zbId = zbIds.at(row).trimmed().toInt();
    return true;
}

} // namespace RpCross
