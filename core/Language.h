#pragma once

// Interface and print language state: locale ids 1062 (Latvian), 1033
// (English), 1049 (Russian); print charset and code page.
extern int g_nUiLcid;
extern int g_nPrintLcid;
extern int g_nPrintCharset;
extern int g_nPrintCodePage;
