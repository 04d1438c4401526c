#pragma once

#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <functional>

class QPushButton;

// The button bar along the bottom of a wizard: it steps through the pages of a
// page control (a QTabWidget whose tabs it hides) with Back and Next, Next
// turning into Finish on the last page. The owner is asked before every page
// change and told of every click.
//
//   auto *pages = new QTabWidget(dialog);
//   pages->addTab(firstPage, QString());   // a page's objectName is its name
//   auto *bar = new TKoWizard(dialog);     // placed last in the dialog's layout
//   bar->SetPageControl(pages);
//   bar->OnNextClick = [](bool &AllowChange) { AllowChange = InputComplete(); };
//   bar->OnFinishClick = [dialog] { dialog->accept(); };
//   bar->OnCancelClick = [dialog] { dialog->reject(); };
class TveWizard2 : public QWidget
{
    Q_OBJECT
public:
    explicit TveWizard2(QWidget *parent = nullptr);

    QTabWidget *PageControl() const { return FPageControl; }
    // Binds the pages; with at least one page its tabs are hidden (AutoHideTab)
    // and the bar is laid out for the active page. Null unbinds.
    void SetPageControl(QTabWidget *Value);

    // Makes a page active, as the Back and Next buttons would without asking,
    // and lays the bar out for it.
    void ShowPage(int Index);
    // The objectName of the page shown last by the bar.
    QString ActivePageName() const { return FActivePageName; }

    QString CaptionOfHelp() const { return FCaptionOfHelp; }
    void SetCaptionOfHelp(const QString &Value);
    QString CaptionOfBack() const { return FCaptionOfBack; }
    void SetCaptionOfBack(const QString &Value);
    QString CaptionOfNext() const { return FCaptionOfNext; }
    void SetCaptionOfNext(const QString &Value);
    QString CaptionOfCancel() const { return FCaptionOfCancel; }
    void SetCaptionOfCancel(const QString &Value);
    QString CaptionOfFinish() const { return FCaptionOfFinish; }
    void SetCaptionOfFinish(const QString &Value);

    bool HelpVisible() const { return FHelpVisible; }
    void SetHelpVisible(bool Value);
    // Help at the bar's left edge instead of beside Back.
    bool HelpLeftAlign() const { return FHelpLeftAlign; }
    void SetHelpLeftAlign(bool Value);
    bool AutoHideTab() const { return FAutoHideTab; }
    void SetAutoHideTab(bool Value);

    // True while Next acts as Finish (the last page, or a single page).
    bool FinishMode() const { return FFinishMode; }

    // Asked before a step back or forth; setting AllowChange false keeps the page.
    std::function<void(bool &AllowChange)> OnBackClick;
    std::function<void(bool &AllowChange)> OnNextClick;
    std::function<void()> OnHelpClick;
    std::function<void()> OnCancelClick;
    std::function<void()> OnFinishClick;
    // After the bar changed the page.
    std::function<void()> OnPageChange;

    QPushButton *btnHelp;
    QPushButton *btnBack;
    QPushButton *btnNext;
    QPushButton *btnCancel;

    // The button clicks; the buttons call them, and so may the owner.
    void BackClick();
    virtual void NextClick();

protected:
    // A bar that names its buttons (veWizardhelp, veWizardBack, veWizardNext,
    // veWizardCancel) and keeps its own 宋体 9 font, or one that does neither.
    TveWizard2(QWidget *parent, bool ownLook);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Lays the buttons out for page Index, unless that page is the last laid out.
    void LayoutForPage(int Index);
    bool IsLastPage(int Index) const;
    // Whether Next fires OnFinishClick when it does not step on from page Index.
    virtual bool FinishesOnNext(int Index) const;

private:
    void PlaceButtons();
    void HideTabs();
    // Back and Next disabled, Next showing Finish: the bar without pages.
    void LayoutWithoutPages();
    void StepTo(int Index);

    QPointer<QTabWidget> FPageControl;
    QString FCaptionOfHelp;
    QString FCaptionOfBack;
    QString FCaptionOfNext;
    QString FCaptionOfCancel;
    QString FCaptionOfFinish;
    bool FHelpVisible = false;
    bool FHelpLeftAlign = false;
    bool FAutoHideTab = true;
    bool FFinishMode = false;
    QString FActivePageName;
    int FLastLaidOut = -100;
};
