/*
 * Serves single cell and note figures of sub-tables from memory, so that repeated reads of a
 * loaded block need no query. ReadValue finds the template through FindZB, which reads the class,
 * table and sub-table levels as they are asked for, and then takes the block from GetDWData, which
 * loads it if needed, moves it to the front of FMru and drops blocks from the back. StoreValue
 * changes only what is already in memory. The FBlocks map of a template owns its blocks while FMru
 * holds plain pointers to them, so the two must be changed together.
 */
#include "RpCheckCalcMemory_Lib.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpKey_Lib.h"

#include <QSqlQuery>
#include <cmath>

namespace {

const QStringView kNoteMarkers[] = {u"①", u"②", u"③", u"④", u"⑤", u"⑥", u"⑦", u"⑧", u"⑨", u"⑩"};

// One marker anywhere in the text switches the notes on; which one does not matter, since
// HoldsNote then accepts every index from 1 to 10.
bool HasNoteMarker(const QString &noteInfo)
{
    for (QStringView marker : kNoteMarkers)
        if (noteInfo.contains(marker))
            return true;
    return false;
}

// A database null counts as 0, so a record with a null figure reads the same as a missing record.
double Figure(const QVariant &value)
{
    return value.isNull() ? 0 : value.toDouble();
}

} // namespace

// ---- blocks ---------------------------------------------------------------

bool TveDWData::HoldsCell(qint32 row, qint32 col) const
{
    // FLoaded has to be tested as well as the bounds: the sizes come from the template, while
    // FCells is only allocated by Load.
    return FLoaded && row >= 1 && row <= FOwner->Rows() && col >= 1 && col <= FOwner->Cols();
}

bool TveDWData::HoldsNote(qint32 index) const
{
    return FLoaded && FOwner->HasNotes && index >= 1 && index <= 10;
}

double TveDWData::GetCell(qint32 row, qint32 col, bool &found) const
{
    found = HoldsCell(row, col);
    // Cells lie row after row: with 5 columns, row 2, column 3 is at (2 - 1) * 5 + (3 - 1) = 7.
    return found ? FCells[size_t(row - 1) * FOwner->Cols() + (col - 1)] : 0;
}

double TveDWData::GetNote(qint32 index, bool &found) const
{
    found = HoldsNote(index);
    return found ? FNotes[index - 1] : 0;
}

void TveDWData::SetCell(qint32 row, qint32 col, double value)
{
    if (HoldsCell(row, col))
        FCells[size_t(row - 1) * FOwner->Cols() + (col - 1)] = value;
}

void TveDWData::SetNote(qint32 index, double value)
{
    if (HoldsNote(index))
        FNotes[index - 1] = value;
}

QString TveZBData::DataTableName() const
{
    return GetZBDataTableName(ClassID, TBID, ZBID);
}

// ---- the cache ------------------------------------------------------------

TveClassData::TveClassData(TDMConn &conn, TDMRp &rp, qint32 dataFlag) : DataFlag(dataFlag), FConn(conn), FRp(rp)
{}

TveClassData::~TveClassData() = default;

TveZBData *TveClassData::FindZB(qint32 classId, qint32 tbId, bool load, qint32 zbId)
{
    // The loaded flags, not empty lists, mark a level as read, so a class without tables is not
    // queried again. Without load an unread level is simply empty and the search ends in nullptr.
    if (!FTreeLoaded && load) {
        QSqlQuery query = FConn.OpenQuery(QStringLiteral("select sClassID, sName from Rp_TBClass"));
        while (query.next())
            FTree.push_back({query.value(0).toInt()});
        FTreeLoaded = true;
    }
    auto system = std::find_if(FTree.begin(), FTree.end(), [&](const ClassNode &node) { return node.id == classId; });
    if (system == FTree.end())
        return nullptr;
    if (!system->loaded && load) {
        QSqlQuery query =
            FConn.OpenQuery(QStringLiteral("select sTBID, sName from Rp_TB where ") + GetClassWhere(classId));
        while (query.next())
            system->tbs.push_back({query.value(0).toInt()});
        system->loaded = true;
    }
    auto tableSet =
        std::find_if(system->tbs.begin(), system->tbs.end(), [&](const TBNode &node) { return node.id == tbId; });
    if (tableSet == system->tbs.end())
        return nullptr;
    if (!tableSet->loaded && load) {
        QSqlQuery query = FConn.OpenQuery(
            QStringLiteral(
                "select sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, sNoteInfo, sIsStandardTable "
                "from Rp_ZB where ")
            + GetTBWhere(classId, tbId));
        while (query.next()) {
            // Each template is allocated on its own so that its address survives growth of the
            // vector: blocks point back to it through FOwner.
            auto zb = std::make_unique<TveZBData>();
            zb->ClassID = classId;
            zb->TBID = tbId;
            zb->ZBID = query.value(0).toInt();
            zb->DataRows = query.value(2).toInt();
            zb->DataCols = query.value(3).toInt();
            zb->FixedRows = query.value(4).toInt();
            zb->FixedCols = query.value(5).toInt();
            zb->HasNotes = HasNoteMarker(query.value(6).toString());
            zb->IsStandard = query.value(7).toBool();
            tableSet->zbs.push_back(std::move(zb));
        }
        tableSet->loaded = true;
    }
    for (const auto &zb : tableSet->zbs)
        if (zb->ZBID == zbId)
            return zb.get();
    return nullptr;
}

TveDWData &TveClassData::GetDWData(TveZBData &zb, qint32 dwId, const QDate &startDate, const QDate &endDate)
{
    const TveZBData::Key key{dwId, startDate.toJulianDay(), endDate.toJulianDay()};
    // A new key gets an empty slot here. If Load throws, the block stays in the map unloaded and
    // outside FMru, and the next request for the same key tries again.
    std::shared_ptr<TveDWData> &slot = zb.FBlocks[key];
    if (!slot) {
        slot = std::make_shared<TveDWData>();
        slot->FOwner = &zb;
        slot->DWID = dwId;
        slot->StartDate = startDate;
        slot->EndDate = endDate;
    }
    TveDWData &block = *slot;
    if (!block.FLoaded)
        Load(zb, block);
    Touch(block);
    // The requested block is at the front and at least one block is kept even with a Limit of 0,
    // so the reference returned below is never to a dropped block. With Limit 2, loading a third
    // block drops the one used longest ago.
    while (int(FMru.size()) > std::max(Limit, 1))
        Unload(*FMru.back());
    return block;
}

void TveClassData::Touch(TveDWData &block)
{
    if (block.FInMru) {
        // Splicing moves the node without invalidating iterators, so the positions stored in the
        // other blocks stay good.
        FMru.splice(FMru.begin(), FMru, block.FMruPosition);
    } else {
        FMru.push_front(&block);
        block.FInMru = true;
    }
    block.FMruPosition = FMru.begin();
}

void TveClassData::Unload(TveDWData &block)
{
    // The list entry goes first because its position is stored in the block, which the removal
    // from the map may destroy. The reference must not be used after that.
    if (block.FInMru)
        FMru.erase(block.FMruPosition);
    ++FGeneration;
    // Dropping the block frees its cells: a kept, emptied block would hold its
    // storage, and a calculation over many units would grow past the limit.
    block.FOwner->FBlocks.remove({block.DWID, block.StartDate.toJulianDay(), block.EndDate.toJulianDay()});
}

void TveClassData::UnloadAll()
{
    while (!FMru.empty())
        Unload(*FMru.front());
}

size_t TveClassData::BlockBytes() const
{
    // Counts capacity, the storage really held, rather than size; map and list nodes are left out.
    size_t bytes = 0;
    for (const ClassNode &system : FTree)
        for (const TBNode &tableSet : system.tbs)
            for (const auto &zb : tableSet.zbs)
                for (const auto &block : zb->FBlocks)
                    bytes += sizeof(TveDWData) + block->FCells.capacity() * sizeof(double);
    return bytes;
}

bool TveClassData::TableExists(const QString &name)
{
    // A negative answer is remembered like a positive one; PrepareTable replaces the entry after
    // it has fitted the table.
    auto known = FKnownTables.find(name);
    if (known == FKnownTables.end())
        known = FKnownTables.insert(name, FRp.TableExists(name));
    return known.value();
}

void TveClassData::PrepareTable(const TveZBData &zb)
{
    const QString table = zb.DataTableName();
    // Free-form sub-tables are read from the shared Rp_SJ_DataSpecial, so they have no table to
    // fit.
    if (!zb.IsStandard || FPreparedTables.contains(table))
        return;
    FRp.PrepareZBDataTable(table, zb.DataCols);
    FPreparedTables.insert(table);
    FKnownTables.insert(table, FRp.TableExists(table));
}

void TveClassData::Load(TveZBData &zb, TveDWData &block)
{
    if (BeforeLoad)
        BeforeLoad();
    if (zb.IsStandard && PrepareTables)
        PrepareTable(zb);
    // The queries overwrite only cells they have a record for, so a cell without one reads as 0
    // with found true. Negative sizes from the template become 0 rather than a huge unsigned
    // number.
    block.FCells.assign(size_t(std::max(zb.Rows(), 0)) * std::max(zb.Cols(), 0), 0.0);
    block.FNotes.fill(0);
    const QString where =
        GetZBDWFlagDateWhere(zb.ClassID, zb.TBID, zb.ZBID, block.DWID, DataFlag, block.StartDate, block.EndDate);
    block.FLoaded = true; // for the setters below; undone when the load fails
    try {
        // Free-form figures come one cell per record, standard ones a row at a time, with
        // Values[0] going to column 1. A standard sub-table whose data table does not exist is no
        // error: its block is loaded with zeros. Records outside the template's size are ignored
        // by SetCell.
        if (!zb.IsStandard) {
            QSqlQuery query =
                FConn.OpenQuery(QStringLiteral("select sRow, sCol, sData from Rp_SJ_DataSpecial where ") + where);
            while (query.next())
                block.SetCell(query.value(0).toInt(), query.value(1).toInt(), Figure(query.value(2)));
        } else if (TableExists(zb.DataTableName())) {
            const auto rows =
                FRp.ReadZBData(zb.DataTableName(), zb.DataCols, block.DWID, block.StartDate, block.EndDate, DataFlag);
            for (const TZBDataRow &row : rows)
                for (int k = 0; k < row.Values.size(); ++k)
                    block.SetCell(row.Row, k + 1, std::isnan(row.Values[k]) ? 0 : row.Values[k]);
        }
        if (zb.HasNotes) {
            QSqlQuery query =
                FConn.OpenQuery(QStringLiteral("select sIndex, sData from Rp_SJ_NoteFloat where ") + where);
            while (query.next())
                block.SetNote(query.value(0).toInt(), Figure(query.value(1)));
        }
    } catch (...) {
        block.FLoaded = false;
        // Swapping with an empty vector gives the storage back, which clear() would not do.
        std::vector<double>().swap(block.FCells);
        throw;
    }
}

double TveClassData::ReadValue(qint32 classId, qint32 tbId, qint32 zbId, qint32 dwId, qint32 row, qint32 col,
                               const QDate &startDate, const QDate &endDate, bool isNote, bool &error, bool &found)
{
    // There are three outcomes: a figure with found true, 0 with both flags false for an unknown
    // sub-table or a position outside the block, and 0 with error true when reading threw.
    // LastError is not reset on success, so error has to be looked at first. For a note, col
    // carries the index and row is not used.
    error = false;
    found = false;
    try {
        TveZBData *zb = FindZB(classId, tbId, true, zbId);
        if (!zb)
            return 0;
        const TveDWData &block = GetDWData(*zb, dwId, startDate, endDate);
        return isNote ? block.GetNote(col, found) : block.GetCell(row, col, found);
    } catch (...) {
        error = true;
        LastError = QStringLiteral("无法读取数据");
        return 0;
    }
}

void TveClassData::StoreValue(qint32 classId, qint32 tbId, qint32 zbId, qint32 dwId, qint32 row, qint32 col,
                              const QDate &startDate, const QDate &endDate, bool isNote, double value)
{
    // A template that has not been read cannot have blocks, so the tree is searched without
    // loading. Storing does not move the block in FMru either.
    TveZBData *zb = FindZB(classId, tbId, false, zbId);
    if (!zb)
        return;
    const auto block = zb->FBlocks.value({dwId, startDate.toJulianDay(), endDate.toJulianDay()});
    if (!block)
        return;
    isNote ? block->SetNote(col, value) : block->SetCell(row, col, value);
}

void TveClassData::Clear()
{
    // FMru points into blocks owned by the tree, so it is emptied along with it. The generation
    // rises once however many blocks go, which is enough to outdate held pointers. What is known
    // about data tables is kept.
    FMru.clear();
    FTree.clear();
    FTreeLoaded = false;
    ++FGeneration;
}
