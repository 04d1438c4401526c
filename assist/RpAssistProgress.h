#pragma once
// The progress window of a run over many items (sub-tables x units x
// periods). Each change of its position or hint repaints the window, which
// costs more than checking an item, so the changes are kept here and passed
// on a few times a second, and when the run ends.
#include <QElapsedTimer>
#include <QString>
#include <optional>

class TRpRunProgress
{
public:
    static constexpr int RefreshMs = 40;

    // Shows the window (frmProgressWaitUnt) at position 0.
    void Show(const QString &hint, const QString &caption, int max);
    // Moves the window that is open, whoever showed it; nothing without one.
    void Step(int delta);
    void SetPos(int pos);
    void SetHint(const QString &hint);
    // Passes on what is pending and closes the window.
    void Close();

private:
    void Refresh(bool now);

    std::optional<int> FPos; // a position set since the last refresh
    int FDelta = 0;          // steps since then
    std::optional<QString> FHint;
    QElapsedTimer FLastRefresh;
};

// Closes the progress window of a run however the run ends; with none given,
// nothing.
class TRpRunProgressCloser
{
public:
    explicit TRpRunProgressCloser(TRpRunProgress *progress) : FProgress(progress) {}
    ~TRpRunProgressCloser()
    {
        if (FProgress)
            FProgress->Close();
    }
    TRpRunProgressCloser(const TRpRunProgressCloser &) = delete;
    TRpRunProgressCloser &operator=(const TRpRunProgressCloser &) = delete;

private:
    TRpRunProgress *FProgress;
};
