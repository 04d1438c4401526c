#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// Shows a window offscreen and waits until it is active, so focus works.
void ShowActive(QWidget *Window);

// Saves a grab of the widget as korp-<Name>.png in the temporary folder, for
// looking at a window built offscreen.
void SaveGrab(QWidget *Widget, const QString &Name);

// Runs Action on the next modal window that opens (a dialog's exec or a
// message box) once it is up. A modal window still open after the time-out
// is rejected, so a test never hangs; the test then fails.
void OnNextModal(std::function<void(QWidget *Modal)> Action, int TimeoutMs = 5000);

// Answers the next message box with the button of that text, keeping the
// message's text in shown.
void AnswerNextMessage(QString &shown, const QString &buttonText);

// The captions of the tool bar's buttons that show no picture.
QStringList ToolButtonsWithoutPicture(const QWidget *toolBar);
