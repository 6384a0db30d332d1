/*
 * Rebuilds the template submenus of a menu from the settings document, so the list follows the
 * templates the settings hold at that moment. Each matching popup loses every item but its last. A
 * "no template" entry and then the active templates, in sorted order, are inserted above that last
 * item. Each is a checkable action that carries its command id.
 */
#include "shell/controls/TemplatesMenu.h"

#include "core/GlobalSettings.h"
#include "core/SortedIndex.h"
#include "core/XmlHelpers.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ResourceIds.h"

#include <QMenu>

int g_nCurrentTemplateId = 0;

namespace {
QAction *TemplateAction(QMenu *popup, QAction *before, int command, const QString &text)
{
    auto *action = new QAction(text, popup);
    // The command id is stored both as the action's data and as its object name.
    action->setData(command);
    action->setObjectName(QString::number(command));
    action->setCheckable(true);
    popup->insertAction(before, action);
    return action;
}
} // namespace

void BuildTemplatesMenu(QMenu *menu, bool check)
{
    if (!menu)
        return;
    for (QAction *entry : menu->actions()) {
        QMenu *popup = entry->menu();
        if (!popup || popup->actions().isEmpty())
            continue;
        QAction *last = popup->actions().constLast();
        // Only popups whose last item is the edit-templates command are touched.
        if (last->data().toInt() != kCmdEditTemplates)
            continue;
        for (QAction *action : popup->actions()) {
            if (action != last) {
                popup->removeAction(action);
                delete action;
            }
        }
        const XmlDocPtr settings = g_Settings.GetSettingsDom();
        const pugi::xml_node templates = settings ? XmlSelectFirst(*settings, "settings/templates") : pugi::xml_node();
        // Without a templates node, the popup is left with only the edit command.
        if (!templates)
            continue;
        QAction *none = TemplateAction(popup, last, kCmdTemplateNone, LoadString(kIdsNoTemplate));
        const pugi::xpath_node_set items = XmlSelectNodes(templates, "item");
        CSortedIndex index;
        index.SetNodeList(&items, CSortedIndex::SortOrder);
        // A failed sort ends the whole rebuild, and popups not yet reached keep their old items.
        if (!index.Build())
            return;
        bool checked = false;
        for (int position = 0; position < index.GetCount(); ++position) {
            const pugi::xml_node item = items[size_t(index.GetAt(position)->payload)].node();
            QString id, name, order, active;
            if (!XmlGetAttr(item, "id", id) || !XmlGetAttr(item, "name", name) || !XmlGetAttr(item, "order", order) ||
                !XmlGetAttr(item, "active", active) || active.toInt() != 1)
                continue;
            // The command comes from the order attribute: order 3 gives kCmdTemplateFirst + 3.
            // Items that lack any of the attributes or are not active are left out.
            QAction *action = TemplateAction(popup, last, kCmdTemplateFirst + order.toInt(), name);
            if (check && id.toInt() == g_nCurrentTemplateId) {
                action->setChecked(true);
                checked = true;
            }
        }
        // When no active template matches the current id, "no template" is checked instead.
        if (check && !checked)
            none->setChecked(true);
    }
}
