/*
 * Runs pdftotext, repairs the characters it printed and cuts the text into pages. A tool that
 * fails gives an empty text and so an empty list of pages.
 */
#include "PdfText.h"

#include <QProcess>

QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Readable(const QString &extracted)
{
    // KC folds the Kangxi radicals into ordinary ideographs, but leaves these six of the
    // supplement block alone, so the table replaces them.
    QString text = extracted.normalized(QString::NormalizationForm_KC);
    const std::pair<char16_t, char16_t> supplement[] = {{u'\u2EDA', u'页'}, {u'\u2ED3', u'长'}, {u'\u2EC5', u'见'},
                                                        {u'\u2EC9', u'贝'}, {u'\u2ED4', u'门'}, {u'\u2EE2', u'马'}};
    for (const auto &[radical, ideograph] : supplement)
        text.replace(QChar(radical), QChar(ideograph));
    return text;
}

QStringList PdfPages(const QString &fileName)
{
    const QString text =
        Readable(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")}));
    // pdftotext ends a page with a form feed; the empty part after the last one is dropped.
    return text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}
