// The catalogue cursor's combo box helpers: they need the widgets, so they
// live here rather than in the core library.
#include "core/CatalogCursor.h"

#include "platform/Text.h"

#include <QComboBox>

void CCatalogCursor::SelectComboFromFields(QComboBox *combo, const char *textField, const char *intField)
{
    if (!m_bOpen || !combo)
        return;
    bool selected = false;
    QString number;
    if (GetField(intField, number) && combo->count() > 0) {
        const int value = LeadingInt(number);
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemData(i).toInt() == value) {
                combo->setCurrentIndex(i);
                selected = true;
                break;
            }
        }
    }
    QString text;
    if (!selected && GetField(textField, text)) {
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
}

void CCatalogCursor::SelectUnitInCombo(QComboBox *combo)
{
    SelectComboFromFields(combo, "unit", "unit_id");
}

bool CCatalogCursor::StoreComboToFields(QComboBox *combo, const char *textField, const char *intField)
{
    if (!m_bOpen || !combo)
        return false;
    if (!SetField(textField, combo->currentText()))
        return false;
    const int index = combo->currentIndex();
    return SetFieldInt(intField, index >= 0 ? combo->itemData(index).toInt() : -1);
}

bool CCatalogCursor::StoreUnitFromCombo(QComboBox *combo)
{
    return StoreComboToFields(combo, "unit", "unit_id");
}
