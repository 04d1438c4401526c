#pragma once
// The page setup dialog "设置" of a grid report: paper, orientation, page
// order, margins, centring, the eight title and footer blocks, rows per
// page, automatic block positions and the page frame. It shows
// millimetres; the report keeps tenths of a millimetre.

#include "veHeaderFooter.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TveF1BookReport;
class TveMarginPicture;

class TfrmVeCellSetting : public QDialog
{
public:
    explicit TfrmVeCellSetting(const QStringList &macroNames, QWidget *parent = nullptr);

    void FillFrom(const TveF1BookReport &report);
    void StoreInto(TveF1BookReport &report) const;
    // The messages that refuse OK, each line ended by CR LF; empty when the
    // input is good.
    QString InputErrors() const;

    QTabWidget *PCMain = nullptr;
    QComboBox *cboPapers = nullptr;
    QLineEdit *edtWidth = nullptr;
    QLineEdit *edtHeight = nullptr;
    QRadioButton *rbOrgV = nullptr;
    QRadioButton *rbOrgH = nullptr;
    QRadioButton *rbPrintOrder1 = nullptr;
    QRadioButton *rbPrintOrder2 = nullptr;
    QSpinBox *edtTitleMargin = nullptr;
    QSpinBox *edtTopMargin = nullptr;
    QSpinBox *edtBottomMargin = nullptr;
    QSpinBox *edtFootMargin = nullptr;
    QSpinBox *edtLeftMargin = nullptr;
    QSpinBox *edtRightMargin = nullptr;
    QCheckBox *ckbHCenter = nullptr;
    QCheckBox *ckbVCenter = nullptr;
    // The block boxes in the report's block order: main title, header left,
    // centre, right, main footer, footer left, centre, right.
    QPlainTextEdit *BlockEdits[8] = {};
    QRadioButton *rbAutoCalcRowCount = nullptr;
    QRadioButton *rbRowCountPerPage = nullptr;
    QSpinBox *sedtRowCountPerPage = nullptr;
    QCheckBox *ckbPrintNull = nullptr;
    QCheckBox *cbxAutoTitle = nullptr;
    QCheckBox *cbxAutoFooter = nullptr;
    QCheckBox *cbxAutoLeft = nullptr;
    QCheckBox *cbxAutoRight = nullptr;
    QCheckBox *cbxForceDrawBorder = nullptr;
    QCheckBox *cbxDrawBorderTop = nullptr;
    QCheckBox *cbxDrawBorderBottom = nullptr;
    QCheckBox *cbxDrawBorderLeft = nullptr;
    QCheckBox *cbxDrawBorderRight = nullptr;

    void accept() override;

private:
    QWidget *BuildPaperPage();
    QWidget *BuildMarginPage();
    QWidget *BuildBlockPage(const QStringList &macroNames);
    QWidget *BuildOtherPage();
    // The block box with the focus, or a "选择编辑框" notice and nullptr.
    QPlainTextEdit *FocusedBlock();
    void PaperChosen();
    void OrientationChosen();
    void ShowSizeEditable(bool editable);
    void EditFocusedBlock();

    QStringList FMacroNames;
    std::map<QPlainTextEdit *, TveReportFont> FFonts;
    TveMarginPicture *FMarginPicture = nullptr;
};
