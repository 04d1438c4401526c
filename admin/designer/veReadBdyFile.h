#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class TF1Book;

// Reads a table-definition file (.bdy): a GBK text in sections that describes
// one statistical table, its column head drawn with box-drawing characters,
// its row heads one per line and its formulas as text. The head is drawn onto
// Book, and the sizes, name, note and formula texts are left in the members
// for the designer. The whole file is checked before Book is touched, so a
// refused file changes nothing.
class TveReadBdyFile
{
public:
    QString FileName;
    int HeaderRows = 0;
    int FixedCols = 2;
    int RowItems = 0;
    int DataCols = 0;
    // The file's base name before its first "." as a number; 0 when that is
    // no number, which the designer treats as a sub-table not yet numbered.
    int TableNo = 0;
    QString TableName;
    QString Notes;
    QString RowCheck;
    QString ColCheck;
    QString RowColCheck;
    QString InterTableCheck;
    QString Algorithm;
    TF1Book *Book = nullptr;

    // Reads the file and draws it onto Book; on false ErrorText says why.
    bool ReadFile(const QString &fileName);
    const QString &ErrorText() const { return FErrorText; }

    // The work areas' bound: a larger head or more row heads are refused.
    static constexpr int MaxLines = 200;

private:
    // One cell of the head drawing: its text and whether a line is drawn at
    // its right edge and under it.
    struct HeadCell
    {
        QString Text;
        bool VLine = false;
        bool HLine = false;
    };
    using HeadRow = std::vector<HeadCell>;
    struct RowHead
    {
        QString Name;
        QString Code;
    };

    bool Parse(const QByteArray &bytes);
    bool ParseHead(const std::vector<QByteArray> &lines);
    void ParseRowHeads(const std::vector<QByteArray> &lines);
    bool Refuse(const QString &message);

    void Draw();
    void DrawHead();
    void DrawRowHeads();
    void MergeRuns();

    QString FErrorText;
    std::vector<int> FWidth;
    std::vector<HeadRow> FHead;
    std::vector<RowHead> FRowHeads;
};

class TempletDesignInfo;

// A formula text of a table-definition file in the designer's notation:
// trimmed, "..." shortened to "..", the marks "N:", "W:" and ",#" removed.
QString BdyFormulaText(QString text);
// Takes a read file into the designer's model: sizes, numbering under the
// head, number, name, note and formulas.
void TakeBdyTable(const TveReadBdyFile &reader, TempletDesignInfo &info);
