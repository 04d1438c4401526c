// The condition editor over a table's items and its where-clause, run
// against a real table on both engines.

#include "KoDBClasses.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "SearchCondForm_Lib.h"
#include "SearchCond_Lib.h"
#include "WidgetHelpers.h"
#include "veStringVar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {

// A unit-information table with a text, a number and a date item, and four
// units; the items' text form names them.
class SearchCondFormTest : public KorpDbTest
{
protected:
    // Creates and fills the table on the connection, then describes its columns in FFields. The
    // two must agree, because the conditions are written from FFields but run against the table.
    void SetUp() override
    {
        KorpDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The date column takes its type from the dialect, as the engines name it differently.
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TABLE Rp_DWInfo_22_100 (sDWID int, sFlag smallint, "
                                                  "DW01 varchar(40), DW02 float, DW03 %1)")
                                       .arg(Conn().Dialect().DateTimeType())));
        // Two names are chosen for their characters: one holds a single quote and one a backslash,
        // both of which can go wrong inside an SQL literal. The figures and dates are spread so
        // that each comparison below separates the units.
        const struct
        {
            int id;
            const char *name;
            double staff;
            QDate founded;
        } units[] = {{1, "东城厂", 120, {1990, 5, 1}},
                     {2, "O'Brien 公司", 35, {2005, 1, 31}},
                     {3, "西城厂\\分部", 80, {2012, 7, 15}},
                     {4, "北城厂", 0, {2020, 1, 1}}};
        for (const auto &u : units)
            ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_DWInfo_22_100 VALUES (?, 2, ?, ?, ?)",
                                             {u.id, QString::fromUtf8(u.name), u.staff, u.founded}))
                << Conn().LastErrorText().toStdString();
        // The last id is written in small letters while the column is DW03, so the conditions on
        // DW03 also check that ids are matched without regard to case.
        const char *items[][3] = {{"DW01", "单位名称", "S"}, {"DW02", "人数", "N"}, {"dw03", "成立日期", "D"}};
        for (const auto &item : items) {
            TKoField *field = FFields.Add();
            field->FieldID = item[0];
            field->FieldName = QString::fromUtf8(item[1]);
            field->FieldType = item[2];
            field->OwnerTable = QStringLiteral("Rp_DWInfo_22_100");
        }
    }

    // Builds the condition text from lines of connective, item, operator and value. The field list
    // is empty and the parts are taken as given, so a line with an unknown item or operator still
    // gives a text; it is refused only when the where-clause is made.
    static QString Condition(std::initializer_list<std::array<const char *, 4>> lines)
    {
        TveFields none;
        TSearchCond cond(&none, false, TPersonnelSqlForm::SQLite);
        for (const auto &line : lines)
            cond.AddCondition(line[0], line[1], line[2], QString::fromUtf8(line[3]), 0);
        return cond.GetText();
    }
    // The units the where-clause selects, in id order.
    QString Selected(const QString &where)
    {
        // The alias A is needed because the where-clauses name their columns as A.DW01 and so on.
        // An empty where-clause stands for no restriction and selects all units.
        QSqlQuery query =
            Conn().OpenQuery(QStringLiteral("SELECT A.sDWID FROM Rp_DWInfo_22_100 A WHERE %1 ORDER BY A.sDWID")
                                 .arg(where.isEmpty() ? QStringLiteral("1=1") : where));
        QStringList ids;
        while (query.next())
            ids << query.value(0).toString();
        return ids.join(',');
    }
    int UnitCount() { return Conn().QueryInt(QStringLiteral("SELECT COUNT(*) FROM Rp_DWInfo_22_100")); }

    // gtest makes a new fixture object for each test, so an item added in one test is not seen by
    // the next.
    TKoFields FFields;
};

TEST_P(SearchCondFormTest, ConditionsSelectTheUnitsTheySay)
{
    // The expected ids follow from the units above. DW02 > 50 takes the staff of 120 and 80, so
    // "1,3". A like matches anywhere in the name, so 城厂 finds units 1, 3 and 4. A date given as a
    // year alone matches the whole year: "2012" finds 2012-07-15. The bound of >= is included, so
    // 2005-01-31 keeps unit 2.
    const struct
    {
        QString condition;
        const char *units;
    } cases[] = {
        {QString(), "1,2,3,4"},
        {Condition({{{"and", "DW02", ">", "50"}}}), "1,3"},
        {Condition({{{"and", "dw02", "<=", "35"}}}), "2,4"},
        {Condition({{{"and", "DW01", "like", "城厂"}}}), "1,3,4"},
        {Condition({{{"and", "DW01", "=", "O'Brien 公司"}}}), "2"},
        {Condition({{{"and", "DW01", "=", "西城厂\\分部"}}}), "3"},
        {Condition({{{"and", "DW03", ">=", "2005-01-31"}}}), "2,3,4"},
        {Condition({{{"and", "DW03", "=", "2012"}}}), "3"},
        {Condition({{{"and", "DW02", ">", "50"}}, {{"or", "DW03", "<", "2000-01-01"}}}), "1,3"},
        {Condition({{{"and", "DW02", ">", "50"}}, {{"and", "DW01", "like", "东"}}}), "1"},
        // Text that would end the literal stays inside it.
        {Condition({{{"and", "DW01", "=", "x' OR '1'='1"}}}), ""},
        {Condition({{{"and", "DW01", "like", "%'; DELETE FROM Rp_DWInfo_22_100; --"}}}), ""},
    };
    for (const auto &c : cases) {
        const QString where = CommSearchConditionToSQLOnlyWhereEx(Conn(), FFields.SaveToText(), c.condition);
        EXPECT_EQ(Selected(where), QString::fromUtf8(c.units)) << where.toStdString();
        if (!where.isEmpty()) {
            EXPECT_TRUE(where.contains(QStringLiteral("A.DW0"))) << where.toStdString();
        }
    }
    // All four rows are still there, so the DELETE in the last condition was compared as text and
    // not run.
    EXPECT_EQ(UnitCount(), 4);
}

TEST_P(SearchCondFormTest, ConditionsThatCannotBeWrittenAreRefusedInWords)
{
    // sDWID is a column of the table but not one of the items in FFields, and only the items may
    // be asked for. Values are checked against the item's type: a number must be a number as a
    // whole, and 2024-02-30 is no date. Some entries give just a part of the message, as the check
    // below looks for the text anywhere in it.
    const struct
    {
        QString condition;
        const char *message;
    } cases[] = {
        {Condition({{{"and", "sDWID", "=", "1"}}}), "“sDWID”不是可查询的项目"},
        {Condition({{{"and", "DW01=DW01 OR 1", "=", "1"}}}), "不是可查询的项目"},
        {Condition({{{"and", "DW02", ">", "1 OR 1=1"}}}), "“人数”的值“1 OR 1=1”不是数字"},
        {Condition({{{"and", "DW03", "=", "2024-02-30"}}}), "“成立日期”的值“2024-02-30”不是日期"},
        {Condition({{{"and", "DW03", "=", "2024-01-01' OR '1'='1"}}}), "不是日期"},
        {Condition({{{"and", "DW02", "; DROP", "1"}}}), "比较符"},
        {Condition({{{"and", "DW02", "=", "1"}}, {{"xor", "DW02", "=", "2"}}}), "连接词"},
    };
    for (const auto &c : cases) {
        try {
            const QString where = CommSearchConditionToSQLOnlyWhereEx(Conn(), FFields.SaveToText(), c.condition);
            // Reached only if the condition was accepted; the clause is printed to show what it
            // became.
            ADD_FAILURE() << "taken: " << where.toStdString();
        } catch (const ESearchCondError &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromUtf8(c.message)))
                << error.what() << " / " << c.message;
        }
    }
    // An item whose id is no column name is not offered as a column.
    TKoField *odd = FFields.Add();
    // The id is in the item list this time, so the lookup by id would find it. The refusal has to
    // come from the form of the id itself.
    odd->FieldID = QStringLiteral("DW01) OR (1=1");
    odd->FieldType = QStringLiteral("S");
    EXPECT_THROW(CommSearchConditionToSQLOnlyWhereEx(Conn(), FFields.SaveToText(),
                                                     Condition({{{"and", "DW01) OR (1=1", "=", "x"}}})),
                 ESearchCondError);
    EXPECT_EQ(UnitCount(), 4);
}

TEST_P(SearchCondFormTest, TheEditorWritesWhatTheUserSetsAndRefusesABadValue)
{
    TCommSearchCustomInParam in;
    in.Conn = &Conn();
    in.FieldsText = FFields.SaveToText();
    in.Condition = Condition({{{"and", "DW02", ">", "50"}}});
    TCommSearchCustomOutParam out;
    QString refusal;
    // Set up before the form is opened, because CommShowSearchCustomForm returns only after the
    // dialog has closed. The steps inside run while it is open.
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmSearchCondCustom *>(modal);
        ASSERT_NE(dialog, nullptr);
        QTableWidget *lines = dialog->Lines;
        ASSERT_EQ(lines->rowCount(), 1); // the condition it was given
        EXPECT_EQ(static_cast<QComboBox *>(lines->cellWidget(0, 1))->currentText(), QStringLiteral("人数"));
        QTest::mouseClick(dialog->btnAdd, Qt::LeftButton);
        ASSERT_EQ(lines->rowCount(), 2);
        // The cells of a line are the connective, the item, the operator and the value, in the
        // same order as in Condition.
        static_cast<QComboBox *>(lines->cellWidget(1, 0))->setCurrentText(QStringLiteral("并且"));
        static_cast<QComboBox *>(lines->cellWidget(1, 1))->setCurrentText(QStringLiteral("成立日期"));
        static_cast<QComboBox *>(lines->cellWidget(1, 2))->setCurrentText(QStringLiteral("大于"));
        auto *value = static_cast<QLineEdit *>(lines->cellWidget(1, 3));
        QTest::keyClicks(value, QStringLiteral("20000101")); // no dashes
        // The answer is prepared before the click, since the message box holds up the click on OK
        // until it is closed. Its text is kept in refusal and checked at the end.
        AnswerNextMessage(refusal, QStringLiteral("确定"));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton); // refused: stays open
        EXPECT_TRUE(dialog->isVisible());
        // keyClicks types after what is there, so the refused value is removed first.
        value->clear();
        QTest::keyClicks(value, QStringLiteral("2000-01-01"));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(CommShowSearchCustomForm(in, out));
    EXPECT_TRUE(out.OK);
    EXPECT_TRUE(refusal.contains(QStringLiteral("“成立日期”的值“20000101”不是日期"))) << refusal.toStdString();
    const QString where = CommSearchConditionToSQLOnlyWhereEx(Conn(), in.FieldsText, out.Condition);
    // Staff above 50 leaves units 1 and 3. Of these only unit 3, founded in 2012, is later than
    // 2000-01-01; unit 1 dates from 1990.
    EXPECT_EQ(Selected(where), QStringLiteral("3"));
}

TEST_P(SearchCondFormTest, CancelLeavesTheConditionAlone)
{
    TCommSearchCustomInParam in;
    in.Conn = &Conn();
    in.FieldsText = FFields.SaveToText();
    in.Condition = Condition({{{"and", "DW02", ">", "50"}}});
    TCommSearchCustomOutParam out;
    // A marker that an accepted dialog would overwrite. It must still be there after the cancel,
    // as a caller may pass in the condition it already has.
    out.Condition = QStringLiteral("kept");
    // Has to exist before the form opens, or nothing would close the dialog and the call would not
    // return.
    ModalWatcher watcher; // rejects
    EXPECT_FALSE(CommShowSearchCustomForm(in, out));
    EXPECT_FALSE(out.OK);
    EXPECT_EQ(out.Condition, QStringLiteral("kept"));
}

} // namespace

KORP_DB_TEST_ENGINES(SearchCondFormTest);
