#pragma once

#include "frmBaseUnt.h"

class QPushButton;

// What the user chose when the main window is about to close.
enum class TRpExitChoice { BackupThenExit, ExitNow, Cancel };

// Asks whether to back the data up before leaving.
class TfrmRpExit : public TFormDlgEsc
{
    Q_OBJECT
public:
    // Without a backup to run, its button stays disabled.
    explicit TfrmRpExit(bool backupAvailable, QWidget *parent = nullptr);

    TRpExitChoice Choice() const { return FChoice; }

    QPushButton *btnBackup;
    QPushButton *btnExit;
    QPushButton *btnCancel;

private:
    void Choose(TRpExitChoice choice);

    TRpExitChoice FChoice = TRpExitChoice::Cancel;
};

// Esc gives Cancel.
TRpExitChoice ShowRpExit(bool backupAvailable, QWidget *parent = nullptr);
