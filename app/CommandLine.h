#pragma once

#include <QStringList>

class QTextStream;

// The program's work without windows, one function per command; the
// arguments come without the program's name. Each returns the exit status.

// The total lines of an estimate (the sample next to the program when none
// is named): the sum of the works, overheads, profit, the total before VAT,
// VAT and the grand total.
int PrintTotalLines(const QStringList &arguments, QTextStream &out, QTextStream &err);

// The sample estimate next to the program, the estimate of commands that
// name none.
QString SampleEstimatePath();

// True when the arguments ask for a printout.
bool IsPrintCommand(const QStringList &arguments);

// Prints a report of an estimate into a PDF file, as the program prints
// on paper:
//   --print <scenario>[:<profile>] [--kind <print kind>] --pdf <out.pdf> <file>
//   --print list [--kind <print kind>] <file>
// The scenario by its listing number, its class id, its name or its class
// name (the program id it is registered under, with or without the
// plug-in's prefix: ReportLBN or VelmReport_Default.ReportLBN). Errors of
// the report and of the output file go to err with a non-zero status.
// Needs a QGuiApplication.
int RunPrintCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
