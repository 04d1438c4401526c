/*
 * Creates the application between setup calls, then returns the wizard's exit code.
 */
#include "BugPostProgram.h"
#include "KoApplication.h"
#include "QtTranslations.h"

int main(int argc, char **argv)
{
    UseChineseDates();
    TKoApplication app(argc, argv);
    InstallQtTranslations();
    return RunFeedbackProgram(app);
}
