#pragma once
// The clipboard as the grid sees it: plain text (cells joined by TAB, every
// row ended by CR LF) for other programs, and a private copy of the cells
// with their formats, edges and merges for pasting into a grid again.
// Behind an interface so that tests and hidden grids need no desktop.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class IF1Clipboard
{
public:
    virtual ~IF1Clipboard() = default;
    virtual QString Text() const = 0;
    // The private copy, empty when the clipboard holds something else.
    virtual QByteArray GridData() const = 0;
    virtual void Set(const QString &text, const QByteArray &gridData) = 0;
};

// The system clipboard of the running application.
class TF1QtClipboard : public IF1Clipboard
{
public:
    QString Text() const override;
    QByteArray GridData() const override;
    void Set(const QString &text, const QByteArray &gridData) override;
};

// A clipboard of its own, for hidden grids and tests.
class TF1MemoryClipboard : public IF1Clipboard
{
public:
    QString Text() const override { return FText; }
    QByteArray GridData() const override { return FGridData; }
    void Set(const QString &text, const QByteArray &gridData) override
    {
        FText = text;
        FGridData = gridData;
    }

private:
    QString FText;
    QByteArray FGridData;
};

namespace TF1ClipText {
// Rows of cells as clipboard text: TAB between cells, CR LF after every row.
QString Join(const std::vector<QStringList> &rows);
// Clipboard text as rows of cells: lines end at CR LF, LF or CR; a last empty
// line is no row.
std::vector<QStringList> Split(const QString &text);
} // namespace TF1ClipText
