#pragma once

#include "RpStudyDesignInfo.h"
#include "frmBaseUnt.h"

class QComboBox;
class QLabel;
class QPushButton;
class TDMConn;

// The refusal of 生成 for the kinds shown in the two lists and the sides
// picked, in the order the dialog checks them; empty when the sheet can be
// laid out. Periods fit any system and table set.
QString StudyAddRefusal(const QString &rowShown, const QString &colShown, const TRpStudyNewSides &sides);

// "新建报表分析": the kinds of the data rows and columns, each picked in its
// condition dialog as soon as it is chosen, then 生成 opens the designer on a
// new sheet. A cancelled picker leaves its side, and the kind shown, as they
// were; a refused 生成 keeps the dialog with its choices.
class TfrmRpStudyAdd : public TFormDlgEsc
{
    Q_OBJECT

public:
    TfrmRpStudyAdd(TDMConn &conn, QWidget *parent = nullptr);

    const TRpStudyNewSides &Sides() const { return FSides; }

    QComboBox *cbRowKind, *cbColKind;
    QLabel *lblRow, *lblCol;
    QPushButton *btCreate, *btClose;

private:
    void KindChosen(bool rows);
    // Runs the picker of the kind for a side, starting from the side's own
    // choice when it is of that kind; false (side untouched) when cancelled.
    bool PickCondition(const QString &kind, TRpStudyAxis &side, QStringList &names);
    void Create();

    TDMConn &FConn;
    TRpStudyNewSides FSides;
    bool FMonthly;
};
