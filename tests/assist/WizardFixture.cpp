/*
 * Builds the surroundings in which tests drive the report wizards: a demonstration database with a
 * logged-in operator of limited rights, and a program folder holding the real wizards library and
 * a small shell script as viewer. The helpers change formulas, checks and figures by SQL, so a
 * test can set up a case and read its result without any window. RunFromMainWindow then triggers
 * an action of the main window and answers the modal windows that follow. What the viewer was
 * given comes back through viewed.txt in the test folder.
 */
#include "WizardFixture.h"

#include "IniFile.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpDemoSystem.h"
#include "RpKey_Lib.h"
#include "RpUserKind.h"
#include "SqlDialect.h"
#include "frmRpSumMgrExeUnt.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
    // Both grant tables are emptied first, so the operator ends up with exactly the rows inserted
    // here.
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_ZBPriv"));
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_DWPriv"));
    InsertRows("INSERT INTO Rp_ZBPriv (SOwnerUser, SClassID, sTBID, sZBID, Reserve) VALUES (?, 1, ?, ?, ?)",
               {{RpOperatorUser, 1, 1, "B"}, {RpOperatorUser, 1, 2, "B,M"}, {RpOperatorUser, 2, 1, "B,M"}});
    InsertRows("INSERT INTO Rp_DWPriv (SOwnerUser, SClassID, sTBID, sDWName, sFlag) VALUES (?, 1, 1, ?, 2)",
               {{RpOperatorUser, "第一机械厂"}, {RpOperatorUser, "红星纺织有限公司"}});
}

void WizardFixture::AddUnit(int32_t dwId, const QString &name)
{
    // The unit's number is bound twice, as sDWID and as sDispOrder, so units added this way are
    // ordered by number.
    InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 1, ?, 2, ?, ?)",
               {{dwId, name, dwId}});
}

void WizardLibraryFixture::SetUp()
{
    WizardFixture::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked for again
    // before going on.
    if (IsSkipped())
        return;
    const QString folder = TestFolder() + "/";
    // QFile::copy refuses to overwrite, so a library left in the folder would make the next
    // assertion fail.
    QFile::remove(folder + "libRpAssist.so");
    ASSERT_TRUE(QFile::copy(KORP_ASSIST_LIBRARY, folder + "libRpAssist.so"));
    const QString viewer = folder + "Editor";
    QFile script(viewer);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The path is written to viewed.part and then renamed, because Viewed only waits for
    // viewed.txt to exist and could otherwise read a half-written file.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1viewed.part\" && mv \"%1viewed.part\" "
                                "\"%1viewed.txt\"\n")
                     .arg(folder)
                     .toUtf8());
    script.close();
    // A newly written file is not executable, and the script is started as a program.
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The main window opens on table set 1 in monthly mode.
    IniFile ini(TvePublicVar::GetConfigFile());
    ini.WriteInteger("KoRp", "Class", 1);
    ini.WriteInteger("KoRp", "TB", 1);
    ASSERT_TRUE(Conn().ExecSQL("Update Jq_Config Set IsYearType = " + Conn().Dialect().BoolLiteral(false)));
}

QString WizardLibraryFixture::Viewed()
{
    const QString file = TestFolder() + "/viewed.txt";
    // Waits up to five seconds while events keep running. A viewed.txt from an earlier run
    // satisfies the wait at once, so a test that runs several times must remove it in between.
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(file); }, 5000))
        return QString();
    return ReadText(file);
}

QString WizardLibraryFixture::ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void WizardLibraryFixture::SetCellCalc(int32_t tbId, int32_t zbId, const QString &text)
{
    ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sCellCalc=? WHERE sClassID=1 AND sTBID=? AND sZBID=?",
                                     {text, tbId, zbId}));
}

void WizardLibraryFixture::SetCheck(int32_t tbId, int32_t zbId, const char *column, const QString &text)
{
    // A placeholder cannot stand for a column name, so the column is put into the statement text
    // while the values stay bound.
    ASSERT_TRUE(Conn().ExecSQLValues(
        QStringLiteral("UPDATE Rp_ZB SET %1=? WHERE sClassID=1 AND sTBID=? AND sZBID=?").arg(column),
        {text, tbId, zbId}));
}

QString WizardLibraryFixture::Figure(int32_t tbId, int32_t zbId, int32_t dwId, const QDate &month, int32_t row,
                                     int32_t col)
{
    // Row, unit and month select the record and the column number names the field: column 1 reads
    // C1. The month is passed as both ends of the period.
    return Conn().QueryStr(QStringLiteral("SELECT C%1 FROM %2 WHERE ").arg(col).arg(GetZBDataTableName(1, tbId, zbId))
                           + GetDWDateRowFlagWhere(dwId, row, 2, month, month));
}

void WizardLibraryFixture::SetFigure(int32_t tbId, int32_t zbId, int32_t dwId, const QDate &month, int32_t row,
                                     int32_t col, double value)
{
    // This is an UPDATE only, so a month without a stored row does not gain one.
    ASSERT_TRUE(Conn().ExecSQLValues(
        QStringLiteral("UPDATE %1 SET C%2=? WHERE ").arg(GetZBDataTableName(1, tbId, zbId)).arg(col)
            + GetDWDateRowFlagWhere(dwId, row, 2, month, month),
        {value}));
}

QStringList WizardLibraryFixture::RunFromMainWindow(const char *action, bool answerYes)
{
    TfrmRpSumMgr window(Conn());
    bool started = false;
    // The watcher answers each modal window as it comes up, which is what lets trigger() below
    // return.
    ModalWatcher watcher([&](QWidget *modal) {
        if (modal->inherits("TfrmRpWizardBase")) {
            // Seeing the wizard again after the start means that the run is over, so it is closed.
            if (started)
                return static_cast<void>(static_cast<QDialog *>(modal)->reject());
            started = true;
            EXPECT_EQ(modal->parentWidget(), &window); // the caller's window owns the wizard
            // Later, so that the watcher answers the messages of the run.
            QTimer::singleShot(0, modal->findChild<QPushButton *>("btStart"), &QPushButton::click);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            const QString wanted = answerYes ? QStringLiteral("是") : QStringLiteral("否");
            // A message with a single button is answered by that button whatever its caption;
            // otherwise the caption has to begin with the wanted word, which leaves room for a
            // suffix such as an access key.
            for (QAbstractButton *button : box->buttons())
                if (box->buttons().size() == 1 || button->text().startsWith(wanted))
                    return button->click();
        } else {
            ADD_FAILURE() << "unexpected window: " << modal->metaObject()->className() << " "
                          << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    window.findChild<QAction *>(action)->trigger();
    // Without this an action that opened no wizard would look like a run without messages.
    EXPECT_TRUE(started);
    return watcher.MessageTexts();
}
