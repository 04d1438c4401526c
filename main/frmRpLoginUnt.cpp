/*
 * Runs the login and fills the shared session record that LoginGlobals() returns. The constructor
 * builds the dialog, then PrepareSession resets the session, reads mode, year and selection from
 * the database and the settings, and shapes the dialog to the mode. OK goes through btOKClick,
 * which checks the password and only then puts user and year into the session and the settings.
 * The main window calls ResetRpSession and LoadRememberedSelection again when it starts.
 */
#include "frmRpLoginUnt.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpJqConfig.h"
#include "RpMainConfig.h"
#include "RpUserKind.h"
#include "veEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// The main window keeps its own constant for the same section and reads back what the login writes
// there, so both must change together.
const QString KoRpSection = QStringLiteral("KoRp");
const QString DefaultReportYear = QStringLiteral("2006-01-01");
constexpr int FirstLoginYear = 2011;
// Counted from zero: index 5 is the sixth entry, 2016 as long as the list starts at 2011.
constexpr int DefaultYearIndex = 5;
constexpr int MonthlyHeight = 155;

// The key picture at the left of the dialog.
QPixmap KeyPicture()
{
    QPixmap picture(48, 96);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x60, 0x10), 2));
    painter.setBrush(QColor(0xe8, 0xb8, 0x30));
    painter.drawEllipse(QRectF(8, 6, 32, 32));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(19, 14, 10, 10));
    painter.setBrush(QColor(0xe8, 0xb8, 0x30));
    QPainterPath blade;
    blade.addRect(20, 38, 8, 50);
    blade.addRect(28, 66, 9, 6);
    blade.addRect(28, 78, 12, 6);
    // simplified() merges the shaft and the two teeth into one outline; otherwise the edge they
    // share at x = 28 would be drawn as a line.
    painter.drawPath(blade.simplified());
    return picture;
}

} // namespace

QString GetSystemTitle()
{
    return QStringLiteral("弘嘉报表");
}

QDate GetStoredReportYear()
{
    return RpMainConfig::ParseDateText(
        RpMainConfig::ReadString(KoRpSection, QStringLiteral("RpCurrYear"), DefaultReportYear));
}

void ResetRpSession()
{
    TLoginGlobals &session = LoginGlobals();
    session.IsMonthType = false;
    session.ReportDate = QDate(QDate::currentDate().year(), 1, 1);
    // -1 means nothing is selected; LoadRememberedSelection uses the same value when a key is
    // missing.
    session.CurClassID = -1;
    session.CurTBID = -1;
}

void LoadRememberedSelection()
{
    TLoginGlobals &session = LoginGlobals();
    session.CurClassID = RpMainConfig::ReadInteger(KoRpSection, QStringLiteral("Class"), -1);
    session.CurTBID = RpMainConfig::ReadInteger(KoRpSection, QStringLiteral("TB"), -1);
}

QStringList LoginYearEntries(int currentYear)
{
    QStringList entries;
    // With a clock set before 2011 the loop does not run and the list stays empty, for which
    // LoginYearIndex gives -1.
    for (int year = FirstLoginYear; year <= currentYear; ++year)
        entries << QStringLiteral("%1 年").arg(year);
    return entries;
}

int LoginYearIndex(const QStringList &entries, const QDate &reportDate)
{
    // For a list from 2011 to 2024, a report date in 2018 gives index 7, while 2006 is not in the
    // list and gives index 5.
    const int own = entries.indexOf(QStringLiteral("%1 年").arg(reportDate.year()));
    if (own >= 0)
        return own;
    return entries.size() > DefaultYearIndex ? DefaultYearIndex : -1;
}

TfrmRpLogin::TfrmRpLogin(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("身份确认"));

    auto *key = new QLabel(this);
    key->setPixmap(KeyPicture());
    key->setAlignment(Qt::AlignCenter);

    cboUser = new QComboBox(this);
    cboUser->addItems(RpUserKinds());
    edtPass = new TveEdit2(this);
    edtPass->SetPasswordChar(QLatin1Char('*'));
    // Enter in the password box is OK (the default button).
    edtPass->EnterAsTab = false;
    cboYear = new QComboBox(this);
    FYearLabel = new QLabel(QStringLiteral("年  份："), this);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    fields->addWidget(cboUser, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    fields->addWidget(edtPass, 1, 1);
    fields->addWidget(FYearLabel, 2, 0);
    fields->addWidget(cboYear, 2, 1);
    fields->setColumnMinimumWidth(1, 150);

    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btOK = buttons.OK;

    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addStretch();
    right->addLayout(buttons.Layout);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(key);
    layout->addLayout(right);

    connect(btOK, &QPushButton::clicked, this, &TfrmRpLogin::btOKClick);

    // Needs the boxes, the year label and the layout in place: it selects in them, may hide the
    // year row and takes the dialog's size from them.
    PrepareSession();
    // The user kind is preselected: the password is what is typed first.
    edtPass->setFocus();
}

void TfrmRpLogin::PrepareSession()
{
    const int lastUser =
        cboUser->findText(RpMainConfig::ReadString(KoRpSection, QStringLiteral("LoginUser"), cboUser->itemText(0)));
    // Not found gives -1 and the first kind gives 0; either way the box keeps the first entry,
    // which it selected when the items were added.
    if (lastUser > 0)
        cboUser->setCurrentIndex(lastUser);

    ResetRpSession();
    TLoginGlobals &session = LoginGlobals();
    const QDate today = QDate::currentDate();
    TRpSysConfig config;
    // If the read throws, config keeps its default values and the login goes on after the message.
    try {
        config = ReadSysConfig(FConn);
    } catch (const std::exception &error) {
        ShowError(this, DatabaseErrorMessage(QStringLiteral("读取系统设置失败"), QString::fromUtf8(error.what())));
    }
    session.IsMonthType = !config.IsYearType;

    QDate stored = GetStoredReportYear();
    if (!stored.isValid()) {
        // A damaged remembered date is reported and replaced by this year.
        ShowMessageBox(this, QStringLiteral("记录的报表年份不是有效的日期，已改用本年。"), NoticeCaption,
                       MB_OK | MB_ICONINFORMATION);
        stored = today;
    }
    // Only the year counts: a stored 2015-07-20 becomes 2015-01-01.
    session.ReportDate = QDate(stored.year(), 1, 1);
    LoadRememberedSelection();

    if (session.IsMonthType) {
        FYearLabel->hide();
        cboYear->hide();
    }
    cboYear->addItems(LoginYearEntries(today.year()));
    cboYear->setCurrentIndex(LoginYearIndex(LoginYearEntries(today.year()), session.ReportDate));

    // Monthly mode fixes just the height below, so its width is the one found here, after the year
    // row was hidden.
    adjustSize();
    if (session.IsMonthType)
        setFixedHeight(MonthlyHeight);
    else
        setFixedSize(sizeHint());
}

bool TfrmRpLogin::CheckLoginPassword()
{
    if (StoredPassWordFits(FConn, cboUser->currentText(), edtPass->text()))
        return true;
    ShowMessageBox(this, QStringLiteral("身份确认失败！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    return false;
}

void TfrmRpLogin::btOKClick()
{
    bool fits = false;
    // A failed lookup leaves fits false, so the dialog stays open as after a wrong password, but
    // with the database message.
    try {
        fits = CheckLoginPassword();
    } catch (const std::exception &error) {
        ShowError(this, DatabaseErrorMessage(QStringLiteral("核对密码失败"), QString::fromUtf8(error.what())));
    }
    if (!fits)
        return;
    TLoginGlobals &session = LoginGlobals();
    session.CurrentUser = cboUser->currentText().toUpper();
    // The part before the space is the year, so the entry for 2016 gives 2016-01-01. Without a
    // current entry the date from PrepareSession stays. The box is filled in monthly mode too,
    // though hidden, so the year comes from it there as well.
    if (cboYear->currentIndex() >= 0)
        session.ReportDate = QDate(cboYear->currentText().section(QLatin1Char(' '), 0, 0).toInt(), 1, 1);
    RpMainConfig::WriteString(KoRpSection, QStringLiteral("LoginUser"), session.CurrentUser);
    RpMainConfig::WriteDate(KoRpSection, QStringLiteral("RpCurrYear"), session.ReportDate);
    accept();
}

bool ShowLoginDialog(TDMConn &conn)
{
    TfrmRpLogin dialog(conn);
    return dialog.exec() == QDialog::Accepted;
}
