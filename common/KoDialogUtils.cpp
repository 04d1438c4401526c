/*
 * Passes both calls unchanged to ShowAppMessageBox; a question differs from a message only by its
 * caller's flags.
 */
#include "KoDialogUtils.h"

#include "KoMessageBox.h"

int TKoDialogUtils::MessageBox(const QString &text, const QString &caption, int flags)
{
    return ShowAppMessageBox(text, caption, flags);
}

int TKoDialogUtils::QuestionBox(const QString &text, const QString &caption, int flags)
{
    return ShowAppMessageBox(text, caption, flags);
}
