#pragma once

#include <QDialog>
#include <QKeySequence>

class QAction;
class QHBoxLayout;
class QPushButton;

// The base forms every window of the system derives from: they fix the look
// (button-face colour, 宋体 9 points) and how Esc behaves.

// A plain window; Esc does not close it.
class TFormBase : public QDialog
{
    Q_OBJECT

public:
    explicit TFormBase(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

// A dialog: fixed size, centred on the screen when first shown.
class TFormDlg : public TFormBase
{
    Q_OBJECT

public:
    explicit TFormDlg(QWidget *parent = nullptr);

    // The size of the client area; the window cannot be resized.
    void SetClientSize(int Width, int Height);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool FCentred = false;
};

// A dialog that Esc closes with the cancel result, wherever the focus is.
class TFormDlgEsc : public TFormDlg
{
    Q_OBJECT

public:
    explicit TFormDlgEsc(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The buttons at the foot of a dialog, at its right: OK, the default button
// (Enter), and Cancel, which rejects the dialog. The dialog decides what OK does.
struct TDialogButtonRow
{
    QHBoxLayout *Layout;
    QPushButton *OK;
    QPushButton *Cancel;
};
TDialogButtonRow MakeDialogButtonRow(QDialog *dialog, const QString &cancelText = QStringLiteral("取消"));

// An action of a window, named as its handlers and tests know it. It is added
// to the window, so its shortcut works without a visible entry.
QAction *AddWindowAction(QWidget *window, const char *name, const QString &caption, const QKeySequence &key = {});
