#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt 6 moved the file kinds of its file dialogs into a context its Chinese
// translation does not have yet ("Folder" stayed English): the few texts here.
class TFileKindTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct
        {
            const char *source;
            const char *text;
        } kinds[] = {{"Folder", "文件夹"},   {"File Folder", "文件夹"}, {"Drive", "驱动器"},     {"File", "文件"},
                     {"%1 File", "%1 文件"}, {"Alias", "快捷方式"},     {"Shortcut", "快捷方式"}};
        for (const auto &kind : kinds)
            if (qstrcmp(sourceText, kind.source) == 0)
                return QString::fromUtf8(kind.text);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

void UseChineseDates()
{
    // Qt's file dialogs date files in the system locale, read from the
    // environment once; LC_ALL would override the time category.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "zh_CN.UTF-8");
}

bool InstallQtTranslations()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QCoreApplication::installTranslator(new TFileKindTranslator(QCoreApplication::instance()));
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
