#pragma once

class CVelmDoc;

// The program settings sheet (caption 150, no document: the defaults that
// new documents take) and the document settings sheet (caption 167) of a
// document. From printing only the print pages of the current print kind
// are offered. Returns IDOK or IDCANCEL.
int RunSettingsSheet(unsigned captionId, CVelmDoc *document, bool fromPrint);
