#pragma once

#include <QWidget>

class QAction;
class QPushButton;
class QStatusBar;
class TRpEntryMgrInfo;
class TRpNoteMemo;

// The note panel below the editor's grid: the open report's note in a memo
// under the change rule, with 关闭 and 编辑; while it is closed, 打开 on the
// status bar brings it back. The action 附注 (Ctrl+N) does either.
class TRpEntryNotePanel : public QWidget
{
    Q_OBJECT

public:
    TRpEntryNotePanel(TRpEntryMgrInfo &info, QStatusBar *status, QWidget *parent);

    QAction *ViewAction() const { return FViewNote; }
    // A few lines of note under the grid, at first.
    QSize sizeHint() const override;
    // After a template load: open when the sub-table has a note, else
    // closed with nothing to bring it back.
    void TemplateLoaded();
    // After a data load: the report's note, as loaded.
    void DataLoaded();
    // 打开 (true) or 关闭 (false).
    void SetOpen(bool open);
    // 编辑: the note in the larger dialog; on 确定 the report takes its text.
    void EditNote();

private:
    void NoteAccepted(const QString &text);

    TRpEntryMgrInfo &FInfo;
    TRpNoteMemo *FMemo;
    QPushButton *FShowMemo;
    QAction *FViewNote;
};
