#pragma once
// The printer adjustment: how far the printout moves on the paper, in
// whole millimetres.

#include <QDialog>

class QSpinBox;

class TfrmReportPrintOffset : public QDialog
{
public:
    explicit TfrmReportPrintOffset(QWidget *parent = nullptr);

    // x and y positive move right and down.
    void SetOffset(int x, int y);
    int OffsetX() const;
    int OffsetY() const;

    QSpinBox *seX = nullptr;  // 左移
    QSpinBox *seY = nullptr;  // 上移
    QSpinBox *seX2 = nullptr; // 右移
    QSpinBox *seY2 = nullptr; // 下移
};

// Shows the dialog for x and y; on OK stores the results and answers true.
bool ShowPrintOffsetDialog(QWidget *parent, int &x, int &y);
