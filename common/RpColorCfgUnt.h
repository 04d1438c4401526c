#pragma once

#include <QColor>
#include <QString>
#include <array>

// The colours the report editor's grids mark cells with, by role; user
// settings in KoZncfg.ini [KoRp], read once per process.
struct TRpRangeColors
{
    QColor cReadOnlyRangeColor{0x80, 0x80, 0x80};
    QColor cNoPersonRangeColor{0xE6, 0xE6, 0xE6};
    QColor cHavePersonRangeColor{0xFF, 0x00, 0x00};
    QColor cFixNoPersonReadOnlyColor{0xE6, 0xF6, 0xF6};
    QColor cFixHavePersonReadOnlyColor{0xFF, 0xFF, 0x00};
    bool gIsDrawFixedColor = true;
};

// The colours of this process, loaded from the settings on first use.
TRpRangeColors &RangeColors();

// The folder the settings file lives in, with a trailing separator.
void GetColorCfgFolder(QString &Folder);
// Reads the settings; a failure keeps what was read so far.
void LoadRangeColors();
// Writes the settings; a failure changes nothing and reports nothing.
void SaveRangeColors();

// The marks by which the editor numbers a sub-table's notes: index 1 to 10.
inline constexpr std::array<const char16_t *, 10> NumberNoteMarks = {u"①", u"②", u"③", u"④", u"⑤",
                                                                     u"⑥", u"⑦", u"⑧", u"⑨", u"⑩"};
inline constexpr std::array<const char16_t *, 10> TextNoteMarks = {u"㈠", u"㈡", u"㈢", u"㈣", u"㈤",
                                                                   u"㈥", u"㈦", u"㈧", u"㈨", u"㈩"};
