/*
 * Fills the dialog from the login globals when it is shown and, on OK, writes the choice back
 * there and through StoreYearType. The constructor builds and wires the widgets, showEvent sets
 * them from the session, and Save validates before it changes anything, so a refused year leaves
 * the session as it was and the dialog open for correction. ShowRpSysSetup runs the dialog
 * modally; its bool tells how it was closed, while the chosen mode and date travel through the
 * globals.
 */
#include "frmRpSysSetupUnt.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpJqConfig.h"
#include "frmRpSetYearUnt.h"
#include "veEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

TfrmRpSysSetup::TfrmRpSysSetup(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("系统设置"));
    auto *group = new QGroupBox(QStringLiteral("报表类型"), this);
    rbYear = new QRadioButton(QStringLiteral("年报"), group);
    rbMonth = new QRadioButton(QStringLiteral("月报"), group);
    rbYear->setChecked(true);
    pnlYear = new QWidget(group);
    edtYear = new TveEdit2(pnlYear);
    edtYear->SetDataFormat(xdfInteger);
    auto *yearRow = new QHBoxLayout(pnlYear);
    yearRow->setContentsMargins(0, 0, 0, 0);
    yearRow->addWidget(new QLabel(QStringLiteral("当前年份："), pnlYear));
    yearRow->addWidget(edtYear);

    auto *kinds = new QGridLayout(group);
    kinds->addWidget(rbYear, 0, 0);
    kinds->addWidget(pnlYear, 0, 1);
    kinds->addWidget(rbMonth, 1, 0);

    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.Layout);

    connect(rbYear, &QRadioButton::toggled, pnlYear, &QWidget::setVisible);
    connect(buttons.OK, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
}

void TfrmRpSysSetup::showEvent(QShowEvent *event)
{
    const TLoginGlobals &session = LoginGlobals();
    rbYear->setChecked(!session.IsMonthType);
    // The checked button of an exclusive group ignores setChecked(false), so month mode takes hold
    // here, where checking rbMonth unchecks rbYear.
    rbMonth->setChecked(session.IsMonthType);
    // The toggled signal comes with a change of state alone, and rbYear may already be in the
    // right one, so the panel is also set directly.
    pnlYear->setVisible(!session.IsMonthType);
    edtYear->setText(QString::number(session.ReportDate.year()));
    TFormDlgEsc::showEvent(event);
}

bool TfrmRpSysSetup::Save()
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    TLoginGlobals &session = LoginGlobals();
    if (rbYear->isChecked()) {
        // Four digits, then the years a report may have (as the set-year dialog).
        const QString refusal = fourDigits.match(edtYear->text()).hasMatch() ? CheckYearText(edtYear->text())
                                                                             : QStringLiteral("当前年份必须为四位年");
        if (!refusal.isEmpty()) {
            ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
            return false;
        }
        session.IsMonthType = false;
        // The user gives just a year, so the date becomes its 1 January: "2024" gives 2024-01-01.
        // Month mode leaves ReportDate untouched.
        session.ReportDate = QDate(edtYear->text().toInt(), 1, 1);
    } else {
        session.IsMonthType = true;
    }
    // A failed write leaves the stored mode as it was; this session goes on with the new one.
    StoreYearType(FConn, !session.IsMonthType);
    return true;
}

bool ShowRpSysSetup(TDMConn &conn, QWidget *parent)
{
    TfrmRpSysSetup dialog(conn, parent);
    return dialog.exec() == QDialog::Accepted;
}
