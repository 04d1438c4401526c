/*
 * Shows the open report's note in a memo and keeps three things in step: the panel's visibility,
 * the button on the status bar and the checked state of the action. Template and data loads bring
 * state in from the shared TRpEntryMgrInfo. Edits go back through NoteAccepted, whether they come
 * from the memo's signal or from the dialog, and it stores the text and sets Modified.
 */
#include "RpEntryNotePanel.h"

#include "RpEntryMgrInfo.h"
#include "RpEntryNoteMemo.h"
#include "frmRpEntryNoteInfoUnt.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TRpEntryNotePanel::TRpEntryNotePanel(TRpEntryMgrInfo &info, QStatusBar *status, QWidget *parent)
    : QWidget(parent), FInfo(info), FMemo(new TRpNoteMemo(this)),
      FShowMemo(new QPushButton(QStringLiteral("打开"), status)), FViewNote(new QAction(QStringLiteral("附注"), this))
{
    setObjectName(QStringLiteral("pnlNote"));
    FMemo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: silver; }"));
    FMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmNote"));
    menu->addAction(QStringLiteral("关闭"), this, [this] { SetOpen(false); });
    menu->addAction(QStringLiteral("编辑附注"), this, &TRpEntryNotePanel::EditNote);
    connect(FMemo, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(FMemo->mapToGlobal(at)); });
    connect(FMemo, &TRpNoteMemo::NoteAccepted, this, &TRpEntryNotePanel::NoteAccepted);

    auto *hide = new QPushButton(QStringLiteral("关闭"), this);
    auto *edit = new QPushButton(QStringLiteral("编辑"), this);
    hide->setObjectName(QStringLiteral("sbHideMemo"));
    edit->setObjectName(QStringLiteral("sbEditNote"));
    connect(hide, &QPushButton::clicked, this, [this] { SetOpen(false); });
    connect(edit, &QPushButton::clicked, this, &TRpEntryNotePanel::EditNote);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(hide);
    buttons->addWidget(edit);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(FMemo, 1);
    layout->addLayout(buttons);

    FShowMemo->setObjectName(QStringLiteral("sbShowNoteMemo"));
    status->addPermanentWidget(FShowMemo);
    connect(FShowMemo, &QPushButton::clicked, this, [this] { SetOpen(true); });
    FViewNote->setObjectName(QStringLiteral("actViewNote"));
    FViewNote->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    FViewNote->setCheckable(true);
    // triggered comes from the user and not from setChecked, so the setChecked calls in SetOpen
    // and TemplateLoaded do not loop back here. The action has already toggled itself by now, so
    // with a blank definition the check is taken off again and the panel is left as it is.
    connect(FViewNote, &QAction::triggered, this, [this](bool checked) {
        if (FInfo.TempletInfo.NoteInfo.trimmed().isEmpty())
            FViewNote->setChecked(false);
        else
            SetOpen(checked);
    });
    // Comes last because it sets the state of the button and action built above.
    TemplateLoaded();
}

QSize TRpEntryNotePanel::sizeHint() const
{
    return {QWidget::sizeHint().width(), 90};
}

void TRpEntryNotePanel::TemplateLoaded()
{
    const bool hasNote = !FInfo.TempletInfo.NoteInfo.trimmed().isEmpty();
    setVisible(hasNote);
    FViewNote->setChecked(hasNote);
    // SetOpen is not used here: for a template without a note it would show this button.
    FShowMemo->hide();
}

void TRpEntryNotePanel::DataLoaded()
{
    FMemo->SetAcceptedText(FInfo.Notes.NoteText);
}

void TRpEntryNotePanel::SetOpen(bool open)
{
    setVisible(open);
    FShowMemo->setVisible(!open);
    FViewNote->setChecked(open);
}

void TRpEntryNotePanel::EditNote()
{
    // The dialog works on a copy, so cancelling, or confirming the same text, leaves the note and
    // Modified untouched.
    QString text = FInfo.Notes.NoteText;
    if (!ShowNoteTextDialog(window(), text) || text == FInfo.Notes.NoteText)
        return;
    FMemo->SetAcceptedText(text);
    NoteAccepted(text);
}

void TRpEntryNotePanel::NoteAccepted(const QString &text)
{
    FInfo.Notes.NoteText = text;
    FInfo.Modified = true;
}
