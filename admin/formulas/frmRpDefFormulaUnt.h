#pragma once

#include "RpZBFormulas.h"
#include "frmBaseUnt.h"

class QButtonGroup;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidgetItem;
class TF1Book6;
class TfamRpClassTree;
class TveFormulaEdit;

// "公式定义": the formula texts of the sub-tables, each kind edited, tested and
// stored in its Rp_ZB column, beside a preview of the sub-table's template.
// The full form picks the sub-table in the formula tool window's own tree; the
// simple form docks the tool window under the preview and picks in the tree of
// the left side, whose units are shown too. A text that does not parse is not
// stored: its error is shown and the text stays in the editor.
class TfrmRpDefFormula : public TFormBase
{
    Q_OBJECT
public:
    // The full form, on the current table set of the login globals. Raises
    // EDatabaseError when the catalogue cannot be read.
    TfrmRpDefFormula(TDMConn &conn, bool monthly, QWidget *parent = nullptr);

    // Selects the sub-table in the active tree, as deep as it is found.
    void Locate(const TRpZBSelection &at);
    // Rearranges into the simple form.
    void MakeSimple();

    TfamRpClassTree *famTreeRange;
    QSplitter *sptLeft;
    QWidget *pnlLeft;
    QSplitter *sptmm;
    TF1Book6 *F1Book;
    QWidget *pnlmm;
    QPlainTextEdit *mm;
    QSplitter *sptRB;
    QWidget *pnlRB;
    QWidget *twFormula;
    QSplitter *sptNoSimple;
    TfamRpClassTree *famTreeFormula;
    TveFormulaEdit *edtExpr;
    QButtonGroup *rgType;
    QPushButton *btTest, *btSave, *btDown, *btUp;
    QWidget *twMin;
    QPushButton *btRestore;
    QMenu *pmRangeTree;
    QAction *miFetchDW, *miTotalDW;
    QAction *actCompile;

    bool IsSimple() const { return FSimple; }
    TfamRpClassTree *ActiveTree() const { return FActiveTree; }
    // The sub-table and kind whose text the editor holds (no sub-table: nothing is stored).
    TRpZBSelection FormulaZB() const { return FFormulaZB; }
    TRpFormulaKind Kind() const { return FKind; }
    // Stores the editor's text when modified and a sub-table's; false when it
    // was kept back (it does not parse, or the database refused it), which is told.
    bool SaveFormula();
    // 测试: tells the result; a text that passes is stored.
    void Test();
    void ShowCompiled();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateFormulaWindow();
    void CreateLayout();
    void FormulaTreeChanged(QTreeWidgetItem *previous);
    void RangeTreeChanged(QTreeWidgetItem *previous);
    void KindClicked(int kind);
    void LoadFormula();
    void Preview(const TRpZBSelection &zb);
    void UpdateCaption();
    void SetDWFlag(int flag);
    void SetZoom(int percent);
    void PaneDown();
    void PaneUp();
    // SaveFormula for a trigger that may repeat the last refusal: told once.
    bool SaveQuietlyAgain();

    TDMConn &FConn;
    TfamRpClassTree *FActiveTree;
    bool FSimple = false;
    TRpFormulaKind FKind = fkCellCalc;
    TRpZBSelection FFormulaZB;
    TRpZBSelection FPreviewZB;
    int FFixedRows = 0, FFixedCols = 0;
    bool FIsStandard = false;
    int FZoom = 100;
    int FPaneHeight = 0;
    bool FRefused = false; // the text was kept back and has not changed since
    QString FRefusedText;
};

// The full form on the current table set of the login globals.
void ShowRpDefFormula(TDMConn &conn, QWidget *parent = nullptr);
// The full form on a sub-table, selected as deep as it is found.
void ShowRpDefFormulaAt(TDMConn &conn, const TRpZBSelection &at, QWidget *parent = nullptr);
// The simple form on a sub-table.
void ShowRpDefFormulaSimple(TDMConn &conn, const TRpZBSelection &at, QWidget *parent = nullptr);
