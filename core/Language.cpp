#include "core/Language.h"

int g_nUiLcid = 1062;
int g_nPrintLcid = 1062;
int g_nPrintCharset = 186;
int g_nPrintCodePage = 1257;
