/*
 * Lists the estimate's subcontractors with a check box each and keeps the ticks in the income
 * lines of the sheet's first page. Each activation takes the first page's income lines and
 * calculation result again and refills the rows from the result's entries, ticking those the lines
 * mark as own. Leaving the page writes every row's tick back into the lines' own map, keyed by the
 * value kept as item data, and saves the lines into the result's document. When the first page is
 * not a COptionsPercentageDlg, both pointers are null, the list stays empty and nothing is stored.
 */
#include "settings/OptionsAnalyticsSettingsDlg.h"

#include "core/Language.h"
#include "document/CalcResult.h"
#include "document/IncomeLines.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/OptionsPercentageDlg.h"
#include "settings/SettingsIds.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"
#include "shell/controls/PropertySheetBase.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QString SubcontractorName(const QString &name)
{
    // An empty name shows as the unnamed text in braces, so the row still has visible text.
    return name.isEmpty() ? QStringLiteral("{%1}").arg(LoadString(kIdsUnnamed)) : name;
}

} // namespace

COptionsAnalyticsSettingsDlg::COptionsAnalyticsSettingsDlg(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsOptionsAnalyticsSettings), parent)
{
    setObjectName(QString::number(kIddOptionsAnalyticsSettings));
    auto *label = new QLabel(LoadString(kIdsOptionsAnalyticsSettings + 1), this);
    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcStructuralUnits));
    m_pList->SetListStyle(m_pList->GetExtendedStyle() | LVS_EX_CHECKBOXES, LVS_REPORT | LVS_SHOWSELALWAYS);
    label->setBuddy(m_pList);
    QFont inputFont;
    int specialFont = 0;
    CreateInputFont(inputFont, specialFont);
    if (specialFont)
        m_pList->setFont(inputFont);
    m_pList->InsertColumn(0, LoadString(kIdsSubcontractor), LVCFMT_LEFT, 150);
    m_pList->InsertColumn(1, LoadString(kIdsKindOfWorks), LVCFMT_LEFT, 250);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pList, 1);
}

bool COptionsAnalyticsSettingsDlg::OnSetActive()
{
    // The pointers are taken on every activation, so they follow whatever the first page holds at
    // that moment.
    CPropertySheetBase *sheet = GetSheet();
    auto *first = sheet ? qobject_cast<COptionsPercentageDlg *>(sheet->GetPage(0)) : nullptr;
    m_pLines = first ? &first->GetIncomeLines() : nullptr;
    m_pResult = first ? &first->GetCalcResult() : nullptr;
    Fill();
    return CPropertyPageVelm::OnSetActive();
}

bool COptionsAnalyticsSettingsDlg::OnKillActive()
{
    StoreFlags();
    return CPropertyPageVelm::OnKillActive();
}

void COptionsAnalyticsSettingsDlg::Fill()
{
    m_pList->DeleteAllItems();
    if (!m_pResult || !m_pLines)
        return;
    for (const auto &entry : m_pResult->Entries()) {
        const uint32_t key = entry->m_key.GetKey();
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), SubcontractorName(entry->m_key.GetName()));
        m_pList->SetItemText(row, 1, entry->m_key.GetUnit());
        // The key is kept as item data so StoreFlags can find the row's entry in the own map
        // without the result.
        m_pList->SetItemData(row, qint64(key));
        m_pList->SetCheck(row, m_pLines->IsOwnSubcontractor(key));
    }
}

void COptionsAnalyticsSettingsDlg::StoreFlags()
{
    if (!m_pLines || !m_pResult)
        return;
    // Each listed key gets 1 or 0; keys with no row keep what the map already held.
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        m_pLines->m_mapOwn[uint32_t(m_pList->GetItemData(row))] = m_pList->GetCheck(row) ? 1 : 0;
    if (const XmlDocPtr document = m_pResult->GetDocument())
        m_pLines->Save(*document, true, false);
}
