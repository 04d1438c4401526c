#pragma once
// What the wizards do around a run: the progress window for its length, and
// the caller's data kind and period.
#include <QDate>
#include <QString>
#include <cstdint>

class TRpWizardInfo;

// Shows the progress window on the first report and moves it; closes it when
// the run ends, however it ends.
class TRpWizardProgress
{
public:
    explicit TRpWizardProgress(QString caption) : FCaption(std::move(caption)) {}
    ~TRpWizardProgress();
    TRpWizardProgress(const TRpWizardProgress &) = delete;
    TRpWizardProgress &operator=(const TRpWizardProgress &) = delete;

    // An empty hint keeps the last one.
    void Show(const QString &hint, int position, int maximum);

private:
    QString FCaption;
    bool FShown = false;
};

// The wizard's data kind; in yearly mode the period is the caller's (in
// monthly mode the user picks it).
void ApplyCallerPeriod(TRpWizardInfo &info, int32_t dataKind, const QDate &startDate, const QDate &endDate);
