/*
 * Sets up and builds a print job. Setup rereads the print settings, turns the active document's
 * margins into the page rectangle in device pixels, and keeps a measure context that matches the
 * device. Build fills the job's tables either from the job's own builders or through the program's
 * report engine for the request's scenario, then restores the calculator it changed. When building
 * in pieces, the engine may leave rows of one table pending, and PullRows asks for them in bounded
 * batches as pagination needs them. Engine failures end up in the job's error text.
 */
#include "print/PrintJob.h"

#include "core/DocumentKind.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/ResourceStrings.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/ErrorInfo.h"
#include "platform/MemoryPolicy.h"
#include "print/MeasureContext.h"
#include "print/PrintStrings.h"
#include "print/ProgramReportEngine.h"
#include "records/DocumentHeader.h"
#include "records/PageSetup.h"
#include "records/PrintSettings.h"

#include <algorithm>

namespace {

// One prompt for the whole program, replaced by SetPrintFilterPrompt; while it is empty, Build
// never asks for a filter.
PrintFilterPrompt &FilterPrompt()
{
    static PrintFilterPrompt prompt;
    return prompt;
}

// The holder keeps the active XML document alive while the returned node is used; an empty holder
// gives a null node.
pugi::xml_node ActiveDocumentNode(XmlDocPtr &holder)
{
    holder = GetActiveXml();
    return holder ? pugi::xml_node(*holder) : pugi::xml_node();
}

// 1/2.54 as the single-precision constant the margins were always turned
// into pixels with.
constexpr double kInchesPerCm = double(0.39370078f);

// Hundredths of a millimetre times 0.001 gives centimetres, then pixels, truncated: 2000 (20 mm)
// at 600 dpi is 472.44, so 472.
int MarginPixels(int hundredthsMm, int dpi)
{
    return int(hundredthsMm * (dpi * kInchesPerCm) * 0.001);
}

} // namespace

void SetPrintFilterPrompt(PrintFilterPrompt prompt)
{
    FilterPrompt() = std::move(prompt);
}

CPrintJob::CPrintJob()
{
    KeepLargeBuffers();
    // Settings are read at construction so the getters answer before Setup, which reads them
    // again.
    ReadPrintSettings();
}

CPrintJob::~CPrintJob()
{
    // It adds to the tables: it goes first.
    m_pPending.Reset();
    m_pPlaceholderRow = nullptr;
    m_tables.clear();
    m_headerLines.clear();
    m_footerLines.clear();
}

void CPrintJob::ReadPrintSettings()
{
    XmlDocPtr holder;
    CPrintSettings settings;
    settings.Load(ActiveDocumentNode(holder));
    // Any nonzero colour setting turns economical printing on.
    m_bEconomical = settings.prn_color != 0;
    m_bHeader = settings.header != 0;
    m_strCurrency = GetCurrencyName(settings.currency_code);
    m_bCurrencyGrouping = settings.opt_currency_grouping != 0;
    m_bLogo = settings.opt_logo != 0;
    m_strLogoFile = settings.opt_logo_file;
    m_nLogoHeight = settings.opt_logo_height;
    m_nLogoWidth = settings.opt_logo_width;
    m_nLogoPlacement = settings.opt_logo_placement;
}

void CPrintJob::SetMeasureContext(std::unique_ptr<CMeasureContext> context)
{
    m_pMeasure = std::move(context);
}

CMeasureContext &CPrintJob::Measure()
{
    // With no context from Setup or the caller, a 600 by 600 dpi one without device metrics is
    // made on first use.
    if (!m_pMeasure)
        m_pMeasure = std::make_unique<CMeasureContext>(600, 600);
    return *m_pMeasure;
}

void CPrintJob::Setup(QPaintDevice &device)
{
    Setup(DescribePrintDevice(device), &device);
}

void CPrintJob::Setup(const CPrintDeviceInfo &device, QPaintDevice *metrics)
{
    CWaitCursor wait(m_nBusy);
    // The print dialog may have changed them since construction.
    ReadPrintSettings();

    XmlDocPtr holder;
    CPageSetup setup;
    setup.Load(ActiveDocumentNode(holder));
    // Page setup margins are in twips; they pass through hundredths of a millimetre to pixels,
    // left and right with dpiX, top and bottom with dpiY.
    const int left = MarginPixels(CPageSetup::TwipsToHundredthsMm(setup.left), device.dpiX);
    const int top = MarginPixels(CPageSetup::TwipsToHundredthsMm(setup.top), device.dpiY);
    const int right = MarginPixels(CPageSetup::TwipsToHundredthsMm(setup.right), device.dpiX);
    const int bottom = MarginPixels(CPageSetup::TwipsToHundredthsMm(setup.bottom), device.dpiY);

    // Margins count from the sheet's edges, the device from the corner of
    // its printable area.
    m_rcPage.left = left < device.offsetX ? 0 : left - device.offsetX;
    m_rcPage.top = top < device.offsetY ? 0 : top - device.offsetY;
    // The unprintable strips right of and below the printable area. For example, a sheet 5100
    // wide, offset 100 and horzRes 4900 gives a right strip of 100, and a right margin of 472 then
    // moves the right edge in by 372, to 4528.
    const int rightStrip = device.physicalWidth - device.offsetX - device.horzRes;
    const int bottomStrip = device.physicalHeight - device.offsetY - device.vertRes;
    m_rcPage.right = right < rightStrip ? device.horzRes : device.horzRes - (right - rightStrip);
    m_rcPage.bottom = bottom < bottomStrip ? device.vertRes : device.vertRes - (bottom - bottomStrip);
    // After clamping, each edge moves one pixel inwards, so even a margin inside an unprintable
    // strip leaves the rectangle inside the device area.
    m_rcPage.left += 1;
    m_rcPage.top += 1;
    m_rcPage.right -= 1;
    m_rcPage.bottom -= 1;

    // A new context is made only when none exists, when its resolution differs from the device's,
    // or when given metrics are not the ones it measures with. A caller's context of the same
    // resolution stays when no metrics are given.
    if (!m_pMeasure || m_pMeasure->DpiX() != device.dpiX || m_pMeasure->DpiY() != device.dpiY ||
        (metrics && m_pMeasure->Device() != metrics))
        m_pMeasure = std::make_unique<CMeasureContext>(device.dpiX, device.dpiY, metrics);
}

CPrintTable *CPrintJob::AddTable(int columnCount, int width, int kind)
{
    // The job owns its tables; the returned table does not move when the vector grows, since each
    // lives in its own allocation.
    m_tables.push_back(std::make_unique<CPrintTable>(columnCount, width, kind));
    return m_tables.back().get();
}

bool CPrintJob::Build(CPrintRequest &request)
{
    // Each Build starts with no error text.
    m_strError.clear();
    const int kind = request.kind;
    // Actual cost reports and procurement orders come from the job's own builders and always
    // succeed; a cost report without a tree adds nothing.
    if (kind == pkActualCostReport) {
        if (request.treeReport)
            BuildTreeReport(*request.treeReport, request.filterText);
        return true;
    }
    if (kind == pkProcurementOrder) {
        BuildProcurementOrder(request);
        return true;
    }

    const pugi::xml_node document = request.Dom();
    CPrintSettings settings;
    settings.Load(document);
    AddCustomTextBlocks(document, kCustomTextFooter, m_footerLines, kind);
    AddCustomTextBlocks(document, kCustomTextHeader, m_headerLines, kind);
    const DocumentKind documentKind = GetDocumentKind(document);

    // Only a document print gets a title, with the estimate's number and, for summary and object
    // estimates, the kind's name; its subtitle is the customer's name.
    if (kind == pkDocument) {
        CDocumentHeader header;
        header.Load(document);
        if (documentKind == dkMulti || documentKind == dkObject)
            m_strTitle = FillTextArguments(
                LoadLangString(kIdsPrintTitleOfKind),
                {LoadLangString(documentKind == dkMulti ? kIdsSummaryEstimate : kIdsObjectEstimate), header.number});
        else
            m_strTitle = FillTextArguments(LoadLangString(kIdsPrintTitleEstimate), {header.number});
        m_strSubtitle = header.customer_record.name;
    }

    QRect pageRect = m_rcPage.ToQRect();
    ReportInParam param;
    param.pPageRect = &pageRect;
    CVelmDoc *doc = request.doc;
    param.pDoc = doc;
    // Only an estimate with a document has a calculator; the conversion and the cleanup after the
    // run depend on it.
    param.pCalc = documentKind == dkEstimate && doc ? doc->GetCalculator() : nullptr;
    param.bActs = kind == pkAcceptanceAct || kind == pkAcceptanceActLt ? 1 : 0;
    param.pTables = &m_tables;
    param.pTotals = m_dTotals;
    param.pTimeTable = kind == pkTimeTable ? request.timeTable.get() : nullptr;

    CEstimateCalc *calc = param.pCalc;
    // The calculator uses the currency rate when the settings ask for one, for all kinds but the
    // report document and 900.
    const bool convert = calc && settings.currency_use_rate && kind != pkReportDocument && kind != 900;
    if (convert) {
        // The calculator is switched and recomputed before the engine reads it; after the run it
        // is switched back and recomputed, whether the run succeeded or not.
        calc->SetCurrencyRate(true);
        calc->InvalidateAll(CEstimateCalc::kPlainMode);
    }

    SubcontractorSelection filter;
    // The filter is asked only when the request wants it, the document is an estimate and a prompt
    // is set. Once accepted, the request stops asking, so a later Build with it runs unfiltered.
    if (request.askFilter && documentKind == dkEstimate && doc && FilterPrompt() && FilterPrompt()(*doc, filter)) {
        param.pSubcontractorFilter = &filter;
        request.askFilter = false;
    }

    const bool built = RunEngine(request, documentKind, param);

    if (calc) {
        if (convert) {
            calc->SetCurrencyRate(false);
            calc->InvalidateAll(CEstimateCalc::kPlainMode);
        }
        // If the run turned budget prices on, the budget mode values are recomputed as well.
        if (param.bBudgetPrices)
            calc->InvalidateAll(CEstimateCalc::kBudgetMode);
        calc->ClearPrintSelection();
        calc->ClearPrintItem();
    }
    return built;
}

bool CPrintJob::RunEngine(const CPrintRequest &request, int documentKind, ReportInParam &param)
{
    const int kind = request.kind;
    ComPtr<IReportEngine> engine;
    QString loaderError;
    // Without an engine, the error is the loader's text, or a fixed one when the loader gave none.
    HRESULT hr = GetProgramReportEngine(engine, &loaderError);
    if (FAILED(hr)) {
        m_strError = loaderError.isEmpty() ? QStringLiteral("The report engine is not available.") : loaderError;
        return false;
    }
    param.pEngine = engine.Get();
    // A stale record would pass for this call's reason.
    GetErrorInfo(nullptr, nullptr);
    try {
        // A document or pkAcceptanceActLt print initialises the engine with the document kind;
        // every other print uses its own print kind.
        hr = engine->Initialize(kind == pkDocument || kind == pkAcceptanceActLt ? documentKind : kind);
        QString list;
        // Each step runs only if every one before it succeeded, so hr holds the first failure.
        if (SUCCEEDED(hr))
            hr = engine->GetScenarios(g_nUiLcid, &list);
        if (SUCCEEDED(hr))
            hr = engine->SetActiveScenario(request.scenario, request.profile);
        if (SUCCEEDED(hr))
            hr = engine->InitializeScenario(kind == pkAcceptanceActLt ? QStringLiteral("<param akts_lt='1'/>")
                                                                      : QString());
        ComPtr<IReportEngineInPieces> pieces;
        // The in-pieces call is made only when the job asked for it and the engine offers that
        // interface; otherwise the whole report is built at once.
        if (SUCCEEDED(hr) && m_bInPieces && engine.As(pieces) == S_OK && pieces) {
            IReportPendingRows *pending = nullptr;
            hr = pieces->DoScenarioReportInPieces(&param, &pending);
            m_pPlaceholderRow = param.pPlaceholderRow;
            // The pending rows object is taken over without an added reference.
            TakePendingRows(ComPtr<IReportPendingRows>::Attach(pending));
        } else if (SUCCEEDED(hr)) {
            hr = engine->DoScenarioReport(&param);
            m_pPlaceholderRow = param.pPlaceholderRow;
        }
    } catch (...) {
        // An exception from the engine counts as E_FAIL; the tables built so far stay.
        hr = E_FAIL;
    }
    if (SUCCEEDED(hr))
        return true;
    QString text;
    // The error record's text, or else the HRESULT in eight hex digits: E_FAIL shows as 80004005.
    if (!GetErrorInfo(nullptr, &text) || text.isEmpty())
        text = QStringLiteral("The report failed (error 0x%1).").arg(quint32(hr), 8, 16, QLatin1Char('0'));
    m_strError = text;
    return false;
}

void CPrintJob::TakePendingRows(ComPtr<IReportPendingRows> pending)
{
    // Earlier pending rows are dropped first, even when none come now.
    m_pPending.Reset();
    if (!pending)
        return;
    CPrintTable *table = nullptr;
    pending->GetTable(&table);
    size_t t = 0;
    // t equal to the list's size means the rows' table is not one of the job's.
    while (t < m_tables.size() && m_tables[t].get() != table)
        ++t;
    m_pPending = std::move(pending);
    m_nPendingTable = t;
    m_nPendingReady = 0;
    if (t == m_tables.size()) {
        // Rows for a table the job does not hold: none can come.
        m_pPending.Reset();
        return;
    }
    // The rows before their place, none added yet.
    long ready = 0;
    long done = 0;
    // A first call asking for zero rows reports how many rows already stand ready. If it fails or
    // says all are done, nothing stays pending, but the ready count is still kept.
    if (FAILED(m_pPending->AddRows(0, &ready, &done)) || done)
        m_pPending.Reset();
    m_nPendingReady = int(ready);
}

void CPrintJob::DropPendingRows()
{
    m_pPending.Reset();
}

bool CPrintJob::PullRows(size_t t, int rows, const std::function<bool()> &reached)
{
    // Rows asked for between the looks at the clock, at most.
    constexpr long kRowsAtOnce = 1024;
    // Loops only while this very table has pending rows and fewer than the wanted ones are ready;
    // any other table returns true at once.
    while (m_pPending && t == m_nPendingTable && m_nPendingReady < rows) {
        // The deadline is checked before each batch, so at most one batch runs past it.
        if (reached())
            return false;
        long ready = 0;
        // done starts at 1, so an engine that leaves it unset ends the pending rows.
        long done = 1;
        GetErrorInfo(nullptr, nullptr);
        const HRESULT hr =
            m_pPending->AddRows(std::min<long>(kRowsAtOnce, long(rows) - m_nPendingReady), &ready, &done);
        if (FAILED(hr)) {
            // The report ends with the rows it has.
            if (!GetErrorInfo(nullptr, &m_strError) || m_strError.isEmpty())
                m_strError =
                    QStringLiteral("The report failed (error 0x%1).").arg(quint32(hr), 8, 16, QLatin1Char('0'));
            m_pPending.Reset();
            break;
        }
        m_nPendingReady = int(ready);
        // Tells the current pagination step that it made progress.
        if (m_pPagination)
            m_pPagination->worked = true;
        if (done)
            m_pPending.Reset();
    }
    // Also true when a failure ended the pending rows; the error text then holds the reason.
    return true;
}
