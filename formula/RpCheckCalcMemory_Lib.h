#pragma once
// The data cache of the formulas: the figures of one sub-table for one unit
// and period at a time, loaded from the report database on first use and
// kept in a bounded most-recently-used list.
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <list>
#include <memory>
#include <vector>

class TDMConn;
class TDMRp;
class TveZBData;

// One block: a sub-table's figures for one unit and period.
class TveDWData
{
public:
    qint32 DWID = 0;
    QDate StartDate;
    QDate EndDate;

    bool Loaded() const { return FLoaded; }
    // 0 with Found false outside the block, when not loaded, or (notes) when
    // the sub-table has no note markers.
    double GetCell(qint32 row, qint32 col, bool &found) const;
    double GetNote(qint32 index, bool &found) const;
    void SetCell(qint32 row, qint32 col, double value);
    void SetNote(qint32 index, double value);

private:
    friend class TveClassData;
    bool HoldsCell(qint32 row, qint32 col) const;
    bool HoldsNote(qint32 index) const;

    TveZBData *FOwner = nullptr;
    bool FLoaded = false;
    std::vector<double> FCells; // rows x columns, addressed from 1
    std::array<double, 10> FNotes{};
    std::list<TveDWData *>::iterator FMruPosition;
    bool FInMru = false;
};

// The template of one sub-table as the cache knows it, with its blocks.
class TveZBData
{
public:
    qint32 ClassID = 0;
    qint32 TBID = 0;
    qint32 ZBID = 0;
    qint32 DataRows = 0;
    qint32 DataCols = 0;
    qint32 FixedRows = 0;
    qint32 FixedCols = 0;
    bool IsStandard = true;
    bool HasNotes = false;

    // The block size: the data area of a standard sub-table, the whole grid of a free-form one.
    qint32 Rows() const { return IsStandard ? DataRows : DataRows + FixedRows; }
    qint32 Cols() const { return IsStandard ? DataCols : DataCols + FixedCols; }
    QString DataTableName() const;

private:
    friend class TveClassData;
    struct Key
    {
        qint32 dwId;
        qint64 start;
        qint64 end;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.dwId, key.start, key.end); }
    };
    QHash<Key, std::shared_ptr<TveDWData>> FBlocks;
};

class TveClassData
{
public:
    TveClassData(TDMConn &conn, TDMRp &rp, qint32 dataFlag);
    ~TveClassData();

    QString LastError;
    qint32 DataFlag;            // the data kind every load selects; blocks are not keyed by it
    bool PrepareTables = false; // loading a standard sub-table first fits its data table to the template
    int Limit = 500;            // blocks kept loaded
    // Called before a block is read from the database: a writer flushes what
    // it holds back, so that the load sees it.
    std::function<void()> BeforeLoad;

    double ReadValue(qint32 classId, qint32 tbId, qint32 zbId, qint32 dwId, qint32 row, qint32 col,
                     const QDate &startDate, const QDate &endDate, bool isNote, bool &error, bool &found);
    // Into a loaded block only; anything else does nothing.
    void StoreValue(qint32 classId, qint32 tbId, qint32 zbId, qint32 dwId, qint32 row, qint32 col,
                    const QDate &startDate, const QDate &endDate, bool isNote, double value);

    // The sub-table, reading the levels of the tree that are not read yet when Load.
    TveZBData *FindZB(qint32 classId, qint32 tbId, bool load, qint32 zbId);
    // The block, loaded and at the front of the list; raises EDatabaseError.
    TveDWData &GetDWData(TveZBData &zb, qint32 dwId, const QDate &startDate, const QDate &endDate);
    // Moves a loaded block to the front of the list.
    void Touch(TveDWData &block);
    // Counts the blocks that were unloaded: a block pointer is current while it stays the same.
    quint64 Generation() const { return FGeneration; }
    // Fits a standard sub-table's data table to its template, once per cache.
    void PrepareTable(const TveZBData &zb);
    // Unloads every block; the tree stays.
    void UnloadAll();
    // The bytes the blocks hold: bounded by Limit whatever the number of units.
    size_t BlockBytes() const;
    void Clear();

private:
    struct TBNode
    {
        qint32 id;
        bool loaded = false;
        std::vector<std::unique_ptr<TveZBData>> zbs;
    };
    struct ClassNode
    {
        qint32 id;
        bool loaded = false;
        std::vector<TBNode> tbs;
    };

    void Load(TveZBData &zb, TveDWData &block);
    void Unload(TveDWData &block);
    bool TableExists(const QString &name);

    TDMConn &FConn;
    TDMRp &FRp;
    bool FTreeLoaded = false;
    std::vector<ClassNode> FTree;
    std::list<TveDWData *> FMru;
    QHash<QString, bool> FKnownTables; // the database's answer per data table, asked once
    QSet<QString> FPreparedTables;
    quint64 FGeneration = 0;
};
