#pragma once

// The program body of KoRp: one running copy, the database, the start-up
// picture, the login, the main window and its message loop. Returns the
// process's exit code.
int RunMainProgram(int argc, char **argv);

// Points the login globals at the program's database: the server named in
// KoZnDBcfg.ini [Login] when Database is set there, else the embedded file
// Data/KoRp2003.mdb. False (after the message) when that file is missing.
bool UseProgramDatabase();

// Gives a per-user data folder the database and settings the program folder
// ships, on the first start of an installed program. False (after the
// message) when they cannot be copied.
bool ProvideDataFolder();
