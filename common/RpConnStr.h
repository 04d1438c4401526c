#pragma once

#include <QString>

// Connection strings of the login globals, for the libraries that open their
// own connection from a string (the audit library). Values with a blank,
// ";" or quote are enclosed in double quotes with inner quotes doubled.

// The embedded database: its file and password.
QString GetAccessConnStr();
// The server database: host, database, login and password.
QString GetServerConnStr();
