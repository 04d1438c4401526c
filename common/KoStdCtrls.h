#pragma once

#include "veEdit.h"
#include "veWizardCtrl.h"

#include <QFrame>
#include <functional>

class QLabel;
class QToolButton;

// The maker's controls of the administration, analysis and exchange windows:
// the typed edit with an edit mask and a year-and-month format, the panel
// with a small caption bar, and the wizard button bar of the newer wizards.

// The edit masks stored with unit-information items are written in the old
// class library's syntax ("!99/99/0000;1;_": mask, keep literals, blank
// character); the same mask in Qt's input-mask syntax. Empty stays empty.
QString KoMaskToInputMask(const QString &mask);

// The message of a text that breaks the edit mask.
inline const QString KoMaskInvalidText = QStringLiteral("输入的值无效.  按 ESC 放弃！");

// The typed edit: a data format (text, integer, number, date "yyyy-MM-dd",
// year and month "yyyy-MM") that filters keys and completes the text on
// leaving, or an edit mask, under which no format rule applies.
class TKoEdit : public TveEdit2
{
    Q_OBJECT
public:
    explicit TKoEdit(QWidget *parent = nullptr);

    TEditDataFormat KoDataFormat() const { return FFormat; }
    // The date formats set the maximum length to 10 and 7 when there is no mask.
    void SetKoDataFormat(TEditDataFormat Value);
    // The stored mask (old syntax); empty removes it.
    void SetEditMask(const QString &Mask);
    QString EditMask() const { return FEditMask; }
    // True when there is no mask or the text fills it.
    bool IsMaskComplete() const;

    int AsInteger() const;
    bool IsFloatText() const;
    bool IsIntegerText() const;

protected:
    QChar FilterChar(TveEditState &State, QChar Key, QList<QChar> &Posted) override;
    bool FilterDelete(TveEditState &State) override;
    void CheckOnLeave(TveEditState &State) override;

private:
    bool HasMask() const { return !FEditMask.isEmpty(); }

    TEditDataFormat FFormat = edfNormal;
    QString FEditMask;
};

// A panel that can show a small caption with a close button, be dragged by
// the caption and resized, and show its caption only while the mouse is over
// it. Children go into Body(), below the caption.
class TKoFormPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TKoFormPanel(QWidget *parent = nullptr);

    QWidget *Body() const { return FBody; }

    bool CanSizeable() const { return FCanSizeable; }
    void SetCanSizeable(bool Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    bool ShowCloseButton() const { return FShowCloseButton; }
    void SetShowCloseButton(bool Value);
    int CaptionHeight() const { return FCaptionHeight; }
    void SetCaptionHeight(int Value);
    bool AutoShowCaption = false;
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Text);

    // Asked before the close button hides the panel; false keeps it.
    std::function<void(bool &CanClose)> OnCloseQuery;
    // The close button's work: ask, then hide.
    void CloseByButton();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Relayout();
    QRect CaptionRect() const;

    QWidget *FBody;
    QToolButton *FCloseButton;
    QWidget *FSizeGrip;
    QString FCaption;
    bool FCanSizeable = false;
    bool FShowCaption = false;
    bool FShowCloseButton = false;
    int FCaptionHeight = 16;
    QPoint FDragFrom;
    bool FDragging = false;
};

// The wizard button bar in the look of its window: it takes its parent's font
// and leaves its buttons unnamed. Next does nothing without pages, and on the
// last page it always finishes.
class TKoWizard : public TveWizard2
{
    Q_OBJECT
public:
    explicit TKoWizard(QWidget *parent = nullptr);

    // Whether Next is the dialog's default button (Enter).
    bool NextDefault() const;
    void SetNextDefault(bool Value);

    void NextClick() override;

protected:
    bool FinishesOnNext(int Index) const override;
};
