#pragma once

#include "frmBaseUnt.h"

#include <QDate>
#include <QStringList>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TUpDown;

// The dates the period dialog starts from and gives back.
class TRpSelDateParam
{
public:
    QDate StartDate = QDate::currentDate(); // out: first day of the start month
    QDate EndDate = QDate::currentDate();   // out: first day of the end month
    bool AsOneDate = false;
    bool ShowAsOneDate = false;
    QStringList MonthList; // out: "yyyy-MM-dd" of the first day of every month
};

// A range of months, from a start year and month to an end year and month.
class TfrmRpSelDate : public TFormDlgEsc
{
    Q_OBJECT

public:
    explicit TfrmRpSelDate(QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit *Year1, *year2, *Month1, *Month2;
    TUpDown *udYear1, *udYear2, *udMonth1, *udMonth2;
    QFrame *Bevel1;
    QCheckBox *cbxDate;
    QPushButton *Button1, *Button2;

    void Load(const TRpSelDateParam &Param);
    void Store(TRpSelDateParam &Param) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One row of the range: lead label, year and month with their buttons.
    void NewRow(const QString &Lead, int Top, QLabel *&LeadLabel, QLineEdit *&Year, TUpDown *&udYear,
                QLabel *&YearLabel, QLineEdit *&Month, TUpDown *&udMonth, QLabel *&MonthLabel);
    void Button1Click();
};

// The message of the first check of a typed range that fails ("年份输入错误",
// "月份输入错误", "输入错误", "日期无效"), empty when all pass.
QString CheckRCSelDateInput(const QString &year1, const QString &month1, const QString &year2, const QString &month2);

// Shows the dialog modally. True when the user confirmed: Param then holds
// the chosen range and its month list; otherwise Param is unchanged.
bool ShowRpSelDateDlg(TRpSelDateParam &Param);
