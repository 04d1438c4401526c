#pragma once

#include "frmBaseUnt.h"
#include "veFieldManger.h"

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QRadioButton;
class TDMConn;
class TF1Book;
class TempletDesignInfo;
class TfamTreeField;
class TvePanelTree;

// 自动创建行、列标题: the user picks a code item and ticks some of its values;
// "添加" appends one row (column) per ticked value, in tree order, to the
// open template, with the value's name as its title and the condition
// "item = value". Every addition lands in the template at once; the dialog
// stays open for more.
class TfrmRpTempletDesignCodes : public TFormDlgEsc
{
    Q_OBJECT
public:
    // refreshLayout repaints the designer after a batch of additions. Raises
    // EDatabaseError when the personnel items cannot be read.
    TfrmRpTempletDesignCodes(TDMConn &conn, TempletDesignInfo &info, TF1Book &book, std::function<void()> refreshLayout,
                             QWidget *parent = nullptr);

    TfamTreeField *famTreeField;
    TvePanelTree *CodeTree;
    QRadioButton *rbRows, *rbCols; // rgHV: 行条件, 列条件
    QPushButton *btInsert;
    QPushButton *Button2;
    QAction *N1, *N2; // 全选, 全撤

    void FieldChanged();
    void InsertClick();
    void SetAllChecked(bool checked);

private:
    TempletDesignInfo &FInfo;
    TF1Book &FBook;
    std::function<void()> FRefreshLayout;
    TveFields FFields;
    QString FCodeItemID; // the item whose values the code tree shows
};

// The dialog on the designer's template, shown modally over parent (the
// designer); an error reading the personnel items is told there.
void ShowRpTempletDesignCodes(TDMConn &conn, TempletDesignInfo &info, TF1Book &book, QWidget *parent,
                              const std::function<void()> &refreshLayout);
