// The estimate view: item formats, colours and the expansion state.

#include "view/VelmView.h"

#include "core/XmlHelpers.h"
#include "document/EditScope.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListItemsCtrl.h"
#include "view/treelist/TreeListRules.h"

#include <QColorDialog>
#include <QCursor>
#include <QMenu>

namespace {

// The colour picker's "Automatic".
constexpr unsigned kAutomaticColour = 0xFF000000;

// Colours are stored as 0x00BBGGRR.
unsigned ToColourRef(const QColor &c)
{
    // Packs red into the low byte, green into the next and blue into the third, and drops alpha.
    // For example, QColor(255, 128, 0) gives 255 | (128 << 8) = 0x80FF = 33023.
    return unsigned(c.red()) | (unsigned(c.green()) << 8) | (unsigned(c.blue()) << 16);
}

QColor FromColourRef(unsigned value)
{
    // Reverses ToColourRef and ignores the high byte. 33023 gives red 255, green 128 and blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

// Maps each format command to its bit in item_fmt. Any other command gives 0, and
// OnItemFormatCommand then does nothing. Bits 1, 2 and 128 fall into SetItemFormat's default case,
// so each command toggles its bit.
int CVelmView::FormatBitOfCommand(int command)
{
    switch (command) {
    case kCmdFormatNewPage:
        return 1;
    case kCmdFormatMarker:
        return 2;
    case kCmdFormatDividing:
        return 128;
    default:
        return 0;
    }
}

void CVelmView::OnItemFormatCommand(int command)
{
    if (const int bit = FormatBitOfCommand(command))
        SetItemFormat(bit, 0);
}

void CVelmView::OnColourCommand(int bit)
{
    // Without a current element and row there is nothing to colour, so no menu opens.
    if (!m_pCurrentNode || !m_hCurrentItem)
        return;
    // The picker: "Automatic", or a colour of the colour dialog.
    QMenu picker(this);
    // The menu carries the format bit (4 or 8) as its object name.
    picker.setObjectName(QString::number(bit));
    QAction *automatic = picker.addAction(LoadString(kIdsAutomaticColour));
    QAction *more = picker.addAction(LoadString(kIdsMoreColours));
    // exec returns null when the menu is dismissed. Null matches neither action, so it goes to
    // OnColourPickerIgnore.
    QAction *chosen = picker.exec(QCursor::pos());
    if (chosen == automatic) {
        OnColourPickerSelEndOk(kAutomaticColour, bit);
        return;
    }
    if (chosen != more) {
        OnColourPickerIgnore();
        return;
    }
    const char *attribute = bit == 4 ? "item_fmt_clr" : "item_fmt_bgr";
    const pugi::xml_attribute stored = m_pCurrentNode.attribute(attribute);
    const QColor colour =
        QColorDialog::getColor(stored ? FromColourRef(unsigned(LeadingInt(stored.value()))) : QColor(Qt::black), this);
    // A cancelled dialog returns an invalid colour, which is treated like dismissing the menu.
    if (colour.isValid())
        OnColourPickerSelEndOk(ToColourRef(colour), bit);
    else
        OnColourPickerIgnore();
}

void CVelmView::OnColourPickerSelEndOk(unsigned colour, int bit)
{
    SetItemFormat(bit, colour);
}

void CVelmView::SetItemFormat(int bit, unsigned value)
{
    if (!m_pCurrentNode || !m_hCurrentItem || !GetDocument())
        return;
    // The edit is grouped under the item's id. Every early return below leaves the scope
    // uncommitted; only the final Commit keeps the change.
    CEditScope scope(*GetDocument(), uaItemEdit, LeadingInt(m_pCurrentNode.attribute("id").value()));
    const pugi::xml_node node = m_pCurrentNode;
    unsigned format = unsigned(LeadingInt(node.attribute("item_fmt").value()));
    bool ok = true;
    switch (bit) {
    case 4:
    case 8: {
        const char *attribute = bit == 4 ? "item_fmt_clr" : "item_fmt_bgr";
        // "Automatic" removes the stored colour and clears the bit. Any other colour is written in
        // decimal and sets the bit. For example, bit 8 with 0x0000FF writes item_fmt_bgr="255" and
        // ORs 8 into the format.
        if (value == kAutomaticColour) {
            if (node.attribute(attribute))
                ok = XmlRemoveAttr(node, attribute, true);
            format &= ~unsigned(bit);
        } else {
            ok = XmlSetAttr(node, attribute, QString::number(value), true);
            format |= unsigned(bit);
        }
        break;
    }
    case 16:
    case 32:
    case 64:
    case 256:
        // These bits follow the value: nonzero sets the bit and zero clears it.
        format = value ? (format | unsigned(bit)) : (format & ~unsigned(bit));
        break;
    default:
        // Every other bit is toggled. For example, format 3 with bit 2 becomes 1.
        format ^= unsigned(bit);
        break;
    }
    if (ok) {
        // A format of zero is not written as "0". The attribute is removed instead, so an item
        // with no bits carries no item_fmt.
        if (format != 0)
            ok = XmlSetAttr(node, "item_fmt", QString::number(format), true);
        else if (node.attribute("item_fmt"))
            ok = XmlRemoveAttr(node, "item_fmt", true);
    }
    if (!ok)
        return;
    // The row's icon is chosen from the item type and the new format, so it changes with the bits.
    const int image = ItemImageIndex(m_nCurrentType, int(format));
    if (CTreeListItemsCtrl *tree = GetTree())
        tree->SetItemImage(m_hCurrentItem, image, image);
    scope.Commit();
}

void CVelmView::OnItemExpanded(QTreeWidgetItem *item, bool expanded)
{
    CTreeListItemsCtrl *tree = GetTree();
    if (!item || !tree || !GetDocument())
        return;
    // The row's data is the element id, which finds the cached node record.
    const CNodeInfo *info = GetDocument()->FindCachedNode(int(tree->GetItemData(item)));
    if (!info)
        return;
    // The expansion is the window's state, not an edit of the estimate.
    if (expanded)
        XmlSetAttr(info->m_node, "item_expanded", QStringLiteral("1"), false);
    else if (info->m_node.attribute("item_expanded"))
        XmlRemoveAttr(info->m_node, "item_expanded", false);
}
