#pragma once

#include <QString>
#include <QVariantList>

// The statements of the code picker: the items of one code set of a code
// table, level by level, by name and by a typed filter. Table and column
// names come from the program; every value (code set, code, name, typed text,
// user) is a bound value.

// The table and column names of a code table.
struct TCodeItemOptions
{
    QString TableName = QStringLiteral("CodeItems");
    QString CodeID = QStringLiteral("CodeID"); // the code-set column
    QString CodeItemID = QStringLiteral("CodeItemID");
    QString CodeItemName = QStringLiteral("CodeItemName");
    QString Parent = QStringLiteral("Parent"); // a root item is its own parent
    QString Child = QStringLiteral("Child");   // "1" when the item has children
    QString Sign = QStringLiteral("Sign");     // the search letters of an item
};

struct TKoSQL
{
    QString Text;
    QVariantList Values;
};

// A LIKE pattern matching the text itself: its wildcards are escaped with "\".
QString KoLikeText(const QString &text);
// "column LIKE ?" without regard to case (SQL Server's default), on both
// engines, for a pattern made with KoLikeText.
QString KoLikeUpper(const QString &column);

// What a typed filter text is: Chinese (a character beyond ASCII), letters
// only (or nothing), or anything else (digits and signs: a code prefix).
enum class TKoFilterKind { Chinese, Letters, Code };
TKoFilterKind FilterKindOf(const QString &text);

// The generic code table, with the items listed in CodeItemsPriv for the
// user left out (none left out for an empty user).
class TKoCodeQueries
{
public:
    virtual ~TKoCodeQueries() = default;

    TCodeItemOptions CodeItems;
    QString CustomOrderBy; // column list; empty: by the code column
    QString LoginUserName;

    // The selects return CodeItemID_IN, CodeItemName_IN, Child_IN (and, for
    // the organisation, CodeID_IN); codeSet is the current code set.
    virtual TKoSQL GetRootSQL(const QString &codeSet) const;
    virtual TKoSQL GetChildSQL(const QString &codeSet, const QString &parentCode) const;
    virtual TKoSQL GetNameSQL(const QString &codeSet, const QString &name) const;
    virtual TKoSQL GetFilterSQL(const QString &codeSet, const QString &text) const;
    virtual QString GetOrderBy(const QString &codeSet) const;

protected:
    // The items of the set without those denied to the user.
    TKoSQL SetWhere(const TCodeItemOptions &table, const QString &codeSet) const;
};

// The organisation table: units, departments and jobs share one tree. The
// department set shows units with departments, the job set the whole table.
class TKoOrgCodeQueries : public TKoCodeQueries
{
public:
    TCodeItemOptions OrgTable = [] {
        TCodeItemOptions options;
        options.TableName = QStringLiteral("Organization");
        return options;
    }();
    QString UnitCodeID = QStringLiteral("N");
    QString DeptCodeID = QStringLiteral("M");
    QString JobCodeID = QStringLiteral("G");

    bool IsOrgSet(const QString &codeSet) const;

    TKoSQL GetRootSQL(const QString &codeSet) const override;
    TKoSQL GetChildSQL(const QString &codeSet, const QString &parentCode) const override;
    TKoSQL GetNameSQL(const QString &codeSet, const QString &name) const override;
    TKoSQL GetFilterSQL(const QString &codeSet, const QString &text) const override;
    QString GetOrderBy(const QString &codeSet) const override;

private:
    TKoSQL Restriction(const QString &codeSet) const;
    QString SelectList() const;
};
