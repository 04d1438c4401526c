#pragma once

#include <QMainWindow>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// A read-only window showing one text file, the program's viewer of its logs.
// The file is read as UTF-8, or as GBK when its bytes are not UTF-8 (logs
// written by older versions). A file that cannot be read leaves a message in
// the window instead of the text.
class TTextViewerWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit TTextViewerWindow(const QString &filePath, QWidget *parent = nullptr);

    // Reads the file again, keeping the scroll position.
    void Reload();

    // Selects the next (or previous) occurrence of text after the cursor,
    // wrapping round the end; false when the text does not occur.
    bool Find(const QString &text, bool backward = false);

    QString Text() const;
    // The message shown instead of the text; empty while the text is shown.
    QString Message() const;

private:
    void ShowFindBar();
    void FindFromBar(bool backward);

    QString FFilePath;
    QPlainTextEdit *FText;
    QLabel *FMessage;
    QWidget *FFindBar;
    QLineEdit *FFindEdit;
};
