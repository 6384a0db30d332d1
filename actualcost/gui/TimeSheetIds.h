#pragma once

// The time sheet page and its dialogs: string ids and control ids.

inline constexpr unsigned kIdsPeriodLocked = 387;
inline constexpr unsigned kIdsLockPeriodQuestion = 389;
inline constexpr unsigned kIdsOnlyAdminUnlocks = 390;
inline constexpr unsigned kIdsPersonDeleted = 524;
inline constexpr unsigned kIdsDeleteCurrentRecord = 139;
inline constexpr unsigned kIdsDeleteSelectedDocument = 342;
inline constexpr unsigned kIdsCaptionKinds = 404;
inline constexpr unsigned kIdsCaptionFormats = 405;
inline constexpr unsigned kIdsGenerateFromSelected = 4116;
inline constexpr unsigned kIdsSelectFirstPeriod = 4237;
inline constexpr unsigned kIdsPeriodListColumns[] = {2414, 2415, 2421};
inline constexpr unsigned kIdsPersonColumns[] = {2434, 2435, 2436, 2437, 2438, 2223, 2224};

inline constexpr unsigned kIdsTimeSheetPage = 2900100;        // the caption; the texts below follow
inline constexpr unsigned kIdsTimeSheetTreeColumns = 2900107; // six captions
inline constexpr unsigned kIdsTimeSheetPeriodsDlg = 2900120;  // the caption; the texts below follow
inline constexpr unsigned kIdsPersonsDlg = 2900135;           // the caption; the texts below follow
inline constexpr unsigned kIdsAddPersonDlg = 2900140;         // the caption; the texts below follow
inline constexpr unsigned kIdsTimeSheetPrint = 2900160;       // the printout's title and column captions

// Commands of toolbar 337; a tooltip is the string of the command's id.
inline constexpr int kCmdAddEmployee = 33053;
inline constexpr int kCmdRemoveEmployee = 33054;
inline constexpr int kCmdLockPeriod = 33055;
inline constexpr int kCmdChangeEmployee = 33057;
inline constexpr int kCmdTimeSheetRefresh = 32976;
inline constexpr int kCmdTimeSheetPrint = 32796;
inline constexpr int kCmdTimeSheetExport = 32982;

// Controls of the page (1587).
inline constexpr int kIdcTsObjectCombo = 1007;
inline constexpr int kIdcTsObjectFilter = 1461;
inline constexpr int kIdcTsByPersons = 1251;
inline constexpr int kIdcTsByEstimate = 1481;
inline constexpr int kIdcTsTree = 1426;
inline constexpr int kIdcTsList = 1041;
inline constexpr int kIdcTsSplitter = 1151;
inline constexpr int kIdcTsToolbar = 1058;
inline constexpr int kIdcTsPeriods = 1501;
inline constexpr int kIdcTsModuleSettings = 1352;
inline constexpr int kIdcTsPersons = 1022;

// Controls of the periods dialog (344).
inline constexpr int kIdcTpCount = 1327;
inline constexpr int kIdcTpList = 1041;
inline constexpr int kIdcTpStart = 1652;
inline constexpr int kIdcTpKind = 1656;
inline constexpr int kIdcTpFormat = 1654;
inline constexpr int kIdcTpGenerate = 1022;

// Controls of the employees dialog (362).
inline constexpr int kIdcPsList = 1041;
inline constexpr int kIdcPsDelete = 1021;

// Controls of the add-employee dialog (343).
inline constexpr int kIdcApCombo = 1611;
inline constexpr int kIdcApName = 1327;
inline constexpr int kIdcApSurname = 1328;
inline constexpr int kIdcApCode = 1329;
inline constexpr int kIdcApComment = 1105;
inline constexpr int kIdcApRate = 1330;
inline constexpr int kIdcApTotals = 1147;
