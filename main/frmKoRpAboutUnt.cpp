/*
 * Builds a fixed-size information dialog whose product and contact texts come from one
 * configuration section, with built-in defaults. The constructor creates the widgets, calls
 * Prepare to fill most of them, and measures the name label only afterwards, since its size hint
 * depends on the text. Presses on the picture arrive through an event filter, because a QLabel has
 * no click signal, and are counted until they bring up a further message. The links and the
 * feedback button hand over to other programs.
 */
#include "frmKoRpAboutUnt.h"

#include "FontSubstitution.h"
#include "ProgramFolder.h"
#include "RpMainConfig.h"
#include "SystemInfo.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QUrl>

namespace {

const QString AboutSection = QStringLiteral("KoRpAbout");

QString AboutText(const QString &key, const QString &defaultValue)
{
    return RpMainConfig::ReadString(AboutSection, key, defaultValue);
}

QString FeedbackProgram()
{
    return ProgramPath(QStringLiteral("KoBugPost"));
}

// An underlined navy link that runs `open` when clicked.
QLabel *LinkLabel(const QString &text, QWidget *parent, const std::function<void()> &open)
{
    // The text is escaped because it can come from the configuration file, where a "<" or "&"
    // would be taken as markup. The "#" is only a placeholder target.
    auto *label =
        new QLabel(QStringLiteral("<a href=\"#\" style=\"color: navy\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setCursor(Qt::PointingHandCursor);
    // open is copied into the connection, so it may be a temporary of the caller.
    QObject::connect(label, &QLabel::linkActivated, label, [open](const QString &) { open(); });
    return label;
}

QPixmap ProductPicture()
{
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(2, 2, 60, 60, 10, 10);
    // Four white bars, 8 wide and 11 apart, stand on the line y = 52: the first, 14 high, starts
    // at x 12, y 38, and the last, 36 high, at x 45, y 16.
    const int heights[] = {14, 26, 20, 36};
    for (int i = 0; i < 4; ++i)
        painter.fillRect(12 + i * 11, 52 - heights[i], 8, heights[i], Qt::white);
    return picture;
}

} // namespace

QString GetWindowsVersionText()
{
    // Trimming drops the blank that would be left at the end if the kernel version were empty.
    return QStringLiteral("%1 %2").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion()).trimmed();
}

QString PhysicalMemoryText(qint64 bytes)
{
    // The fixed locale keeps the comma between thousands whatever the system uses. The division
    // drops a partial kilobyte: 2146947072 bytes become "2,096,628 KB".
    QLocale english(QLocale::English);
    english.setNumberOptions(QLocale::DefaultNumberOptions);
    return english.toString(bytes / 1024) + QStringLiteral(" KB");
}

TfrmKoRpAbout::TfrmKoRpAbout(QWidget *parent) : QDialog(parent)
{
    setFont(SubstitutedPixelFont(QStringLiteral("宋体"), 12));

    // The name twice, the maroon one a pixel up and left of the navy one: a shadow.
    auto *names = new QWidget(this);
    QFont nameFont = SubstitutedPixelFont(QStringLiteral("Arial"), 27);
    nameFont.setBold(true);
    // Created before lblVerName and therefore below it in the stacking order; the transparent
    // background of the upper label lets the navy text show around the maroon one.
    lblVerName2 = new QLabel(names);
    lblVerName2->setFont(nameFont);
    lblVerName2->setStyleSheet(QStringLiteral("color: navy"));
    lblVerName = new QLabel(names);
    lblVerName->setFont(nameFont);
    lblVerName->setStyleSheet(QStringLiteral("color: maroon; background: transparent"));

    lblVersion = new QLabel(this);
    QFont bold = font();
    bold.setBold(true);
    lblVersion->setFont(bold);
    lblVersion->setAlignment(Qt::AlignCenter);
    PhysMem = new QLabel(this);
    PhysMem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    OS = new QLabel(this);
    Image1 = new QLabel(this);
    Image1->setPixmap(ProductPicture());
    Image1->installEventFilter(this);

    const QString mail = AboutText(QStringLiteral("EMail"), QStringLiteral("support@hongjia-report.cn"));
    const QString web = AboutText(QStringLiteral("WWW"), QStringLiteral("www.hongjia-report.cn"));
    // The address is captured by value, since the link is clicked long after the constructor has
    // returned.
    auto *mailLabel =
        LinkLabel(mail, this, [mail] { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + mail)); });
    auto *webLabel = LinkLabel(web, this, [web] { QDesktopServices::openUrl(QUrl::fromUserInput(web)); });

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    btnSend = new QPushButton(QStringLiteral("用户反馈..."), this);

    auto *info = new QGridLayout;
    info->addWidget(new QLabel(QStringLiteral("Windows Memory"), this), 0, 0);
    info->addWidget(PhysMem, 0, 1);
    info->addWidget(OS, 1, 0, 1, 2);
    info->addWidget(new QLabel(QStringLiteral("E-Mail"), this), 2, 0);
    info->addWidget(mailLabel, 2, 1);
    info->addWidget(new QLabel(QStringLiteral("WWW"), this), 3, 0);
    info->addWidget(webLabel, 3, 1);
    info->addWidget(new QLabel(AboutText(QStringLiteral("Phone"), QStringLiteral("电话：010-00000000")), this), 4, 0, 1,
                    2);
    info->addWidget(new QLabel(AboutText(QStringLiteral("Address"), QStringLiteral("地址：北京市海淀区")), this), 5, 0,
                    1, 2);

    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(info, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSend);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(names);
    layout->addWidget(lblVersion);
    layout->addSpacing(6);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The file is looked for again at the click, as it may have gone since Prepare decided to show
    // the button.
    connect(btnSend, &QPushButton::clicked, this, [] {
        if (QFileInfo::exists(FeedbackProgram()))
            QProcess::startDetached(FeedbackProgram(), {});
    });

    Prepare();
    // Both names centred in their strip, the shadow offset by one pixel.
    const QSize nameSize = lblVerName2->sizeHint();
    // The strip has no layout of its own, so its labels do not give it a size. This minimum leaves
    // 40 pixels beside the text and 2 more in height, enough for the offset.
    names->setMinimumSize(nameSize.width() + 40, nameSize.height() + 2);
    // Lets the layout take in the new minimum before the dialog's size is fixed from its size
    // hint.
    layout->activate();
    // A name 300 pixels wide gives a strip of 340 and left = 20: the maroon text starts at x 20,
    // the navy one at 21.
    const int left = (names->minimumWidth() - nameSize.width()) / 2;
    lblVerName2->setGeometry(left + 1, 1, nameSize.width(), nameSize.height());
    lblVerName->setGeometry(left, 0, nameSize.width(), nameSize.height());
    setFixedSize(sizeHint());
}

void TfrmKoRpAbout::Prepare()
{
    FClicks = -1;
    OS->setText(GetWindowsVersionText());
    PhysMem->setText(PhysicalMemoryText(PhysicalMemoryBytes()));
    setWindowTitle(AboutText(QStringLiteral("About"), QStringLiteral("关于 KoRp2008")));
    const QString name = AboutText(QStringLiteral("Name"), QStringLiteral("弘嘉报表 2008 标准版"));
    lblVerName->setText(name);
    lblVerName2->setText(name);
    // The numbers are filled into the default only, giving "Version 5.53"; a configured text is
    // shown as it stands.
    lblVersion->setText(
        AboutText(QStringLiteral("Version"), QStringLiteral("Version %1.%2%3 (Biuld 2009-1-07)").arg(5).arg(5).arg(3)));
    btnSend->setVisible(QFileInfo::exists(FeedbackProgram()));
}

bool TfrmKoRpAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress)
        ImageClicked();
    // The press is still passed on, so counting it does not take it away from the label.
    return QDialog::eventFilter(watched, event);
}

void TfrmKoRpAbout::ImageClicked()
{
    // Counting starts at -1, so five presses bring it to 4 and return here; the sixth makes it 5
    // and shows the message. The reset below asks for six more before the next time.
    if (++FClicks <= 4)
        return;
    FClicks = -1;
    QMessageBox::information(
        this, QStringLiteral("^_^"),
        AboutText(QStringLiteral("Credits"), QStringLiteral("弘嘉报表开发组\n感谢每一位使用者的支持！")));
}

void ShowKoRpAbout(QWidget *parent)
{
    TfrmKoRpAbout about(parent);
    about.exec();
}
