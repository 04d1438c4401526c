#pragma once

#include <QList>
#include <QWidget>
#include <cstdint>

class QListWidget;
class TDMConn;
class TfamRpClassTree;

// The tree of systems and table sets ("id name") beside the list of the
// chosen table set's analysis templates, as the template chooser and the
// delete dialog show them; with check boxes for the delete dialog.
class TRpStudyZBPanes : public QWidget
{
    Q_OBJECT

public:
    TRpStudyZBPanes(TDMConn &conn, bool checkable, QWidget *parent = nullptr);

    TfamRpClassTree *Tree;
    QListWidget *List;

    // Selects the table set, else the first table set of the tree.
    void Locate(int32_t classId, int32_t tbId);
    // The list read again for the selected node (empty for a system).
    void Refill();
    bool SelectedTB(int32_t &classId, int32_t &tbId) const;
    // The sub-table id of the selected entry; -1 without one.
    int32_t SelectedZBID() const;
    // The name of the selected entry (its text after the first blank).
    QString SelectedName() const;
    QList<int32_t> CheckedZBIDs() const;

private:
    TDMConn &FConn;
    bool FCheckable;
};
