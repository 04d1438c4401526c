/*
 * Drives the feedback wizard the way a user does, with mouse, keys and input method, over its
 * three pages: the message, the choice of sections and the finished report. BugWizard holds the
 * program folder and the form and offers the usual steps, while MailCatcher receives the mail
 * links in place of a mail program. A modal box blocks the click that raises it, so its answer has
 * to be arranged with OnNextModal or AnswerNextMessage before that click. The clipboard and the
 * link handler belong to the whole process, not to one form.
 */
#include "KoStdCtrls.h"
#include "ProgramFolderFixture.h"
#include "WidgetHelpers.h"
#include "frmBugMainUnt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

// Takes the mail links the program opens instead of the desktop's mail program.
class MailCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler through its slot name, which is why Open must stay a slot under exactly
    // this name. One handler serves a scheme at a time, so a catcher has to be alive before the
    // step that opens the link.
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "Open"); }
    // Without this, later mailto links would still be directed at an object that is gone.
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    // The links in the order they were opened; the tests also check the count, so a link opened
    // twice is noticed.
    QList<QUrl> opened;

public slots:
    void Open(const QUrl &url) { opened += url; }
};

namespace {

// Chinese text comes through the input method, committed whole.
void TypeChinese(QWidget *widget, const QString &text)
{
    // sendEvent delivers at once, so the text is in the widget when the function returns. It goes
    // in at the widget's cursor.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

// Types a name into the save dialog in the folder and presses save.
void ChooseFile(QFileDialog *dialog, const QString &folder, const QString &name)
{
    dialog->setDirectory(folder);
    // Qt's own file dialog names its input line this way. The ASSERT below leaves only this
    // function, not the calling test.
    auto *nameEdit = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(nameEdit, nullptr);
    nameEdit->setText(name);
    // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so the
    // file dialog's own checks, such as the question before overwriting, still run.
    static_cast<QDialog *>(dialog)->accept();
}

QString ReadFile(const QString &path)
{
    // Opened without text mode, so CR LF arrives unchanged and can be compared. A file that cannot
    // be opened gives an empty string.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The wizard as the user meets it, the message typed.
struct BugWizard
{
    // Declared before the form, and so made before it and destroyed after it: the form finds the
    // program folder in place for its whole life.
    ProgramFolderFixture folder;
    TfrmBugMain form;

    BugWizard() { ShowActive(&form); }
    // Counted from 0: the message, the boxes, the report.
    int Page() const { return form.PageControl->currentIndex(); }
    void Next() { QTest::mouseClick(form.KoWizard1->btnNext, Qt::LeftButton); }
    void Back() { QTest::mouseClick(form.KoWizard1->btnBack, Qt::LeftButton); }
    void ClearMessage()
    {
        // Selects all and deletes by keyboard, which also removes the text the memo starts with.
        form.mmInfo->setFocus();
        QTest::keyClick(form.mmInfo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form.mmInfo, Qt::Key_Delete);
    }
    // Next with an empty message: the message shown, the page kept.
    void ExpectNextRefused()
    {
        const int page = Page();
        QString shown;
        // Must come before Next, which does not return until the box is answered. The text is
        // written into shown meanwhile.
        AnswerNextMessage(shown, QStringLiteral("确定"));
        Next();
        EXPECT_EQ(shown, "没有输入你的意见和建议");
        EXPECT_EQ(Page(), page);
    }
    // Clicks near the left edge, on the tick mark, since the middle of a wide box may lie beyond
    // its caption. A click toggles, so the same call ticks a box that was off.
    void Untick(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
};

TEST(BugWizard, LooksAsTheUserMeetsIt)
{
    BugWizard w;
    EXPECT_EQ(w.form.windowTitle(), "弘嘉软件用户问题反馈");
    EXPECT_EQ(w.form.size(), QSize(488, 317));
    EXPECT_EQ(w.Page(), 0);
    EXPECT_FALSE(w.form.PageControl->tabBar()->isVisible());
    EXPECT_TRUE(w.form.KoWizard1->btnHelp->isHidden());
    EXPECT_FALSE(w.form.KoWizard1->btnBack->isEnabled());
    EXPECT_EQ(w.form.KoWizard1->btnNext->text(), "下一步 >");
    EXPECT_TRUE(w.form.KoWizard1->NextDefault());
    EXPECT_TRUE(w.form.mmInfo->hasFocus());
    // The memo starts with a form to fill in. This text counts as a message, so other tests can
    // press Next without typing.
    EXPECT_EQ(w.form.mmInfo->toPlainText(), "反馈信息:\n\n\n\n\n\n\n\n\n所在单位:\n联 系 人:\n联系电话:");
    // The software section cannot be switched off: its box is ticked and locked.
    EXPECT_FALSE(w.form.cbSoft->isEnabled());
    EXPECT_TRUE(w.form.cbSoft->isChecked());
    // isHidden asks about the box itself; isVisible would be false anyway while its page is not
    // the current one.
    EXPECT_TRUE(w.form.cbDB->isHidden());
    for (QCheckBox *box : {w.form.cbOS, w.form.cbCpu, w.form.cbKey, w.form.cbDisk, w.form.cbxProcess})
        EXPECT_TRUE(box->isChecked() && box->isEnabled()) << box->text().toStdString();
    const QStringList helps = {"    请输入一份关于您想", "  您选择的所有内容都将", "    点击“完成”按钮，"};
    for (int i = 0; i < 3; ++i) {
        // The help text is the first memo found on each page, ahead of the message or report memo
        // where there is one.
        const auto texts = w.form.PageControl->widget(i)->findChildren<QPlainTextEdit *>();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.first()->isReadOnly());
        EXPECT_TRUE(texts.first()->toPlainText().startsWith(helps[i])) << i;
    }
}

TEST(BugWizard, AnEmptyMessageStopsNext)
{
    BugWizard w;
    w.ClearMessage();
    w.ExpectNextRefused();

    TypeChinese(w.form.mmInfo, "打印时表头错位");
    w.Next();
    EXPECT_EQ(w.Page(), 1);
    // Emptied in code, as the memo is not on the page now shown. The check must hold on the second
    // page too.
    w.form.mmInfo->clear();
    w.ExpectNextRefused();

    // On the last page the button finishes and the message is not asked for.
    w.form.mmInfo->setPlainText("x");
    w.Next();
    ASSERT_EQ(w.Page(), 2);
    EXPECT_EQ(w.form.KoWizard1->btnNext->text(), "完成");
    w.form.mmInfo->clear();
    // In place before the last Next, because finishing opens the mail link.
    MailCatcher mail;
    w.Next();
    EXPECT_EQ(w.form.result(), QDialog::Accepted);
    EXPECT_EQ(mail.opened.size(), 1);
}

TEST(BugWizard, TheReportFollowsTheBoxesAndKeepsTheUsersEdits)
{
    BugWizard w;
    w.ClearMessage();
    TypeChinese(w.form.mmInfo, "打印预览空白");
    w.Next();
    for (QCheckBox *box : {w.form.cbOS, w.form.cbCpu, w.form.cbKey, w.form.cbDisk, w.form.cbxProcess})
        w.Untick(box);
    EXPECT_FALSE(w.form.cbOS->isChecked());
    w.Next();
    ASSERT_EQ(w.Page(), 2);
    const QString report = w.form.ReportText();
    // The message is followed by its own line end and two blank lines, and then the head of the
    // report.
    EXPECT_TRUE(report.startsWith("打印预览空白\r\n\r\n\r\n以下为用户本地信息: \r\n\r\n计算机名: "))
        << report.toStdString();
    EXPECT_TRUE(report.contains("\r\n软件信息:\r\n"));
    for (const char *heading : {"操作系统: ", "CPU 信息:", "硬盘信息:", "键盘信息:", "进程信息："})
        EXPECT_FALSE(report.contains(QString::fromUtf8(heading))) << heading;

    // The user's words on page 3 survive a look back.
    w.form.memReport->setFocus();
    w.form.memReport->moveCursor(QTextCursor::End);
    TypeChinese(w.form.memReport, "另见附件");
    // Going back to the first page and forward again changes no box, so the edited text must be
    // kept and not built again.
    w.Back();
    w.Back();
    w.Next();
    w.Next();
    EXPECT_TRUE(w.form.memReport->toPlainText().endsWith("另见附件"));

    // A box ticked again builds the report anew.
    w.Back();
    // The box was off, so this click turns it on; one Next then leads from the boxes to the
    // report.
    w.Untick(w.form.cbOS);
    w.Next();
    EXPECT_FALSE(w.form.memReport->toPlainText().contains("另见附件"));
    EXPECT_TRUE(w.form.ReportText().contains("\r\n操作系统: "));
    // The memory line belongs to the same box as the operating system.
    EXPECT_TRUE(w.form.ReportText().contains("\r\n内    存: "));
}

TEST(BugWizard, CopySaveAndMail)
{
    BugWizard w;
    w.Next();
    w.Next();
    ASSERT_EQ(w.Page(), 2);
    const QString report = w.form.ReportText();
    EXPECT_TRUE(report.contains("\r\n进程信息：\r\n"));

    // Cleared so that text left from earlier cannot pass for the copy.
    QApplication::clipboard()->clear();
    QTest::mouseClick(w.form.btnCopy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), report);

    // Saved as CR LF lines, read back whole.
    QTemporaryDir dir;
    const QString saved = dir.filePath("反馈");
    OnNextModal([&](QWidget *modal) {
        auto *dialog = static_cast<QFileDialog *>(modal);
        EXPECT_EQ(dialog->nameFilters(), QStringList({"文本文件 (*.txt)", "所有文件 (*.*)"}));
        EXPECT_EQ(dialog->defaultSuffix(), "txt");
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // The name has no suffix; the dialog adds the default one, so the file read below ends in
        // .txt.
        ChooseFile(dialog, dir.path(), "反馈");
    });
    QTest::mouseClick(w.form.btnSave, Qt::LeftButton);
    EXPECT_EQ(ReadFile(saved + ".txt"), report);

    // Saving over it asks first; No keeps the file.
    w.form.memReport->setPlainText("改过的报告");
    OnNextModal([&](QWidget *modal) {
        auto *dialog = static_cast<QFileDialog *>(modal);
        // Arranged before ChooseFile, whose accept raises the question. After No the save dialog
        // stays open, so it is rejected as well, or the click on save would not return. The reject
        // is queued to run once the question has closed and accept has ended.
        OnNextModal([dialog](QWidget *box) {
            static_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        });
        ChooseFile(dialog, dir.path(), "反馈.txt");
    });
    QTest::mouseClick(w.form.btnSave, Qt::LeftButton);
    EXPECT_EQ(ReadFile(saved + ".txt"), report);

    // A file that cannot be written is told.
    QString shown;
    OnNextModal([&](QWidget *modal) {
        auto *dialog = static_cast<QFileDialog *>(modal);
        // Set up inside the handler, so that the next box is the error message and not the save
        // dialog itself.
        AnswerNextMessage(shown, QStringLiteral("确定"));
        ChooseFile(dialog, dir.path(), "没有的文件夹/报告.txt");
    });
    QTest::mouseClick(w.form.btnSave, Qt::LeftButton);
    // Only the beginning is compared; what may follow the file name is left open.
    EXPECT_TRUE(shown.startsWith("保存报告失败：" + dir.filePath("没有的文件夹/报告.txt"))) << shown.toStdString();

    MailCatcher mail;
    QApplication::clipboard()->clear();
    QTest::mouseClick(w.form.btnEmail, Qt::LeftButton);
    ASSERT_EQ(mail.opened.size(), 1);
    // The mail button puts the report on the clipboard, since the link carries only a subject and
    // a request to paste it. Unlike finishing, it leaves the wizard open.
    EXPECT_EQ(QApplication::clipboard()->text(), "改过的报告");
    EXPECT_TRUE(w.form.isVisible());
}

TEST(BugWizard, MailLink)
{
    ProgramFolderFixture folder;
    const QUrl url = FeedbackMailUrl(FeedbackMailAddress());
    // Spaces must be encoded as %20 and Chinese text as percent-encoded UTF-8.
    EXPECT_EQ(url.toEncoded(),
              "mailto:support@hongjia-report.cn?Subject=Zorvh%20%E7%94%A8%E6%88%B7%E5%8F%8D%E9%A6%88"
              "&Body=%E8%AF%B7%E8%AE%B0%E5%BE%97%E5%9C%A8%E6%AD%A4%E7%B2%98%E8%B4%B4%E7%94%9F%E6%88%90"
              "%E7%9A%84%E6%8A%A5%E5%91%8A");
    // Read back, the link gives the texts again.
    const QUrlQuery query(QUrl::fromEncoded(url.toEncoded()));
    EXPECT_EQ(query.queryItemValue("Subject", QUrl::FullyDecoded), "Zorvh 用户反馈");
    EXPECT_EQ(query.queryItemValue("Body", QUrl::FullyDecoded), "请记得在此粘贴生成的报告");

    // Written after the first check, so the default address is tested first. The second call has
    // to see the new file.
    folder.WriteFile("KoBugPost.ini", "[Option]\nEMail=help@example.org\n");
    EXPECT_EQ(FeedbackMailUrl(FeedbackMailAddress()).path(), "help@example.org");

    // Finish: the report on the clipboard, the mail program opened, the wizard closed.
    TfrmBugMain form;
    ShowActive(&form);
    form.KoWizard1->NextClick();
    form.KoWizard1->NextClick();
    MailCatcher mail;
    QTest::mouseClick(form.KoWizard1->btnNext, Qt::LeftButton);
    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(mail.opened.first().path(), "help@example.org");
    EXPECT_EQ(QApplication::clipboard()->text(), form.ReportText());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// An installed program folder the user cannot write: the wizard reads its
// settings and the product file there and writes nothing.
TEST(BugWizard, ReadOnlyProgramFolder)
{
    ProgramFolderFixture folder;
    folder.WriteFile("KoBugPost.ini", "[Option]\nEMail=help@example.org\n");
    folder.WriteFile("KoZn2002.ini", "[KoRp\\KoRp]\nInstallPath=/opt/KoRp\nInstallDate=2026-12-01\n");
    const QDir programFolder(folder.Path());
    // Hidden entries are listed too, so that a lock or temporary file left behind would be
    // noticed.
    const QStringList before = programFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QFileDevice::Permissions permissions = QFileInfo(folder.Path()).permissions();
    // Execute stays on because a folder cannot be entered without it; without write, nothing can
    // be created in it.
    ASSERT_TRUE(QFile::setPermissions(folder.Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        // The form lives in its own block, so that it is destroyed before the folder is listed
        // again and whatever it does on closing is covered too.
        TfrmBugMain form;
        ShowActive(&form);
        QTest::mouseClick(form.KoWizard1->btnNext, Qt::LeftButton);
        QTest::mouseClick(form.KoWizard1->btnNext, Qt::LeftButton);
        EXPECT_TRUE(form.ReportText().contains("\r\n软件信息:\r\n  KoRp\r\n    KoRp\r\n      安装路径: /opt/KoRp\r\n"));
        MailCatcher mail;
        QTest::mouseClick(form.KoWizard1->btnNext, Qt::LeftButton);
        ASSERT_EQ(mail.opened.size(), 1);
        EXPECT_EQ(mail.opened.first().path(), "help@example.org");
    }
    EXPECT_EQ(programFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // Given back so that the fixture can remove the folder.
    QFile::setPermissions(folder.Path(), permissions);
}

TEST(BugWizard, CancelCloses)
{
    BugWizard w;
    // No answer is arranged here: the wizard has to close without asking.
    QTest::mouseClick(w.form.KoWizard1->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(w.form.isVisible());
    EXPECT_EQ(w.form.result(), QDialog::Rejected);
}

} // namespace

#include "frmBugMain_test.moc"
