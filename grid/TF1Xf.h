#pragma once

#include <QHash>
#include <QString>
#include <vector>

// A cell font. An empty name and a zero size stand for the book's default
// font, so a cell that never had a font follows the book's setting.
struct TF1Font
{
    QString Name;
    double Size = 0;
    int CharSet = 0; // stored for the files; no effect on drawing
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    quint32 Color = 0;
    bool Outline = false;
    bool Shadow = false;

    bool operator==(const TF1Font &) const = default;
};

// Every attribute of a cell but its borders (which are the shared edges of
// the sheet). Cells refer to these by their index in the sheet's table.
struct TF1Xf
{
    TF1Font Font;
    int HAlign = 1; // TF1HAlign
    int VAlign = 3; // TF1VAlign
    bool WordWrap = false;
    QString NumberFormat = QStringLiteral("General");
    int PatternStyle = 0;
    quint32 PatternFG = 0;
    quint32 PatternBG = 0xFFFFFF;

    bool operator==(const TF1Xf &) const = default;
};

size_t qHash(const TF1Xf &xf, size_t seed = 0);

// The distinct formats of a sheet, each kept once. Index 0 is the format of a
// cell that was never formatted.
class TF1XfTable
{
public:
    TF1XfTable();
    int Intern(const TF1Xf &xf);
    const TF1Xf &At(int index) const { return FXfs[size_t(index)]; }
    int Count() const { return int(FXfs.size()); }

private:
    std::vector<TF1Xf> FXfs;
    QHash<TF1Xf, int> FIndex;
};
