/*
 * Turns a requested face name into one that can be drawn, asking the font database first and the
 * fixed table second, so an installed Windows face wins over its substitute. The two font builders
 * go through SubstituteFontFamily, and IsFontFamilyAvailable applies the same two tests, so they
 * agree on which names are known.
 */
#include "FontSubstitution.h"

#include <QFontDatabase>
#include <QHash>

namespace {

const QString CjkSans = QStringLiteral("Noto Sans CJK SC");
const QString CjkSerif = QStringLiteral("Noto Serif CJK SC");

// Windows faces, compared without case, and the installed face shown instead.
// The Song faces map to the sans face: at 9 points it reads far better on
// screen than the serif one, as the hinted Windows bitmaps did.
const QHash<QString, QString> &Substitutes()
{
    // Keys are in lower case because lookups lower the name first; an entry with capitals would
    // not be found.
    static const QHash<QString, QString> table = {
        {QStringLiteral("宋体"), CjkSans},
        {QStringLiteral("新宋体"), CjkSans},
        {QStringLiteral("simsun"), CjkSans},
        {QStringLiteral("nsimsun"), CjkSans},
        {QStringLiteral("黑体"), CjkSans},
        {QStringLiteral("simhei"), CjkSans},
        {QStringLiteral("微软雅黑"), CjkSans},
        {QStringLiteral("microsoft yahei"), CjkSans},
        {QStringLiteral("楷体"), CjkSerif},
        {QStringLiteral("楷体_gb2312"), CjkSerif},
        {QStringLiteral("kaiti"), CjkSerif},
        {QStringLiteral("仿宋"), CjkSerif},
        {QStringLiteral("仿宋_gb2312"), CjkSerif},
        {QStringLiteral("fangsong"), CjkSerif},
        {QStringLiteral("ms sans serif"), CjkSans},
        {QStringLiteral("tahoma"), CjkSans},
        {QStringLiteral("arial"), CjkSans},
        {QStringLiteral("times new roman"), CjkSerif},
        {QStringLiteral("courier new"), QStringLiteral("Noto Sans Mono CJK SC")},
    };
    return table;
}

bool IsInstalled(const QString &face)
{
    const QStringList families = QFontDatabase::families();
    return families.contains(face, Qt::CaseInsensitive);
}

} // namespace

QString SubstituteFontFamily(const QString &face)
{
    if (IsInstalled(face))
        return face;
    // " SimSun ", when not installed, is looked up as "simsun" and gives Noto Sans CJK SC; a name
    // missing from the table comes back as passed, spaces included.
    return Substitutes().value(face.trimmed().toLower(), face);
}

bool IsFontFamilyAvailable(const QString &face)
{
    return IsInstalled(face) || Substitutes().contains(face.trimmed().toLower());
}

QFont SubstitutedFont(const QString &face, int pointSize)
{
    QFont font(SubstituteFontFamily(face));
    font.setPointSize(pointSize);
    return font;
}

QFont SubstitutedPixelFont(const QString &face, int pixelHeight)
{
    QFont font(SubstituteFontFamily(face));
    // A pixel size does not follow the screen's resolution, as a point size does.
    font.setPixelSize(pixelHeight);
    return font;
}
