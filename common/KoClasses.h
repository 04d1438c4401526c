#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

// A list that owns its objects: deleting a slot or clearing frees the object.
template <typename T>
class TKoObjectList
{
public:
    int Add(T *item)
    {
        FItems.emplace_back(item);
        return Count() - 1;
    }
    T *Items(int index) const { return FItems.at(index).get(); }
    int IndexOf(const T *item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (FItems[i].get() == item)
                return i;
        return -1;
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    void Clear() { FItems.clear(); }
    void Swap(TKoObjectList &other) { FItems.swap(other.FItems); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// The error of a parameter name that holds "=".
class ParamNameError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Typed name=value entries whose text form is one comma-delimited line, the
// form in which metadata and selections travel between subsystems. The
// operations keep the order of the interface slots.
class IKoParamStringList
{
public:
    virtual ~IKoParamStringList() = default;
    virtual const QStringList &GetNames() = 0;
    virtual QString GetText() const = 0;
    virtual void SetText(const QString &text) = 0;
    virtual QString GetValue(const QString &name, const QString &defaultValue) const = 0;
    virtual int32_t GetInt(const QString &name, int32_t defaultValue) const = 0;
    virtual bool GetBool(const QString &name, bool defaultValue) const = 0;
    virtual QDateTime GetDateTime(const QString &name, const QDateTime &defaultValue) const = 0;
    virtual double GetFloat(const QString &name, double defaultValue) const = 0;
    virtual void SetValue(const QString &name, const QString &value) = 0;
    virtual void SetDateTime(const QString &name, const QDateTime &value) = 0;
    virtual void SetInt(const QString &name, int32_t value) = 0;
    virtual void SetFloat(const QString &name, double value) = 0;
    virtual void SetBool(const QString &name, bool value) = 0;
    virtual bool HasName(const QString &name) const = 0;
    virtual void DeleteName(const QString &name) = 0;
    virtual void RemoveEmpty() = 0;
    virtual void Clear() = 0;
};

class TKoParamStringList : public IKoParamStringList
{
public:
    TKoParamStringList() = default;
    // CreateText: the entries read from text.
    explicit TKoParamStringList(const QString &text) { SetText(text); }

    // The sorted names, held by the list until the next call.
    const QStringList &GetNames() override;
    QString GetText() const override;
    // Entries without a name (no "=", or "=" first) are dropped.
    void SetText(const QString &text) override;
    QString GetValue(const QString &name, const QString &defaultValue) const override;
    int32_t GetInt(const QString &name, int32_t defaultValue) const override;
    bool GetBool(const QString &name, bool defaultValue) const override;
    QDateTime GetDateTime(const QString &name, const QDateTime &defaultValue) const override;
    double GetFloat(const QString &name, double defaultValue) const override;
    // Raises ParamNameError for a name holding "="; an empty value removes the entry.
    void SetValue(const QString &name, const QString &value) override;
    // Written yyyy-MM-dd hh:mm:ss:zzz; the milliseconds do not read back.
    void SetDateTime(const QString &name, const QDateTime &value) override;
    void SetInt(const QString &name, int32_t value) override;
    void SetFloat(const QString &name, double value) override;
    void SetBool(const QString &name, bool value) override;
    bool HasName(const QString &name) const override;
    // The values of the entries <prefix>0, <prefix>1, ... below the number in
    // the entry countName, a missing one empty. The number is bounded by the
    // entries the text holds: a hostile count costs no more than the text.
    QStringList GetIndexedValues(const QString &countName, const QString &prefix) const;
    void DeleteName(const QString &name) override;
    void RemoveEmpty() override;
    void Clear() override;

    // The name=value entries.
    QStringList Items;

private:
    int IndexOfName(const QString &name) const;

    QStringList NameList;
};

// The comma-delimited text of lines: a line holding a control character, a
// blank, a double quote or a comma is double-quoted with inner quotes doubled.
QString DelimitedText(const QStringList &lines);
// The lines of a delimited text: split at commas and at unquoted blanks.
QStringList SplitDelimitedText(const QString &text);
