/*
 * Moves cells between the grid and the system clipboard as plain text plus a private byte format,
 * and converts rows of cells to and from that text. Without a GUI application, reads come back
 * empty and Set does nothing.
 */
#include "TF1Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

namespace {
const QString kGridMime = QStringLiteral("application/x-korp-grid-cells");

QClipboard *SystemClipboard()
{
    // QGuiApplication::clipboard needs a GUI application; the cast gives null under a plain
    // QCoreApplication or none.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

QString TF1QtClipboard::Text() const
{
    const QClipboard *clipboard = SystemClipboard();
    return clipboard ? clipboard->text() : QString();
}

QByteArray TF1QtClipboard::GridData() const
{
    const QClipboard *clipboard = SystemClipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data ? data->data(kGridMime) : QByteArray();
}

void TF1QtClipboard::Set(const QString &text, const QByteArray &gridData)
{
    QClipboard *clipboard = SystemClipboard();
    if (!clipboard)
        return;
    // Not deleted here: setMimeData takes ownership.
    auto *data = new QMimeData;
    data->setText(text);
    if (!gridData.isEmpty())
        data->setData(kGridMime, gridData);
    clipboard->setMimeData(data);
}

namespace TF1ClipText {

QString Join(const std::vector<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows)
        text += row.join(u'\t') + QStringLiteral("\r\n");
    return text;
}

std::vector<QStringList> Split(const QString &text)
{
    // CR LF comes first, or its CR would match alone and add an empty line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    // "a\r\n" splits into "a" and ""; the latter is no row. Empty text thus gives no rows.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    std::vector<QStringList> rows;
    rows.reserve(size_t(lines.size()));
    for (const QString &line : lines)
        rows.push_back(line.split(u'\t'));
    return rows;
}

} // namespace TF1ClipText
