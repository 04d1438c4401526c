#pragma once
// A report database to send from: system 1 (人事, described "007") with table
// sets 1 (月报) and 2 (季报). 月报 has sub-tables 1 (收入表, standard, 3 x 3
// figures under one fixed row and column), 2 (空表, standard, no figure
// column) and 3 (自由表, free-form 2 x 2); 季报 has 1 (附表, free-form). Units
// of kind 1: in 月报 9 (第一分厂) and 10 (第二 分厂); in 季报 11 (第一分厂)
// and 9 (第二 分厂), so that one id names two units. Figures, free-form
// cells, notes and person details for May 2024 and, for 第一分厂 in 月报, for
// June as well and of kind 2. libRpAssist.so and a stand-in text viewer lie
// in the program folder.
#include "DMRpExchangeUnt.h"
#include "KorpDbTest.h"
#include "RpPackageFile.h"

#include <QDate>
#include <QStringList>
#include <memory>

class ExchangeDbTest : public KorpSchemaTest
{
protected:
    void FillDatabase() override;

    static QDate May() { return QDate(2024, 5, 1); }
    TDMRpExchange &Exchange();
    // Puts a column check "1=2+3" on 收入表: its May rows pass it.
    void SetColumnCheck();
    // The rows of a package table as "v1|v2|..." in the order of the select.
    static QStringList Rows(const TRpPackageReader &package, const QString &select);
    QString Scratch() const { return TestFolder() + QStringLiteral("/ReadScratch"); }

private:
    std::unique_ptr<TDMRpExchange> FExchange;
};
