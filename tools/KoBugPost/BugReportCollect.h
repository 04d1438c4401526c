#pragma once
// Fills the feedback report's record from this computer.
#include "BugReport.h"

// The installed products and modules: an INI file whose sections are named
// "product\module", each with InstallPath and InstallDate, products in the
// order they first appear. A missing file gives none.
QList<TBugProduct> ReadInstalledProducts(const QString &fileName);

// The file the installation writes its products to, in the program folder.
QString InstalledProductsFile();

// The facts of the ticked sections (the software section always); the others
// stay empty. The screen is the primary screen's.
TBugReportFacts CollectBugReportFacts(const TBugReportParts &parts);

// The locale values of the C library's current locale.
TBugLocaleValues ReadLocaleValues();

// The report's architecture value of a kernel machine name ("x86_64" is Intel).
int ArchitectureOfMachine(const QString &machine);
