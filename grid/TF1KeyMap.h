#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// A cell key holds the column in its low bits and the row above them.
constexpr int F1KeyColBits = 9;

// Records keyed by cell key, in key order like a std::map, kept a row at a
// time: the records of one row lie side by side in one vector. A sheet read
// or built row by row then allocates per row rather than per record, and
// walking it stays in the cache; a row holds a few hundred records at most,
// so an insertion inside one stays cheap. Unlike std::map, inserting or
// erasing a record moves the others of its row: references and iterators
// into that row do not survive it. The row last looked up is remembered
// (cells are mostly visited along a row), so even reading is not safe from
// two threads at once.
template <typename T>
class TF1KeyMap
{
public:
    using value_type = std::pair<quint32, T>;

private:
    using Row = std::vector<value_type>;
    using Rows = std::map<quint32, Row>; // by key >> F1KeyColBits; never an empty row

public:
    template <bool Const>
    class Iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = TF1KeyMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type *, value_type *>;
        using reference = std::conditional_t<Const, const value_type &, value_type &>;
        using RowIt = std::conditional_t<Const, typename Rows::const_iterator, typename Rows::iterator>;

        Iterator() = default;
        Iterator(RowIt row, size_t at) : FRow(row), FAt(at) {}
        operator Iterator<true>() const requires(!Const) { return {FRow, FAt}; }

        reference operator*() const { return FRow->second[FAt]; }
        pointer operator->() const { return &FRow->second[FAt]; }
        Iterator &operator++()
        {
            if (++FAt == FRow->second.size()) {
                ++FRow;
                FAt = 0;
            }
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator was = *this;
            ++*this;
            return was;
        }
        Iterator &operator--()
        {
            if (FAt == 0) {
                --FRow;
                FAt = FRow->second.size();
            }
            --FAt;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator was = *this;
            --*this;
            return was;
        }
        bool operator==(const Iterator &) const = default;

    private:
        friend class TF1KeyMap;
        RowIt FRow{};
        size_t FAt = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    TF1KeyMap() = default;
    // A copy or a move starts without a remembered row: it would be the other's.
    TF1KeyMap(const TF1KeyMap &other) : FRows(other.FRows), FSize(other.FSize) {}
    TF1KeyMap(TF1KeyMap &&other) noexcept : FRows(std::move(other.FRows)), FSize(other.FSize) { other.clear(); }
    TF1KeyMap &operator=(const TF1KeyMap &other)
    {
        if (this != &other) {
            FRows = other.FRows;
            FSize = other.FSize;
            FLastRow = FRows.cend();
        }
        return *this;
    }
    TF1KeyMap &operator=(TF1KeyMap &&other) noexcept
    {
        if (this != &other) {
            FRows = std::move(other.FRows);
            FSize = other.FSize;
            FLastRow = FRows.cend();
            other.clear();
        }
        return *this;
    }

    bool empty() const { return FRows.empty(); }
    size_t size() const { return FSize; }
    void clear()
    {
        FRows.clear();
        FSize = 0;
        FLastRow = FRows.cend();
    }

    iterator begin() { return {FRows.begin(), 0}; }
    iterator end() { return {FRows.end(), 0}; }
    const_iterator begin() const { return {FRows.begin(), 0}; }
    const_iterator end() const { return {FRows.end(), 0}; }
    auto rbegin() const { return std::reverse_iterator(end()); }
    auto rend() const { return std::reverse_iterator(begin()); }

    iterator lower_bound(quint32 key) { return LowerBound(*this, key); }
    const_iterator lower_bound(quint32 key) const { return LowerBound(*this, key); }
    iterator upper_bound(quint32 key) { return key == ~0u ? end() : lower_bound(key + 1); }
    const_iterator upper_bound(quint32 key) const { return key == ~0u ? end() : lower_bound(key + 1); }
    iterator find(quint32 key) { return Find(*this, key); }
    const_iterator find(quint32 key) const { return Find(*this, key); }

    // The record of key, made from args when missing.
    template <typename... Args>
    std::pair<iterator, bool> try_emplace(quint32 key, Args &&...args)
    {
        const auto row = RowOf(key >> F1KeyColBits);
        Row &records = row->second;
        // Keys mostly come in order: the new record then goes last.
        auto at = records.empty() || records.back().first < key ? records.end() : Position(records, key);
        if (at != records.end() && at->first == key)
            return {{row, size_t(at - records.begin())}, false};
        InRow(row, [&] {
            at = records.emplace(at, std::piecewise_construct, std::forward_as_tuple(key),
                                 std::forward_as_tuple(std::forward<Args>(args)...));
            ++FSize;
        });
        return {{row, size_t(at - records.begin())}, true};
    }
    T &operator[](quint32 key) { return try_emplace(key).first->second; }
    // Sets the records of count (at least one) keys from key on, all in
    // key's row, to value.
    void Fill(quint32 key, quint32 count, const T &value)
    {
        Q_ASSERT(count > 0 && (key >> F1KeyColBits) == ((key + count - 1) >> F1KeyColBits));
        const auto row = RowOf(key >> F1KeyColBits);
        Row &records = row->second;
        if (!records.empty() && records.back().first >= key) {
            for (quint32 i = 0; i < count; ++i)
                (*this)[key + i] = value;
            return;
        }
        InRow(row, [&] { // past the row's last record: appended
            for (quint32 i = 0; i < count; ++i) {
                records.emplace_back(key + i, value);
                ++FSize;
            }
        });
    }

    // Makes the missing records of count (at least one) keys from key on,
    // all in key's row, each from make(key), which must not raise; then
    // runs each on every record of the run, in key order (it may raise: the
    // row is whole by then). A row with room is merged in place from its
    // end; one that must grow is rebuilt in order in its new block. Either
    // way a block costs per record what appending does.
    template <typename Make, typename Each>
    void EnsureRun(quint32 key, quint32 count, Make make, Each each)
    {
        Q_ASSERT(count > 0 && (key >> F1KeyColBits) == ((key + count - 1) >> F1KeyColBits));
        const auto row = NextRowOf(key >> F1KeyColBits);
        Row &records = row->second;
        const auto firstAt = size_t(Position(records, key) - records.begin());
        const auto lastAt = size_t(Position(records, key + count) - records.begin());
        const size_t missing = count - (lastAt - firstAt), oldSize = records.size();
        const auto eachOfRun = [&] {
            for (size_t at = firstAt; at < firstAt + count; ++at)
                each(records[at].second);
        };
        if (missing == 0) {
            eachOfRun();
            return;
        }
        if (records.capacity() < oldSize + missing) {
            Row merged;
            InRow(row, [&] { merged.reserve(oldSize + missing); });
            const auto from = [&](size_t at) { return std::make_move_iterator(records.begin() + std::ptrdiff_t(at)); };
            merged.insert(merged.end(), from(0), from(firstAt));
            size_t read = firstAt;
            for (quint32 k = key; k < key + count; ++k) {
                if (read < lastAt && records[read].first == k)
                    merged.push_back(std::move(records[read++]));
                else
                    merged.emplace_back(k, make(k));
            }
            merged.insert(merged.end(), from(lastAt), from(oldSize));
            records.swap(merged);
            FSize += missing;
            eachOfRun();
            return;
        }
        records.resize(oldSize + missing);
        FSize += missing;
        std::move_backward(records.begin() + std::ptrdiff_t(lastAt), records.begin() + std::ptrdiff_t(oldSize),
                           records.end());
        // From the run's last key down: a record of the run moves right by
        // the records still to be made before it; the rest are made.
        size_t write = lastAt + missing, read = lastAt;
        for (quint32 k = key + count; k-- > key;) {
            --write;
            if (read > firstAt && records[read - 1].first == k) {
                if (--read != write)
                    records[write] = std::move(records[read]);
            } else {
                records[write] = value_type(k, make(k));
            }
        }
        eachOfRun();
    }

    iterator erase(iterator it)
    {
        Row &records = it.FRow->second;
        records.erase(records.begin() + std::ptrdiff_t(it.FAt));
        --FSize;
        if (records.empty()) {
            Forget(it.FRow);
            return {FRows.erase(it.FRow), 0};
        }
        if (it.FAt == records.size())
            return {std::next(it.FRow), 0};
        return it;
    }
    size_t erase(quint32 key)
    {
        const auto it = find(key);
        if (it == end())
            return 0;
        erase(it);
        return 1;
    }

    // Erases the records of count keys from key on, all in key's row.
    void EraseRun(quint32 key, quint32 count)
    {
        Q_ASSERT(count > 0 && (key >> F1KeyColBits) == ((key + count - 1) >> F1KeyColBits));
        const auto row = RowLowerBound(*this, key >> F1KeyColBits);
        if (row == FRows.end() || row->first != key >> F1KeyColBits)
            return;
        Row &records = row->second;
        const auto first = Position(records, key), last = Position(records, key + count);
        FSize -= size_t(last - first);
        records.erase(first, last);
        if (records.empty()) {
            Forget(row);
            FRows.erase(row);
        }
    }

    bool operator==(const TF1KeyMap &other) const
    {
        return FSize == other.FSize && std::equal(begin(), end(), other.begin());
    }

private:
    // The first record of a row at or past key.
    template <typename Records>
    static auto Position(Records &records, quint32 key)
    {
        return std::lower_bound(records.begin(), records.end(), key,
                                [](const value_type &record, quint32 k) { return record.first < k; });
    }

    template <typename Self>
    static auto LowerBound(Self &self, quint32 key) -> decltype(self.begin())
    {
        auto row = RowLowerBound(self, key >> F1KeyColBits);
        if (row == self.FRows.end() || row->first != key >> F1KeyColBits)
            return {row, 0};
        const auto at = size_t(Position(row->second, key) - row->second.begin());
        if (at == row->second.size())
            return {++row, 0};
        return {row, at};
    }
    template <typename Self>
    static auto Find(Self &self, quint32 key) -> decltype(self.begin())
    {
        const auto it = LowerBound(self, key);
        return it != self.end() && it->first == key ? it : self.end();
    }

    // Runs add, which puts records into row; a row it leaves empty by raising goes.
    template <typename Add>
    void InRow(typename Rows::iterator row, Add add)
    {
        try {
            add();
        } catch (...) {
            if (row->second.empty()) {
                Forget(row);
                FRows.erase(row);
            }
            throw;
        }
    }

    // The row of rowKey, else the first after it; a row found is remembered.
    template <typename Self>
    static auto RowLowerBound(Self &self, quint32 rowKey) -> decltype(self.FRows.begin())
    {
        if (self.FLastRow != self.FRows.cend() && self.FLastRow->first == rowKey)
            return Unconst(self.FRows, self.FLastRow);
        const auto row = self.FRows.lower_bound(rowKey);
        if (row != self.FRows.end() && row->first == rowKey)
            self.FLastRow = row;
        return row;
    }
    // A range erase of nothing turns a const iterator into a plain one.
    static typename Rows::iterator Unconst(Rows &rows, typename Rows::const_iterator row)
    {
        return rows.erase(row, row);
    }
    static typename Rows::const_iterator Unconst(const Rows &, typename Rows::const_iterator row) { return row; }
    // Before a row goes.
    void Forget(typename Rows::const_iterator row)
    {
        if (FLastRow == row)
            FLastRow = FRows.cend();
    }

    // RowOf for rows visited in order: the one after the row last looked up
    // is asked before the tree.
    typename Rows::iterator NextRowOf(quint32 row)
    {
        if (FLastRow != FRows.cend() && FLastRow->first < row) {
            const auto next = std::next(FLastRow);
            if (next != FRows.cend() && next->first == row) {
                FLastRow = next;
                return Unconst(FRows, next);
            }
        }
        return RowOf(row);
    }
    typename Rows::iterator RowOf(quint32 row)
    {
        const auto found = RowLowerBound(*this, row);
        if (found != FRows.end() && found->first == row)
            return found;
        const auto made = MakeRow(row);
        FLastRow = made;
        return made;
    }
    typename Rows::iterator MakeRow(quint32 row)
    {
        if (FRows.empty())
            return FRows.try_emplace(row).first;
        const auto last = std::prev(FRows.end());
        if (last->first == row)
            return last;
        if (last->first > row)
            return FRows.try_emplace(row).first;
        // A new last row: rows of a sheet tend to hold alike, so it makes
        // room for as many records as the row before.
        Row records;
        records.reserve(last->second.size());
        return FRows.emplace_hint(FRows.end(), row, std::move(records));
    }

    Rows FRows;
    size_t FSize = 0;
    mutable typename Rows::const_iterator FLastRow = FRows.cend();
};
