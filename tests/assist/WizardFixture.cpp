#include "WizardFixture.h"

#include "PublicVar_Lib.h"
#include "RpDemoSystem.h"
#include "RpUserKind.h"

void WizardFixture::FillDatabase()
{
    QString report;
    ASSERT_TRUE(MakeRpDemoSystem(Conn(), report)) << report.toStdString();
    GrantOperator();
    LoginGlobals().IsMonthType = true;
    LoginGlobals().CurrentUser = RpOperatorUser;
}

void WizardFixture::GrantOperator()
{
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_ZBPriv"));
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_DWPriv"));
    InsertRows("INSERT INTO Rp_ZBPriv (SOwnerUser, SClassID, sTBID, sZBID, Reserve) VALUES (?, 1, ?, ?, ?)",
               {{RpOperatorUser, 1, 1, "B"}, {RpOperatorUser, 1, 2, "B,M"}, {RpOperatorUser, 2, 1, "B,M"}});
    InsertRows("INSERT INTO Rp_DWPriv (SOwnerUser, SClassID, sTBID, sDWName, sFlag) VALUES (?, 1, 1, ?, 2)",
               {{RpOperatorUser, "第一机械厂"}, {RpOperatorUser, "红星纺织有限公司"}});
}

void WizardFixture::AddUnit(int32_t dwId, const QString &name)
{
    InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 1, ?, 2, ?, ?)",
               {{dwId, name, dwId}});
}
