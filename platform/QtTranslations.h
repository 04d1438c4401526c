#pragma once

// Qt's own texts (file dialogs, standard buttons, context menus) in Chinese:
// installs qtbase_zh_CN from Qt's translations folder on the application, the
// file kinds that translation lacks, and Chinese as the default locale (the
// kinds of files are named in it). False when the file is not there; Qt's
// texts then stay English.
bool InstallQtTranslations();

// Dates in Qt's file dialogs in Chinese: call before the application object
// is made, which reads the system locale once.
void UseChineseDates();
