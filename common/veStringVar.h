#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

// Named values kept in one string, so a group of options fits one database
// column or INI value: <~zbcount=~3~><~zbname0=~工资~>. Entries stay in the
// order they were first written; names are lower-cased; nothing is escaped,
// so a value must not hold "~>" (it is cut there on reading).
class TveStringVar
{
public:
    explicit TveStringVar(const QString &text = QString()) : Text(text) {}

    QString GetValue(const QString &name, const QString &defaultValue) const;
    QDate GetDate(const QString &name, const QDate &defaultValue) const;
    // True only for a stored "1".
    bool GetBool(const QString &name, bool defaultValue) const;
    int64_t GetInt64(const QString &name, int64_t defaultValue) const;
    // A count stored under name, bounded by the entries the text holds: a
    // list read by it costs no more than the text, whatever the count says.
    int64_t GetCount(const QString &name) const;

    // Replaces the value of the entry in place, or appends a new entry.
    void SetValue(const QString &name, const QString &value);
    void SetDate(const QString &name, const QDate &value);
    void SetBool(const QString &name, bool value);
    void SetInt64(const QString &name, int64_t value);

    QString Text;
};
