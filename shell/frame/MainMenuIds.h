#pragma once

// The main menus' entries added after the menus' texts were numbered: they
// name their texts and status texts (string ids) themselves.
//
// The estimate's document popup, the export beside print and preview, and
// adding a work from the norms in the estimate's edit popup; the views
// handle these commands (the estimate view's own header names them too).
// The document settings and the overheads are the estimate form's buttons
// 1025 and 1024, whose ids are their commands.
namespace MainMenu {

inline constexpr int kCmdDocumentSettings = 1025;
inline constexpr int kCmdDocumentOverheads = 1024;
inline constexpr int kCmdTotalCorrection = 32857;
inline constexpr int kCmdViewByCosts = 32860;
inline constexpr int kCmdDocPriceGroups = 32920;
inline constexpr int kCmdDocRequisites = 33042;
inline constexpr int kCmdDocProcessing = 33050;
inline constexpr int kCmdCheckIntegrity = 32918;
inline constexpr int kCmdAddToFavorites = 32854;
inline constexpr int kCmdSaveToDatabase = 32967;
inline constexpr int kCmdWorkPerformance = 32888;
inline constexpr int kCmdAcceptanceActs = 32894;
inline constexpr int kCmdChangeActs = 33038;
inline constexpr int kCmdSchedule = 33077;
inline constexpr int kCmdInvoices = 33097;
inline constexpr int kCmdPriceOffers = 33099;
inline constexpr int kCmdExport = 32887;
inline constexpr int kCmdAddWorkFromNorms = 32995;

// Texts: the popup, then the entries' texts and status texts. The form's
// buttons give the texts of the document settings and the overheads.
inline constexpr unsigned kIdsDocumentPopup = 1012970;
inline constexpr unsigned kIdsExport = 1012971;
inline constexpr unsigned kIdsTotalCorrection = 1012972;
inline constexpr unsigned kIdsDocRequisites = 1012973;
inline constexpr unsigned kIdsDocProcessing = 1012974;
inline constexpr unsigned kIdsWorkPerformance = 1012975;
inline constexpr unsigned kIdsAcceptanceActs = 1012976;
inline constexpr unsigned kIdsChangeActs = 1012977;
inline constexpr unsigned kIdsSchedule = 1012978;
inline constexpr unsigned kIdsInvoices = 1012979;
inline constexpr unsigned kIdsPriceOffers = 1012980;
inline constexpr unsigned kIdsStatusExport = 1012981;
inline constexpr unsigned kIdsStatusDocumentSettings = 1012982;
inline constexpr unsigned kIdsStatusOverheads = 1012983;
inline constexpr unsigned kIdsStatusTotalCorrection = 1012984;
inline constexpr unsigned kIdsStatusDocRequisites = 1012985;
inline constexpr unsigned kIdsStatusDocProcessing = 1012986;
inline constexpr unsigned kIdsStatusWorkPerformance = 1012987;
inline constexpr unsigned kIdsStatusAcceptanceActs = 1012988;
inline constexpr unsigned kIdsStatusChangeActs = 1012989;
inline constexpr unsigned kIdsStatusSchedule = 1012990;
inline constexpr unsigned kIdsStatusInvoices = 1012991;
inline constexpr unsigned kIdsStatusPriceOffers = 1012992;
inline constexpr unsigned kIdsAddToFavorites = 1012950;
inline constexpr unsigned kIdsViewByCosts = 1012951;
inline constexpr unsigned kIdsCheckIntegrity = 1012952;
inline constexpr unsigned kIdsDocPriceGroups = 1012953;
inline constexpr unsigned kIdsSaveToDatabase = 1012954;
inline constexpr unsigned kIdsAddWorkFromNorms = 1012955;
inline constexpr unsigned kIdsStatusAddToFavorites = 1012956;
inline constexpr unsigned kIdsStatusViewByCosts = 1012957;
inline constexpr unsigned kIdsStatusCheckIntegrity = 1012958;
inline constexpr unsigned kIdsStatusDocPriceGroups = 1012959;
inline constexpr unsigned kIdsStatusSaveToDatabase = 1012960;
inline constexpr unsigned kIdsStatusAddWorkFromNorms = 1012961;
inline constexpr unsigned kIdsFormOverheads = 2010108;
inline constexpr unsigned kIdsFormDocumentSettings = 2010109;

// The ranges of these texts, one text each, that every table holds.
struct TextRange
{
    unsigned first;
    unsigned count;
};
inline constexpr TextRange kTextRanges[] = {{1012950, 12}, {1012970, 23}};

} // namespace MainMenu
