#pragma once

#include <QDate>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>
#include <stdexcept>

// An INI file with the semantics of the Windows profile functions: sections
// and keys are matched without case, values are kept raw (trimmed, never
// unescaped), the first of duplicate keys wins and a missing file reads as
// empty. Every call looks at the file afresh, so other writers are seen at
// once; a file that did not change since is not read again. Reads UTF-8 (a
// stray bad byte or two aside), or GBK; every write goes to disk at once, in
// UTF-8, keeping the other lines as they were. A file that did not read
// cleanly keeps the bytes of the lines no write touched, and new lines take
// its encoding.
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
    QStringList ReadSection(const QString &section) const;       // the key names
    QStringList ReadSectionValues(const QString &section) const; // "key=value" lines
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);

private:
    struct Line
    {
        QString text;    // the line as it stands in the file
        QString section; // for a header: its name; else the section it belongs to
        QString key;     // empty for headers, comments and blank lines
        QString value;
        bool header = false;
        QByteArray bytes; // the line's bytes, kept only while the file did not read cleanly
    };
    // What tells one state of a file from another: device, inode, size and
    // change times (nanoseconds, the modification time last); a save
    // replaces the file, so it changes the inode too.
    using FileStamp = std::array<qint64, 5>;
    static FileStamp StampOf(const QString &fileName);

    void Load() const;
    void Save() const;
    int FindHeader(const QString &section) const;
    int FindKey(const QString &section, const QString &ident) const;
    int SectionEnd(int header) const;
    QVector<const Line *> KeyLines(const QString &section) const;

    QString FFileName;
    mutable QVector<Line> FLines;
    // The file FLines were read from; none while unread, or while its
    // modification was too recent to tell it from a later one by time.
    mutable std::optional<FileStamp> FLoadedStamp;
    mutable bool FUtf8 = true;
    mutable bool FClean = true;
};

class IniFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
