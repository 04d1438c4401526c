#pragma once
// Name=value lines with lower-cased names: the report options and the macros
// of a report.

#include <QString>
#include <QStringList>

class TAttribStrings
{
public:
    // The value stored under name, or defaultValue when there is none.
    QString GetValue(const QString &name, const QString &defaultValue) const;
    bool HasValue(const QString &name) const;
    // Replaces the line of name or appends "name=value".
    void SetValue(const QString &name, const QString &value);
    // The names, in list order.
    QStringList Names() const;

    QStringList Strings;

private:
    int IndexOf(const QString &lowerName) const;
};

// The report options ("autocalcrowcount", "rowaftercol", ...).
class TReportAttrib : public TAttribStrings
{};

// The macros: "&" + name in a block text is replaced by the value.
class TReportMacro : public TAttribStrings
{
public:
    // Text with every "&" + name replaced, in list order; names match case
    // sensitively, as they are stored (lower case).
    QString Expand(const QString &text) const;
};
