/*
 * Defines the print kind global, which starts at the open document.
 */
#include "print/ReportInParam.h"

int g_nPrintKind = pkDocument;
