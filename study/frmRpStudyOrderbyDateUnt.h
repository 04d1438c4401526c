#pragma once

#include "RpStudyScriptParse_lib.h"
#include "frmBaseUnt.h"

#include <cstdint>

class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QStackedWidget;

// The periods of a template's rows or columns, one a data line, in and out of
// the date-condition dialog.
struct TAnalyseItemDate
{
    int32_t MonthType = 1; // 1: the system reports by month (months are chosen)
    QString Conditions;    // delimited list of date bodies
    QString Names;         // delimited list of their names, same order
};

// The name of a group: 本年, 去年, 前年, 前5年 or 2003年, then for monthly
// systems 本月, 上3月 or 10月.
QString StudyDateGroupName(const TStudyDateGroup &group, bool monthly);

// The year and month of one group, relative or absolute, following kind lists
// of the dialog (index 0 relative, 1 absolute: the body's flag).
class TStudyDateGroupEdit : public QWidget
{
    Q_OBJECT
public:
    TStudyDateGroupEdit(QComboBox *yearKind, QComboBox *monthKind, QWidget *parent);

    // The group shown; a yearly system's month is "M1,1".
    TStudyDateGroup Group(bool monthly) const;

    QStackedWidget *pgYear, *pgMonth;
    QSpinBox *seYearRelative, *seYearAbsolute, *seMonthRelative;
    QComboBox *cboMonth;

signals:
    void Changed();

private:
    QComboBox *FYearKind, *FMonthKind;
};

// 选择分析时间: a list of periods, each chosen relative or absolute.
class TfrmRpStudyOrderbyDate : public TFormDlg
{
    Q_OBJECT
public:
    explicit TfrmRpStudyOrderbyDate(const TAnalyseItemDate &item, QWidget *parent = nullptr);

    // The lists on OK.
    void SaveTo(TAnalyseItemDate &item) const;
    // 选择: the choice shown as one line.
    void AddChoice();
    void DeleteSelected();

    QComboBox *cboYearKind, *cboMonthKind;
    TStudyDateGroupEdit *edtGroup;
    QLabel *lblName;
    QListWidget *lbDate;
    QPushButton *btnAdvanced, *btnAdd, *btnUp, *btnDown, *btnOK;

private:
    void ShowName();
    void AddLine(const QString &body, const QString &name);
    void Accept();

    bool FMonthly;
};

// 时间范围: one period from a start month to an end month.
class TfrmRpStudyOrderbyDateBetween : public TFormDlg
{
    Q_OBJECT
public:
    TfrmRpStudyOrderbyDateBetween(bool yearly, TStudyClock clock, QWidget *parent = nullptr);

    TStudyDateBody Body() const;
    QString Display() const;
    // The start not after the end, in this month of the clock; else a message.
    bool CheckDateRange();

    QComboBox *cboYearKind, *cboMonthKind;
    TStudyDateGroupEdit *edtStart, *edtEnd;
    QLabel *lblName;
    QPushButton *btnOK;

private:
    bool FMonthly;
    TStudyClock FClock;
};

// 选择日期: one absolute period from a month to a month.
class TfrmRpStudySelectDate : public TFormDlg
{
    Q_OBJECT
public:
    TfrmRpStudySelectDate(TStudyClock clock, QWidget *parent = nullptr);

    // "2005-03-01": the first days of the two months.
    QString FromDate() const;
    QString ToDate() const;

    QSpinBox *seFromYear, *seFromMonth, *seToYear, *seToMonth;
    QPushButton *btnOK;
};

// True on OK, the record's lists replaced.
bool ShowRpStudyOrderbyDate(TAnalyseItemDate &item, QWidget *parent);
// One range body and its name.
bool ShowRpStudyOrderbyDateBetween(bool yearly, QString &entry, QString &display, QWidget *parent,
                                   TStudyClock clock = {});
bool ShowRpStudySelectDate(QString &fromDate, QString &toDate, QWidget *parent, TStudyClock clock = {});
