#pragma once

#include <QDate>
#include <QStringList>
#include <QVector>
#include <stdexcept>

// An INI file with the semantics of the Windows profile functions: sections
// and keys are matched without case, values are kept raw (trimmed, never
// unescaped), the first of duplicate keys wins and a missing file reads as
// empty. Every call reads the file afresh, so other writers are seen at once. Reads UTF-8, or GBK when the bytes are not valid UTF-8; every write
// goes to disk at once, in UTF-8, keeping the other lines as they were.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;
    QDate ReadDate(const QString &section, const QString &ident, const QDate &defaultValue) const;

    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);
    void WriteFloat(const QString &section, const QString &ident, double value);
    void WriteDate(const QString &section, const QString &ident, const QDate &value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;        // the key names
    QStringList ReadSectionValues(const QString &section) const;  // "key=value" lines
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);

private:
    struct Line
    {
        QString text;     // the line as it stands in the file
        QString section;  // for a header: its name; else the section it belongs to
        QString key;      // empty for headers, comments and blank lines
        QString value;
        bool header = false;
    };

    void Load() const;
    void Save() const;
    int FindHeader(const QString &section) const;
    int FindKey(const QString &section, const QString &ident) const;
    int SectionEnd(int header) const;
    QVector<const Line *> KeyLines(const QString &section) const;

    QString FFileName;
    mutable QVector<Line> FLines;
};

class IniFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
