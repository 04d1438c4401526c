#pragma once

#include "KoPopupTreeSQL.h"
#include "KorpDbTest.h"

#include <QStringList>

// The personnel data set with a code set AB of two levels (01 北京 with
// 0101 东城 and 0102 西城; 02 上海; 0102 withheld from 张三 and 李四), and in
// the organisation a second unit 02 分公司 and a job 9 司机 beside the data
// set's unit 01 (set N) and its departments 0101, 0102 (set M).
class KoCodeSetTest : public KorpPersonnelTest
{
protected:
    void FillDatabase() override;
    // The codes a statement selects, in its order.
    QStringList Codes(const TKoSQL &sql);
};
