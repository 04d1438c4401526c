/*
 * Asks for the four row and column counts of an analysis sheet and closes on OK only when each is
 * in range. The fields' text is the only state: LoadCounts writes it, and Counts parses it anew
 * both for the check and for the result. The range rule is a free function that needs no window.
 * The caller's counts are overwritten only after acceptance.
 */
#include "frmRpStudySetUpUnt.h"

#include "KoMessageBox.h"
#include "KoStdCtrls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QString StudySetUpRefusal(const TRpStudySetUpCounts &counts)
{
    const struct
    {
        int value, highest;
        const char16_t *message;
    } checks[] = {
        {counts.TitleRows, 65535, u"标题行必须在 1-65535 之间！"},
        {counts.TitleCols, 255, u"标题列必须在 1-255 之间！"},
        {counts.DataRows, 65535, u"数据行必须在 1-65535 之间！"},
        {counts.DataCols, 255, u"数据列必须在 1-255 之间！"},
    };
    // The first failure decides the message: with 0 title rows and 300 data columns only the title
    // rows are told. Both ends belong to the range, so 65535 rows pass and 65536 do not.
    for (const auto &check : checks)
        if (check.value < 1 || check.value > check.highest)
            return QString::fromUtf16(check.message);
    return {};
}

TfrmRpStudySetUp::TfrmRpStudySetUp(QWidget *parent) : TFormDlgEsc(parent)
{
    setObjectName(QStringLiteral("frmRpStudySetUp"));
    setWindowTitle(QStringLiteral("设置标题、数据行列数"));
    const auto edit = [this](const char *name) {
        auto *edit = new TKoEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetKoDataFormat(edfInteger);
        return edit;
    };
    edtTitleRows = edit("edtTitleRows");
    edtTitleCols = edit("edtTitleCols");
    edtDataRows = edit("edtDataRows");
    edtDataCols = edit("edtDataCols");
    const auto group = [this](const QString &caption, TKoEdit *rows, TKoEdit *cols, const QString &rowLabel,
                              const QString &colLabel) {
        // The fields were made as children of the dialog; adding them to the form makes them
        // children of the box.
        auto *box = new QGroupBox(caption, this);
        auto *form = new QFormLayout(box);
        form->addRow(rowLabel, rows);
        form->addRow(colLabel, cols);
        return box;
    };
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定"));
    auto *groups = new QHBoxLayout;
    groups->addWidget(group(QStringLiteral("标题"), edtTitleRows, edtTitleCols, QStringLiteral("标题行："),
                            QStringLiteral("标题列：")));
    groups->addWidget(group(QStringLiteral("数据"), edtDataRows, edtDataCols, QStringLiteral("数据行："),
                            QStringLiteral("数据列：")));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons.Layout);
    SetClientSize(360, 150);
    connect(btOK, &QPushButton::clicked, this, &TfrmRpStudySetUp::btOKClick);
}

void TfrmRpStudySetUp::LoadCounts(const TRpStudySetUpCounts &counts)
{
    // Counts still at their default of 0 show as "0", which OK refuses until they are replaced.
    edtTitleRows->setText(QString::number(counts.TitleRows));
    edtTitleCols->setText(QString::number(counts.TitleCols));
    edtDataRows->setText(QString::number(counts.DataRows));
    edtDataCols->setText(QString::number(counts.DataCols));
}

// Digits too large for an int, such as 99999999999, also read as 0, so they are refused rather
// than wrapped into the range.
TRpStudySetUpCounts TfrmRpStudySetUp::Counts() const
{
    // A text that is no number reads as 0 and is refused.
    return {edtTitleRows->text().toInt(), edtTitleCols->text().toInt(), edtDataRows->text().toInt(),
            edtDataCols->text().toInt()};
}

void TfrmRpStudySetUp::btOKClick()
{
    // An empty refusal means that all counts passed; otherwise the dialog stays open for
    // correction.
    const QString refusal = StudySetUpRefusal(Counts());
    if (refusal.isEmpty())
        accept();
    else
        ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

bool ShowRpStudySetUp(TRpStudySetUpCounts &counts, QWidget *parent)
{
    TfrmRpStudySetUp dialog(parent);
    dialog.LoadCounts(counts);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    counts = dialog.Counts();
    return true;
}
