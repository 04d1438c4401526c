#include "RpStudyTemplates.h"

#include "KoMessageBox.h"

// The new-analysis dialog comes with the condition pickers, and takes this
// function over; until then 新建 says so.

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
