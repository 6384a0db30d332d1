#pragma once

#include "platform/XmlDom.h"

// What the correction page collects: a price coefficient per cost kind and
// a wanted total (0: none).
struct CImportCorrection
{
    double labour = 1.0;
    double materials = 1.0;
    double machinery = 1.0;
    double other = 1.0;
    double wantedTotal = 0.0;
};

// Corrects the prices of an import result (`import_data` with estimate
// items) before it goes into the estimate: the coefficients first, then
// the wanted total spread over the cost kinds by their shares, the
// materials taking the rounding remainder; each record's price is steered
// by what the earlier records of its kind already missed. False when the
// result has no `import_data`.
bool CorrectImportData(const XmlDocPtr &result, const CImportCorrection &correction);
