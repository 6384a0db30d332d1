#pragma once

#include "document/EstimateCalc.h"
#include "platform/Progress.h"
#include "print/PagePrinter.h"
#include "print/PrintDevice.h"
#include "print/PrintRequest.h"
#include "print/PrintTable.h"
#include "print/ReportInterfaces.h"

#include <QString>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class CMeasureContext;
class CVelmDoc;
class ITreeReport;
class ITreeReportRow;
class QPaintDevice;
class QPainter;
struct ReportInParam;

// A custom text of the document's print settings, printed above or below
// every page.
struct CCustomText
{
    int id = 0;
    QString text;
    quint16 style = 0;
    int order = 0;
};
using CCustomTextList = std::vector<std::unique_ptr<CCustomText>>;

// Asks for the print filter of an estimate, when its request says so: true
// when accepted, with the chosen subcontractors. Without one the filter is
// never asked.
using PrintFilterPrompt = std::function<bool(CVelmDoc &document, SubcontractorSelection &selection)>;
void SetPrintFilterPrompt(PrintFilterPrompt prompt);

// One print or preview run: the printable page rectangle of the device,
// the report's tables (from the active report scenario through the
// program's report engine, or from the job's own builders), their
// pagination and the drawing of each page with its header, footer, logo
// and watermark. It reaches the running program only through the service
// hub: the active document, the settings document, progress and the busy
// cursor.
class CPrintJob
{
public:
    // Reads the print settings of the active document (or the settings
    // document).
    CPrintJob();
    virtual ~CPrintJob();
    CPrintJob(const CPrintJob &) = delete;
    CPrintJob &operator=(const CPrintJob &) = delete;

    // The page rectangle from the device and the active document's page
    // setup. Text is measured with the device's metrics when one is given.
    void Setup(const CPrintDeviceInfo &device, QPaintDevice *metrics = nullptr);
    void Setup(QPaintDevice &device);

    // Fills the table list for the request: its print kind, layout and
    // document. False when a report call failed, with its error text (the
    // scenario's, else the engine's); the tables built so far stay. Once
    // the print filter it asked for was chosen, the request asks no more.
    bool Build(CPrintRequest &request);
    const QString &GetLastError() const { return m_strError; }
    // Set before Build, for a preview: a scenario that can may hand over
    // the rows of its long table later. Pagination then asks for them as
    // far as the pages it lays out need them, and for the rest in its later
    // steps; the pages end as those of the report built whole.
    void SetBuildInPieces(bool pieces) { m_bInPieces = pieces; }
    // Rows the scenario has still to hand over.
    bool HasPendingRows() const { return bool(m_pPending); }
    // The rows not handed over yet are given up: the report ends with
    // those it has (its document closed, say).
    void DropPendingRows();

    // A new table appended to the list, the job's own builders' way.
    CPrintTable *AddTable(int columnCount, int width, int kind);

    // Lays out every table and gives every row its page and every column
    // its strip.
    void Paginate();
    // The same in steps, for a preview that shows its first pages while the
    // rest is laid out: ContinuePaginate goes on until the vertical page
    // `untilPage` is whole (0: to the end) or `budgetMs` has passed (-1: no
    // limit), and returns true once every table is laid out. Until then the
    // page count is not known: page footers and the placeholder show "…".
    // With `untilPage` a long table is measured only as far as those pages
    // need; its other rows are measured in the later steps, and the pages
    // end as one whole pagination lays them out.
    void BeginPaginate();
    bool ContinuePaginate(int untilPage, int budgetMs);
    // The progress window closes; later steps run unseen.
    void EndPaginateProgress();
    bool IsPaginating() const;
    // Pages that are laid out whole: all of them once pagination is over.
    int GetPagesLaidOut() const;
    // How often pages laid out before were laid out again, differently: a
    // long table on the first pages is laid out from its first rows, and
    // once all its rows are measured its widths may turn out otherwise.
    int GetRelayouts() const { return m_nRelayouts; }
    // Page count and totals into the scenario's placeholder row; again
    // from the scenario's text when called again.
    void ReplacePlaceholders(pugi::xml_node document);
    // Draws page n (from 1) of strips x vertical pages.
    void PrintPage(QPainter &painter, int page, bool preview = false);
    // The block heights; drawn unless only measuring.
    int DrawPageHeader(CPagePrinter &printer, bool measureOnly);
    int DrawPageFooter(CPagePrinter &printer, int page, bool draw);

    // The job's own builders. The custom texts are those of the print
    // kind's documents.
    void AddCustomTextBlocks(pugi::xml_node document, int position, CCustomTextList &target,
                             int printKind = pkDocument);
    void BuildTreeReport(const ITreeReport &report, const QString &filterText);
    void AddTreeReportRows(const ITreeReportRow &parent, CPrintTable &table);
    void BuildProcurementOrder(const CPrintRequest &request);

    // Where pagination measures; the one Setup makes unless set.
    void SetMeasureContext(std::unique_ptr<CMeasureContext> context);
    CMeasureContext *GetMeasureContext() const { return m_pMeasure.get(); }

    const CPageRect &GetPageRect() const { return m_rcPage; }
    // A page rectangle of the caller's (a preview of its own, a test).
    void SetPageRect(const CPageRect &page) { m_rcPage = page; }
    CPrintTableArray &GetTables() { return m_tables; }
    int GetVerticalPages() const { return m_nPages; }
    int GetStrips() const { return m_nStrips; }
    // The pages printed: strips x vertical pages, less those whose body
    // holds nothing.
    int GetPageCount() const { return m_printedPages.empty() ? m_nPages * m_nStrips : int(m_printedPages.size()); }
    bool IsPageTooNarrow() const { return m_bPageTooNarrow; }
    CPrintTableRow *GetPlaceholderRow() const { return m_pPlaceholderRow; }
    const QString &GetTitle() const { return m_strTitle; }
    const QString &GetSubtitle() const { return m_strSubtitle; }
    const CCustomTextList &GetHeaderLines() const { return m_headerLines; }
    const CCustomTextList &GetFooterLines() const { return m_footerLines; }
    const double *GetTotals() const { return m_dTotals; }
    bool IsEconomical() const { return m_bEconomical; }

private:
    // Where a table's rows fall: for each vertical page its first row and
    // the row after its last; header rows apart.
    struct CPageIndex
    {
        int firstPage = 0;
        std::vector<std::pair<int, int>> ranges;
        std::vector<int> headerRows;
    };
    // Where a pagination run stands between its steps: the block heights, the
    // position on the current page, and the table and row it goes on with.
    struct CPagination
    {
        // Where the current table began: its pagination starts there again.
        struct CTableStart
        {
            int y = 0;
            int pages = 1;
            int strips = 1;
            bool pageUsed = false;
            bool tooNarrow = false;
            // The table's column widths before its layout, which starts
            // from them.
            std::vector<int> widths;
        };

        std::unique_ptr<IProgress> progress;
        int pageHeight = 0;
        int footerH = 0;
        int headerH = 0;
        int y = 0;
        // Whether the current page holds a row yet: where header and footer
        // leave no room, each row takes a page of its own.
        bool pageUsed = false;
        size_t table = 0;
        // The next row of the current table; -1 before the table is laid out.
        int row = -1;
        int repeatH = 0;
        std::vector<int> heights;
        bool done = false;
        CTableStart start;
        // The current table laid out from its rows [0, prefix) only, 0 when
        // laid out from all; then the rows measured so far, and those whose
        // wrapped extents are in the final widths.
        int prefix = 0;
        int measured = 0;
        int wrapped = -1;
        // A row laid out before was given another page.
        bool moved = false;
        // The current step got somewhere.
        bool worked = false;
    };

    // The rows the scenario left for later, from the engine's report call.
    void TakePendingRows(ComPtr<IReportPendingRows> pending);
    // Asks for pending rows of table t until the first `rows` of it are in
    // their final place, or all are there; false when `reached` stopped it
    // first.
    bool PullRows(size_t t, int rows, const std::function<bool()> &reached);
    void ReadPrintSettings();
    bool RunEngine(const CPrintRequest &request, int documentKind, ReportInParam &param);
    CMeasureContext &Measure();
    void LayOutTable(CPrintTable &table, IProgress *progress);
    // The strips and the current table's columns as they were before its
    // layout.
    void RestartColumns(CPrintTable &table);
    // The current table laid out from its rows [0, end): all of them, or
    // the first ones only.
    void LayOutFirstRows(CPrintTable &table, int end, IProgress *progress);
    // Its pagination from where the table starts, over rows [0, end).
    void StartRows(CPrintTable &table, int end);
    // The rest of a table laid out from its first rows, and all its rows
    // paginated; false when `reached` stopped it first.
    bool CompleteTable(CPrintTable &table, const std::function<bool()> &reached);
    // Rows from the current one to `end` given their pages; false when
    // `reached` stopped it first.
    bool PaginateRows(CPrintTable &table, int end, const std::function<bool()> &reached);
    void NewPage(int top);
    void SplitIntoStrips(CPrintTable &table);
    void RelayRange(CPrintTable &table, int first, int end);
    // What is done once every table is laid out.
    void EndPaginate();
    static void IndexRow(CPageIndex &index, const CPrintTableRow *row, int i);
    // The page count as page texts show it.
    QString PageCountText() const;
    void IndexPages();
    // Which strip pages are printed, in print order.
    void ListPrintedPages();
    bool PageHoldsBody(int strip, int vertical) const;
    void DrawCell(CPagePrinter &printer, CPrintTable &table, int row, int column, int x, int y, int rowHeight,
                  int spanWidth);
    void DrawWatermark(CPagePrinter &printer);

    CPageRect m_rcPage;
    CPrintTableRow *m_pPlaceholderRow = nullptr;
    double m_dTotals[5] = {};
    CCustomTextList m_headerLines;
    CCustomTextList m_footerLines;
    QString m_strCurrency;
    bool m_bCurrencyGrouping = true;
    QString m_strTitle;
    QString m_strSubtitle;
    CPrintTableArray m_tables;
    int m_nPages = 1;
    int m_nStrips = 1;
    bool m_bPageTooNarrow = false;

    // Copies of the print settings the page drawing reads.
    bool m_bEconomical = false;
    bool m_bHeader = true;
    bool m_bLogo = false;
    QString m_strLogoFile;
    int m_nLogoHeight = 0;
    int m_nLogoWidth = 0;
    int m_nLogoPlacement = 1;

    std::unique_ptr<CMeasureContext> m_pMeasure;
    std::unique_ptr<CPagination> m_pPagination;
    // The placeholder cell's text as the scenario wrote it.
    QString m_strPlaceholderText;
    std::vector<CPageIndex> m_pageIndex;
    // Strip and vertical page of each printed page.
    std::vector<std::pair<int, int>> m_printedPages;
    QString m_strError;
    bool m_bInPieces = false;
    ComPtr<IReportPendingRows> m_pPending;
    size_t m_nPendingTable = 0;
    int m_nPendingReady = 0;
    int m_nBusy = 0;
    int m_nRelayouts = 0;
};
