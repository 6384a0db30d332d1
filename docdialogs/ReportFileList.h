#pragma once

#include <QString>
#include <functional>
#include <pugixml.hpp>
#include <vector>

// The file list of a report document: `item` children of `data_file`, one
// per estimate file, shown in the order of their `order` attribute. Each
// row keeps its own element, so the edits act on the row's file even when
// the stored orders have gaps or repeat; every edit writes the rows'
// positions back as their orders.
struct CReportFileRow
{
    pugi::xml_node element;
    QString name;
    // Absolute.
    QString path;
    // The document kind of the file (cached in `type`).
    int kind = 0;
};

using ReportKindProbe = std::function<int(const QString &path)>;

// The rows of the document's list: elements with `name` and `file`, sorted
// by `order` as an integer (stable). A missing `type` is probed and written
// without marking the document modified.
std::vector<CReportFileRow> ReadReportFiles(pugi::xml_node document, const ReportKindProbe &probe);

// A new entry for the file behind row `after` (-1: first), also inserted
// into rows; the rows below move down. The new row's index, or -1 without
// `data_file`.
int AddReportFileEntry(pugi::xml_node document, std::vector<CReportFileRow> &rows, int after, const QString &path,
                       int kind, const QString &name);

// Exchanges rows r and r + step (step ±1); false when either is missing.
bool MoveReportFileEntry(const std::vector<CReportFileRow> &rows, int row, int step);

// Removes the rows (indexes into rows) and numbers the others from 0;
// marks the document modified. The number removed.
int DetachReportFileEntries(const std::vector<CReportFileRow> &rows, const std::vector<int> &selected);

bool RenameReportFileEntry(const CReportFileRow &row, const QString &name);
bool RelocateReportFileEntry(const CReportFileRow &row, const QString &path, int kind);

// The document kind from the root element's `type` alone, read as far as
// that element: what a whole parse would give for a well-formed file.
int ProbeReportFileKind(const QString &path);
