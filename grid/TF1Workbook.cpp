/*
 * Keeps the sheets in order beside the index of the active one, and adjusts that index so the same
 * sheet stays active when others are inserted or deleted before it.
 */
#include "TF1Workbook.h"

TF1Workbook::TF1Workbook()
{
    InsertSheets(0, 1);
}

void TF1Workbook::SetActiveIndex(int index)
{
    if (index < 0 || index >= SheetCount())
        throw EF1Error(QStringLiteral("工作表不存在：%1").arg(index + 1));
    FActive = index;
}

QString TF1Workbook::FreshName() const
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Sheet%1").arg(n);
        bool taken = false;
        for (const auto &sheet : FSheets)
            taken = taken || sheet->Name.compare(name, Qt::CaseInsensitive) == 0;
        if (!taken)
            return name;
    }
}

void TF1Workbook::InsertSheets(int index, int count)
{
    if (index < 0 || index > SheetCount() || count < 1)
        throw EF1Error(QStringLiteral("无法在位置%1插入工作表").arg(index + 1));
    for (int i = 0; i < count; ++i) {
        auto sheet = std::make_unique<TF1Sheet>();
        sheet->Name = FreshName();
        // Inserted before the next name is chosen, so FreshName sees it and no two new sheets
        // share a name.
        FSheets.insert(FSheets.begin() + index + i, std::move(sheet));
    }
    // False when the book was empty before, so the first sheet stays active at 0.
    if (SheetCount() > count && FActive >= index)
        FActive += count;
}

void TF1Workbook::DeleteSheets(int index, int count)
{
    if (index < 0 || count < 1 || index + count > SheetCount() || count >= SheetCount())
        throw EF1Error(QStringLiteral("无法删除工作表"));
    FSheets.erase(FSheets.begin() + index, FSheets.begin() + index + count);
    // When the active sheet itself goes, its successor takes over, or the new last sheet: deleting
    // 2 of 4 from index 2 gives 1.
    if (FActive >= index + count)
        FActive -= count;
    else if (FActive >= index)
        FActive = std::min(index, SheetCount() - 1);
}

TF1Sheet &TF1Workbook::AppendSheet(std::unique_ptr<TF1Sheet> sheet)
{
    FSheets.push_back(std::move(sheet));
    return *FSheets.back();
}
