#pragma once

#include "KoFormUnt.h"

#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace RpCross {

// A pick of one entry out of lists the caller holds (ids as texts and names
// at the same positions). 确定 without a choice tells the user and stays.
class TfrmRpNormalList : public TSRModalForm
{
    Q_OBJECT

public:
    TfrmRpNormalList(const QString &caption, const QString &nothingChosen, const QStringList &names,
                     QWidget *parent = nullptr);

    QLineEdit *edtSpell; // 输入简拼: read by nothing
    QListWidget *lbNames;
    QPushButton *btnOK, *btnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Confirm();
    QString FNothingChosen;
};

// 选择单位: nothing is preselected. On 确定 the id at the chosen position (as
// an integer) and the name are set and the result is true; else both stay.
bool ShowUnitPicker(const QStringList &dwIds, const QStringList &dwNames, int32_t &dwId, QString &dwName,
                    QWidget *parent = nullptr);

// 选择子表: the current sub-table (its id compared as text, without case) is
// preselected; on 确定 the chosen id is set.
bool ShowSubTablePicker(const QStringList &zbIds, const QStringList &zbNames, int32_t &zbId, QWidget *parent = nullptr);

} // namespace RpCross
