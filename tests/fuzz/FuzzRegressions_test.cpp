#include "FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace {

using Entry = QString (*)(QByteArrayView);

const std::map<QString, Entry> &Entries()
{
    static const std::map<QString, Entry> entries = {
        {QStringLiteral("stream"), KorpFuzz::BookStream},
        {QStringLiteral("xlsx"), KorpFuzz::XlsxBook},
        {QStringLiteral("numfmt"), KorpFuzz::NumberFormat},
        {QStringLiteral("formula"), KorpFuzz::Formula},
        {QStringLiteral("ini"), KorpFuzz::IniFile},
        {QStringLiteral("script"), KorpFuzz::Script},
        {QStringLiteral("backup"), KorpFuzz::BackupArchive},
        {QStringLiteral("keyvalue"), KorpFuzz::KeyValue},
        {QStringLiteral("condition"), KorpFuzz::Condition},
        {QStringLiteral("fetchexpr"), KorpFuzz::FetchExpr},
        {QStringLiteral("template"), KorpFuzz::TemplateText},
        {QStringLiteral("study-condition"), KorpFuzz::StudyCondition},
        {QStringLiteral("package"), KorpFuzz::Package},
    };
    return entries;
}

// What each kept input must give: a reader's message, or what it read.
const std::map<QString, QString> &Expected()
{
    const QString tooMuch = QStringLiteral("工作簿内容过多，无法读取");
    const QString refused = QStringLiteral("单元格公式：表达式错误；行列公式：表达式错误");
    const QString rowColRefused = QStringLiteral("单元格公式：通过；行列公式：表达式错误");
    const QString passed = QStringLiteral("单元格公式：通过；行列公式：通过");
    const QString refusedExpr = QStringLiteral("表达式错误");
    static const std::map<QString, QString> expected = {
        // Numbers that are no figures; a stated length the bytes cannot hold.
        {QStringLiteral("stream/nan-number.f1bk"), QStringLiteral("工作簿数据已损坏（cells）")},
        {QStringLiteral("stream/infinite-number.f1bk"), QStringLiteral("工作簿数据已损坏（cells）")},
        {QStringLiteral("stream/lying-length.f1bk"), QStringLiteral("工作簿数据已损坏（length）")},
        // A few kilobytes that would expand to millions of records.
        {QStringLiteral("stream/border-bomb.f1bk"), tooMuch},
        {QStringLiteral("stream/cell-bomb.f1bk"), tooMuch},
        {QStringLiteral("stream/many-sheets.f1bk"), tooMuch},
        // 100,000 merged areas, the last overlapping one in the middle.
        {QStringLiteral("stream/merges-overlap.f1bk"), QStringLiteral("工作簿数据已损坏（merged cells）")},
        // A workbook as a package, and as the XML of its parts.
        {QStringLiteral("xlsx/small.xlsx"), QStringLiteral("1 个工作表，显示 26 个字符")},
        {QStringLiteral("xlsx/small-parts.xml"), QStringLiteral("1 个工作表，显示 26 个字符")},
        // Rich text nested 50,000 deep: read without recursion.
        {QStringLiteral("xlsx/deep-rich-text.xlsx"), QStringLiteral("Excel 工作簿的共享文本编号 1 无效")},
        // Half a megabyte whose sheet unpacks to 262 MB, and eight sheets that name one part's data
        // (264 MB in all): refused from the sizes the package states, before any is unpacked.
        {QStringLiteral("xlsx/inflated-sheet.xlsx"), QStringLiteral("Excel 工作簿太大，无法读取")},
        {QStringLiteral("xlsx/shared-part.xlsx"), QStringLiteral("Excel 工作簿太大，无法读取")},
        {QStringLiteral("numfmt/nan-two-sections"), QStringLiteral("#NUM!")},
        {QStringLiteral("numfmt/nan-date"), QStringLiteral("#NUM!")},
        {QStringLiteral("numfmt/infinity-scientific"), QStringLiteral("#NUM!")},
        {QStringLiteral("numfmt/percent-to-infinity"), QStringLiteral("#NUM!")},
        {QStringLiteral("numfmt/percent-and-scaling"), QStringLiteral("#NUM!")},
        {QStringLiteral("numfmt/denormal-scientific"), QStringLiteral("4.94E-324")},
        {QStringLiteral("numfmt/huge-fraction"), QStringLiteral("100000000000000000000/1")},
        {QStringLiteral("numfmt/nine-digit-fraction"), QStringLiteral(" 103767361/325994779")},
        {QStringLiteral("numfmt/nineteen-digit-fraction"), QStringLiteral("           103767361/325994779          ")},
        {QStringLiteral("numfmt/seconds-fifteen-zeros"), QStringLiteral("12:00:00.333333333000000")},
        // Long sums calculate; deep brackets and multiplying ranges are refused.
        {QStringLiteral("formula/range-of-100000"), passed},
        {QStringLiteral("formula/sum-of-100000"), passed},
        {QStringLiteral("formula/nested-20000"), refused},
        {QStringLiteral("formula/two-ranges-of-100000"), rowColRefused},
        {QStringLiteral("formula/range-product"), refused},
        {QStringLiteral("formula/variables-multiply"), refused},
        {QStringLiteral("formula/variables-100000-lines"), rowColRefused},
        {QStringLiteral("formula/variables-repeat-long-line"), refused},
        {QStringLiteral("formula/thousands-of-references"), rowColRefused},
        {QStringLiteral("formula/round-to-int-min"), rowColRefused},
        {QStringLiteral("ini/gbk.ini"), QStringLiteral("1 个值")},
        {QStringLiteral("ini/utf8-stray-byte.ini"), QStringLiteral("2 个值")},
        // Scripts: long chains parse without recursion; nesting past the bound is refused with its line.
        {QStringLiteral("script/sum-of-100000"), QStringLiteral("通过，200004 个节点，1 个指标")},
        {QStringLiteral("script/not-100000"), QStringLiteral("通过，100004 个节点，0 个指标")},
        {QStringLiteral("script/brackets-65"), QStringLiteral("括号、IF 或 Case 嵌套超过 64 层\r\n\r\n位于第 2 行")},
        {QStringLiteral("script/if-20000"), QStringLiteral("括号、IF 或 Case 嵌套超过 64 层\r\n\r\n位于第 66 行")},
        {QStringLiteral("script/hex-beyond-32-bits"), QStringLiteral("$1FFFFFFFF 是无效的整数\r\n\r\n位于第 1 行")},
        // An entry of the name of a link in the target replaces the link; names that look like patterns
        // are names; a volume read twice is an error.
        {QStringLiteral("backup/link-in-target.korp"), QStringLiteral("完成，恢复 1 个文件：a1.txt=4 korp2003.mdb=3")},
        {QStringLiteral("backup/pattern-names.korp"),
         QStringLiteral("完成，恢复 2 个文件：*=4 a1.txt=4 a[12].txt=7 korp2003.mdb->0")},
        {QStringLiteral("backup/two-volumes"), QStringLiteral("完成，恢复 1 个文件：a.txt=6 a1.txt=4 korp2003.mdb->0")},
        {QStringLiteral("backup/volume-names-itself"), QStringLiteral("文件类型无效")},
        {QStringLiteral("backup/volume-names-an-earlier-one"), QStringLiteral("文件类型无效")},
        // The system would cut the name at the NUL, and write a1.txt.
        {QStringLiteral("backup/nul-in-name.korp"), QStringLiteral("文件类型无效")},
        // Counts far past the entries a template's text holds ("$" a hex number) read the entries only.
        {QStringLiteral("keyvalue/count-hex-13"),
         QStringLiteral("0 个变量，0 行条件，取数方式 0，0 个子表，0 个人员库")},
        {QStringLiteral("keyvalue/count-hex-max"),
         QStringLiteral("2 个变量，0 行条件，取数方式 0，0 个子表，0 个人员库")},
        {QStringLiteral("keyvalue/counts-past-the-entries"),
         QStringLiteral("0 个变量，3 行条件，取数方式 0，3 个子表，0 个人员库")},
        // Brackets of a combination expression pair up; a NUL in a value is refused; a count is what the text holds.
        {QStringLiteral("condition/bracket-closes-its-own"), QStringLiteral("查询条件的组合表达式“1)或(2”括号不配对")},
        {QStringLiteral("condition/bracket-unpaired"), QStringLiteral("查询条件的组合表达式“1)”括号不配对")},
        {QStringLiteral("condition/brackets-paired"), QStringLiteral("2 行条件，选出 2 人")},
        {QStringLiteral("condition/nul-in-value"), QStringLiteral("查询条件中的值含有空字符")},
        {QStringLiteral("condition/condrowcount-2000000000"), QStringLiteral("1 行条件，选出 3 人")},
        // Distinct names an item, never a piece of a literal; nesting and size are bounded.
        {QStringLiteral("fetchexpr/distinct-live-comment"), refusedExpr},
        {QStringLiteral("fetchexpr/distinct-second-statement"), refusedExpr},
        {QStringLiteral("fetchexpr/e-string"), refusedExpr},
        {QStringLiteral("fetchexpr/prestr-400-mb"), refusedExpr},
        {QStringLiteral("fetchexpr/years-12-levels"), refusedExpr},
        {QStringLiteral("fetchexpr/len-10000-deep"), refusedExpr},
        {QStringLiteral("fetchexpr/sum-of-age"),
         QStringLiteral(
             "通过：A0108*2 + (CASE WHEN (A01.PersonID in (select Personid from A01 where A0101 in (select A0101 "
             "from A01 :DistinctWhere group by A0101 having count(*)=1))) THEN 1 ELSE 0 END)")},
        // A count of 28 bytes is no longer two billion entries.
        {QStringLiteral("template/zbcount-2000000000"),
         QStringLiteral("1 个子表，0 个人员类别，0 行条件，取值方式 0，查询 33 个字符")},
        {QStringLiteral("template/condrowcount-2000000000"),
         QStringLiteral("0 个子表，0 个人员类别，1 行条件，取值方式 0，查询 33 个字符")},
        // Analysis conditions from a package: each read strictly; twelve months back, a flag that is no
        // Boolean text, an indicator of five fields and a unit with SQL after it are refused.
        {QStringLiteral("study-condition/all-kinds"), QStringLiteral("2 个日期，1 个单位，2 个指标，0 个被拒绝")},
        {QStringLiteral("study-condition/not-conforming"), QStringLiteral("0 个日期，0 个单位，0 个指标，4 个被拒绝")},
        // Own packages: one looked at whole (a 0, a row past the data rows and a cell outside the figure cells
        // left out); the same database under a name that climbs out of the folder is restored in place; a
        // truncated archive, an entry inflating past the bound, two entries, a lone "-journal" entry, a Jet
        // file, a trigger and a sub-table id that is no integer are refused.
        {QStringLiteral("package/good.QZP"),
         QStringLiteral("查看报送盘    2024-05至2024-05，4 个节点，2 个单位，显示 4 次，10 个数")},
        {QStringLiteral("package/dotdot-name.QZP"),
         QStringLiteral("查看报送盘    2024-05至2024-05，4 个节点，2 个单位，显示 4 次，10 个数")},
        {QStringLiteral("package/truncated.QZP"), QStringLiteral("文件解压失败！")},
        {QStringLiteral("package/inflate-bomb.QZP"), QStringLiteral("文件解压失败！")},
        {QStringLiteral("package/two-entries.QZP"), QStringLiteral("文件解压失败！")},
        {QStringLiteral("package/journal-entry.QZP"), QStringLiteral("数据报盘文件格式不正确！")},
        {QStringLiteral("package/jet-file.QZP"), QStringLiteral("数据报盘文件格式不正确！")},
        {QStringLiteral("package/trigger.QZP"), QStringLiteral("数据报盘文件格式不正确！")},
        {QStringLiteral("package/text-id.QZP"), QStringLiteral("请确定文件是否正确！")},
    };
    return expected;
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return file.readAll();
}

TEST(FuzzRegressions, EveryKeptInputGivesItsAnswer)
{
    const QDir root(QStringLiteral(KORP_FUZZ_REGRESSIONS));
    int seen = 0;
    for (const auto &[reader, entry] : Entries()) {
        for (const QString &file : QDir(root.filePath(reader)).entryList(QDir::Files, QDir::Name)) {
            const QString name = reader + QLatin1Char('/') + file;
            const QString answer = entry(Contents(root.filePath(name)));
            const auto expected = Expected().find(name);
            if (expected == Expected().end()) {
                ADD_FAILURE() << "no answer recorded for " << qPrintable(name) << ": " << qPrintable(answer);
                continue;
            }
            EXPECT_EQ(answer, expected->second) << qPrintable(name);
            ++seen;
        }
    }
    EXPECT_EQ(seen, int(Expected().size())) << "an input recorded here is missing";
}

} // namespace
