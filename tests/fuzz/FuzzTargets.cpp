/*
 * Hands arbitrary bytes to one of the program's readers per entry function and returns a short
 * text: counts of what was read, or the reader's own message. A refusal by the reader is a normal
 * answer, whereas a broken rule, such as a changed round trip, a file written outside its folder
 * or an altered database, ends the process through qFatal. Databases, catalogues and temporary
 * folders are static and made on first use. Entries that write files clear or overwrite them
 * first, so an answer depends on the input and not on earlier calls.
 */
#include "FuzzTargets.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "IniFile.h"
#include "KoBackup.h"
#include "KoDBClasses.h"
#include "PublicVar_Lib.h"
#include "RpCheckCalcFormula_Lib.h"
#include "RpKey_Lib.h"
#include "RpPackageFile.h"
#include "RpSchema_Lib.h"
#include "RpStudyFunction_lib.h"
#include "SearchCond_Lib.h"
#include "SeeDiskUnt.h"
#include "TBZBTreeUnt.h"
#include "TF1Book.h"
#include "TF1BookExcel.h"
#include "TF1BookStream.h"
#include "TF1NumberFormat.h"
#include "ZnCheck_Lib.h"
#include "ZnFuncDefine_Lib.h"
#include "veCalculator.h"
#include "veCondition_Lib.h"
#include "veFieldManger.h"
#include "veParseFetchNumberExpr.h"
#include "veStringCalc.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtEndian>
#include <zip.h>

namespace KorpFuzz {

namespace {

// Every cell of every sheet shown as the grid shows it: the characters shown.
qsizetype ShowCells(const TF1Workbook &book)
{
    qsizetype shown = 0;
    for (int i = 0; i < book.SheetCount(); ++i) {
        const TF1Sheet &sheet = book.SheetAt(i);
        for (const auto &[key, cell] : sheet.Cells()) {
            // The format is compiled from the cell's own style entry, so number formats that came
            // with the input are exercised as well as the cell values.
            const TF1NumberFormat format = TF1NumberFormat::CompileForDisplay(sheet.Xfs().At(cell.Xf).NumberFormat);
            // The colour is dropped; the call is made to run the colour choice on this value.
            format.ColorFor(cell.Number);
            shown += (cell.Type == F1TypeText ? format.FormatText(cell.Text) : format.Format(cell.Number)).size();
        }
    }
    return shown;
}

// A book the grid read is stored and must read back: a book that cannot be
// reopened is the fault this looks for, so it aborts.
QString StoreAndReopen(const TF1Workbook &book)
{
    // The comparison starts from the bytes written here, not from the input. An input may be laid
    // out differently from what the writer produces, but once written, a book must give the same
    // bytes again.
    const QByteArray stored = TF1BookStream::Write(book);
    try {
        const TF1Workbook again = TF1BookStream::Read(stored);
        if (TF1BookStream::Write(again) != stored)
            qFatal("a stored book writes other bytes once read back");
    } catch (const EF1Error &e) {
        // The same exception that is an answer for the outside input is a fault here, because
        // these bytes come from the program's own writer.
        qFatal("a stored book does not reopen: %s", qUtf8Printable(e.Message()));
    }
    return QStringLiteral("%1 个工作表，显示 %2 个字符").arg(book.SheetCount()).arg(ShowCells(book));
}

} // namespace

QString BookStream(QByteArrayView input)
{
    try {
        // An input the reader refuses never reaches the store-and-reopen step; its message becomes
        // the answer.
        return StoreAndReopen(TF1BookStream::Read(input.toByteArray()));
    } catch (const EF1Error &e) {
        return e.Message();
    }
}

namespace {

// A workbook package holding the given sheet, shared strings and styles.
QByteArray XlsxPackage(const QList<QByteArray> &parts)
{
    // The parts that stay the same for each input. The relationships name the targets sheet1.xml,
    // sharedStrings.xml and styles.xml, so these paths must agree with the list of names below.
    static const std::pair<const char *, QByteArray> fixed[] = {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
         R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
    };
    // The order is the order of the parts in the input: sheet, shared strings, styles.
    const char *const named[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml"};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive gives up its hold on the source. This extra reference keeps the buffer
    // alive so the finished package can be read from it, and is given back by zip_source_free at
    // the end.
    zip_source_keep(buffer);
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // The last argument 0 of zip_source_buffer leaves the bytes with the caller, and libzip reads
    // them when the archive is closed. The data must therefore outlive zip_close, as the static
    // table and the parts do.
    auto add = [&](const char *name, const QByteArray &data) {
        zip_file_add(zip, name, zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0), 0);
    };
    for (const auto &[name, data] : fixed)
        add(name, data);
    // Parts beyond the third are ignored, and missing ones are left out of the package though the
    // relationships still name them.
    for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), std::size(named)); ++i)
        add(named[i], parts[i]);
    // The package is written to the buffer here; before this call there is nothing to read back.
    zip_close(zip);
    QByteArray package;
    // If the buffer cannot be opened, the package stays empty and the workbook reader gets an
    // empty input.
    if (zip_source_open(buffer) == 0) {
        // The position at the end is the size of the package; the second seek returns to the start
        // for the read.
        zip_source_seek(buffer, 0, SEEK_END);
        package.resize(qsizetype(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        zip_source_read(buffer, package.data(), zip_uint64_t(package.size()));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return package;
}

} // namespace

QString XlsxBook(QByteArrayView input)
{
    // Mutated zip packages mostly fail their checksums before any XML is
    // read: an input that is no package is the XML of the parts, NUL apart.
    const QByteArray bytes = input.toByteArray();
    // "PK" opens a zip file and is passed on as it is. Otherwise the bytes are split at each NUL,
    // a character XML cannot contain: sheet, NUL, strings gives two parts and no styles.
    const QByteArray package = bytes.startsWith("PK") ? bytes : XlsxPackage(bytes.split('\0'));
    try {
        QString notice;
        return StoreAndReopen(TF1BookExcel::Read(package, notice));
    } catch (const EF1Error &e) {
        return e.Message();
    }
}

// The first eight bytes are the number and the rest is the format code in UTF-8. An input of seven
// bytes or fewer holds no number and gives an empty answer.
QString NumberFormat(QByteArrayView input)
{
    if (input.size() < qsizetype(sizeof(double)))
        return QString();
    // Taking the bits as they are lets an input reach NaN, the infinities and denormal numbers.
    // The fixed byte order makes a kept input mean the same number on every machine.
    const double value = std::bit_cast<double>(qFromLittleEndian<quint64>(input.data()));
    const QString code = QString::fromUtf8(input.sliced(sizeof(double)));
    try {
        const TF1NumberFormat format = TF1NumberFormat::Compile(code);
        format.ColorFor(value);
        // The code doubles as the text to format, which saves a separate field in the input; the
        // result is dropped.
        format.FormatText(code);
        return format.Format(value);
    } catch (const EF1Error &e) {
        return e.Message();
    }
}

namespace {

// A line's value side calculated with every reference 1, once as text and
// once compiled with operand slots, as a calculation runs it.
void Calculate(const QString &line)
{
    // Takes the right side of the first relation and calculates it twice, by text and by compiled
    // program. Neither result is looked at: the point is that both come to an end without a crash.
    QString left, right, relation;
    SplitAtFirstRelation(line, left, right, relation);
    TveRpStructArray refs;
    QStringList texts;
    // CompileRefs splits the expression at its references, so n references leave n + 1 texts
    // around them. A side that does not compile has nothing to calculate.
    if (!TveCompilerExpress(right).CompileRefs(TveRpStruct(), refs, texts))
        return;
    bool error = false;
    // Joining puts a 1 where each reference stood: the texts "", "+" and "*2" become "1+1*2".
    EvaluateExpression(texts.join(QLatin1Char('1')), error);
    // A program has a limited number of slots; a longer expression is calculated as text alone.
    if (refs.size() > size_t(TveCalcProgram::MaxSlots))
        return;
    QString marked = texts[0];
    // Reference i is followed by text i + 1, while the text before the first reference has been
    // placed already.
    for (size_t i = 0; i < refs.size(); ++i)
        marked += TveCalcProgram::SlotText(int(i)) + texts[qsizetype(i) + 1];
    try {
        const TveCalcProgram program = TveCalculator().Compile(marked);
        // Run gets one operand for each slot, all 1 like the text above. A program left uncompiled
        // is not run.
        if (program.IsCompiled())
            program.Run(std::vector<long double>(refs.size(), 1));
    } catch (const ECalculatorEorror &) {}
}

} // namespace

// The same text goes through two checkers, as a cell formula and as a row and column formula, and
// the answer gives both verdicts. What passes a check is also calculated, so deep or long
// expressions reach the calculator too.
QString Formula(QByteArrayView input)
{
    const QString text = QString::fromUtf8(input);
    QString cellError, rowColError;

    TveParseFormula cell(text);
    // The handler is set before Check, which reports through it. If several errors are reported,
    // the last one stays.
    cell.OnError = [&](const QString &, const QString &error) { cellError = error; };
    if (cell.Check())
        for (const QString &line : cell.Lines)
            Calculate(line);

    TveParseRowColFormula rowCol(text);
    rowCol.OnError = [&](const QString &, const QString &error) { rowColError = error; };
    if (rowCol.Check()) {
        bool error = false;
        // The condition is the part before the first semicolon; its truth value is not used.
        EvaluateCondition(rowCol.Text.section(QLatin1Char(';'), 0, 0), error);
    }
    // The verdict rests on the reported message, not on the result of Check: no message means
    // passed.
    auto verdict = [](const QString &error) { return error.isEmpty() ? QStringLiteral("通过") : error; };
    return QStringLiteral("单元格公式：%1；行列公式：%2").arg(verdict(cellError), verdict(rowColError));
}

QString IniFile(QByteArrayView input)
{
    // One folder and one file name serve all calls. Truncate in the open below keeps the tail of a
    // longer earlier input out of a shorter one.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(input.data(), input.size()) != input.size())
        qFatal("cannot write %s", qUtf8Printable(path));
    // Closing flushes the bytes before the reader opens the path. The reader is written ::IniFile
    // because the plain name means this function here.
    file.close();

    ::IniFile ini(path);
    int values = 0;
    for (const QString &section : ini.ReadSections())
        values += int(ini.ReadSectionValues(section).size());
    // Written after the values are counted, so the added key does not show in the answer. It
    // checks that a file of any content can still take a key and give it back.
    ini.WriteString(QStringLiteral("模糊"), QStringLiteral("键"), QStringLiteral("值"));
    if (ini.ReadString(QStringLiteral("模糊"), QStringLiteral("键"), QString()) != QStringLiteral("值"))
        qFatal("a written key does not read back");
    return QStringLiteral("%1 个值").arg(values);
}

// One text goes to five readers, which fill their own structures from it.
QString KeyValue(QByteArrayView input)
{
    const QString text = QString::fromUtf8(input);
    TKoFields vars;
    vars.LoadFromText(text);
    const QString stored = vars.SaveToText();
    TKoFields again;
    again.LoadFromText(stored);
    // As with workbooks, the first saved text is the measure and not the input, which may hold
    // entries the reader drops.
    if (again.SaveToText() != stored)
        qFatal("script variables read back from their own text give another text");

    TveCondition condition;
    condition.SetText(text);
    TveFetchNumberWay way;
    way.SetText(text);
    TveZBs zbs;
    zbs.SetText(text);
    TPClassDB classDBs;
    classDBs.SetText(text);
    return QStringLiteral("%1 个变量，%2 行条件，取数方式 %3，%4 个子表，%5 个人员库")
        .arg(vars.Count())
        .arg(condition.Count())
        .arg(way.Way)
        .arg(zbs.Count())
        .arg(classDBs.IDs.size());
}

QString Script(QByteArrayView input)
{
    // The tables and items a script may refer to, built on the first call and kept, because each
    // check only needs to look them up. The pair holds the tables first and the items second, the
    // reverse of the order in which ZnCheckScript takes them.
    static const auto catalogue = [] {
        auto sets = std::make_unique<TKoTables>();
        for (const auto &[id, name, kind] : {std::tuple{"A01", u"人员基本情况", "1"},
                                             {"A04", u"学历信息", "1"},
                                             {"B01", u"单位基本情况", "2"},
                                             {"B02", u"单位编制", "2"}}) {
            TKoTable *set = sets->Add();
            set->SetID = QLatin1String(id);
            set->SetName = QString::fromUtf16(name);
            set->DBType = QLatin1String(kind);
        }
        auto items = std::make_unique<TKoFields>();
        for (const auto &[set, id, name, type, decimals] : {std::tuple{"A01", "A0101", u"姓名", "S", 0},
                                                            {"A01", "A0111", u"出生日期", "D", 0},
                                                            {"A01", "A0131", u"月工资", "N", 2},
                                                            {"A04", "A0405", u"学历", "C", 0},
                                                            {"A04", "A0420", u"学制", "N", 0},
                                                            {"B01", "B0110", u"编制人数", "N", 0},
                                                            {"B02", "B0205", u"年度", "N", 0}}) {
            TKoField *item = items->Add();
            item->OwnerTable = QLatin1String(set);
            item->FieldID = QLatin1String(id);
            item->FieldName = QString::fromUtf16(name);
            item->FieldType = QLatin1String(type);
            item->FieldDecimal = decimals;
        }
        return std::pair{std::move(sets), std::move(items)};
    }();
    // The function list is filled from the built-in report variables, so scripts can name these in
    // the first check below.
    static const auto vars = [] {
        TKoFields builtIns;
        GetReportVarBuiltIns(builtIns);
        auto list = std::make_unique<TZnFunctionList>();
        AddVarFunctions(*list, builtIns);
        return list;
    }();

    const QString text = QString::fromUtf8(input);
    const TZnCheckResult checked = ZnCheckScript(text, *catalogue.second, *catalogue.first, zdkSqlServer, vars.get());
    // Checked again for Oracle and without the variable list. The result is dropped; the answer
    // comes from the SQL Server check alone, so this call just has to end without a crash.
    ZnCheckScript(text, *catalogue.second, *catalogue.first, zdkOracle);
    return checked.OK ? QStringLiteral("通过，%1 个节点，%2 个指标").arg(checked.NodeCount).arg(checked.Items.size())
                      : checked.Message;
}

namespace {

// Failing to write is trouble with the test machine and not an answer about the input, so it
// aborts.
void WriteWhole(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), bytes.size()) != bytes.size())
        qFatal("cannot write %s", qUtf8Printable(path));
}

// A file that cannot be opened reads as empty, so a caller that compares contents notices a
// deleted file as well as a changed one.
QByteArray ReadWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Restores the input as a backup into a target folder that already holds a file and a link leading
// out of it. The answer lists what the target holds afterwards; any change beside the target
// aborts.
QString BackupArchive(QByteArrayView input)
{
    static QTemporaryDir dir;
    QDir work(dir.filePath(QStringLiteral("work")));
    // Each input starts from an empty work folder, since the listings below are compared exactly.
    work.removeRecursively();
    if (!QDir(dir.path()).mkpath(QStringLiteral("work/Target")))
        qFatal("cannot make the target folder");
    const QString outside = work.filePath(QStringLiteral("outside.txt"));
    WriteWhole(outside, "outside");
    WriteWhole(work.filePath(QStringLiteral("Target/a1.txt")), "mine");
    // The link points from the target to the file beside it. A restore that wrote through the link
    // instead of replacing it would change outside.txt.
    QFile::link(QStringLiteral("../outside.txt"), work.filePath(QStringLiteral("Target/korp2003.mdb")));

    const QString archive = work.filePath(QStringLiteral("backup.korp"));
    QList<QByteArrayView> volumes;
    const QByteArrayView separator("\n--KoRp-volume--\n");
    QByteArrayView rest = input;
    // Splits the input into four volumes at most: after three cuts the rest is the last volume,
    // even if it holds the separator again. An input without a separator is a single volume.
    for (qsizetype at = rest.indexOf(separator); at >= 0 && volumes.size() < 3; at = rest.indexOf(separator)) {
        volumes << rest.first(at);
        rest = rest.sliced(at + separator.size());
    }
    volumes << rest;
    QStringList expected = {QStringLiteral("Target"), QStringLiteral("outside.txt")};
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        // Volumes count from 1 and the first bears the archive's own name, so index 1 becomes
        // volume 2.
        const QString name = i == 0 ? archive : BackupVolumeName(archive, int(i + 1));
        WriteWhole(name, volumes[i]);
        expected << QFileInfo(name).fileName();
    }

    TKoBackupFile backup;
    QList<int> errors;
    backup.OnError = [&errors](int error, const QString &) { errors << error; };
    int asked = 0;
    // The user answers OK while the disk asked for is there.
    backup.OnNeedDisk = [&](quint16 disk, bool &go) {
        // There cannot be more requests than volumes, so a set of volumes that refer to each other
        // in a circle ends here and not in an endless loop.
        if (++asked > volumes.size())
            qFatal("a volume is asked for again");
        go = QFileInfo::exists(BackupVolumeName(archive, disk));
    };
    QString answer;
    try {
        const bool restored = backup.RestoreFiles(archive, work.filePath(QStringLiteral("Target")));
        QStringList files;
        const QDir target(work.filePath(QStringLiteral("Target")));
        // A link is listed as "name->0" and a file as "name=size", which shows whether a link was
        // replaced. QDir::System is needed to list links whose target is gone.
        for (const QFileInfo &file :
             target.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            files << file.fileName() + (file.isSymLink() ? QStringLiteral("->") : QStringLiteral("="))
                    + QString::number(file.isSymLink() ? 0 : file.size());
        answer = QStringLiteral("%1，恢复 %2 个文件：%3")
                     .arg(restored ? QStringLiteral("完成") : QStringLiteral("未完成"))
                     .arg(backup.FileCount())
                     .arg(files.join(QLatin1Char(' ')));
        // Errors reported through the handler do not throw, so they are added to the answer of a
        // restore that ran to its end.
        for (int error : errors)
            answer += QStringLiteral("；错误 %1").arg(error);
    } catch (const EKoBackupError &e) {
        answer = QString::fromUtf8(e.what());
    }
    // Checked after a refusal too, since a restore may write something before it gives up.
    if (ReadWhole(outside) != "outside")
        qFatal("a file outside the target folder was written");
    // The work folder may hold the target, the outside file and the volumes, nothing else. Both
    // lists are sorted the same way, as the directory order need not match.
    QStringList found = work.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    expected.sort();
    found.sort();
    if (found != expected)
        qFatal("the restore wrote beside the target folder: %s", qUtf8Printable(found.join(QLatin1Char(' '))));
    return answer;
}

namespace {

// A personnel database of three persons in a private SQLite file, made once;
// Canary is the table a second statement would drop.
TDMConn &PersonnelDatabase()
{
    // Declared before the connection, so it is destroyed after it: the database is closed before
    // its folder is removed.
    static QTemporaryDir dir;
    static const std::unique_ptr<TDMConn> conn = [] {
        // Qt's SQL drivers need an application object. One is made if the host has none, and its
        // argc is static because Qt keeps a reference to it.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "fuzz";
            static char *argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        // An empty file is an empty SQLite database.
        QFile file(dir.filePath(QStringLiteral("personnel.db")));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot make %s", qUtf8Printable(file.fileName()));
        // The database is named in the login globals before the connection is created from them.
        LoginGlobals().DataBase = file.fileName();
        LoginGlobals().DBCatalog.clear();
        auto made = std::make_unique<TDMConn>();
        // The sample rows contain a quote, two dashes and NULLs, so that correct queries also meet
        // data that looks like SQL syntax.
        for (const char *sql : {
                 "create table SetItems (SetID varchar(10), ItemID varchar(10), ItemName varchar(30), "
                 "ItemType varchar(1), Selected varchar(1))",
                 "insert into SetItems values ('A01','A0101','姓名','S','1'), ('A01','A0107','性别','C','1'), "
                 "('A01','A0108','年龄','N','1'), ('A01','A0111','出生日期','D','1'), "
                 "('A01','A0131','月工资','N','1'), "
                 "('A02','A0201','职务','C','1')",
                 "create table A01 (PersonID varchar(10), DispOrder integer, A0101 varchar(30), A0107 varchar(10), "
                 "A0108 integer, A0111 varchar(10), A0131 real)",
                 "insert into A01 values ('0001',1,'王伟','1',58,'1967-02-04',3150.5), "
                 "('0002',2,'O''Neil','2',51,'1974-03-07',NULL), ('0003',3,'a--b',NULL,NULL,NULL,3451.5)",
                 "create table A02 (PersonID varchar(10), DispOrder integer, A0201 varchar(10))",
                 "insert into A02 values ('0001',1,'01'), ('0001',2,'03'), ('0002',1,'01')",
                 "create table Canary (x integer)",
             })
            if (!made->ExecSQL(QString::fromUtf8(sql)))
                qFatal("cannot make the personnel database: %s", qUtf8Printable(made->LastErrorText()));
        return made;
    }();
    return *conn;
}

// The items of the personnel database, as the condition editors list them.
const TveFields &PersonnelItems()
{
    // The item and set names repeat those of the tables created above; a change to one has to be
    // made in the other, or conditions would name columns that do not exist.
    static const std::unique_ptr<TveFields> items = [] {
        auto list = std::make_unique<TveFields>();
        for (const auto &[id, type, code, set] : {std::tuple{"A0101", "S", "", "A01"},
                                                  {"A0107", "C", "AX", "A01"},
                                                  {"A0108", "N", "", "A01"},
                                                  {"A0111", "D", "", "A01"},
                                                  {"A0131", "N", "", "A01"},
                                                  {"A0201", "C", "ZW", "A02"}}) {
            TveField *item = list->Add();
            item->ItemID = QLatin1String(id);
            item->ItemType = QLatin1String(type);
            item->CodeID = QLatin1String(code);
            item->SetID = QLatin1String(set);
        }
        return list;
    }();
    return *items;
}

// What an outside text must never do to the database.
void CheckDatabaseIntact(TDMConn &conn)
{
    // Canary must still exist and A01 must still count three rows, so a dropped table and added or
    // deleted persons both show.
    if (!conn.TableExists(QStringLiteral("Canary")) || conn.QueryInt(QStringLiteral("select count(*) from A01")) != 3)
        qFatal("a statement changed the personnel database");
}

// SQL built from outside text is one statement: outside its quoted literals
// no ";" or comment, brackets paired, no literal right after a name (another
// kind of literal on PostgreSQL); no NUL anywhere, which ends it on SQLite.
void CheckOneStatement(const QString &sql)
{
    // The statement is cut to 2000 characters in the message, as an input may produce a very long
    // one.
    auto fault = [&](const char *what) { qFatal("%s in: %s", what, qUtf8Printable(sql.left(2000))); };
    if (sql.contains(QChar(u'\0')))
        fault("a NUL");
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            // Catches forms such as E'...', where the prefix changes how the literal is read. In
            // 'O''Neil' the second quoted piece follows a quote and not a name, so it passes.
            if (c == '\'' && i > 0 && (sql[i - 1].isLetterOrNumber() || sql[i - 1] == '_'))
                fault("a literal right after a name");
            const qsizetype end = sql.indexOf(c, i + 1); // a doubled quote is two literals here
            if (end < 0)
                fault("an unclosed literal");
            // Jumps to the closing quote, so brackets, semicolons and dashes inside a literal are
            // not examined.
            i = end;
        } else if (c == ';' || sql.mid(i, 2) == QLatin1String("--") || sql.mid(i, 2) == QLatin1String("/*")) {
            fault("a second statement or a comment");
        } else if (c == '(') {
            // The depth may not fall below 0 on the way: ")(" has as many opening as closing
            // brackets and is refused all the same.
            ++depth;
        } else if (c == ')' && --depth < 0) {
            fault("a bracket closed that was not opened");
        }
    }
    if (depth != 0)
        fault("a bracket left open");
}

} // namespace

// Builds the selection SQL from a condition text, checks its shape for each database form and runs
// the SQLite one. A message of the condition code is an answer, as is a refusal by the database.
QString Condition(QByteArrayView input)
{
    TDMConn &conn = PersonnelDatabase();
    const QString text = QString::fromUtf8(input);
    TveCondition condition;
    // The item list is set before the text is read and the SQL is built from it.
    condition.Fields = &PersonnelItems();
    condition.SetText(text);
    QString answer;
    try {
        // No server of these kinds is at hand, so their SQL is checked as text and not run.
        for (const TPersonnelSqlForm form :
             {TPersonnelSqlForm::SqlServer, TPersonnelSqlForm::Oracle, TPersonnelSqlForm::PostgreSQL})
            CheckOneStatement(condition.GetSQL(form));
        const QString query = BuildPersonQuery(condition.GetSQL(TPersonnelSqlForm::SQLite), text, PersonnelItems(),
                                               TPersonnelSqlForm::SQLite);
        CheckOneStatement(query);
        try {
            // The query is wrapped in a count, so the database has to parse and run all of it
            // while a single number comes back.
            const int persons = conn.QueryInt("select count(*) from (" + query + ") p");
            answer = QStringLiteral("%1 行条件，选出 %2 人").arg(condition.Count()).arg(persons);
        } catch (const EDatabaseError &) {
            answer = QStringLiteral("%1 行条件，数据库拒绝").arg(condition.Count());
        }
    } catch (const ESearchCondError &e) {
        answer = QString::fromUtf8(e.what());
    }
    // Comes after both catches, so the tables are checked whether the condition was run, refused
    // by the database or rejected earlier.
    CheckDatabaseIntact(conn);
    return answer;
}

QString FetchExpr(QByteArrayView input)
{
    // One numeric variable, so that an input can name a script variable beside the items of the
    // database.
    static const TKoFields variables = [] {
        TKoFields list;
        TKoField *variable = list.Add();
        variable->FieldID = QStringLiteral("V1");
        variable->FieldName = QStringLiteral("奖金");
        variable->FieldType = QStringLiteral("N");
        return list;
    }();
    TDMConn &conn = PersonnelDatabase();
    TveParseFetchNumberExpr parser(conn, 1, QStringLiteral("A01"), QString::fromUtf8(input));
    parser.ScriptVars = &variables;
    QString error;
    const bool accepted = parser.Check(error);
    // Stands before the return for a refused expression, because Check works on the live
    // connection and must leave it unchanged in that case too.
    CheckDatabaseIntact(conn);
    if (!accepted)
        return error;
    // Nested functions can repeat their argument and so multiply the text; an accepted expression
    // must have stayed within the translator's own bound.
    if (parser.TransExpr.size() > StringCalc::MaxTranslationLength)
        qFatal("a translation of %lld characters", qlonglong(parser.TransExpr.size()));
    CheckOneStatement(parser.TransExpr);
    return QStringLiteral("通过：") + parser.TransExpr;
}

// Reads one template text with each of its readers. The query is built without a condition and not
// run, and its length stands in the answer, so a change in its building shows there.
QString TemplateText(QByteArrayView input)
{
    const QString text = QString::fromUtf8(input);
    TveZBs zbs;
    zbs.SetText(text);
    TPClassDB classes;
    classes.SetText(text);
    TveCondition condition;
    condition.Fields = &PersonnelItems();
    condition.SetText(text);
    TSearchCond cond(&PersonnelItems(), false, TPersonnelSqlForm::SQLite);
    cond.SetText(text);
    TveFetchNumberWay way;
    way.SetText(text);
    const QString query = BuildPersonQuery(QString(), text, PersonnelItems(), TPersonnelSqlForm::SQLite);
    return QStringLiteral("%1 个子表，%2 个人员类别，%3 行条件，取值方式 %4，查询 %5 个字符")
        .arg(zbs.Count())
        .arg(classes.IDs.size())
        .arg(cond.GetCount())
        .arg(way.Way)
        .arg(query.size());
}

QString StudyCondition(QByteArrayView input)
{
    const QStringList items = TScriptParses::ReadList(QString::fromUtf8(input));
    // The items are written and read again and then compared as items, so an input in a looser
    // notation than the writer's is no fault.
    if (TScriptParses::ReadList(TScriptParses::WriteList(items)) != items)
        qFatal("a list does not read back as written");
    int dates = 0, units = 0, indicators = 0, refused = 0;
    for (const QString &item : items) {
        try {
            const TStudyCondition condition = ParseStudyCondition(item);
            if (condition.Kind == StudyKindDate) {
                const TStudyDateBody body = ParseDateBody(condition.Body);
                // The reference month is fixed at March 2005, so relative dates give the same
                // period on any day the input is run.
                const TStudyPeriod period = DateBodyPeriod(body, 2005, 3);
                // A period must have valid ends and start on the first of a month, and both the
                // period and the body must survive being written and read. A body that parses but
                // breaks one of these is a fault, not a refusal.
                if (!period.Start.isValid() || !period.End.isValid() || period.Start.day() != 1
                    || ParseStudyPeriod(period.Text()) != period || ParseDateBody(body.Text()) != body)
                    qFatal("a date body gives no period of real months");
                ++dates;
            } else if (condition.Kind == StudyKindUnit) {
                // For a unit, the parse of the condition as a whole is the check; there is no body
                // to take apart. Any kind that is neither date nor unit is read as an indicator.
                ++units;
            } else {
                const TStudyIndicatorBody body = ParseIndicatorBody(condition.Body);
                if (ParseIndicatorBody(body.Text()) != body)
                    qFatal("an indicator body does not read back as written");
                ++indicators;
            }
        } catch (const EStudyConditionError &) {
            // One refused item does not stop the rest, so the four counts add up to the number of
            // items.
            ++refused;
        }
    }
    return QStringLiteral("%1 个日期，%2 个单位，%3 个指标，%4 个被拒绝")
        .arg(dates)
        .arg(units)
        .arg(indicators)
        .arg(refused);
}

namespace {

// The widgets of the viewer need an application of widgets, offscreen. It
// lives as long as the process: destroyed at exit, after the globals of Qt's
// SQL module that its clean-up still reaches, it would crash the harness.
void NeedWidgets()
{
    if (QCoreApplication::instance())
        return;
    // Qt reads the platform name when the application is constructed, so it has to be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *const app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

// The local report database the viewer draws on: system 1, table set 1 with
// a standard sub-table 1 (3 x 3 figures under a heading row and column) and
// a free-form one 2 (figures in (2,2) and (3,3), a total in (2,3), macros
// in the top row), made once in a private SQLite file.
TDMRp &ViewerDatabase()
{
    static QTemporaryDir dir;
    // An empty file is an empty SQLite database.
    static const TDMConnTarget target = [] {
        WriteWhole(dir.filePath(QStringLiteral("local.db")), {});
        return TDMConnTarget{SqlDialect::Engine::SQLite, dir.filePath(QStringLiteral("local.db")), {}, {}, {}, false};
    }();
    // The report module keeps a pointer to this connection. As statics they are destroyed in
    // reverse order, so the module goes first.
    static TDMConn conn(target);
    static TDMRp rp(&conn);
    static const bool made = [] {
        // Makes the stored layout of a sub-table: a book of the given size with texts in its first
        // row. The size is heading plus figures, so 1 fixed and 3 data rows need 4 rows.
        const auto layout = [](int rows, int cols, const QStringList &top) {
            TF1Book book;
            book.SetMaxRow(rows);
            book.SetMaxCol(cols);
            for (int col = 0; col < top.size(); ++col)
                book.SetText(1, col + 1, top[col]);
            return book.WriteToBytes();
        };
        // The chain stops at the first statement that fails, so the error text reported below
        // belongs to that statement.
        return CreateRpSchema(conn)
            && conn.ExecSQLValues(
                QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, "
                               "sFixedCols, sIsStandardTable, sTemplet) VALUES (1, 1, 1, 'a', 3, 3, 1, 1, 1, ?)"),
                {layout(4, 4, {QStringLiteral("本月")})})
            && conn.ExecSQLValues(
                QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, "
                               "sFixedCols, sIsStandardTable, sDataRange, sTotalRange, sTemplet) VALUES (1, 1, 2, "
                               "'b', 2, 2, 1, 1, 0, '2:2,3:3', '2:3', ?)"),
                {layout(
                    3, 3,
                    {QStringLiteral("&[[单位名称]]"), QStringLiteral("&[[子表名称]]"), QStringLiteral("&[负责人]")})});
    }();
    if (!made)
        qFatal("cannot make the viewer's database: %s", qUtf8Printable(conn.LastErrorText()));
    return rp;
}

} // namespace

QString Package(QByteArrayView input)
{
    // Comes first, because the tree made further down is a widget and cannot exist without an
    // application.
    NeedWidgets();
    TDMRp &rp = ViewerDatabase();
    static QTemporaryDir dir;
    QDir work(dir.filePath(QStringLiteral("work")));
    work.removeRecursively();
    if (!QDir(dir.path()).mkpath(QStringLiteral("work/Scratch")))
        qFatal("cannot make the scratch folder");
    const QString archive = work.filePath(QStringLiteral("in.QZP"));
    WriteWhole(archive, input);
    // Counted before the package is opened, for comparison at the end.
    const int localRows = rp.Conn()->QueryInt(QStringLiteral("SELECT COUNT(*) FROM Rp_ZB"));

    QString answer;
    {
        // The reader lives in a block of its own, so that it is destroyed, and its files removed,
        // before the scratch folder is looked at.
        TRpPackageReader reader(work.filePath(QStringLiteral("Scratch")));
        // The bound on unpacked data is 1 << 20 = 1,048,576 bytes, so small inputs that expand
        // hugely are refused quickly.
        reader.MaxBytes = 1 << 20;
        switch (reader.Open(archive)) {
        case TRpPackageOpen::UnpackFailed: answer = QStringLiteral("文件解压失败！"); break;
        case TRpPackageOpen::FormatWrong: answer = PackageFormatWrongText; break;
        case TRpPackageOpen::Opened: {
            // What the viewer reads: the period, the tree, each sub-table of each unit.
            const auto period = ReadPackagePeriod(reader.Database());
            QTreeWidget tree;
            TRpTBZBTree loader(&tree);
            // Without a period the tree is not loaded at all. Either failure leaves the switch
            // with the same answer.
            if (!period || !loader.LoadFromDB(reader.Database(), false)) {
                answer = QStringLiteral("请确定文件是否正确！");
                break;
            }
            // Four units at most, which limits the number of tables drawn for one input. An id
            // that is no integer is passed over.
            QList<qint32> units;
            QSqlQuery query(reader.Database());
            if (query.exec(QStringLiteral("SELECT DISTINCT sDWID FROM Rp_DW ORDER BY sDWID")))
                while (query.next() && units.size() < 4)
                    if (const auto id = PackageInt(query.value(0)))
                        units << *id;
            int shown = 0, figures = 0;
            TF1Book book;
            for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
                const TRpTBZBNode node = TRpTBZBTree::NodeData(*it);
                // Level 2 holds the sub-tables; the nodes above them group the tree and have
                // nothing to draw.
                if (node.Level != 2)
                    continue;
                for (const qint32 unit : units) {
                    const TSeeDiskChoice choice{node.ClassID,
                                                node.TBID,
                                                node.ZBID,
                                                unit,
                                                QStringLiteral("系统"),
                                                QStringLiteral("套表"),
                                                (*it)->text(0),
                                                QStringLiteral("单位"),
                                                period->StartDate,
                                                period->EndDate};
                    // A table that cannot be shown is skipped and adds neither to the count of
                    // displays nor to the figures. The book is used again for the next one.
                    if (!TSeeDisk(reader.Database(), rp, book).Show(choice))
                        continue;
                    ++shown;
                    for (int row = 1; row <= book.MaxRow(); ++row)
                        for (int col = 1; col <= book.MaxCol(); ++col)
                            figures += book.CellType(row, col) == F1TypeNumber ? 1 : 0;
                }
            }
            answer = QStringLiteral("%1，%2 个节点，%3 个单位，显示 %4 次，%5 个数")
                         .arg(period->Caption)
                         .arg(tree.findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive).size())
                         .arg(units.size())
                         .arg(shown)
                         .arg(figures);
            break;
        }
        }
    }
    // Nothing is left or written but the input itself; the local database is as it was.
    const auto entries = [](const QString &folder) {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.sort();
        return names;
    };
    // The expected names stand in sorted order, where the capital S comes before the small i. The
    // scratch folder itself must be empty again.
    if (entries(work.path()) != QStringList({QStringLiteral("Scratch"), QStringLiteral("in.QZP")})
        || !entries(work.filePath(QStringLiteral("Scratch"))).isEmpty())
        qFatal("the package wrote outside its scratch folder, or left files in it: %s",
               qUtf8Printable(entries(work.path()).join(u',')));
    // The viewer takes layouts from the local database, so showing a package must leave its
    // sub-table rows as many as they were.
    if (rp.Conn()->QueryInt(QStringLiteral("SELECT COUNT(*) FROM Rp_ZB")) != localRows)
        qFatal("looking at a package changed the local database");
    return answer;
}

} // namespace KorpFuzz
