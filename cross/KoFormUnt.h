#pragma once

#include "frmBaseUnt.h"

namespace RpCross {

// This library's base window: Esc closes it only when asked to.
class TKoForm : public TFormBase
{
    Q_OBJECT

public:
    explicit TKoForm(QWidget *parent = nullptr);

    bool CloseFormWhenESC() const { return FCloseFormWhenESC; }
    void SetCloseFormWhenESC(bool value) { FCloseFormWhenESC = value; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool FCloseFormWhenESC = false;
};

// The base of this library's modal dialogs: a fixed size, minimise and the
// system menu only, centred on the screen when first shown.
class TSRModalForm : public TKoForm
{
    Q_OBJECT

public:
    explicit TSRModalForm(QWidget *parent = nullptr);

    // The size of the client area; the window cannot be resized.
    void SetClientSize(int width, int height);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool FCentred = false;
};

} // namespace RpCross
