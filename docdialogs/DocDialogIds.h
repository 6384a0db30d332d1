#pragma once

// Ids of the document dialogs and their controls, as the program's
// resources number them.

// The requisites dialog (312).
inline constexpr int kIddDocRequisites = 312;
inline constexpr int kIdcRequisitesList = 1041;
inline constexpr int kIdcRequisitesLabel = 1568;

// The processing dialog (341).
inline constexpr int kIddDocProcessing = 341;
inline constexpr int kIdcProcessingPreviewButton = 1002;
inline constexpr int kIdcProcessingConfirm = 1022;
inline constexpr int kIdcProcessingPreviewLabel = 1040;
inline constexpr int kIdcProcessingPreview = 1041;
inline constexpr int kIdcProcessingHelp = 1088;
inline constexpr int kIdcProcessingIcon = 1273;
inline constexpr int kIdcActionLabel = 1601;
inline constexpr int kIdcAction = 1602;
inline constexpr int kIdcParameterLabel = 1603;
inline constexpr int kIdcParameter = 1604;
inline constexpr int kIdcParameter2Label = 1605;
inline constexpr int kIdcParameter2 = 1606;

// The properties list (1547).
inline constexpr int kIddProperties = 1547;
inline constexpr int kIdcPropertiesList = 1130;
