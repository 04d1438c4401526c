/*
 * Runs a wizard's button bar over the pages of a tab widget. A click on Back or Next asks the
 * owner's callback; unless it refuses, StepTo switches the page, and LayoutForPage then sets the
 * buttons' state and captions. The page control's currentChanged signal leads to the same layout,
 * so a page switched by other code is covered too, and FLastLaidOut turns a repeated call for one
 * page into a no-op. The page control is held in a QPointer, so it reads as null once deleted.
 */
#include "veWizardCtrl.h"

#include "FontSubstitution.h"

#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr int BarHeight = 48;
constexpr int BarBorder = 7;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;
constexpr int ButtonGap = 10;

} // namespace

TveWizard2::TveWizard2(QWidget *parent) : TveWizard2(parent, true)
{}

TveWizard2::TveWizard2(QWidget *parent, bool ownLook)
    : QWidget(parent), FCaptionOfHelp(QStringLiteral("帮助")), FCaptionOfBack(QStringLiteral("< 上一步")),
      FCaptionOfNext(QStringLiteral("下一步 >")), FCaptionOfCancel(QStringLiteral("取消")),
      FCaptionOfFinish(QStringLiteral("完成"))
{
    if (ownLook)
        setFont(SubstitutedFont(QStringLiteral("宋体"), 9));
    setFixedHeight(BarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContentsMargins(BarBorder, BarBorder, BarBorder, BarBorder);

    auto makeButton = [&](const QString &caption, const char *name) {
        auto *button = new QPushButton(caption, this);
        button->setFixedSize(ButtonWidth, ButtonHeight);
        // In a dialog a focused auto-default button takes over the Enter key. With this off, Enter
        // stays with Next, which is made the default below.
        button->setAutoDefault(false);
        if (ownLook)
            button->setObjectName(QLatin1String(name));
        return button;
    };
    btnHelp = makeButton(FCaptionOfHelp, "veWizardhelp");
    btnBack = makeButton(FCaptionOfBack, "veWizardBack");
    btnNext = makeButton(FCaptionOfNext, "veWizardNext");
    btnCancel = makeButton(FCaptionOfCancel, "veWizardCancel");
    btnHelp->setVisible(false);
    btnNext->setDefault(true);
    // Tab runs Next, Cancel, Help, Back, which differs from the order on screen.
    setTabOrder(btnNext, btnCancel);
    setTabOrder(btnCancel, btnHelp);
    setTabOrder(btnHelp, btnBack);

    // The callback is tested at each click, so the owner may set it after construction; calling an
    // empty std::function would throw.
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelpClick)
            OnHelpClick();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (OnCancelClick)
            OnCancelClick();
    });
    connect(btnBack, &QPushButton::clicked, this, &TveWizard2::BackClick);
    connect(btnNext, &QPushButton::clicked, this, [this] { NextClick(); });
    LayoutWithoutPages();
}

void TveWizard2::SetPageControl(QTabWidget *Value)
{
    // Without this, page changes in the previous control would still lay out the bar.
    if (FPageControl)
        disconnect(FPageControl, nullptr, this, nullptr);
    FPageControl = Value;
    // -100 equals no page index, not even Qt's -1 for "no page", so the next LayoutForPage is not
    // skipped.
    FLastLaidOut = -100;
    if (!FPageControl) {
        LayoutWithoutPages();
        return;
    }
    // A page made active by the owner lays the bar out too; a page control
    // that goes away leaves the bar without pages.
    connect(FPageControl, &QTabWidget::currentChanged, this, &TveWizard2::LayoutForPage);
    connect(FPageControl, &QObject::destroyed, this, [this] { LayoutWithoutPages(); });
    if (FPageControl->count() > 0) {
        HideTabs();
        LayoutForPage(FPageControl->currentIndex());
    }
}

// An index out of range is ignored. Unlike StepTo, this does not call OnPageChange.
void TveWizard2::ShowPage(int Index)
{
    if (!FPageControl || Index < 0 || Index >= FPageControl->count())
        return;
    FPageControl->setCurrentIndex(Index);
    // Qt emits no signal when the page is already current, so the layout is requested directly;
    // after a real change the signal has already done it and this call returns at once.
    LayoutForPage(Index);
    FActivePageName = FPageControl->widget(Index)->objectName();
}

void TveWizard2::SetCaptionOfHelp(const QString &Value)
{
    FCaptionOfHelp = Value;
    btnHelp->setText(Value);
}

void TveWizard2::SetCaptionOfBack(const QString &Value)
{
    FCaptionOfBack = Value;
    btnBack->setText(Value);
}

void TveWizard2::SetCaptionOfNext(const QString &Value)
{
    FCaptionOfNext = Value;
    // While Next shows the finish caption the new text is only stored; LayoutForPage puts it on
    // the button when a page needs it.
    if (FPageControl && !FFinishMode)
        btnNext->setText(Value);
}

void TveWizard2::SetCaptionOfCancel(const QString &Value)
{
    FCaptionOfCancel = Value;
    btnCancel->setText(Value);
}

void TveWizard2::SetCaptionOfFinish(const QString &Value)
{
    FCaptionOfFinish = Value;
    // Without pages Next shows the finish caption as well, although disabled.
    if (FFinishMode || !FPageControl)
        btnNext->setText(Value);
}

void TveWizard2::SetHelpVisible(bool Value)
{
    FHelpVisible = Value;
    btnHelp->setVisible(Value);
}

void TveWizard2::SetHelpLeftAlign(bool Value)
{
    FHelpLeftAlign = Value;
    PlaceButtons();
}

void TveWizard2::SetAutoHideTab(bool Value)
{
    FAutoHideTab = Value;
    HideTabs();
}

bool TveWizard2::IsLastPage(int Index) const
{
    return FPageControl && Index == FPageControl->count() - 1;
}

void TveWizard2::LayoutForPage(int Index)
{
    if (!FPageControl || Index == FLastLaidOut)
        return;
    FLastLaidOut = Index;
    // A single page is also the last page, so it is tested first to keep Back disabled. With three
    // pages, index 0 has Back off, index 1 has Back on, and index 2 has Back on and Next as
    // Finish.
    if (FPageControl->count() == 1) {
        btnBack->setEnabled(false);
        FFinishMode = true;
    } else if (IsLastPage(Index)) {
        btnBack->setEnabled(true);
        FFinishMode = true;
    } else {
        btnBack->setEnabled(Index > 0);
        FFinishMode = false;
    }
    btnNext->setEnabled(true);
    btnNext->setText(FFinishMode ? FCaptionOfFinish : FCaptionOfNext);
}

void TveWizard2::LayoutWithoutPages()
{
    // Lets a page control bound later be laid out even if its page has the index used last.
    FLastLaidOut = -100;
    btnBack->setEnabled(false);
    btnNext->setEnabled(false);
    btnNext->setText(FCaptionOfFinish);
}

void TveWizard2::HideTabs()
{
    if (!FPageControl)
        return;
    FPageControl->tabBar()->setVisible(!FAutoHideTab);
    if (!FAutoHideTab)
        return;
    FPageControl->setDocumentMode(true);
    const int index = FPageControl->currentIndex();
    if (index >= 0)
        LayoutForPage(index);
}

// The caller must have checked that a page control is bound and that Index is valid. OnPageChange
// comes last so that the owner finds the new page, captions and page name in place.
void TveWizard2::StepTo(int Index)
{
    FPageControl->setCurrentIndex(Index);
    LayoutForPage(Index);
    FActivePageName = FPageControl->widget(Index)->objectName();
    if (OnPageChange)
        OnPageChange();
}

void TveWizard2::BackClick()
{
    if (!FPageControl || FPageControl->currentIndex() <= 0)
        return;
    // Starts true, so a callback that is unset or leaves the flag alone permits the step.
    bool allowChange = true;
    if (OnBackClick)
        OnBackClick(allowChange);
    if (allowChange)
        StepTo(FPageControl->currentIndex() - 1);
}

// On page 0 of 3 a permitted click moves to page 1 and returns; a refused one reaches the finish
// test, where FFinishMode is false, so nothing fires. On the last page OnNextClick is not asked
// and OnFinishClick is called.
void TveWizard2::NextClick()
{
    const int index = FPageControl ? FPageControl->currentIndex() : -1;
    if (FPageControl && index >= 0 && !IsLastPage(index)) {
        bool allowChange = true;
        if (OnNextClick)
            OnNextClick(allowChange);
        if (allowChange) {
            StepTo(index + 1);
            return;
        }
    }
    if (FinishesOnNext(index) && OnFinishClick)
        OnFinishClick();
}

bool TveWizard2::FinishesOnNext(int) const
{
    return FFinishMode;
}

void TveWizard2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceButtons();
}

// Places the buttons from the right edge leftwards; right() and bottom() of a QRect lie one pixel
// inside the edge, hence the + 1. On a bar 400 wide Cancel is at 318, Next at 233, Back at 158
// touching Next, and Help at 73, or at 7 when left-aligned.
void TveWizard2::PlaceButtons()
{
    const QRect client = contentsRect();
    const int top = client.bottom() + 1 - ButtonHeight;
    btnCancel->move(client.right() + 1 - ButtonWidth, top);
    btnNext->move(btnCancel->x() - ButtonGap - ButtonWidth, top);
    btnBack->move(btnNext->x() - ButtonWidth, top);
    btnHelp->move(FHelpLeftAlign ? client.left() : btnBack->x() - ButtonGap - ButtonWidth, top);
}

void TveWizard2::paintEvent(QPaintEvent *)
{
    // An etched line along the top edge parts the bar from the pages.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
}
