#pragma once

#include "frmBaseUnt.h"

class QLineEdit;
class QPushButton;

// The refusal message of a typed report year, empty when the year is accepted.
QString CheckYearText(const QString &text);

// Changes the report year of a yearly installation.
class TfrmRpSetYear : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpSetYear(QWidget *parent = nullptr);

    QLineEdit *edYear;
    QPushButton *btOK;

    // The year test of OK; on success the report date is 1 January of the year.
    bool CheckYear();
};

// True when the report date was changed.
bool ShowRpSetYear(QWidget *parent = nullptr);
