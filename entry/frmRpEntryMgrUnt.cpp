#include "frmRpEntryMgrUnt.h"

#include "KoMessageBox.h"
#include "TF1Book6.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QString PeriodText(const QDate &start, const QDate &end)
{
    const QString first = QStringLiteral("%1-%2").arg(start.year()).arg(start.month());
    if (start == end)
        return first;
    return first + QStringLiteral("<==>%1-%2").arg(end.year()).arg(end.month());
}

} // namespace

TfrmRpEntryMgr::TfrmRpEntryMgr(TDMRp &rp, QWidget *parent) : TFormBase(parent), FInfo(rp, &FBook)
{
    setWindowTitle(QStringLiteral("编辑"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *save = AddWindowAction(this, "actFileSave", QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction *close = AddWindowAction(this, "actFileClose", QStringLiteral(" 退出 "));
    tools->addAction(save);
    tools->addSeparator();
    tools->addAction(close);
    layout->addWidget(tools);
    connect(save, &QAction::triggered, this, [this] {
        if (SaveData())
            ShowMessageBox(this, QStringLiteral("保存完毕"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    });
    connect(close, &QAction::triggered, this, &QWidget::close);

    auto *header = new QWidget(this);
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("background: white"));
    auto *headerRow = new QHBoxLayout(header);
    FDWName = new QLabel(header);
    FZBName = new QLabel(header);
    FDate = new QLabel(header);
    headerRow->addWidget(new QLabel(QStringLiteral("单 位："), header));
    headerRow->addWidget(FDWName, 1);
    headerRow->addWidget(new QLabel(QStringLiteral("子表："), header));
    headerRow->addWidget(FZBName, 1);
    headerRow->addWidget(new QLabel(QStringLiteral("填报时间："), header));
    headerRow->addWidget(FDate);
    layout->addWidget(header);

    FGridWidget = new TF1Book6(&FBook, this);
    layout->addWidget(FGridWidget, 1);
    FStatus = new QStatusBar(this);
    layout->addWidget(FStatus);
    connect(&FBook, &TF1Book::EndEditing, this, &TfrmRpEntryMgr::GridEndEditing);
    FInfo.OnDataLoaded = [this] { RefreshHeader(); };
    resize(1000, 700);
}

void TfrmRpEntryMgr::RefreshHeader()
{
    FDWName->setText(FInfo.DWName);
    FZBName->setText(FInfo.ZBName);
    FDate->setText(PeriodText(FInfo.StartDate, FInfo.EndDate));
    if (FInfo.HiddenStoredRows > 0)
        FStatus->showMessage(
            QStringLiteral("另有 %1 行已存数据超出本表的数据区，未显示，也不会改动").arg(FInfo.HiddenStoredRows));
    else
        FStatus->clearMessage();
}

void TfrmRpEntryMgr::GridEndEditing(QString &text, bool &cancel)
{
    Q_UNUSED(cancel)
    if (!FInfo.EndEditText(FBook.Row(), FBook.Col(), text))
        ShowMessageBox(this, QStringLiteral("输入错误，只运行录入数字"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

bool TfrmRpEntryMgr::SaveData()
{
    FBook.EndEdit();
    return FInfo.SaveData();
}

void TfrmRpEntryMgr::closeEvent(QCloseEvent *event)
{
    FBook.EndEdit();
    if (FInfo.Modified) {
        const int answer = ShowMessageBox(this, QStringLiteral("数据已经改变,要保存吗?"), NoticeCaption,
                                          MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL || (answer == IDYES && !FInfo.SaveData())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
