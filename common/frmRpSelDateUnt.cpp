/*
 * Lets the user pick a range of months and returns it as dates and a list of months.
 * ShowRpSelDateDlg copies the parameter into the fields with Load, runs the dialog, and writes
 * back with Store after OK. Each year or month is an edit paired with a TUpDown, and the edit's
 * text is what counts: stepping starts from it, and checking and storing read it. Button1Click
 * closes the dialog only when CheckRCSelDateInput has no message, so Store works on fields that
 * form valid, ordered months.
 */
#include "frmRpSelDateUnt.h"

#include "FunStr_Lib.h"
#include "KoMessageBox.h"
#include "TextConvert.h"
#include "veFunction.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

// Up and down buttons beside an edit that step the number in it within a
// range, without wrapping; the arrow keys in the edit do the same.
class TUpDown : public QWidget
{
public:
    // Associate must already have its final geometry and share this widget's parent, because the
    // buttons are placed against its right edge. The year edit at 42, 48 wide, puts them at 90 to
    // 106, just before the label at 110.
    TUpDown(QLineEdit *Associate, int Min, int Max, QWidget *parent)
        : QWidget(parent), FAssociate(Associate), FMin(Min), FMax(Max)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int step : {1, -1}) {
            auto *button = new QToolButton(this);
            button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
            button->setAutoRepeat(true);
            // Keeps the focus in the edit while the buttons are clicked.
            button->setFocusPolicy(Qt::NoFocus);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            connect(button, &QToolButton::clicked, this, [this, step] { Step(step); });
            layout->addWidget(button);
        }
        setGeometry(Associate->x() + Associate->width(), Associate->y(), 16, Associate->height());
    }

    // Brings the value into the range and writes it to the edit, so the text and FPosition agree
    // after each call.
    void SetPosition(int Value)
    {
        FPosition = qBound(FMin, Value, FMax);
        FAssociate->setText(QString::number(FPosition));
    }

    void Step(int Delta)
    {
        bool ok = false;
        const int typed = FAssociate->text().toInt(&ok);
        // A number typed since the last step wins over FPosition, which serves only when the text
        // is no number, such as an empty edit. Month 12 stepped up gives 13 and is held at 12; a
        // typed year 50 stepped up gives 51 and becomes 1000.
        SetPosition((ok ? typed : FPosition) + Delta);
    }

private:
    QLineEdit *FAssociate;
    int FMin, FMax;
    int FPosition = 0;
};

namespace {

// The first day of a typed year and month; invalid when they make no date.
QDate FirstDayOf(const QString &Year, const QString &Month)
{
    QDate date;
    TryStrToDate(Year + QLatin1Char('-') + Month + QStringLiteral("-01"), date);
    return date;
}

} // namespace

TfrmRpSelDate::TfrmRpSelDate(QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("选择日期"));
    SetClientSize(290, 136);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 190, 96);

    NewRow(QStringLiteral("从"), 25, Label1, Year1, udYear1, Label3, Month1, udMonth1, Label5);
    NewRow(QStringLiteral("至"), 63, Label2, year2, udYear2, Label4, Month2, udMonth2, Label6);
    // The start year takes digits only, typed or pasted; Backspace and the
    // keys that type nothing work as in any edit.
    Year1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), Year1));

    cbxDate = new QCheckBox(QStringLiteral("作为一个日期"), this);
    cbxDate->setGeometry(8, 112, 190, 18);

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setGeometry(208, 12, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TfrmRpSelDate::Button1Click);

    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setGeometry(208, 44, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Creates one line of the form and stores its widgets in the members passed by reference. Both
// lines share the horizontal positions here and differ in Top and the leading word.
void TfrmRpSelDate::NewRow(const QString &Lead, int Top, QLabel *&LeadLabel, QLineEdit *&Year, TUpDown *&udYear,
                           QLabel *&YearLabel, QLineEdit *&Month, TUpDown *&udMonth, QLabel *&MonthLabel)
{
    const auto newLabel = [this, Top](const QString &Text, int Left) {
        auto *label = new QLabel(Text, this);
        label->move(Left, Top + 4);
        return label;
    };
    const auto newEdit = [this, Top](int MaxLength, int Left, int Width) {
        auto *edit = new QLineEdit(this);
        edit->setMaxLength(MaxLength);
        edit->setGeometry(Left, Top, Width, 21);
        // Sends the edit's key presses through eventFilter, which turns the arrow keys into steps.
        edit->installEventFilter(this);
        return edit;
    };
    LeadLabel = newLabel(Lead, 22);
    Year = newEdit(4, 42, 48);
    // Created after the edit, whose geometry and text it uses. The range of 1000 to 9999 keeps a
    // stepped year at the four digits that the check demands.
    udYear = new TUpDown(Year, 1000, 9999, this);
    YearLabel = newLabel(QStringLiteral("年"), 110);
    Month = newEdit(2, 128, 28);
    udMonth = new TUpDown(Month, 1, 12, this);
    MonthLabel = newLabel(QStringLiteral("月 "), 176);
}

// Handles Up and Down for the four edits.
bool TfrmRpSelDate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TFormDlgEsc::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const std::pair<QObject *, TUpDown *> pairs[] = {
        {Year1, udYear1}, {year2, udYear2}, {Month1, udMonth1}, {Month2, udMonth2}};
    for (const auto &[edit, upDown] : pairs)
        if (watched == edit && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            upDown->Step(key->key() == Qt::Key_Up ? 1 : -1);
            // True stops the key here, so the edit doesn't also act on it. Other keys return false
            // and are typed as usual.
            return true;
        }
    return false;
}

void TfrmRpSelDate::Load(const TRpSelDateParam &Param)
{
    // Only year and month are taken over; the day is dropped. An invalid QDate has year and month
    // 0, which SetPosition raises to 1000 and 1.
    udYear1->SetPosition(Param.StartDate.year());
    udMonth1->SetPosition(Param.StartDate.month());
    udYear2->SetPosition(Param.EndDate.year());
    udMonth2->SetPosition(Param.EndDate.month());
    cbxDate->setChecked(Param.AsOneDate);
    if (!Param.ShowAsOneDate) {
        // Unchecked as well as hidden, because Store reads the box even when the user can't see
        // it. The window loses the 18 pixels of the box's height.
        cbxDate->setChecked(false);
        cbxDate->hide();
        SetClientSize(290, 136 - 18);
    }
}

// Both dates come back as the first of their month, so EndDate is the start of the last month and
// not its end.
void TfrmRpSelDate::Store(TRpSelDateParam &Param) const
{
    Param.AsOneDate = cbxDate->isChecked();
    Param.StartDate = FirstDayOf(Year1->text(), Month1->text());
    Param.EndDate = FirstDayOf(year2->text(), Month2->text());
    Param.MonthList.clear();
    // Both ends are included: 2023-11 to 2024-01 gives 2023-11-01, 2023-12-01 and 2024-01-01, and
    // equal months give one entry. As each date is a first of the month, addMonths never has to
    // shorten a day.
    for (QDate month = Param.StartDate; month <= Param.EndDate; month = month.addMonths(1))
        Param.MonthList.append(month.toString(QStringLiteral("yyyy-MM-dd")));
}

// Returns the message for the first rule broken, or an empty string when the input is acceptable.
// The digit tests come first, so that FirstDayOf gets plain numbers.
QString CheckRCSelDateInput(const QString &year1, const QString &month1, const QString &year2, const QString &month2)
{
    const auto isYear = [](const QString &text) {
        // A year needs exactly four digits, so "999" is refused even though it is a number.
        return text.size() == 4 && TveFunctionStr::IsAllDigits(text, false);
    };
    const auto isMonth = [](const QString &text) { return TveFunctionStr::IsAllDigits(text, false); };
    if (!isYear(year1) || !isYear(year2))
        return QStringLiteral("年份输入错误");
    if (!isMonth(month1) || !isMonth(month2))
        return QStringLiteral("月份输入错误");
    const QDate start = FirstDayOf(year1, month1);
    const QDate end = FirstDayOf(year2, month2);
    // Catches digits that form no date: month "13" passes the digit test but has no first day.
    if (!start.isValid() || !end.isValid())
        return QStringLiteral("输入错误");
    // Equal months pass, which makes a range of one month.
    if (start > end)
        return QStringLiteral("日期无效");
    return QString();
}

void TfrmRpSelDate::Button1Click()
{
    const QString message = CheckRCSelDateInput(Year1->text(), Month1->text(), year2->text(), Month2->text());
    // With a message the dialog stays open and the fields keep what was typed.
    if (message.isEmpty())
        accept();
    else
        FunctionFacade.Dialog.MessageBox(this, message, MB_OK | MB_ICONINFORMATION);
}

bool ShowRpSelDateDlg(TRpSelDateParam &Param)
{
    // The wait cursor covers building and filling the dialog. It is taken back before exec, or it
    // would stay while the user makes a choice.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmRpSelDate dialog;
    dialog.Load(Param);
    QApplication::restoreOverrideCursor();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancelled dialog leaves Param as the caller passed it.
    dialog.Store(Param);
    return true;
}
