#pragma once
// The general report: drawing primitives in tenths of a millimetre
// (TveBaseReport) and margins, the eight title and footer blocks, macros,
// options and events (TveCustomReport). It knows nothing of the grid.

#include "veAttribStrings.h"
#include "veHeaderFooter.h"
#include "veMarginInfo.h"
#include "veReportCanvas.h"

#include <QRect>
#include <QString>
#include <functional>

enum TveDrawTarget : int { dtPreview = 0, dtPrinter = 1 };

enum class TveVertical { Top, Centre, Bottom };
enum class TveHorizontal { Left, Centre, Right };

class TveBaseReport
{
public:
    virtual ~TveBaseReport() = default;

    // Draws text (lines split at CR LF) into rect (tenths of a millimetre,
    // paper coordinates), wrapped or shrunk as flags say.
    void DrawTextInRect(const QRect &rect, const QString &text, const TveReportFont &font, TveTextControls flags,
                        TveVertical vertical, TveHorizontal horizontal);
    // A rectangle in tenths of a millimetre as device pixels, moved by the
    // device offset.
    QRect ToPixels(const QRect &tenths) const;
    QPoint ToPixels(QPoint tenths) const;

protected:
    // The canvas of the page being drawn.
    TveCanvas *FCanvas = nullptr;
    // Device offset of the page being drawn, tenths of a millimetre.
    int FOffsetX = 0;
    int FOffsetY = 0;
};

class TveCustomReport : public TveBaseReport
{
public:
    TveCustomReport();

    TMarginInfo Margin;
    THeaderFooter Title, TitleLeft, TitleCenter, TitleRight, Footer, FooterLeft, FooterCenter, FooterRight;
    TReportAttrib ReportAttrib;
    TReportMacro Macro;
    QString PreviewFormCaption = QStringLiteral("打印预览");
    QString PrinterTitle = QStringLiteral("veReport");
    static QString Version() { return QStringLiteral("veReport Version 1.5"); }

    // Fired while a page is drawn, in this order; handlers may change macros.
    std::function<void(int pageNumber, TveDrawTarget target)> OnDrawBefore;
    std::function<void(int pageCount, int pageIndex, TReportMacro &macro, TveDrawTarget target)> OnDrawOnePage;
    std::function<void(int pageCount, int pageIndex, int startRow, int startCol, int endRow, int endCol,
                       TReportMacro &macro, TveDrawTarget target)>
        OnDrawOnePageEx;
    std::function<void()> OnAfterPrint;

    // The eight blocks in their order of drawing.
    THeaderFooter *Block(int index);
    const THeaderFooter *Block(int index) const;

    virtual int GetPageCount() const { return 0; }
    // False when the page does not exist.
    virtual bool GetPageBounds(int page, int &startRow, int &startCol, int &endRow, int &endCol) const;
    // Macros, events and the title and footer blocks of one page.
    virtual void DrawPage(TveCanvas &canvas, int pageNumber, TveDrawTarget target);

    // Sets "[日期]" and "[时间]" to now.
    void SetDateTimeMacros();

protected:
    void DoDrawOnePage(int pageCount, int pageIndex, TveDrawTarget target);
    void DoDrawOnePageEx(int pageCount, int pageIndex, TveDrawTarget target);
    // The blocks in the current margins.
    void DrawBlocks();
    // Block text: lines joined by CR LF, macros expanded.
    QString BlockText(const THeaderFooter &block) const { return Macro.Expand(block.JoinedLines()); }
    // Paper size in tenths of a millimetre (the page geometry).
    static int PaperWidth();
    static int PaperHeight();
    // Sets the canvas pen to the geometry's pen width, solid black.
    void ResetPen();
};
