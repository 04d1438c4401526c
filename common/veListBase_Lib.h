#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDMConn;

// An owning list of items: the base of the library's lists.
template <typename T>
class TveListBase
{
public:
    virtual ~TveListBase() = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    T *GetItem(int index) const { return FItems.at(index).get(); }

protected:
    T *Append(std::unique_ptr<T> item)
    {
        FItems.push_back(std::move(item));
        return FItems.back().get();
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// Long work that reports its progress through one event.
class TveProgressBase
{
public:
    using ProgressEvent = std::function<void(int min, int max, int position)>;

    ProgressEvent OnProgress;
    int Min = 0;
    int Max = 100;

protected:
    void DoProgress(int position) const
    {
        if (OnProgress)
            OnProgress(Min, Max, position);
    }
};

// The SQL expressions of a batch total, one a line.
using TveTotalSQLs = QStringList;

// Evaluates a list of SQL expressions one by one, reporting progress once per
// batch of thirty.
class TveBatTotal : public TveProgressBase
{
public:
    explicit TveBatTotal(TDMConn &conn) : FConn(conn) {}

    TveTotalSQLs SQLs;
    // One value per expression, in their order; raises EDatabaseError when an
    // expression fails (the values before it stay).
    void Execute();
    const QStringList &Results() const { return FResults; }
    int BatchSize() const { return kBatchSize; }

private:
    static constexpr int kBatchSize = 30;
    TDMConn &FConn;
    QStringList FResults;
};
