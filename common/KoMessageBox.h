#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// Message-box flags and pressed-button ids with the standard values that
// callers combine and compare: MB_YESNO | MB_ICONQUESTION, IDYES.
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_ABORTRETRYIGNORE = 0x2;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_RETRYCANCEL = 0x5;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON1 = 0x0;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The caption of every notice and question.
inline const QString NoticeCaption = QStringLiteral("提示");
// The caption of every error.
inline const QString ErrorCaption = QStringLiteral("错误");

// A modal message box over owner (the application's window when null) with the
// buttons, icon and default button of flags; the pressed button's id. Esc
// gives Cancel, else No, else OK when the box has such a button.
int ShowMessageBox(QWidget *owner, const QString &text, const QString &caption, int flags);
// The same, owned by the application's window.
int ShowAppMessageBox(const QString &text, const QString &caption, int flags);

// A notice: the information icon, caption "提示", OK.
void ShowNotice(QWidget *owner, const QString &text);
// The one way an error reaches the user: the error icon, caption "错误", OK.
void ShowError(QWidget *owner, const QString &text);
// An exception caught where the user asked for something: its text (UTF-8).
void ShowError(QWidget *owner, const std::exception &error);
// Runs work, showing an exception it raises as an error instead of letting it
// leave the caller: no exception may leave a slot. False when one was raised.
bool RunShowingErrors(QWidget *owner, const std::function<void()> &work);
// The same, the error read as "failed：text" (failed: what the work was doing).
bool RunShowingErrors(QWidget *owner, const QString &failed, const std::function<void()> &work);
