#pragma once

#include "platform/XmlDom.h"
#include "print/ReportInParam.h"

#include <QString>
#include <memory>

class CADODatabase;
class CDeFactoTimeTable;
class CVelmDoc;
class ITreeReport;

// One printout's parameters, built by whoever asks for it and handed on to
// the print job: through the frame's print view for a print or preview,
// the export, or the command line's print. The print view keeps the request
// of its last run for a reprint from the preview.
struct CPrintRequest
{
    int kind = pkDocument;
    // The report scenario and its profile.
    int scenario = 0;
    int profile = 0;
    // What the report is built from: the document's DOM for the printouts
    // of a document (its print settings, texts and layout slots); none for
    // the others, whose layout the settings document keeps.
    XmlDocPtr dom;
    // The open document the scenarios read, with its calculator when it is
    // an estimate.
    CVelmDoc *doc = nullptr;
    // Ask for the print filter of an estimate before the report is built.
    // The build clears it once a filter was chosen.
    bool askFilter = false;

    // The actual-cost report list and the data filter applied to it.
    std::shared_ptr<const ITreeReport> treeReport;
    QString filterText;
    // The time-sheet data of the time table.
    std::shared_ptr<const CDeFactoTimeTable> timeTable;
    // The procurement order: the object, the order (numbered from 0) and
    // the database that holds it (the main connection when none).
    int orderObject = 0;
    int orderPeriod = 0;
    CADODatabase *database = nullptr;

    pugi::xml_node Dom() const { return dom ? pugi::xml_node(*dom) : pugi::xml_node(); }
    // The scenario and profile that the DOM (without one the settings
    // document) keeps for the kind.
    void LoadLayout();
};

// The printouts built from the document's own DOM.
bool PrintsDocument(int printKind);

// The request for the report of a print kind as a window asks for it: the
// program's active document, its DOM for the printouts of a document, and
// the layout kept for the kind.
CPrintRequest ActivePrintRequest(int printKind);
