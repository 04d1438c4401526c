#pragma once
// The named schemes the total and fetch wizards keep for the login user: the
// rows of Rp_TotalDataSetup or Rp_FetchDataSetup, every statement on the
// user's own rows, ids numbered per user from 1.
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>

class TDMConn;

enum class TRpSchemeTable { Total, Fetch };

struct TRpScheme
{
    int32_t ID = 0;
    QString Name;
};

// What a scheme row holds: the scheme text and, for a fetch, its person
// condition (ConditionStr).
struct TRpSchemeText
{
    QString Setup;
    QString Condition;
};

// A scheme text keeps its entries as <~key=~value~>: a value holding "~>"
// would end its entry early.
bool SchemeValueBreaksText(const QString &value);

class TRpSchemeStore
{
public:
    TRpSchemeStore(TDMConn &conn, TRpSchemeTable table, const QString &user);

    // The user's schemes by id. Raises EDatabaseError.
    QVector<TRpScheme> List() const;
    // Raises EDatabaseError.
    bool NameExists(const QString &name) const;
    // Replaces the scheme of that name, which keeps its id, or adds one after
    // the user's highest id. One transaction: false and the old scheme kept
    // when any statement fails.
    bool Save(const QString &name, const TRpSchemeText &text);
    // The scheme's row; none when the user has no scheme of that id. Raises
    // EDatabaseError.
    std::optional<TRpSchemeText> Read(int32_t id) const;
    bool Delete(int32_t id);

    enum class TRename { Renamed, NameInUse, Failed };
    // A name another scheme of the user has is refused: a later save under it
    // would replace the wrong one.
    TRename Rename(int32_t id, const QString &name);

private:
    QString Table() const;

    TDMConn &FConn;
    TRpSchemeTable FTable;
    QString FUser;
};
