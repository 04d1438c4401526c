#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The operating system's name and version, one line.
QString GetWindowsVersionText();
// The physical memory in kilobytes, thousands separated: "2,096,628 KB".
QString PhysicalMemoryText(qint64 bytes);

// The about box: product name and version (both can be set in KoZncfg.ini
// [KoRpAbout]), the system and its memory, the maker's contacts, and the
// feedback program when it is installed.
class TfrmKoRpAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKoRpAbout(QWidget *parent = nullptr);

    QLabel *lblVerName;
    QLabel *lblVerName2;
    QLabel *lblVersion;
    QLabel *PhysMem;
    QLabel *OS;
    QLabel *Image1;
    QPushButton *btnSend;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Prepare();
    void ImageClicked();

    int FClicks = -1;
};

void ShowKoRpAbout(QWidget *parent);
