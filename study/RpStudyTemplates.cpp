#include "RpStudyTemplates.h"

#include "KoMessageBox.h"

// The template designer and its dialogs come with their own units, which
// take these functions over; until then each command says so.

namespace {

void ShowNotYetOffered(QWidget *parent)
{
    ShowMessageBox(parent, QStringLiteral("此功能尚未提供。"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

} // namespace

void ShowRpStudyAdd(TDMConn &, TDMRp &, QWidget *parent)
{
    ShowNotYetOffered(parent);
}

bool ShowRpStudyModiSelectZB(TDMConn &, const QString &, TRpStudyZBChoice &, QWidget *parent)
{
    ShowNotYetOffered(parent);
    return false;
}

void ShowRpStudyDesignModi(TDMConn &, TDMRp &, const TRpStudyZBChoice &, QWidget *parent)
{
    ShowNotYetOffered(parent);
}

void ShowRpStudyDelZB(TDMConn &, QWidget *parent)
{
    ShowNotYetOffered(parent);
}
