#pragma once
// A canvas and a print device that keep what is drawn and done, with fixed
// font metrics: a character below U+2E80 is half as wide as the font's pixel
// size, any other character as wide as it; a line of text is as high as the
// pixel size. Layout under test then depends on no installed font.

#include "vePrintDevice.h"
#include "veReportCanvas.h"

#include <QStringList>
#include <vector>

struct RecordedLine
{
    QPoint From, To;
    TvePen Pen;
};

struct RecordedText
{
    QRect Clip;
    QPoint TopLeft;
    QString Text;
    TveReportFont Font;
};

class RecordingCanvas : public TveCanvas
{
public:
    // The pixel size of a font of size points: twice the points.
    static int PixelSize(int points) { return 2 * points; }

    void Line(QPoint from, QPoint to) override { Lines.push_back({from, to, Pen}); }
    int TextWidth(const QString &text) override;
    int TextHeight(const QString &) override { return PixelSize(Font.Size); }
    void TextOut(const QRect &clip, QPoint topLeft, const QString &text) override
    {
        Texts.push_back({clip, topLeft, text, Font});
    }
    QPoint PhysicalOffset() const override { return Offset; }

    // The texts drawn, in order.
    QStringList TextStrings() const;
    const RecordedText *FindText(const QString &text) const;

    QPoint Offset;
    std::vector<RecordedLine> Lines;
    std::vector<RecordedText> Texts;
};

// Keeps the job's calls as words ("begin", "page 2", "newpage", "end",
// "abort") and the canvas of every page.
class RecordingDevice : public TvePrintDevice
{
public:
    void SetPaper(const TvePaperSettings &paper) override { Paper = paper; }
    bool BeginDoc() override
    {
        Calls << QStringLiteral("begin");
        return true;
    }
    void NewPage() override { Calls << QStringLiteral("newpage"); }
    void EndDoc() override { Calls << QStringLiteral("end"); }
    void Abort() override { Calls << QStringLiteral("abort"); }
    TveCanvas &Canvas() override { return FCanvas; }

    QStringList Calls;
    TvePaperSettings Paper;

private:
    RecordingCanvas FCanvas;
};
