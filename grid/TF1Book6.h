#pragma once
// The grid control on a form: shows a TF1Book and lets the user work in it.
// It paints what the book holds (frozen panes, headings, grid lines, formats,
// merged areas, page breaks, selection, zoom), edits a cell in place, resizes
// rows and columns by their headings, and passes keys and clicks to the
// book, which fires the events the hosts handle.

#include "TF1Book.h"

#include <QAbstractScrollArea>
#include <QPointer>

class QLineEdit;

class TF1Book6 : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // With a book of its own.
    explicit TF1Book6(QWidget *parent = nullptr);
    // Showing a book owned elsewhere.
    explicit TF1Book6(TF1Book *book, QWidget *parent = nullptr);
    ~TF1Book6() override;

    TF1Book *Book() const { return FBook; }

    // The cell under a point of the viewport: row or column 0 on a heading,
    // -1 where there is no cell.
    void CellAtPoint(int x, int y, int &row, int &col) const;
    // Where a cell (its merged area) is drawn on the viewport; empty when it
    // is not in view.
    QRect CellRect(int row, int col) const;
    // Scrolls the cell into view.
    void ShowCell(int row, int col);
    // The in-cell editor, while an edit is open.
    QLineEdit *Editor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Layout;
    struct Drag;
    class PressedKeys;

    void Bind(TF1Book *book);
    void ScheduleRefresh();
    void Refresh();
    void UpdateScrollBars();
    void EditStateChanged();
    void PlaceEditor();
    void NoticeFocusLeaving();
    bool EditorKey(QKeyEvent *event);
    bool EditorInput(QInputMethodEvent *event);
    bool PressKey(const QKeyEvent *event);
    void ReleaseKey(const QKeyEvent *event);
    void ExtendDrag(int row, int col);
    Layout CurrentLayout() const;

    QPointer<TF1Book> FBook;
    QLineEdit *FEditor = nullptr;
    std::unique_ptr<Drag> FDrag;
    bool FRefreshPending = false;
    bool FUpdatingScrollBars = false;
    std::unique_ptr<PressedKeys> FPressedKeys;
};
