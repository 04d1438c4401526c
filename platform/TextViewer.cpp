/*
 * Shows one file in a free-standing read-only window, its bytes decoded to text, with an error
 * line in the same place when the file cannot be opened.
 */
#include "TextViewer.h"

#include "GbkCodec.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

void ShowTextFile(const QString &fileName, QWidget *parent)
{
    QFile file(fileName);
    const bool readable = file.open(QIODevice::ReadOnly);
    auto *window = new QDialog(parent, Qt::Window);
    // No pointer to the window is kept here, so closing it has to delete it together with its
    // children.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QFileInfo(fileName).fileName());
    auto *text = new QPlainTextEdit(window);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(readable ? DecodeUtf8OrGbk(file.readAll())
                                : QStringLiteral("无法打开文件：%1").arg(fileName));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    window->resize(720, 520);
    window->show();
}
