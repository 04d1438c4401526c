#pragma once

#include "RpColorCfgUnt.h"
#include "frmBaseUnt.h"

#include <array>

class QCheckBox;
class QFrame;

// 显示选项: the five colours the editor paints read-only and person-note
// cells with, and whether title areas get their patterned background.
class TfrmRpColorOption : public TFormDlgEsc
{
    Q_OBJECT

public:
    explicit TfrmRpColorOption(QWidget *parent = nullptr);

    // The colours and the switch as the dialog shows them.
    TRpRangeColors Shown() const;

private:
    // The colour dialog on a swatch's colour; the swatch takes the chosen one.
    void ChooseColor(int row);

    std::array<QFrame *, 5> FShapes{};
    std::array<QColor, 5> FColors;
    QCheckBox *FDrawFixed;
};

// Shows the dialog; on 确定(&O) the settings take its values and are written
// to the configuration file (true). 取消(&C) and Esc change nothing.
bool ShowDisplayOptions(QWidget *parent = nullptr);
