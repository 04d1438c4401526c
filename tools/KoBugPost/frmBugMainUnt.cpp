/*
 * Runs the feedback wizard's dialog: a message page, a page of ticks for the local data, and an
 * editable report page. Next on the second page collects the facts and puts the message and
 * BuildReport's text into memReport. From then on that memo is the source: copy, save and mail
 * take its current text, with the user's edits, through ReportText. FBuiltFromMessage and
 * FBuiltFromBoxes remember what the report was built from, so an unchanged return trip does not
 * rebuild it. Finish copies the report, asks for a mail program and accepts the dialog, on which
 * RunFeedbackProgram decides how long to stay.
 */
#include "frmBugMainUnt.h"

#include "BugReportCollect.h"
#include "IniFile.h"
#include "KoMessageBox.h"
#include "KoStdCtrls.h"
#include "ProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// The empty entries become blank lines for the user's words between the heading and the three
// contact labels.
const QStringList MessagePreset = {QStringLiteral("反馈信息:"),
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   QStringLiteral("所在单位:"),
                                   QStringLiteral("联 系 人:"),
                                   QStringLiteral("联系电话:")};

const QStringList MessageHelp = {
    QStringLiteral("    请输入一份关于您想"),
    QStringLiteral("要的功能,需求或建议的详"),
    QStringLiteral("细描述，请确认该功能对"),
    QStringLiteral("您来说确实是有用的。"),
    QString(),
    QStringLiteral("    如果需要可以填写你"),
    QStringLiteral("的所在单位,联系电话,联"),
    QStringLiteral("系人等等信息。"),
};

const QStringList ChoiceHelp = {
    QStringLiteral("  您选择的所有内容都将"), QStringLiteral("发送给弘嘉软件，以帮助"),
    QStringLiteral("弘嘉软件了解你的信息。"), QString(),
    QStringLiteral("  为了保证一份有效的报"), QStringLiteral("告，我们推荐您保留默认"),
    QStringLiteral("的选项。稍后，在发送给"), QStringLiteral("我们之前，您也可以自已"),
    QStringLiteral("编辑或删除这些设置信息"), QStringLiteral("。"),
};

const QStringList ReportHelp = {
    QStringLiteral("    点击“完成”按钮，"),
    QStringLiteral("将生成一封反馈邮件，您"),
    QStringLiteral("需要将剪贴板中的内容粘"),
    QStringLiteral("贴到邮件中去。"),
    QString(),
    QStringLiteral("    或者，您也可以点击"),
    QStringLiteral("“保存”按钮将它们保存"),
    QStringLiteral("到文件中，并作为附件发"),
    QStringLiteral("送给弘嘉软件。"),
    QString(),
    QStringLiteral("    这个向导并不会自动"),
    QStringLiteral("发送任何您不愿意公开的"),
    QStringLiteral("内容，所有内容都需要您"),
    QStringLiteral("手工发送。"),
};

QPlainTextEdit *Memo(QWidget *parent, const char *name)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    // Long report lines, such as paths and environment entries, stay on one line and are reached
    // by the horizontal scroll bar.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

// A page: the read-only help text in the tip colour on the left, the content on the right.
QWidget *Page(const QStringList &help, QLayout *content)
{
    // Made without a parent, as the tab widget takes ownership in addTab. Adding the content
    // layout below also moves its widgets from the dialog to this page.
    auto *page = new QWidget;
    auto *helpText = new QPlainTextEdit(help.join(QLatin1Char('\n')), page);
    helpText->setReadOnly(true);
    helpText->setFixedWidth(160);
    helpText->setFrameShape(QFrame::NoFrame);
    helpText->setBackgroundRole(QPalette::ToolTipBase);
    QPalette tip = helpText->palette();
    // A text edit paints its area with Base and its letters with Text, so the tip colours are
    // copied into these two roles.
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
    helpText->setPalette(tip);
    // Keeps the Tab key from stopping at the help text.
    helpText->setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(helpText);
    row->addLayout(content, 1);
    return page;
}

QCheckBox *Box(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    // Ticked from the start, in line with the defaults of TBugReportParts.
    box->setChecked(true);
    return box;
}

} // namespace

QString FeedbackMailAddress()
{
    // Looks for EMail under [Option] in the program folder's KoBugPost.ini and passes the built-in
    // address as the default.
    return IniFile(ProgramPath(QStringLiteral("KoBugPost.ini")))
        .ReadString(QStringLiteral("Option"), QStringLiteral("EMail"), QStringLiteral("support@hongjia-report.cn"));
}

QUrl FeedbackMailUrl(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    // The report itself is not part of the URL: the body just asks the user to paste it from the
    // clipboard.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Subject"), QStringLiteral("Zorvh 用户反馈"));
    query.addQueryItem(QStringLiteral("Body"), QStringLiteral("请记得在此粘贴生成的报告"));
    url.setQuery(query);
    return url;
}

TfrmBugMain::TfrmBugMain(QWidget *parent) : TFormDlg(parent)
{
    setWindowTitle(QStringLiteral("弘嘉软件用户问题反馈"));

    // The white header band with the wizard's title and its picture.
    auto *header = new QWidget(this);
    // A plain child widget does not paint its own background unless this is set, and the white
    // Base colour would not show.
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    QPalette white = header->palette();
    white.setColor(QPalette::Base, Qt::white);
    header->setPalette(white);
    auto *title = new QLabel(QStringLiteral("弘嘉软件用户反馈向导"), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *icon = new QLabel(header);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 6, 12, 6);
    headerRow->addWidget(title, 1);
    headerRow->addWidget(icon);

    mmInfo = Memo(this, "mmInfo");
    mmInfo->setPlainText(MessagePreset.join(QLatin1Char('\n')));
    auto *messageContent = new QVBoxLayout;
    messageContent->addWidget(mmInfo);

    auto *group = new QGroupBox(QStringLiteral("需要反馈的本地数据(&D)"), this);
    cbSoft = Box(group, "cbSoft", QStringLiteral("Korvex 软件信息"));
    // Ticked and locked, because BuildReport writes the software section in every report.
    cbSoft->setEnabled(false);
    cbOS = Box(group, "cbOS", QStringLiteral("操作系统。"));
    cbCpu = Box(group, "cbCpu", QStringLiteral("CPU 信息。"));
    cbKey = Box(group, "cbKey", QStringLiteral("本地化/键盘信息。"));
    cbDisk = Box(group, "cbDisk", QStringLiteral("硬盘信息"));
    cbxProcess = Box(group, "cbxProcess", QStringLiteral("当前进程信息"));
    cbDB = Box(group, "cbDB", QStringLiteral("数据库信息"));
    cbDB->setVisible(false);
    auto *boxes = new QVBoxLayout(group);
    for (QCheckBox *box : {cbSoft, cbOS, cbCpu, cbKey, cbDisk, cbxProcess})
        boxes->addWidget(box);
    boxes->addStretch(1);
    auto *choiceContent = new QVBoxLayout;
    choiceContent->addWidget(group);

    memReport = Memo(this, "memReport");
    btnCopy = new QPushButton(QStringLiteral("复制(&O)"), this);
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnEmail = new QPushButton(QStringLiteral("发邮件(&M)"), this);
    auto *reportButtons = new QHBoxLayout;
    reportButtons->addStretch(1);
    for (QPushButton *button : {btnCopy, btnSave, btnEmail}) {
        // Push buttons in a dialog are auto-default, so one with the focus would take the Enter
        // key; here Enter is left to the wizard's Next button.
        button->setAutoDefault(false);
        reportButtons->addWidget(button);
    }
    auto *reportContent = new QVBoxLayout;
    reportContent->addWidget(memReport, 1);
    reportContent->addLayout(reportButtons);

    // The order of the tabs matters: KoWizard1NextClick takes index 1 for the local-data page, and
    // showEvent opens index 0.
    PageControl = new QTabWidget(this);
    PageControl->addTab(Page(MessageHelp, messageContent), QStringLiteral("意见"));
    PageControl->addTab(Page(ChoiceHelp, choiceContent), QStringLiteral("本地数据"));
    PageControl->addTab(Page(ReportHelp, reportContent), QStringLiteral("报告"));
    // One name for each tab, by index; the loop runs to count(), so a further tab needs a further
    // name here.
    const char *pageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3"};
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->widget(i)->setObjectName(QLatin1String(pageNames[i]));

    KoWizard1 = new TKoWizard(this);
    KoWizard1->SetPageControl(PageControl);
    KoWizard1->SetNextDefault(true);
    KoWizard1->OnNextClick = [this](bool &AllowChange) { KoWizard1NextClick(AllowChange); };
    KoWizard1->OnFinishClick = [this] { KoWizard1FinishClick(); };
    // Rejecting makes RunFeedbackProgram quit at once, without waiting for the clipboard.
    KoWizard1->OnCancelClick = [this] { reject(); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(PageControl, 1);
    layout->addWidget(KoWizard1);
    SetClientSize(488, 317);

    connect(btnCopy, &QPushButton::clicked, this, &TfrmBugMain::btnCopyClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmBugMain::btnSaveClick);
    connect(btnEmail, &QPushButton::clicked, this, &TfrmBugMain::btnEmailClick);
}

// Opens on the message page with the cursor in the memo. The texts and ticks are left as they
// were.
void TfrmBugMain::showEvent(QShowEvent *event)
{
    TFormDlg::showEvent(event);
    KoWizard1->ShowPage(0);
    mmInfo->setFocus();
}

TBugReportParts TfrmBugMain::TickedParts() const
{
    // cbSoft is not read, as the record has no field for the software section.
    TBugReportParts parts;
    parts.System = cbOS->isChecked();
    parts.Processor = cbCpu->isChecked();
    parts.Disks = cbDisk->isChecked();
    parts.Keyboard = cbKey->isChecked();
    parts.Processes = cbxProcess->isChecked();
    return parts;
}

QString TfrmBugMain::BuildReportText() const
{
    // Override cursors are stacked, so this call needs its restoreOverrideCursor below; a return
    // added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TBugReportParts parts = TickedParts();
    // The first of the three line ends closes the message's last line and the other two leave
    // blank lines before the report. The same parts go to the collector and the builder, so a
    // ticked section has its facts.
    const QString text = WithCrLf(mmInfo->toPlainText()) + QStringLiteral("\r\n\r\n\r\n")
        + BuildReport(CollectBugReportFacts(parts), parts);
    QApplication::restoreOverrideCursor();
    return text;
}

// Reads the memo and not a fresh build, so the user's edits and deletions count. toPlainText ends
// lines with LF, hence the conversion.
QString TfrmBugMain::ReportText() const
{
    return WithCrLf(memReport->toPlainText());
}

void TfrmBugMain::KoWizard1NextClick(bool &AllowChange)
{
    // The memo starts with the preset lines, so it is empty only after the user has cleared them
    // too. One blank or line break already counts as text.
    if (mmInfo->toPlainText().isEmpty()) {
        ShowMessageBox(this, QStringLiteral("没有输入你的意见和建议"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        AllowChange = false;
        return;
    }
    // Next on another page has nothing to build.
    if (PageControl->currentIndex() != 1)
        return;
    // The report is built anew only when what it is built from changed, so
    // that the user's edits on page 3 survive a look back.
    const QList<bool> boxes = {cbOS->isChecked(), cbCpu->isChecked(), cbDisk->isChecked(), cbKey->isChecked(),
                               cbxProcess->isChecked()};
    // Going back and forth with the same message and ticks keeps the edited report, along with the
    // facts collected earlier. Unticking the disks, for example, makes the lists differ and leads
    // to a rebuild, as does a report the user has emptied.
    if (!memReport->toPlainText().isEmpty() && mmInfo->toPlainText() == FBuiltFromMessage && boxes == FBuiltFromBoxes)
        return;
    // Replaces the whole memo, edits included. The message and ticks are stored right after, so
    // that the next comparison is with what this text was made from.
    memReport->setPlainText(BuildReportText());
    FBuiltFromMessage = mmInfo->toPlainText();
    FBuiltFromBoxes = boxes;
}

void TfrmBugMain::btnCopyClick()
{
    QApplication::clipboard()->setText(ReportText());
}

QFileDialog *TfrmBugMain::SaveDialog()
{
    // Made when first needed: a file dialog reads its folder as it is made.
    if (!dlgSaveReport) {
        dlgSaveReport = new QFileDialog(this);
        dlgSaveReport->setObjectName(QStringLiteral("dlgSaveReport"));
        dlgSaveReport->setAcceptMode(QFileDialog::AcceptSave);
        dlgSaveReport->setFileMode(QFileDialog::AnyFile);
        dlgSaveReport->setDefaultSuffix(QStringLiteral("txt"));
        dlgSaveReport->setNameFilters({QStringLiteral("文本文件 (*.txt)"), QStringLiteral("所有文件 (*.*)")});
        // Qt's own dialog is used on every platform, with the same filters and suffix handling.
        dlgSaveReport->setOption(QFileDialog::DontUseNativeDialog);
        // Set once, when the dialog is made; a later save starts from the folder the dialog was
        // left in.
        dlgSaveReport->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }
    return dlgSaveReport;
}

void TfrmBugMain::btnSaveClick()
{
    // SaveDialog() has to come first in this condition: it creates dlgSaveReport, which the
    // right-hand side and the lines below use directly.
    if (SaveDialog()->exec() != QDialog::Accepted || dlgSaveReport->selectedFiles().isEmpty())
        return;
    const QString fileName = dlgSaveReport->selectedFiles().constFirst();
    QString report = ReportText();
    // Closes the last line if the user's edits left it open, without adding a second line end.
    if (!report.endsWith(QLatin1String("\r\n")))
        report += QStringLiteral("\r\n");
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves
    // an existing report as it was.
    QSaveFile file(fileName);
    // The steps stop at the first failure: commit is reached only after a successful write, and
    // without it the temporary file is dropped. The text is stored as UTF-8.
    if (!file.open(QIODevice::WriteOnly) || file.write(report.toUtf8()) < 0 || !file.commit())
        ShowError(this, QStringLiteral("保存报告失败：%1\n%2").arg(fileName, file.errorString()));
}

void TfrmBugMain::btnEmailClick()
{
    // The copy comes before the mail program opens, so the report is ready to paste when its
    // window appears.
    btnCopyClick();
    // Whether a mail program opened is not told: the report is on the clipboard either way.
    QDesktopServices::openUrl(FeedbackMailUrl(FeedbackMailAddress()));
}

void TfrmBugMain::KoWizard1FinishClick()
{
    // Has to precede accept(), which emits finished: RunFeedbackProgram may then start to watch
    // the clipboard and quit at its next change, and a copy made after that would count as such a
    // change.
    btnEmailClick();
    accept();
}
