#pragma once
// The list of the login user's schemes of one wizard: open one (or run
// several in a batch), rename or delete them.
#include "RpSchemeStore.h"
#include "frmBaseUnt.h"

class QListWidget;
class QPushButton;

struct TRpSchemeListKind
{
    TRpSchemeTable Table;
    QString Caption;    // "汇总方案"
    QString SchemeWord; // "汇总方案": in "请选择汇总方案" and "输入汇总方案名称："
    bool Batch;         // several chosen for 批量执行, beside 打开; else one, taken by 确定
};

class TfrmRpSchemeList : public TFormDlgEsc
{
    Q_OBJECT
public:
    TfrmRpSchemeList(TDMConn &conn, const TRpSchemeListKind &kind, QWidget *parent = nullptr);

    // After OK: the schemes chosen (a batch: every selected one in list
    // order; else the current one) and whether 批量执行 closed the window.
    QVector<TRpScheme> Chosen;
    bool IsBatch = false;

    QListWidget *lbWay;
    QPushButton *btDelete;
    QPushButton *btRename;
    QPushButton *btBatch; // none without batches
    QPushButton *btOpen;  // 打开, or 确定
    QPushButton *btCancel;

private:
    // The current scheme; none (and the message said) when there is none.
    std::optional<TRpScheme> Current();
    void Tell(const QString &text);
    void DeleteClick();
    void RenameClick();
    void OpenClick(bool batch);

    TRpSchemeStore FStore;
    TRpSchemeListKind FKind;
};
