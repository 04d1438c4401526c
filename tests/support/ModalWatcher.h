#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// Answers the modal windows that code under test opens: every few
// milliseconds the active modal window is handed to the answer (by default:
// rejected). Message boxes' texts are collected. While several watchers
// live, the newest one answers.
class ModalWatcher : public QObject
{
public:
    using Answer = std::function<void(QWidget *modal)>;
    explicit ModalWatcher(Answer answer = {});
    ~ModalWatcher() override;

    const QStringList &MessageTexts() const { return FTexts; }
    int Seen() const { return FSeen; }

private:
    void Poll();

    Answer FAnswer;
    QTimer FTimer;
    QStringList FTexts;
    int FSeen = 0;
    static constexpr int kPollsBeforeAnswerAgain = 100;
    int FPollsSinceAnswer = 0;
    QPointer<QWidget> FLast; // answered, still closing; a new window may reuse its address
};

// An answer that chooses `file` in a file dialog and accepts it. Any other
// window (a warning of the file dialog) fails the test and is closed, so the
// test never waits for ever on a window nobody answers.
ModalWatcher::Answer ChooseFile(const QString &file, QStringList *titles = nullptr);

// An answer that says yes: 是 in a question, 确定 in a notice. Any other
// window fails the test and is closed.
ModalWatcher::Answer AnswerYes();
