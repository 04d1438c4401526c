/*
 * Shows a package in a modal window: a tree of its systems, table sets and sub-tables beside a
 * grid for the chosen unit. OpenDisk opens the package, reads its period, fills the tree and then
 * the unit list, and draws the first sub-table. After that a change in the tree or the unit list
 * leads to TreeChange, which finds the unit's id in the package and lets TSeeDisk draw the sheet.
 */
#include "frmSeeDiskUnt.h"

#include "DMRpExchangeUnt.h"
#include "KoMessageBox.h"
#include "RpExportFrame.h"
#include "RpPackageFile.h"
#include "TBZBTreeUnt.h"
#include "TF1Book6.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmSeeDisk::TfrmSeeDisk(TDMRpExchange &exchange, QWidget *parent)
    : TFormBase(parent), FExchange(exchange),
      FPackage(std::make_unique<TRpPackageReader>(TDMRpExchange::ExchangeDir() + QStringLiteral("SeeDisk")))
{
    setWindowTitle(QStringLiteral("查看报送盘"));
    auto *layout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter);
    Tree = new QTreeWidget(splitter);
    Tree->setHeaderHidden(true);
    auto *right = new QWidget(splitter);
    auto *column = new QVBoxLayout(right);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("单位"), right));
    cbDW = new QComboBox(right);
    cbDW->setMinimumWidth(200);
    header->addWidget(cbDW);
    header->addStretch();
    btnClose = new QPushButton(QStringLiteral("关闭"), right);
    header->addWidget(btnClose);
    column->addLayout(header);
    F1 = new TF1Book6(right);
    column->addWidget(F1, 1);
    splitter->setStretchFactor(1, 1);
    FTree = new TRpTBZBTree(Tree);
    // A sheet depends on both the tree node and the unit, so both signals lead to one handler that
    // reads the two widgets afresh.
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] { TreeChange(); });
    connect(cbDW, &QComboBox::currentIndexChanged, this, [this] { TreeChange(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 600);
}

// Defaulted here and not in the header, because the unique_ptr needs the full TRpPackageReader to
// delete it and the header only declares that class.
TfrmSeeDisk::~TfrmSeeDisk() = default;

void TfrmSeeDisk::Tell(const QString &text)
{
    ShowMessageBox(this, text, NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

bool TfrmSeeDisk::OpenDisk(const QString &fileName)
{
    switch (FPackage->Open(fileName)) {
    case TRpPackageOpen::Opened: break;
    case TRpPackageOpen::UnpackFailed: Tell(QStringLiteral("文件解压失败！")); return false;
    case TRpPackageOpen::FormatWrong: Tell(PackageFormatWrongText); return false;
    }
    const auto period = ReadPackagePeriod(FPackage->Database());
    if (!period) {
        Tell(QStringLiteral("请确定文件是否正确！"));
        return false;
    }
    FPeriod = *period;
    setWindowTitle(FPeriod.Caption);
    // The block lasts to the end of the method, so selecting the first sub-table below draws
    // nothing by itself and the closing TreeChange draws it once.
    const QSignalBlocker quiet(Tree);
    if (!FTree->LoadFromDB(FPackage->Database(), false)) {
        Tell(QStringLiteral("请确定文件是否正确！"));
        return false;
    }
    Tree->expandAll();
    // Must come before TreeChange, which draws nothing while no unit is selected.
    LoadUnitNames();
    // The first sub-table.
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if (TRpTBZBTree::NodeData(*it).Level == 2) {
            Tree->setCurrentItem(*it);
            break;
        }
    TreeChange();
    return true;
}

// The same name may stand under several table sets, so DISTINCT lists it once and TreeChange looks
// up the id that fits the chosen node. A failed query leaves the list empty, and then nothing is
// drawn.
void TfrmSeeDisk::LoadUnitNames()
{
    const QSignalBlocker quiet(cbDW);
    cbDW->clear();
    QSqlQuery query(FPackage->Database());
    if (!query.exec(QStringLiteral("SELECT DISTINCT sName FROM Rp_DW ORDER BY sName")))
        return;
    while (query.next())
        cbDW->addItem(PackageText(query.value(0), PackageNameLength));
    cbDW->setCurrentIndex(0);
}

void TfrmSeeDisk::TreeChange()
{
    QTreeWidgetItem *node = Tree->currentItem();
    const TRpTBZBNode data = TRpTBZBTree::NodeData(node);
    if (!node || data.Level != 2 || cbDW->currentIndex() < 0)
        return;
    QSqlQuery unit(FPackage->Database());
    unit.prepare(QStringLiteral("SELECT sDWID FROM Rp_DW WHERE sClassID=? AND sTBID=? AND sName=?"));
    unit.addBindValue(data.ClassID);
    unit.addBindValue(data.TBID);
    unit.addBindValue(cbDW->currentText());
    if (!unit.exec() || !unit.next())
        return;
    const auto dwId = PackageInt(unit.value(0));
    if (!dwId)
        return;
    // Filled by position, so the order must match the fields of TSeeDiskChoice. A level 2 node has
    // its table set as parent and its system above that.
    TSeeDiskChoice choice{data.ClassID,
                          data.TBID,
                          data.ZBID,
                          *dwId,
                          node->parent()->parent()->text(0),
                          node->parent()->text(0),
                          node->text(0),
                          cbDW->currentText(),
                          FPeriod.StartDate,
                          FPeriod.EndDate};
    // Qt stacks override cursors, so each set needs its restore: add no return between the two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunShowingErrors(this, [&] { TSeeDisk(FPackage->Database(), FExchange.Rp(), *F1->Book()).Show(choice); });
    QApplication::restoreOverrideCursor();
}

void ShowDiskViewer(TDMRpExchange &exchange, const QString &fileName, bool, bool)
{
    // Every package is read through the one bounded path, whatever the caller's flags.
    if (!fileName.endsWith(QLatin1String(".QZP"), Qt::CaseInsensitive))
        return;
    TfrmSeeDisk viewer(exchange, RpAppWindow());
    if (viewer.OpenDisk(fileName))
        viewer.exec();
}
