/*
 * Measures text by the fixed metrics and looks up the texts recorded so far.
 */
#include "RecordingCanvas.h"

int RecordingCanvas::TextWidth(const QString &text)
{
    int width = 0;
    // At font size 10 a Latin letter adds 10 and a Chinese character 20.
    for (QChar ch : text)
        width += ch.unicode() < 0x2E80 ? PixelSize(Font.Size) / 2 : PixelSize(Font.Size);
    return width;
}

QStringList RecordingCanvas::TextStrings() const
{
    QStringList strings;
    for (const RecordedText &text : Texts)
        strings << text.Text;
    return strings;
}

// Returns the first match; the pointer holds only until Texts changes.
const RecordedText *RecordingCanvas::FindText(const QString &text) const
{
    for (const RecordedText &recorded : Texts)
        if (recorded.Text == text)
            return &recorded;
    return nullptr;
}
