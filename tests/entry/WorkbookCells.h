#pragma once
// Workbooks read back by python3-openpyxl of the system (the entry tests'
// KORP_PYTHON3 and KORP_XLSX_FIXTURES).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// The cells of a workbook's first sheet as openpyxl reads them; empty (a
// failure added) when it could not.
inline QJsonObject WorkbookCells(const QString &xlsx)
{
    QProcess python;
    python.start(QStringLiteral(KORP_PYTHON3), {QStringLiteral(KORP_XLSX_FIXTURES), QStringLiteral("dump"), xlsx});
    if (!python.waitForFinished(60'000) || python.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl did not read the workbook: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput())
        .object()["sheets"]
        .toArray()[0]
        .toObject()["cells"]
        .toObject();
}
