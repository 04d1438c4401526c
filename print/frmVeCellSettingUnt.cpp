/*
 * Lets the user edit a report's page setup in a dialog of four tabs and puts the result back into
 * the report. PageSetup drives it: FillFrom copies the report and the shared report info into the
 * widgets, the dialog runs, and StoreInto copies them back after OK, followed by a new pagination.
 * Until then changes live in the widgets and in FFonts, which holds the font of each text block,
 * so cancelling leaves the report as it was. Widgets, tabs and blocks are matched by position, so
 * their order must agree between building, filling and storing.
 */
#include "frmVeCellSettingUnt.h"

#include "KoMessageBox.h"
#include "frmVeF1BookPreviewUnt.h"
#include "frm_EditReportHeaderFooterUnt.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace {

// Margins are entered in whole millimetres from 0 to 999.
QSpinBox *MarginSpin(QWidget *parent, const char *name)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 999);
    return box;
}

QCheckBox *Check(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QRadioButton *Radio(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// A titled box of two choices side by side, added to `layout`.
std::pair<QRadioButton *, QRadioButton *> ChoiceBox(QWidget *page, QBoxLayout *layout, const QString &title,
                                                    const char *firstName, const QString &first, const char *secondName,
                                                    const QString &second)
{
    // Both buttons have the box as parent, which makes them exclude each other without affecting
    // the radio buttons of other boxes.
    auto *box = new QGroupBox(title, page);
    auto *row = new QHBoxLayout(box);
    QRadioButton *one = Radio(box, firstName, first);
    QRadioButton *two = Radio(box, secondName, second);
    row->addWidget(one);
    row->addWidget(two);
    layout->addWidget(box);
    return {one, two};
}

// Accepts the digits 0 to 9 and no digits of other scripts. An empty text passes as well, so
// callers have to test for that first.
bool AllDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); });
}

} // namespace

// The paper with its margins as blue lines, redrawn as the margins change.
class TveMarginPicture : public QWidget
{
public:
    // The picture keeps a reference to the dialog and reads its fields at each paint, so it holds
    // no copy of the margins that could go stale. It must not be painted before the paper and
    // margin pages are built.
    explicit TveMarginPicture(const TfrmVeCellSetting &dialog, QWidget *parent) : QWidget(parent), FDialog(dialog)
    {
        setObjectName(QStringLiteral("imgMargin"));
        setMinimumSize(140, 180);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // An empty or unreadable size converts to 0, and then nothing is drawn; this also keeps
        // zero out of the scaling below.
        const int paperWidth = FDialog.edtWidth->text().toInt(), paperHeight = FDialog.edtHeight->text().toInt();
        if (paperWidth <= 0 || paperHeight <= 0)
            return;
        // The paper in its proportions, as large as the picture allows.
        const QSize paper = QSize(paperWidth, paperHeight).scaled(size() - QSize(2, 2), Qt::KeepAspectRatio);
        // Half of the space left over goes to each side, which centres the sheet.
        const QRect sheet(QPoint((width() - paper.width()) / 2, (height() - paper.height()) / 2), paper);
        painter.fillRect(sheet, Qt::white);
        painter.setPen(Qt::gray);
        // An outline is drawn one pixel beyond the width and height of its rectangle, so the
        // rectangle is made smaller to keep the line on the sheet.
        painter.drawRect(sheet.adjusted(0, 0, -1, -1));
        // These are millimetres per pixel. A paper of 210 by 297 in a picture of 142 by 182 pixels
        // becomes a sheet of 127 by 180, so sx is about 1.65 and a left margin of 20 mm is drawn
        // 12 pixels in.
        const double sx = double(paperWidth) / sheet.width(), sy = double(paperHeight) / sheet.height();
        painter.setPen(Qt::blue);
        const auto vertical = [&](double x) {
            painter.drawLine(sheet.left() + qRound(x), sheet.top(), sheet.left() + qRound(x), sheet.bottom());
        };
        const auto horizontal = [&](double y) {
            painter.drawLine(sheet.left(), sheet.top() + qRound(y), sheet.right(), sheet.top() + qRound(y));
        };
        vertical(FDialog.edtLeftMargin->value() / sx);
        // Right and bottom margins are measured from the far edge, hence the subtraction. The
        // header and footer lines below are likewise measured from the edges of the paper, not
        // from the top and bottom margins.
        vertical(sheet.width() - FDialog.edtRightMargin->value() / sx);
        horizontal(FDialog.edtTopMargin->value() / sy);
        horizontal(sheet.height() - FDialog.edtBottomMargin->value() / sy);
        horizontal(FDialog.edtTitleMargin->value() / sy);
        horizontal(sheet.height() - FDialog.edtFootMargin->value() / sy);
    }

private:
    const TfrmVeCellSetting &FDialog;
};

// The macro names are used at once for the menu on the block page and also kept for the block
// editor, which is created later.
TfrmVeCellSetting::TfrmVeCellSetting(const QStringList &macroNames, QWidget *parent)
    : QDialog(parent), FMacroNames(macroNames)
{
    setWindowTitle(QStringLiteral("设置"));
    auto *layout = new QVBoxLayout(this);
    PCMain = new QTabWidget(this);
    PCMain->setObjectName(QStringLiteral("PCMain"));
    // Tab order is part of the contract with the report: FillFrom shows or hides tab n by
    // ShowSetupPage[n]. A tab inserted in between would shift the meaning of those flags.
    PCMain->addTab(BuildPaperPage(), QStringLiteral("页面"));
    PCMain->addTab(BuildMarginPage(), QStringLiteral("边距"));
    PCMain->addTab(BuildBlockPage(macroNames), QStringLiteral("页眉/页脚"));
    PCMain->addTab(BuildOtherPage(), QStringLiteral("其他"));
    layout->addWidget(PCMain);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("(单位：毫米)"), this));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("Button2"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Button3"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
}

// Builds the paper size, direction and print order controls. The boxes stay empty here; FillFrom
// supplies the papers and values.
QWidget *TfrmVeCellSetting::BuildPaperPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *size = new QGroupBox(QStringLiteral("大小"), page);
    auto *sizeForm = new QFormLayout(size);
    cboPapers = new QComboBox(size);
    cboPapers->setObjectName(QStringLiteral("cboPapers"));
    edtWidth = new QLineEdit(size);
    edtWidth->setObjectName(QStringLiteral("edtWidth"));
    edtHeight = new QLineEdit(size);
    edtHeight->setObjectName(QStringLiteral("edtHeight"));
    for (QLineEdit *edit : {edtWidth, edtHeight}) {
        // Only digits can be typed.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        // FMarginPicture is created by BuildMarginPage, which runs after this page is built. The
        // handler reads the member when the text changes, so no text may be set in these fields
        // before that.
        connect(edit, &QLineEdit::textChanged, this, [this] { FMarginPicture->update(); });
    }
    sizeForm->addRow(QStringLiteral("纸张类型"), cboPapers);
    sizeForm->addRow(QStringLiteral("宽度"), edtWidth);
    sizeForm->addRow(QStringLiteral("高度"), edtHeight);
    layout->addWidget(size);

    std::tie(rbOrgV, rbOrgH) = ChoiceBox(page, layout, QStringLiteral("方向"), "rbOrgV", QStringLiteral("纵向"),
                                         "rbOrgH", QStringLiteral("横向"));
    std::tie(rbPrintOrder1, rbPrintOrder2) =
        ChoiceBox(page, layout, QStringLiteral("打印顺序"), "rbPrintOrder1", QStringLiteral("先列后行"),
                  "rbPrintOrder2", QStringLiteral("先行后列"));
    layout->addStretch();

    // The signals activated and clicked come from the user's actions and not from setCurrentIndex
    // or setChecked. FillFrom can therefore select a paper and a direction without PaperChosen
    // replacing the sizes it has just filled in.
    connect(cboPapers, &QComboBox::activated, this, [this] { PaperChosen(); });
    connect(rbOrgV, &QRadioButton::clicked, this, [this] { OrientationChosen(); });
    connect(rbOrgH, &QRadioButton::clicked, this, [this] { OrientationChosen(); });
    return page;
}

QWidget *TfrmVeCellSetting::BuildMarginPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    auto *form = new QFormLayout;
    edtTitleMargin = MarginSpin(page, "edtTitleMargin");
    edtTopMargin = MarginSpin(page, "edtTopMargin");
    edtBottomMargin = MarginSpin(page, "edtBottomMargin");
    edtFootMargin = MarginSpin(page, "edtFootMargin");
    edtLeftMargin = MarginSpin(page, "edtLeftMargin");
    edtRightMargin = MarginSpin(page, "edtRightMargin");
    form->addRow(QStringLiteral("页眉"), edtTitleMargin);
    form->addRow(QStringLiteral("上"), edtTopMargin);
    form->addRow(QStringLiteral("下"), edtBottomMargin);
    form->addRow(QStringLiteral("页脚"), edtFootMargin);
    form->addRow(QStringLiteral("左"), edtLeftMargin);
    form->addRow(QStringLiteral("右"), edtRightMargin);
    auto *align = new QGroupBox(QStringLiteral("对齐"), page);
    auto *alignColumn = new QVBoxLayout(align);
    ckbHCenter = Check(align, "ckbHCenter", QStringLiteral("水平居中"));
    ckbVCenter = Check(align, "ckbVCenter", QStringLiteral("垂直居中"));
    alignColumn->addWidget(ckbHCenter);
    alignColumn->addWidget(ckbVCenter);
    form->addRow(align);
    layout->addLayout(form);
    // The picture reads the margin boxes through the dialog, so they are created first.
    FMarginPicture = new TveMarginPicture(*this, page);
    layout->addWidget(FMarginPicture, 1);
    // The empty qOverload selects the update that takes no arguments; the new value of the box is
    // dropped, as painting reads it again.
    for (QSpinBox *box : {edtTitleMargin, edtTopMargin, edtBottomMargin, edtFootMargin, edtLeftMargin, edtRightMargin})
        connect(box, &QSpinBox::valueChanged, FMarginPicture, qOverload<>(&QWidget::update));
    return page;
}

// Builds the eight text blocks and the tools that act on whichever has the focus. The index into
// names, captions and BlockEdits is also the index given to report.Block, so the three lists must
// keep the same order: 0 to 3 for the title and header, 4 to 7 for the note and footer.
QWidget *TfrmVeCellSetting::BuildBlockPage(const QStringList &macroNames)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    const char *const names[] = {"edtTitle", "edtTitle1", "edtTitle2", "edtTitle3",
                                 "edtFoot",  "edtFoot1",  "edtFoot2",  "edtFoot3"};
    const QString captions[] = {QStringLiteral("标题"), QStringLiteral("左"),   QStringLiteral("中"),
                                QStringLiteral("右"),   QStringLiteral("注释"), QStringLiteral("左"),
                                QStringLiteral("中"),   QStringLiteral("右")};
    for (int i = 0; i < 8; ++i) {
        BlockEdits[i] = new QPlainTextEdit(page);
        BlockEdits[i]->setObjectName(QLatin1String(names[i]));
        BlockEdits[i]->setFixedHeight(BlockEdits[i]->fontMetrics().lineSpacing() * 2 + 12);
        // Tab moves on to the next field instead of being typed into the text.
        BlockEdits[i]->setTabChangesFocus(true);
        // StoreInto looks the fonts up with at(), which needs an entry for each box even if
        // FillFrom or the user has set none.
        FFonts[BlockEdits[i]] = TveReportFont();
    }
    const auto group = [&](const QString &title, std::initializer_list<int> blocks) {
        auto *box = new QGroupBox(title, page);
        auto *form = new QFormLayout(box);
        for (int i : blocks)
            form->addRow(captions[i], BlockEdits[i]);
        layout->addWidget(box);
    };
    group(QStringLiteral("标题和页眉"), {0, 1, 2, 3});
    // The note is block 4 but stands last in its group, below the three footer parts; only the
    // display order differs from the index order.
    group(QStringLiteral("页脚和注释"), {5, 6, 7, 4});

    auto *tools = new QHBoxLayout;
    const auto tool = [&](const char *name, const QString &caption) {
        auto *button = new QToolButton(page);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setFocusPolicy(Qt::NoFocus); // the block box keeps the focus
        tools->addWidget(button);
        return button;
    };
    // Without a focused block, FocusedBlock has already told the user so, and nothing more
    // happens.
    connect(tool("SpeedButton1", QStringLiteral("字体")), &QToolButton::clicked, this, [this] {
        if (QPlainTextEdit *block = FocusedBlock())
            ChooseReportFont(this, FFonts[block]);
    });
    QToolButton *macros = tool("sbAddMacro", QStringLiteral("添加"));
    // The menu gets a function instead of a fixed box, since the focused block can be a different
    // one at each use.
    QMenu *macroMenu = MacroMenu(macros, macroNames, [this] { return FocusedBlock(); });
    connect(macros, &QToolButton::clicked, this, [macros, macroMenu] {
        macroMenu->popup(macros->mapToGlobal(QPoint(macros->width() / 2, macros->height())));
    });
    connect(tool("SpeedButton4", QStringLiteral("编辑")), &QToolButton::clicked, this, [this] { EditFocusedBlock(); });
    tools->addStretch();
    layout->addLayout(tools);
    return page;
}

// Builds the row count, automatic position and border options, and ties the dependent fields to
// the switch that gives them a meaning.
QWidget *TfrmVeCellSetting::BuildOtherPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *rows = new QGroupBox(QStringLiteral("行数设置"), page);
    auto *rowsGrid = new QGridLayout(rows);
    rbAutoCalcRowCount = Radio(rows, "rbAutoCalcRowCount", QStringLiteral("自动计算行数"));
    rbRowCountPerPage = Radio(rows, "rbRowCountPerPage", QStringLiteral("指定每页"));
    sedtRowCountPerPage = new QSpinBox(rows);
    sedtRowCountPerPage->setObjectName(QStringLiteral("sedtRowCountPerPage"));
    sedtRowCountPerPage->setRange(1, 300);
    ckbPrintNull = Check(rows, "ckbPrintNull", QStringLiteral("印满空行"));
    rowsGrid->addWidget(rbAutoCalcRowCount, 0, 0, 1, 3);
    rowsGrid->addWidget(rbRowCountPerPage, 1, 0);
    rowsGrid->addWidget(sedtRowCountPerPage, 1, 1);
    rowsGrid->addWidget(new QLabel(QStringLiteral("行"), rows), 1, 2);
    rowsGrid->addWidget(ckbPrintNull, 2, 0, 1, 3);
    layout->addWidget(rows);
    const auto countMode = [this](bool byCount) {
        sedtRowCountPerPage->setEnabled(byCount);
        ckbPrintNull->setEnabled(byCount);
    };
    // One connection is enough: the two radio buttons exclude each other, so choosing the
    // automatic count turns this one off and the handler runs with false.
    connect(rbRowCountPerPage, &QRadioButton::toggled, this, countMode);

    auto *autoPos = new QGroupBox(QStringLiteral("自动调整页眉/页脚位置"), page);
    auto *autoRow = new QHBoxLayout(autoPos);
    cbxAutoTitle = Check(autoPos, "cbxAutoTitle", QStringLiteral("页眉"));
    cbxAutoFooter = Check(autoPos, "cbxAutoFooter", QStringLiteral("页脚"));
    cbxAutoLeft = Check(autoPos, "cbxAutoLeft", QStringLiteral("左边"));
    cbxAutoRight = Check(autoPos, "cbxAutoRight", QStringLiteral("右边"));
    for (QCheckBox *box : {cbxAutoTitle, cbxAutoFooter, cbxAutoLeft, cbxAutoRight})
        autoRow->addWidget(box);
    layout->addWidget(autoPos);

    auto *frame = new QHBoxLayout;
    cbxForceDrawBorder = Check(page, "cbxForceDrawBorder", QStringLiteral("强制画页边线"));
    cbxDrawBorderTop = Check(page, "cbxDrawBorderTop", QStringLiteral("上"));
    cbxDrawBorderBottom = Check(page, "cbxDrawBorderBottom", QStringLiteral("下"));
    cbxDrawBorderLeft = Check(page, "cbxDrawBorderLeft", QStringLiteral("左"));
    cbxDrawBorderRight = Check(page, "cbxDrawBorderRight", QStringLiteral("右"));
    for (QCheckBox *box :
         {cbxForceDrawBorder, cbxDrawBorderTop, cbxDrawBorderBottom, cbxDrawBorderLeft, cbxDrawBorderRight})
        frame->addWidget(box);
    frame->addStretch();
    layout->addLayout(frame);
    layout->addStretch();
    // The four sides are only disabled, not cleared. Their ticks survive switching the frame off
    // and on, and StoreInto saves them in either state.
    connect(cbxForceDrawBorder, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox *box : {cbxDrawBorderTop, cbxDrawBorderBottom, cbxDrawBorderLeft, cbxDrawBorderRight})
            box->setEnabled(on);
    });
    return page;
}

// A listed paper has fixed measures, so its fields become read-only and take the window's colour
// to look that way. They can still be selected and copied, which disabling them would prevent.
void TfrmVeCellSetting::ShowSizeEditable(bool editable)
{
    for (QLineEdit *edit : {edtWidth, edtHeight}) {
        edit->setReadOnly(!editable);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, editable ? QColor(Qt::white) : palette.color(QPalette::Window));
        edit->setPalette(palette);
    }
}

// The last entry of the list stands for a custom size and leaves the numbers in the fields as a
// starting point. For the others the list index is also the index into Papers(). A paper listed as
// 210 by 297 is entered as 297 by 210 when landscape is chosen.
void TfrmVeCellSetting::PaperChosen()
{
    const int index = cboPapers->currentIndex();
    const bool custom = index == cboPapers->count() - 1;
    ShowSizeEditable(custom);
    if (custom)
        return;
    int width = 0, height = 0;
    GetReportInfo().Papers().GetSize(index, width, height);
    if (rbOrgH->isChecked())
        std::swap(width, height);
    edtWidth->setText(QString::number(width));
    edtHeight->setText(QString::number(height));
}

// The size is looked up again rather than swapped in the fields, so clicking the same direction
// twice does not turn the paper back.
void TfrmVeCellSetting::OrientationChosen()
{
    // A listed paper turns; a size of its own stays as typed.
    if (cboPapers->currentIndex() != cboPapers->count() - 1)
        PaperChosen();
}

// This works from a tool button because those buttons take no focus when clicked. When no block
// has it, the user gets a notice and the result is null, which callers must check.
QPlainTextEdit *TfrmVeCellSetting::FocusedBlock()
{
    for (QPlainTextEdit *edit : BlockEdits)
        if (edit->hasFocus())
            return edit;
    ShowMessageBox(this, QStringLiteral("选择编辑框"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    return nullptr;
}

// Opens the focused block in its own editor, starting from the text and font as they stand in this
// dialog. Both come back on OK, and reach the report when this dialog is accepted too.
void TfrmVeCellSetting::EditFocusedBlock()
{
    QPlainTextEdit *block = FocusedBlock();
    if (!block)
        return;
    Tfrm_EditReportHeaderFooter editor(FMacroNames, this);
    editor.SetBlock(block->toPlainText(), FFonts[block]);
    if (editor.exec() != QDialog::Accepted)
        return;
    block->setPlainText(editor.Memo1->toPlainText());
    FFonts[block] = editor.Font;
}

// Loads all widgets from the report and from the shared report info, which holds the paper size
// and direction. It must run before the dialog is shown, as the constructor leaves the fields
// without the report's values.
void TfrmVeCellSetting::FillFrom(const TveF1BookReport &report)
{
    const TMarginInfo &margin = report.Margin;
    // The report keeps margins in tenths of a millimetre and the dialog shows whole ones: 250
    // appears as 25. The division drops a remainder, so 254 appears as 25 as well.
    edtTitleMargin->setValue(margin.title / 10);
    edtTopMargin->setValue(margin.Top / 10);
    edtBottomMargin->setValue(margin.Bottom / 10);
    edtFootMargin->setValue(margin.Footer / 10);
    edtLeftMargin->setValue(margin.Left / 10);
    edtRightMargin->setValue(margin.Right / 10);
    for (int i = 0; i < 8; ++i) {
        const THeaderFooter &block = *report.Block(i);
        BlockEdits[i]->setPlainText(block.Strings.join(QLatin1Char('\n')));
        FFonts[BlockEdits[i]] = block.Font;
    }

    const TReportInfo &info = GetReportInfo();
    QStringList names;
    info.Papers().FillNames(names);
    // Clearing first keeps the papers from being listed twice if the dialog is filled again.
    cboPapers->clear();
    cboPapers->addItems(names);
    // The custom entry has to stay last, because PaperChosen and OrientationChosen recognise it by
    // its position.
    cboPapers->addItem(QStringLiteral("自定义纸张大小"));
    edtWidth->setText(QString::number(info.PaperWidthMM));
    edtHeight->setText(QString::number(info.PaperHeightMM));
    // A negative index means the current size matches no listed paper; the custom entry is then
    // selected and the size fields open for typing.
    const int index = info.PaperIndex();
    cboPapers->setCurrentIndex(index < 0 ? cboPapers->count() - 1 : index);
    ShowSizeEditable(index < 0);
    (info.Orientation == 1 ? rbOrgH : rbOrgV)->setChecked(true);

    ckbHCenter->setChecked(report.HortCenter());
    ckbVCenter->setChecked(report.VertCenter());
    // Attributes are stored as text, and a missing one counts as "1", which selects the second
    // print order. The automatic row count below has the same default.
    const QString order = report.ReportAttrib.GetValue(QStringLiteral("RowAfterCol"), QStringLiteral("1"));
    (order == QLatin1String("1") ? rbPrintOrder2 : rbPrintOrder1)->setChecked(true);
    const bool byCount =
        report.ReportAttrib.GetValue(QStringLiteral("AutoCalcRowCount"), QStringLiteral("1")) != QLatin1String("1");
    (byCount ? rbRowCountPerPage : rbAutoCalcRowCount)->setChecked(true);
    sedtRowCountPerPage->setValue(report.RowCountPerPage());
    // The tick is shown only with a fixed row count; in automatic mode the box is clear whatever
    // the report holds.
    ckbPrintNull->setChecked(byCount && report.DrawNullRow());
    // The enabled state is set here too, because toggled is not emitted when the radio button
    // already has the wanted state, as on a first fill in automatic mode.
    sedtRowCountPerPage->setEnabled(byCount);
    ckbPrintNull->setEnabled(byCount);

    cbxAutoTitle->setChecked(report.AutoTitlePos());
    cbxAutoFooter->setChecked(report.AutoFooterPos());
    cbxAutoLeft->setChecked(report.AutoLeftPos());
    cbxAutoRight->setChecked(report.AutoRightPos());
    // DrawBorder holds one bit for each side, and masking with a side's bit tells whether it is
    // drawn.
    cbxDrawBorderTop->setChecked(report.DrawBorder & xdbTop);
    cbxDrawBorderBottom->setChecked(report.DrawBorder & xdbBottom);
    cbxDrawBorderLeft->setChecked(report.DrawBorder & xdbLeft);
    cbxDrawBorderRight->setChecked(report.DrawBorder & xdbRight);
    cbxForceDrawBorder->setChecked(report.IsDrawBorder);
    // Repeated here because a check box that is already off emits no toggled signal, which would
    // leave the sides enabled.
    for (QCheckBox *box : {cbxDrawBorderTop, cbxDrawBorderBottom, cbxDrawBorderLeft, cbxDrawBorderRight})
        box->setEnabled(report.IsDrawBorder);

    // Hides the tabs the report does not offer and opens the first one left. With flags false,
    // true, true, false that is tab 1. If none were visible, active would stay -1 and the last
    // line turns it into 0.
    int active = -1;
    for (int page = 0; page < 4; ++page) {
        PCMain->setTabVisible(page, report.ShowSetupPage[page]);
        if (active < 0 && report.ShowSetupPage[page])
            active = page;
    }
    PCMain->setCurrentIndex(std::max(active, 0));
}

// The reverse of FillFrom. It expects a dialog closed through accept, which has checked the paper
// size; the texts are converted here without another test. Besides the report it changes the
// shared report info.
void TfrmVeCellSetting::StoreInto(TveF1BookReport &report) const
{
    TMarginInfo &margin = report.Margin;
    // Back to tenths of a millimetre: 25 is stored as 250.
    margin.title = edtTitleMargin->value() * 10;
    margin.Top = edtTopMargin->value() * 10;
    margin.Bottom = edtBottomMargin->value() * 10;
    margin.Footer = edtFootMargin->value() * 10;
    margin.Left = edtLeftMargin->value() * 10;
    margin.Right = edtRightMargin->value() * 10;
    for (int i = 0; i < 8; ++i) {
        THeaderFooter &block = *report.Block(i);
        block.SetText(BlockEdits[i]->toPlainText());
        block.Font = FFonts.at(BlockEdits[i]);
    }
    TReportInfo &info = GetReportInfo();
    info.PaperWidthMM = edtWidth->text().toInt();
    info.PaperHeightMM = edtHeight->text().toInt();
    // Portrait is stored as 0 and landscape as 1, the value FillFrom compares with.
    info.Orientation = rbOrgV->isChecked() ? 0 : 1;
    report.SetHortCenter(ckbHCenter->isChecked());
    report.SetVertCenter(ckbVCenter->isChecked());
    report.SetRowAfterCol(rbPrintOrder2->isChecked());
    report.SetAutoCalcRowCount(rbAutoCalcRowCount->isChecked());
    // In automatic mode the row number and the empty row setting are left alone, so the report
    // keeps its earlier values, and a clear, disabled box does not overwrite them.
    if (!rbAutoCalcRowCount->isChecked()) {
        report.SetRowCountPerPage(sedtRowCountPerPage->value());
        report.SetDrawNullRow(ckbPrintNull->isChecked());
    }
    report.SetAutoTitlePos(cbxAutoTitle->isChecked());
    report.SetAutoFooterPos(cbxAutoFooter->isChecked());
    report.SetAutoLeftPos(cbxAutoLeft->isChecked());
    report.SetAutoRightPos(cbxAutoRight->isChecked());
    // Joins the ticked sides into one mask: top and left ticked give xdbTop | xdbLeft, and no tick
    // gives 0.
    report.DrawBorder = (cbxDrawBorderTop->isChecked() ? xdbTop : 0u)
        | (cbxDrawBorderBottom->isChecked() ? xdbBottom : 0u) | (cbxDrawBorderLeft->isChecked() ? xdbLeft : 0u)
        | (cbxDrawBorderRight->isChecked() ? xdbRight : 0u);
    report.IsDrawBorder = cbxForceDrawBorder->isChecked();
}

// Checks both fields and gathers the messages, so the user sees all problems at once. Each field
// adds at most one line, and an empty result means the size can be used.
QString TfrmVeCellSetting::InputErrors() const
{
    QString errors;
    const auto check = [&errors](const QString &text, const QString &what) {
        // Emptiness is tested first because AllDigits accepts an empty text. A row of digits too
        // long for an int converts to 0 and falls to the range test further down.
        if (text.isEmpty()) {
            errors += what + QStringLiteral("不能为空\r\n");
        } else if (!AllDigits(text)) {
            errors += what + QStringLiteral("必须为一数值\r\n");
        } else if (text.toInt() < TReportInfo::kMinPaperMM || text.toInt() > TReportInfo::kMaxPaperMM) {
            // No printer has such a paper, and a size of 0 cannot be shown.
            errors += what
                + QStringLiteral("必须在 %1 到 %2 毫米之间\r\n")
                      .arg(TReportInfo::kMinPaperMM)
                      .arg(TReportInfo::kMaxPaperMM);
        }
    };
    check(edtWidth->text(), QStringLiteral("纸张宽度"));
    check(edtHeight->text(), QStringLiteral("纸张高度"));
    return errors;
}

// The OK button is connected to QDialog::accept, which is virtual, so the click arrives here. With
// errors the dialog stays open and the input is kept for correction.
void TfrmVeCellSetting::accept()
{
    const QString errors = InputErrors();
    if (!errors.isEmpty()) {
        ShowMessageBox(this, errors, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    QDialog::accept();
}

// Returns true only after OK, when the report has been changed and paginated again. With all four
// pages switched off there is nothing to show, and the answer is false as for a cancel.
bool TveF1BookReport::PageSetup()
{
    if (!ShowSetupPage[0] && !ShowSetupPage[1] && !ShowSetupPage[2] && !ShowSetupPage[3])
        return false;
    TfrmVeCellSetting dialog(Macro.Names(), QApplication::activeWindow());
    dialog.FillFrom(*this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The order matters: the new settings must be in place before Refresh and Paginate work with
    // them, and the page count is read after the pagination that determines it.
    dialog.StoreInto(*this);
    GetReportInfo().Refresh();
    Paginate();
    // Setup can also run with no preview open, in which case there is no page count to update.
    if (TfrmVeF1BookPreview *preview = TfrmVeF1BookPreview::Current())
        preview->SetPageCount(GetPageCount());
    return true;
}
