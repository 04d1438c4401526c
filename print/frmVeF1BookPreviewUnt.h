#pragma once
// The preview window of a grid report: one page at a time, zoomed, with
// page navigation, printing (plain, and with a dialog for range, copies and
// collation), page setup, the printer adjustment and export to Excel.

#include "veReportF1Book.h"

#include <QDialog>

class QAction;
class QActionGroup;
class QFrame;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolBar;
class TvePreviewPage;

class TfrmVeF1BookPreview : public QDialog
{
public:
    TfrmVeF1BookPreview(TveF1BookReport &report, QWidget *parent = nullptr);
    ~TfrmVeF1BookPreview() override;

    int PageCount() const { return FPageCount; }
    // Values below 1 become 1; a current page beyond it moves to the last.
    void SetPageCount(int count);
    int CurrentPage() const { return FCurrentPage; }
    void GotoPage(int page);
    TveViewMode ViewMode() const { return FViewMode; }
    void SetViewMode(TveViewMode mode);
    // Shows the toolbar buttons of the set.
    void SetPreviewButtons(unsigned buttons);
    // Where the page sits in the scrolled area, in screen pixels.
    QRect PageRect() const;
    QString StatusText() const;
    QAction *Action(const char *name) const;

    // Places the page for the view mode and the window's size.
    void LayoutPage();

    // The preview window while one is shown, else nullptr.
    static TfrmVeF1BookPreview *Current();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildToolbar();
    QMenu *ScaleMenu(QActionGroup *&group);
    void PrintPlain();
    void PrintWithDialog();
    void Export();
    void Setup();
    void TogglePageZoom();
    void UpdateNavigation();

    TveF1BookReport &FReport;
    int FPageCount = 1;
    int FCurrentPage = 1;
    TveViewMode FViewMode = vmFullPage;
    QToolBar *FToolbar = nullptr;
    QScrollArea *FScrollBox = nullptr;
    QWidget *FSheet = nullptr;
    QFrame *FShadow = nullptr;
    TvePreviewPage *FPage = nullptr;
    QStatusBar *FStatus = nullptr;
    QActionGroup *FScaleGroup = nullptr;
    QActionGroup *FMouseScaleGroup = nullptr;
};
