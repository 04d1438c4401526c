#pragma once

// Qt's own texts (file dialogs, standard buttons, context menus) in Chinese:
// installs qtbase_zh_CN from Qt's translations folder on the application.
// False when the file is not there; the texts then stay English.
bool InstallQtTranslations();
