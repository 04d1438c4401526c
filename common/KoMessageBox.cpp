/*
 * Shows modal message boxes described by one integer of combined flags and returns the id of the
 * pressed button. ShowMessageBox does the work: it decodes the flags, adds the buttons in order,
 * hides stay-on-top windows while the box runs, and finds the clicked button's id by its position.
 * The notice and error functions end there too, and RunShowingErrors turns an exception into such
 * a box. As these are widgets, the calls belong on the GUI thread.
 */
#include "KoMessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <vector>

namespace {

struct ButtonKind
{
    // The text is UTF-8 and must go through fromUtf8; "&" marks the shortcut letter.
    int id;
    const char *text;
    QMessageBox::ButtonRole role;
};

const ButtonKind Ok{IDOK, "确定", QMessageBox::AcceptRole};
const ButtonKind Cancel{IDCANCEL, "取消", QMessageBox::RejectRole};
const ButtonKind Abort{IDABORT, "中止(&A)", QMessageBox::RejectRole};
const ButtonKind Retry{IDRETRY, "重试(&R)", QMessageBox::AcceptRole};
const ButtonKind Ignore{IDIGNORE, "忽略(&I)", QMessageBox::AcceptRole};
const ButtonKind Yes{IDYES, "是(&Y)", QMessageBox::YesRole};
const ButtonKind No{IDNO, "否(&N)", QMessageBox::NoRole};

std::vector<ButtonKind> ButtonsOf(int flags)
{
    // The low four bits choose the set: MB_YESNO | MB_ICONQUESTION is 0x24, which gives 4 here.
    // The order returned is the one MB_DEFBUTTON counts in. An unknown value gives OK alone, so
    // the result is not empty, which the default-button choice relies on.
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {Ok, Cancel};
    case MB_ABORTRETRYIGNORE: return {Abort, Retry, Ignore};
    case MB_YESNOCANCEL: return {Yes, No, Cancel};
    case MB_YESNO: return {Yes, No};
    case MB_RETRYCANCEL: return {Retry, Cancel};
    default: return {Ok};
    }
}

QMessageBox::Icon IconOf(int flags)
{
    // The next four bits choose the icon: 0x24 gives 0x20, the question mark.
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int EscapeId(const std::vector<ButtonKind> &buttons)
{
    // The outer loop runs over the ids, so their order is the priority, whatever the order of the
    // buttons. Abort, Retry, Ignore has none of them; the 0 then leaves the Esc button to Qt.
    for (int id : {IDCANCEL, IDNO, IDOK})
        for (const ButtonKind &button : buttons)
            if (button.id == id)
                return id;
    return 0;
}

// Over its owner, or on the screen before the program has a window. Qt places
// a box before it has its final size, so this runs once it shows.
void Centre(QMessageBox &box)
{
    const QWidget *owner = box.parentWidget() ? box.parentWidget()->window() : nullptr;
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = owner ? owner->frameGeometry() : screen ? screen->availableGeometry() : QRect();
    // An owner centred at (500, 400) and a box of 300 by 150 give the corner (350, 325). Without
    // owner and screen the area is invalid and the box stays where it is.
    if (area.isValid())
        box.move(area.center() - QPoint(box.frameGeometry().width() / 2, box.frameGeometry().height() / 2));
}

// A box is at least as wide as its caption needs beside the title bar's
// buttons: Qt sizes it to its text alone, and a short text ("保存完毕") left the
// caption shown as "…".
void FitCaption(QMessageBox &box, const QString &caption)
{
    constexpr int kTitleBarButtons = 140;
    // This depends on QMessageBox using a grid layout; with another layout the box merely keeps
    // Qt's width.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) + kTitleBarButtons;
    // A spacer without height in a new row across all columns widens the box without a visible
    // gap. The layout takes ownership of it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Wait notes stay on top of every window; while a box asks or tells something
// about the work they wait for, they step aside, and come back after.
class StayOnTopWindowsAside
{
public:
    StayOnTopWindowsAside()
    {
        // Only windows visible now are recorded, so one that was already hidden is not shown
        // afterwards.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                window->hide();
                FHidden << window;
            }
    }
    ~StayOnTopWindowsAside()
    {
        // Events run while the box is open and may destroy a window; its QPointer is then null and
        // is skipped.
        for (const QPointer<QWidget> &window : FHidden)
            if (window)
                window->show();
    }
    // A copy would show the windows again at its own end, perhaps while the box is still open.
    StayOnTopWindowsAside(const StayOnTopWindowsAside &) = delete;
    StayOnTopWindowsAside &operator=(const StayOnTopWindowsAside &) = delete;

private:
    QList<QPointer<QWidget>> FHidden;
};

} // namespace

int ShowMessageBox(QWidget *owner, const QString &text, const QString &caption, int flags)
{
    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, owner ? owner : QApplication::activeWindow());
    const std::vector<ButtonKind> kinds = ButtonsOf(flags);
    std::vector<QPushButton *> buttons;
    for (const ButtonKind &kind : kinds)
        buttons.push_back(box.addButton(QString::fromUtf8(kind.text), kind.role));
    // MB_DEFBUTTON2 is 0x100 and gives index 1. An index beyond the buttons, such as MB_DEFBUTTON3
    // with OK and Cancel, falls back to the first.
    const int defaultIndex = (flags & 0xF00) >> 8;
    box.setDefaultButton(buttons[defaultIndex < static_cast<int>(buttons.size()) ? defaultIndex : 0]);
    const int escapeId = EscapeId(kinds);
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].id == escapeId)
            box.setEscapeButton(buttons[i]);
    FitCaption(box, caption);
    // The timer fires once exec runs the event loop. With the box as its context it is dropped if
    // the box goes first, so the captured reference stays valid.
    QTimer::singleShot(0, &box, [&box] { Centre(box); });
    // Needs a name to live until the function returns; a temporary would bring the windows back
    // before the box opens.
    const StayOnTopWindowsAside aside;
    box.exec();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return kinds[i].id;
    // Reached when the box closed without one of these buttons being recorded as clicked.
    return escapeId;
}

int ShowAppMessageBox(const QString &text, const QString &caption, int flags)
{
    return ShowMessageBox(nullptr, text, caption, flags);
}

void ShowNotice(QWidget *owner, const QString &text)
{
    ShowMessageBox(owner, text, NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

void ShowError(QWidget *owner, const QString &text)
{
    ShowMessageBox(owner, text, ErrorCaption, MB_OK | MB_ICONERROR);
}

void ShowError(QWidget *owner, const std::exception &error)
{
    ShowError(owner, QString::fromUtf8(error.what()));
}

bool RunShowingErrors(QWidget *owner, const std::function<void()> &work)
{
    return RunShowingErrors(owner, QString(), work);
}

bool RunShowingErrors(QWidget *owner, const QString &failed, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        ShowError(owner, failed.isEmpty() ? text : failed + QStringLiteral("：") + text);
    }
    return false;
}
