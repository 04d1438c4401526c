#pragma once

#include "frmBaseUnt.h"

class QPushButton;
class QRadioButton;

// The kind of a new template: standard (relative addressing) or advanced.
class TfrmRpTempletDesignNew : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpTempletDesignNew(QWidget *parent = nullptr);

    QRadioButton *rbStandard;
    QRadioButton *rbAdvanced;
    QPushButton *btOK;
};

// True on OK, with isStandard the chosen kind.
bool ShowRpTempletDesignNew(bool &isStandard, QWidget *parent = nullptr);
