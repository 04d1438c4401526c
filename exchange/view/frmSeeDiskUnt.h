#pragma once

#include "SeeDiskUnt.h"
#include "frmBaseUnt.h"

#include <memory>

class QComboBox;
class QPushButton;
class QTreeWidget;
class TDMRpExchange;
class TF1Book6;
class TRpPackageReader;
class TRpTBZBTree;

// 查看报送盘: a package's systems, table sets and sub-tables on the left; on
// the right the chosen sub-table of the chosen unit, drawn on the local
// layout and filled with the package's figures. The package is read
// through the one bounded path; nothing is written to the database.
class TfrmSeeDisk : public TFormBase
{
    Q_OBJECT
public:
    TfrmSeeDisk(TDMRpExchange &exchange, QWidget *parent = nullptr);
    ~TfrmSeeDisk() override;

    // Opens the package; false (its message shown) when it cannot be read.
    bool OpenDisk(const QString &fileName);

    QTreeWidget *Tree;
    QComboBox *cbDW;
    QPushButton *btnClose;
    TF1Book6 *F1;

private:
    void TreeChange();
    void LoadUnitNames();
    void Tell(const QString &text);

    TDMRpExchange &FExchange;
    std::unique_ptr<TRpPackageReader> FPackage;
    TRpTBZBTree *FTree;
    TSeeDiskPeriod FPeriod;
};

// The viewer's entry: opens the package and shows the window modally. A
// name that is no .QZP (a folder of the outside program's disk) opens
// nothing yet.
void ShowDiskViewer(TDMRpExchange &exchange, const QString &fileName, bool packed, bool useGivenDatabase);
