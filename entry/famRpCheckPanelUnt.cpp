/*
 * Lays out a list of result lines under a bar of buttons and reports what the user does through
 * signals, acting on nothing itself. Clicks on the buttons are passed on as the panel's own
 * signals, and a chosen line is reported by its row, which equals its index in the vector last
 * given to ShowMessages.
 */
#include "famRpCheckPanelUnt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfamRpCheckPanel::TfamRpCheckPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlCheck"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("校验"), this));
    bar->addStretch(1);
    auto button = [this, bar](const char *name, const QString &caption, void (TfamRpCheckPanel::*signal)()) {
        auto *tool = new QToolButton(this);
        tool->setObjectName(QLatin1String(name));
        tool->setText(caption);
        tool->setAutoRaise(true);
        bar->addWidget(tool);
        connect(tool, &QToolButton::clicked, this, signal);
    };
    button("SpeedButton1", QStringLiteral("单步执行"), &TfamRpCheckPanel::StepClicked);
    button("SpeedButton2", QStringLiteral("全部执行"), &TfamRpCheckPanel::AllClicked);
    button("sbHideCheckPanel", QStringLiteral("关    闭"), &TfamRpCheckPanel::CloseClicked);
    layout->addLayout(bar);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("lbCheck"));
    layout->addWidget(FList, 1);
    // The row is -1 when the list loses its current line, which is not a choice.
    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            Q_EMIT LineChosen(row);
    });
    // A click on the line already current changes no row, so it needs this second connection; a
    // click on another line emits LineChosen through both.
    connect(FList, &QListWidget::itemClicked, this, [this] { Q_EMIT LineChosen(FList->currentRow()); });
}

void TfamRpCheckPanel::ShowMessages(const std::vector<TRpCheckMessage> &messages)
{
    // With the list's signals blocked, filling it and selecting the first line emit no LineChosen.
    const QSignalBlocker quiet(FList);
    FList->clear();
    for (const TRpCheckMessage &message : messages)
        FList->addItem(message.Text);
    FList->setCurrentRow(messages.empty() ? -1 : 0);
}
