/*
 * Builds a computed total line: the caption is looked up by id in the language strings, the four
 * amount blocks are copied and the column flags follow the kind.
 */
#include "document/TotalLine.h"

#include "core/LangModules.h"

CTotalLine::CTotalLine(unsigned captionId, const CCostAmounts &a, const CCostAmounts &b, const CCostAmounts &c,
                       const CCostAmounts &d, int kind)
    : m_nKind(kind), m_strCaption(LoadLangString(captionId)), m_a(a), m_b(b), m_c(c), m_d(d)
{
    const bool all = kind == tlkWorks || kind == tlkBeforeVat;
    for (bool &show : m_bShow)
        show = all;
}
