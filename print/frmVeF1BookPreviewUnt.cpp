/*
 * Shows a report one page at a time in a modal window and offers zooming, page turning, printing,
 * Excel export and page setup from a toolbar. The dialog holds the current page, the page count
 * and the view mode; navigation pushes the page number into the page widget, while a layout step
 * sizes that widget for the mode. The page widget then asks the report to draw itself through a
 * scaled painter. Paper size and resolution come from the shared report info, so anything that may
 * change them has to be followed by a new layout. Toolbar actions are found again by object name.
 */
#include "frmVeF1BookPreviewUnt.h"

#include "KoMessageBox.h"
#include "veF1BookExcelExport.h"
#include "vePrinterDevice.h"
#include "veQtCanvas.h"
#include "veReportInfo.h"
#include "veReportPrinting.h"

#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the dialog is destroyed, so Current() never returns a dangling
// pointer. A later preview replaces an earlier one here.
QPointer<TfrmVeF1BookPreview> gPreview;
constexpr int kScrollStep = 50;
// Indexed by TveViewMode from vm200 to vmFullPage, so the order must follow that enum. The last
// two captions have no entry in kScalePercents because their size depends on the window.
const char *const kScaleCaptions[] = {"200%", "150%", "100%", "75%", "50%", "25%", "10%", "页宽", "整页"};
const int kScalePercents[] = {200, 150, 100, 75, 50, 25, 10};

} // namespace

// The white page: the report draws it at the printer's resolution, scaled
// to the page's size on the screen.
class TvePreviewPage : public QWidget
{
public:
    TvePreviewPage(TveF1BookReport &report, QWidget *parent) : QWidget(parent), FReport(report)
    {
        // Qt no longer clears the background before painting, so paintEvent has to cover the whole
        // rectangle itself. That is why it fills with white before it can return early.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Counted from 1 and written by UpdateNavigation; changing it alone does not repaint the
    // widget.
    int PageNumber = 1;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Without a usable paper size the page stays blank, which also keeps the scale below from
        // dividing by zero.
        const TReportInfo &info = GetReportInfo();
        if (info.PaperWidthPixels() <= 0 || info.PaperHeightPixels() <= 0)
            return;
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // From here on the report draws in printer pixels. A widget 496 pixels wide showing paper
        // of 4960 pixels gets a horizontal factor of 0.1, so the same drawing coordinates serve
        // every zoom.
        painter.scale(double(width()) / info.PaperWidthPixels(), double(height()) / info.PaperHeightPixels());
        TveQtCanvas canvas(painter, info.DpiY());
        FReport.DrawPage(canvas, PageNumber, dtPreview);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only the left button zooms; the right one is left for the context menu.
        if (event->button() == Qt::LeftButton && OnClick)
            OnClick();
    }

private:
    // Held by reference, so the report must outlive the page widget and the dialog around it.
    TveF1BookReport &FReport;
};

// The order matters: SetPreviewButtons and UpdateNavigation look up toolbar actions, and
// UpdateNavigation also writes to FStatus and FPage, so all of these have to be built first.
TfrmVeF1BookPreview::TfrmVeF1BookPreview(TveF1BookReport &report, QWidget *parent) : QDialog(parent), FReport(report)
{
    setWindowTitle(report.PreviewFormCaption);
    setMinimumSize(164, 277);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolbar();
    layout->addWidget(FToolbar);

    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("sbxMain"));
    FScrollBox->setBackgroundRole(QPalette::Dark);
    FScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it. The area is not told to resize its widget, so LayoutPage sets the sheet's size.
    FSheet = new QWidget;
    // Created before FPage so that it lies beneath it; siblings stack in order of creation. Only
    // the strip that sticks out at the right and bottom stays visible.
    FShadow = new QFrame(FSheet);
    FShadow->setAutoFillBackground(true);
    FShadow->setPalette(QPalette(QColor(0x40, 0x40, 0x40)));
    FPage = new TvePreviewPage(report, FSheet);
    FPage->setObjectName(QStringLiteral("DrawPanel"));
    FPage->OnClick = [this] { TogglePageZoom(); };
    FPage->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu *mouseMenu = ScaleMenu(FMouseScaleGroup);
    connect(FPage, &QWidget::customContextMenuRequested, this,
            [this, mouseMenu](const QPoint &at) { mouseMenu->popup(FPage->mapToGlobal(at)); });
    FScrollBox->setWidget(FSheet);
    FScrollBox->horizontalScrollBar()->setSingleStep(kScrollStep);
    FScrollBox->verticalScrollBar()->setSingleStep(kScrollStep);
    layout->addWidget(FScrollBox, 1);

    FStatus = new QStatusBar(this);
    FStatus->setObjectName(QStringLiteral("sbMsg"));
    FStatus->setSizeGripEnabled(false);
    layout->addWidget(FStatus);

    SetPreviewButtons(report.PreviewButtons);
    FPage->setCursor(Qt::PointingHandCursor);
    resize(900, 700);
    UpdateNavigation();
    gPreview = this;
}

TfrmVeF1BookPreview::~TfrmVeF1BookPreview() = default;

TfrmVeF1BookPreview *TfrmVeF1BookPreview::Current()
{
    return gPreview.data();
}

// Builds a fresh menu on each call and returns its action group through the reference. The toolbar
// and the page's context menu each get their own set, and SetViewMode keeps the two in step
// through the mode stored as each item's data.
QMenu *TfrmVeF1BookPreview::ScaleMenu(QActionGroup *&group)
{
    auto *menu = new QMenu(this);
    group = new QActionGroup(menu);
    for (int mode = vm200; mode <= vmFullPage; ++mode) {
        QAction *item = menu->addAction(QString::fromUtf8(kScaleCaptions[mode]));
        item->setCheckable(true);
        item->setChecked(mode == FViewMode);
        item->setData(mode);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, mode] { SetViewMode(TveViewMode(mode)); });
    }
    return menu;
}

void TfrmVeF1BookPreview::BuildToolbar()
{
    FToolbar = new QToolBar(this);
    FToolbar->setObjectName(QStringLiteral("tbrMain"));
    FToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QStyle *style = this->style();
    // The object name is the key by which Action() finds the button later, so it must match the
    // names used in SetPreviewButtons and UpdateNavigation.
    const auto add = [this](const char *name, const QString &caption, const QString &hint, const QIcon &icon) {
        QAction *action = FToolbar->addAction(icon, caption);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        return action;
    };
    // Separators are named too, so that they can be hidden together with the buttons they belong
    // to.
    const auto separator = [this](const char *name) { FToolbar->addSeparator()->setObjectName(QLatin1String(name)); };
    connect(add("tbtPrint", QStringLiteral(" 打印 "), QStringLiteral("打印"),
                QIcon::fromTheme(QStringLiteral("document-print"), style->standardIcon(QStyle::SP_DialogSaveButton))),
            &QAction::triggered, this, [this] { PrintPlain(); });
    connect(add("tbtPrintDialog", QStringLiteral("高级打印"), QStringLiteral("特殊打印要求"),
                style->standardIcon(QStyle::SP_FileDialogDetailedView)),
            &QAction::triggered, this, [this] { PrintWithDialog(); });
    separator("tbtSplit1");
    QAction *scale = add("tbtScale", QStringLiteral("缩放"), QStringLiteral("比例"),
                         style->standardIcon(QStyle::SP_FileDialogContentsView));
    scale->setMenu(ScaleMenu(FScaleGroup));
    // The scale action has no handler of its own, so a click on the button opens its menu at once.
    if (auto *button = qobject_cast<QToolButton *>(FToolbar->widgetForAction(scale)))
        button->setPopupMode(QToolButton::InstantPopup);
    separator("tbtSplit2");
    connect(add("tbtFirst", QStringLiteral("首页"), QStringLiteral("首页"),
                style->standardIcon(QStyle::SP_MediaSkipBackward)),
            &QAction::triggered, this, [this] { GotoPage(1); });
    connect(add("tbtPrevPage", QStringLiteral("上页"), QStringLiteral("上一页"),
                style->standardIcon(QStyle::SP_MediaSeekBackward)),
            &QAction::triggered, this, [this] { GotoPage(FCurrentPage - 1); });
    connect(add("tbtNextPage", QStringLiteral("下页"), QStringLiteral("下一页"),
                style->standardIcon(QStyle::SP_MediaSeekForward)),
            &QAction::triggered, this, [this] { GotoPage(FCurrentPage + 1); });
    connect(add("tbtLast", QStringLiteral("尾页"), QStringLiteral("尾页"),
                style->standardIcon(QStyle::SP_MediaSkipForward)),
            &QAction::triggered, this, [this] { GotoPage(FPageCount); });
    separator("tbtSplit3");
    connect(add("tbExcel", QStringLiteral("导出"), QStringLiteral("导出到 Excel"),
                QIcon::fromTheme(QStringLiteral("x-office-spreadsheet"), style->standardIcon(QStyle::SP_FileIcon))),
            &QAction::triggered, this, [this] { Export(); });
    separator("SptExcel");
    connect(add("tbtSetup", QStringLiteral("设置"), QStringLiteral("页面设置"),
                style->standardIcon(QStyle::SP_FileDialogListView)),
            &QAction::triggered, this, [this] { Setup(); });
    connect(add("tbtPrintOffset", QStringLiteral("偏移设置"), QStringLiteral("打印调整"),
                style->standardIcon(QStyle::SP_ArrowRight)),
            &QAction::triggered, this, [this] { FReport.EditPrintOffset(); });
    separator("tbtSplit4");
    connect(add("tbtClose", QStringLiteral("退出"), QStringLiteral("退出"),
                style->standardIcon(QStyle::SP_DialogCloseButton)),
            &QAction::triggered, this, &QDialog::reject);
}

// Gives nullptr for an unknown name, and the callers use the result unchecked. A renamed button
// must therefore be renamed at every lookup.
QAction *TfrmVeF1BookPreview::Action(const char *name) const
{
    return FToolbar->findChild<QAction *>(QLatin1String(name));
}

void TfrmVeF1BookPreview::SetPreviewButtons(unsigned buttons)
{
    // Each entry shows when at least one of its flags is set. A separator lists the flags of the
    // group before it, so tbtSplit3 disappears only when all four page buttons are off.
    const std::pair<const char *, unsigned> shown[] = {
        {"tbtPrint", xpbPrint},
        {"tbtPrintDialog", xpbCopies},
        {"tbExcel", xpbExcel},
        {"tbtScale", xpbZoom},
        {"tbtFirst", xpbFirst},
        {"tbtPrevPage", xpbPrior},
        {"tbtNextPage", xpbNext},
        {"tbtLast", xpbLast},
        {"tbtSetup", xpbSetup},
        {"tbtClose", xpbClose},
        {"tbtPrintOffset", xpbPrintOffSet},
        {"tbtSplit1", xpbPrint | xpbCopies},
        {"tbtSplit2", xpbZoom},
        {"tbtSplit3", xpbFirst | xpbPrior | xpbNext | xpbLast},
        {"tbtSplit4", xpbSetup | xpbPrintOffSet},
        {"SptExcel", xpbExcel},
    };
    for (const auto &[name, needs] : shown)
        Action(name)->setVisible(buttons & needs);
    FToolbar->setVisible(buttons != 0);
}

// Keeps at least one page, even for an empty report, and pulls the current page back into range:
// on page 7, a new count of 4 moves to page 4.
void TfrmVeF1BookPreview::SetPageCount(int count)
{
    FPageCount = std::max(1, count);
    FCurrentPage = std::min(FCurrentPage, FPageCount);
    UpdateNavigation();
    LayoutPage();
}

void TfrmVeF1BookPreview::GotoPage(int page)
{
    // The previous and next buttons pass the current page minus or plus one without a check; the
    // clamp holds them at the ends. It needs FPageCount to be at least 1, which SetPageCount
    // ensures.
    FCurrentPage = std::clamp(page, 1, FPageCount);
    UpdateNavigation();
}

// Must run after every change of FCurrentPage or FPageCount, since the buttons, the status text
// and the page widget keep their own copies. It leaves the scroll position alone.
void TfrmVeF1BookPreview::UpdateNavigation()
{
    Action("tbtPrevPage")->setEnabled(FCurrentPage > 1);
    Action("tbtFirst")->setEnabled(FCurrentPage > 1);
    Action("tbtNextPage")->setEnabled(FCurrentPage < FPageCount);
    Action("tbtLast")->setEnabled(FCurrentPage < FPageCount);
    FStatus->showMessage(StatusText());
    FPage->PageNumber = FCurrentPage;
    FPage->update();
}

QString TfrmVeF1BookPreview::StatusText() const
{
    return QStringLiteral("第 %1 页，共 %2 页").arg(FCurrentPage).arg(FPageCount);
}

void TfrmVeF1BookPreview::SetViewMode(TveViewMode mode)
{
    FViewMode = mode;
    // The mode may come from either menu, a click on the page or Preview(), so both groups are set
    // from the stored mode.
    for (QActionGroup *group : {FScaleGroup, FMouseScaleGroup})
        for (QAction *item : group->actions())
            item->setChecked(item->data().toInt() == mode);
    FPage->setCursor(mode == vmFullPage ? Qt::PointingHandCursor : Qt::OpenHandCursor);
    LayoutPage();
}

void TfrmVeF1BookPreview::TogglePageZoom()
{
    // Any mode other than the full page goes to the full page first; the way back is 100%, not the
    // scale used before.
    SetViewMode(FViewMode == vmFullPage ? vm100 : vmFullPage);
}

QRect TfrmVeF1BookPreview::PageRect() const
{
    // Relative to FSheet, the page's parent, so scrolling does not change it.
    return FPage->geometry();
}

// Computes the page's size for the view mode, then places sheet, page and shadow. Without a valid
// paper size everything stays where it was.
void TfrmVeF1BookPreview::LayoutPage()
{
    const TReportInfo &info = GetReportInfo();
    const int paperWidth = info.PaperWidthPixels(), paperHeight = info.PaperHeightPixels();
    if (paperWidth <= 0 || paperHeight <= 0)
        return;
    const QSize client = FScrollBox->viewport()->size();
    int left = 8, top = 8, w = 0, h = 0;
    QSize sheet = client;
    // Relies on the percentage modes coming first in the enum, because the mode indexes
    // kScalePercents directly.
    if (FViewMode <= vm10) {
        // Converts printer pixels to screen pixels. At 50%, 96 screen dpi and paper of 4960 by
        // 7016 pixels at 600 dpi, w is 50 * 96 * 4960 / 600 / 100 = 396 and h is 560. Dividing
        // last keeps the rounding loss small.
        w = kScalePercents[FViewMode] * logicalDpiX() * paperWidth / info.DpiY() / 100;
        h = int(qint64(w) * paperHeight / paperWidth);
        left = std::max(8, (client.width() - w) / 2);
        top = std::max(8, (client.height() - h) / 2);
        // The extra 16 pixels leave a margin of 8 on both sides once the page is larger than the
        // view and has to scroll.
        sheet = QSize(std::max(client.width(), w + 16), std::max(client.height(), h + 16));
    } else if (FViewMode == vmPageWidth) {
        // Starts from the outer width and always deducts a scroll bar, so the page keeps its width
        // whether or not the vertical bar is showing.
        w = FScrollBox->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 20;
        h = int(qint64(w) * paperHeight / paperWidth);
        sheet = QSize(client.width(), std::max(client.height(), h + 16));
    } else {
        // Fits the height first and falls back to the width if the page would be too wide. With
        // that same paper, a view of 1000 by 700 gives 483 by 684; a view of 400 by 700 gives 384
        // by 543. The sheet stays as large as the view, so nothing scrolls.
        h = client.height() - 16;
        w = int(qint64(h) * paperWidth / paperHeight);
        if (client.width() - 16 < w) {
            w = client.width() - 16;
            h = int(qint64(w) * paperHeight / paperWidth);
        }
        left = (client.width() - w) / 2;
        top = (client.height() - h) / 2;
    }
    FSheet->resize(sheet);
    // A very small window can make the computed size zero or negative, hence the lower bound of 1.
    FPage->setGeometry(left, top, std::max(w, 1), std::max(h, 1));
    FShadow->setGeometry(left + 4, top + 4, std::max(w, 1), std::max(h, 1));
    // Every new layout in a scrolling mode, including one caused by resizing the window, returns
    // to the top left corner.
    if (FViewMode != vmFullPage) {
        FScrollBox->horizontalScrollBar()->setValue(0);
        FScrollBox->verticalScrollBar()->setValue(0);
    }
    FPage->update();
}

void TfrmVeF1BookPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutPage();
}

void TfrmVeF1BookPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LayoutPage();
}

void TfrmVeF1BookPreview::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *vertical = FScrollBox->verticalScrollBar();
    QScrollBar *horizontal = FScrollBox->horizontalScrollBar();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // A page step is 50 pixels shorter than the view, so a strip of the old view stays visible for
    // orientation. The scroll bars themselves limit values beyond their range.
    const int pageStep = FScrollBox->viewport()->height() - kScrollStep;
    const int widthStep = FScrollBox->viewport()->width() - kScrollStep;
    switch (event->key()) {
    case Qt::Key_PageUp: vertical->setValue(ctrl ? vertical->minimum() : vertical->value() - pageStep); break;
    case Qt::Key_PageDown: vertical->setValue(ctrl ? vertical->maximum() : vertical->value() + pageStep); break;
    case Qt::Key_Up: vertical->setValue(vertical->value() - kScrollStep); break;
    case Qt::Key_Down: vertical->setValue(vertical->value() + kScrollStep); break;
    case Qt::Key_Home:
        horizontal->setValue(horizontal->minimum());
        if (ctrl)
            vertical->setValue(vertical->minimum());
        break;
    case Qt::Key_End:
        horizontal->setValue(horizontal->maximum());
        if (ctrl)
            vertical->setValue(vertical->maximum());
        break;
    case Qt::Key_Left: horizontal->setValue(horizontal->value() - (ctrl ? widthStep : kScrollStep)); break;
    case Qt::Key_Right: horizontal->setValue(horizontal->value() + (ctrl ? widthStep : kScrollStep)); break;
    // Unhandled keys go to the base class, which lets Escape close the dialog.
    default: QDialog::keyPressEvent(event);
    }
}

void TfrmVeF1BookPreview::PrintPlain()
{
    GetReportInfo().SetPrinterTitle(FReport.PrinterTitle);
    try {
        FReport.Print(true);
    } catch (const std::exception &) {
        ShowMessageBox(this, QStringLiteral("打印失败！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    }
    // Runs after a failed print as well; it takes the count from the report again, corrects the
    // current page and repaints.
    SetPageCount(FReport.GetPageCount());
}

void TfrmVeF1BookPreview::PrintWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, FPageCount);
    dialog.setFromTo(1, FPageCount);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's page numbers count only if the user chose a range; otherwise the whole report
    // is printed.
    const bool range = printer.printRange() == QPrinter::PageRange;
    const int from = range ? printer.fromPage() : 1;
    const int to = range ? printer.toPage() : FPageCount;
    // Has to come before LayoutPage, which reads paper size and resolution from this same object.
    GetReportInfo().Refresh();
    LayoutPage();
    try {
        // Created inside the try block so that an exception from setting up the device ends in the
        // same message as one from printing.
        TvePrinterDevice device(printer);
        if (FReport.PrintCopiesOn(device, from, to, printer.copyCount(), printer.collateCopies())
            == TvePrintResult::Failed)
            ShowMessageBox(this, QStringLiteral("打印失败！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    } catch (const std::exception &) {
        ShowMessageBox(this, QStringLiteral("打印失败！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    }
    FPage->update();
}

void TfrmVeF1BookPreview::Export()
{
    const QString fileName = AskExcelFileName(this, QStringLiteral("导出到 Excel"), QStringLiteral("dlgExportExcel"));
    // An empty name ends the export without any message.
    if (fileName.isEmpty())
        return;
    const bool written = FReport.ExportToExcelFile(fileName, true);
    FPage->update();
    ShowMessageBox(this, written ? QStringLiteral("成功的输出文件到\r\n") + fileName : QStringLiteral("输出失败"),
                   QStringLiteral("输出"), MB_OK | (written ? MB_ICONINFORMATION : MB_ICONWARNING));
}

void TfrmVeF1BookPreview::Setup()
{
    // The paper may have changed, so the page is laid out again, but only if PageSetup reports
    // true.
    if (FReport.PageSetup())
        LayoutPage();
}

// Blocks until the window is closed. Pagination has to come before GetPageCount is read; the
// dialog already exists by then, so Current() returns it while the report paginates.
void TveF1BookReport::Preview()
{
    RequireGrid();
    TfrmVeF1BookPreview preview(*this, QApplication::activeWindow());
    Paginate();
    preview.SetPageCount(GetPageCount());
    preview.SetViewMode(DefaultPreviewScale);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}
