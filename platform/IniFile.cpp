/*
 * Keeps an INI file as a list of lines, each with its raw text and, where it has them, its
 * section, key and value. Public calls run Load first, which reads the file again unless its stamp
 * matches the last one, and then search the list by index. Writers change the list and call Save,
 * which replaces the whole file. The typed readers and writers convert text and go through
 * ReadString and WriteString. The list is a mutable cache, so const readers refill it too, and
 * indexes or pointers into it hold only until the next Load or edit.
 */
#include "IniFile.h"

#include "GbkCodec.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <sys/stat.h>

namespace {

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString fileName) : FFileName(std::move(fileName))
{}

IniFile::FileStamp IniFile::StampOf(const QString &fileName)
{
    struct stat info;
    // The all-zero stamp of a missing file can be remembered like another, so repeated reads do
    // not try to open it until one appears.
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return FileStamp{}; // no file: an empty one
    constexpr qint64 billion = 1'000'000'000;
    return FileStamp{qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_ctim.tv_sec) * billion + info.st_ctim.tv_nsec,
                     qint64(info.st_mtim.tv_sec) * billion + info.st_mtim.tv_nsec};
}

void IniFile::Load() const
{
    // The stamp is taken before the bytes are read: if the file changes in between, the remembered
    // stamp is the older one and the next call reads again.
    const FileStamp stamp = StampOf(FFileName);
    if (stamp == FLoadedStamp)
        return;
    FLines.clear();
    FLoadedStamp.reset();
    QByteArray bytes;
    QFile file(FFileName);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    FUtf8 = ReadsAsUtf8(bytes);
    // Stateless keeps a character cut off at the end of one line from spilling into the next, as
    // the one decoder serves all lines.
    QStringDecoder decoder = FUtf8 ? QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
                                   : QStringDecoder("GBK", QStringDecoder::Flag::Stateless);
    // Lines are cut in bytes: a newline byte is never part of a UTF-8 or GBK character.
    QList<QByteArray> lines = bytes.split('\n');
    // "a\nb\n" splits into "a", "b" and an empty piece; without this, each save would add a blank
    // line at the end. An empty file splits into one empty piece, which is dropped below.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast(); // the newline that ends the last line
    else if (bytes.isEmpty())
        lines.clear();
    QString section;
    for (QByteArray &raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line;
        line.text = decoder.decode(raw);
        line.bytes = std::move(raw);
        const QString trimmed = line.text.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            // "[ Main ] x" gives "Main": the name ends at the first closing bracket, and what
            // follows it survives in the line's text alone.
            section = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
            line.header = true;
        } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))) {
            // The first equals sign divides the line, so "a=b=c" has key "a" and value "b=c". A
            // line such as "=x" gets an empty key, which FindKey passes over.
            const int eq = trimmed.indexOf(QLatin1Char('='));
            line.key = trimmed.left(eq).trimmed();
            line.value = trimmed.mid(eq + 1).trimmed();
        }
        line.section = section;
        FLines.append(std::move(line));
    }
    // One bad byte anywhere makes the whole file unclean, and then every line keeps its bytes.
    // Otherwise they are cleared, which tells Save to encode the text.
    FClean = !decoder.hasError();
    if (FClean)
        for (Line &line : FLines)
            line.bytes.clear();
    // File times advance in clock ticks, not nanoseconds: a file changed
    // within the last moments may change again under the same stamp.
    constexpr qint64 settledNs = 2'000'000'000;
    // A file modified half a second ago leaves no stamp, so the next call reads it again; one
    // modified three seconds ago is remembered.
    if (QDateTime::currentMSecsSinceEpoch() * 1'000'000 - stamp.back() > settledNs)
        FLoadedStamp = stamp;
}

void IniFile::Save() const
{
    // Text that read cleanly is written as UTF-8; lines that did not keep
    // their bytes, and the file its encoding.
    QStringEncoder encoder = FClean || FUtf8 ? QStringEncoder(QStringEncoder::Utf8) : QStringEncoder("GBK");
    QByteArray bytes;
    for (const Line &line : FLines) {
        bytes += line.bytes.isNull() ? QByteArray(encoder.encode(line.text)) : line.bytes;
        bytes += "\r\n";
    }
    // Done before the file is opened, so that after a failed write the next Load also drops the
    // unsaved change from FLines.
    FLoadedStamp.reset(); // what is on disk now is read again
    // QSaveFile writes to a temporary file and renames it on commit, so a failure part way leaves
    // the old file in place.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw IniFileError(QStringLiteral("无法写入 %1").arg(FFileName).toStdString());
}

int IniFile::FindHeader(const QString &section) const
{
    // Where a section name occurs twice the first header wins, and keys under the second are not
    // found by name.
    for (int i = 0; i < FLines.size(); ++i)
        if (FLines[i].header && SameName(FLines[i].section, section))
            return i;
    return -1;
}

int IniFile::FindKey(const QString &section, const QString &ident) const
{
    const int header = FindHeader(section);
    if (header < 0)
        return -1;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (!FLines[i].key.isEmpty() && SameName(FLines[i].key, ident))
            return i;
    return -1;
}

// Gives the index one past the section's last line: the next header, or the size of the list for
// the last section.
int IniFile::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < FLines.size() && !FLines[i].header)
        ++i;
    return i;
}

QString IniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    Load();
    const int i = FindKey(section, ident);
    return i < 0 ? defaultValue : FLines[i].value;
}

int IniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    // The empty default makes a missing key fail the conversion like malformed text does, so both
    // end in defaultValue. "$1F" and "0x1F" both read as 31; a number too large for int also gives
    // the default.
    QString text = ReadString(section, ident, QString());
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    bool ok = false;
    const double value = ReadString(section, ident, QString()).toDouble(&ok);
    return ok ? value : defaultValue;
}

QDate IniFile::ReadDate(const QString &section, const QString &ident, const QDate &defaultValue) const
{
    const QDate value = QDate::fromString(ReadString(section, ident, QString()), QStringLiteral("yyyy-MM-dd"));
    return value.isValid() ? value : defaultValue;
}

void IniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    // Loading first puts the change on top of what other writers have stored since; Save writes
    // out the whole list.
    Load();
    Line line;
    line.section = section;
    line.key = ident;
    line.value = value;
    line.text = ident + QLatin1Char('=') + value;
    const int existing = FindKey(section, ident);
    if (existing >= 0) {
        // The names keep the spelling they have in the file, whatever case the caller used.
        line.section = FLines[existing].section;
        line.key = FLines[existing].key;
        line.text = line.key + QLatin1Char('=') + value;
        // The new line has no bytes of its own, so Save encodes its text even in a file that did
        // not read cleanly.
        FLines[existing] = line;
    } else {
        const int header = FindHeader(section);
        if (header < 0) {
            Line head;
            head.header = true;
            head.section = section;
            head.text = QLatin1Char('[') + section + QLatin1Char(']');
            FLines.append(head);
            FLines.append(line);
        } else {
            int at = SectionEnd(header);
            // With the header at 0, a key at 1, a blank at 2 and the next header at 3, the new key
            // goes in at 2.
            while (at > header + 1 && FLines[at - 1].text.trimmed().isEmpty())
                --at; // keep the blank lines that separate sections after the new key
            line.section = FLines[header].section;
            FLines.insert(at, line);
        }
    }
    Save();
}

void IniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void IniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    // Fifteen significant digits write 0.1 as "0.1"; seventeen would show its binary rounding.
    WriteString(section, ident, QString::number(value, 'g', 15));
}

void IniFile::WriteDate(const QString &section, const QString &ident, const QDate &value)
{
    WriteString(section, ident, value.toString(QStringLiteral("yyyy-MM-dd")));
}

bool IniFile::SectionExists(const QString &section) const
{
    Load();
    return FindHeader(section) >= 0;
}

bool IniFile::ValueExists(const QString &section, const QString &ident) const
{
    Load();
    return FindKey(section, ident) >= 0;
}

QStringList IniFile::ReadSections() const
{
    Load();
    QStringList names;
    for (const Line &line : FLines)
        if (line.header)
            names.append(line.section);
    return names;
}

// The pointers lead into FLines, so callers copy what they need before anything loads or edits the
// list again.
QVector<const IniFile::Line *> IniFile::KeyLines(const QString &section) const
{
    Load();
    QVector<const Line *> lines;
    const int header = FindHeader(section);
    if (header < 0)
        return lines;
    for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (!FLines[i].key.isEmpty())
            lines.append(&FLines[i]);
    return lines;
}

QStringList IniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    for (const Line *line : KeyLines(section))
        keys.append(line->key);
    return keys;
}

QStringList IniFile::ReadSectionValues(const QString &section) const
{
    QStringList pairs;
    for (const Line *line : KeyLines(section))
        pairs.append(line->key + QLatin1Char('=') + line->value);
    return pairs;
}

void IniFile::EraseSection(const QString &section)
{
    Load();
    const int header = FindHeader(section);
    if (header < 0)
        return;
    // Comments and blank lines up to the next header go with the section.
    FLines.remove(header, SectionEnd(header) - header);
    Save();
}

void IniFile::DeleteKey(const QString &section, const QString &ident)
{
    Load();
    const int i = FindKey(section, ident);
    if (i < 0)
        return;
    // A later duplicate of the key in the same section, if there is one, is what reads find from
    // now on.
    FLines.remove(i);
    Save();
}
