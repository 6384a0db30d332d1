/*
 * Free helpers shared across the shell. The active-document helpers ask the main frame through
 * VelmFrame() and give null without one. The text helpers test quantity texts and rewrite
 * string-table file filters into Qt's form. The list and tree helpers size report columns, find a
 * tree item's XML element and trim a multiple selection. The margin helpers round and scale page
 * margins through MulDiv, which rounds halves away from zero in 64-bit arithmetic.
 */
#include "shell/common/AppHelpers.h"

#include "core/DocumentKind.h"
#include "core/XmlHelpers.h"
#include "platform/AppServices.h"
#include "platform/DocumentBase.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/common/DocView.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/ListCtrlExHelper.h"
#include "shell/controls/MultiTree.h"
#include "shell/controls/TreeDragDropCtrl.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cstdlib>
#include <vector>

namespace {

// Padding of a fitted column, and the least that the first one gets.
constexpr int kColumnPadding = 16;

// Halves go away from zero: 15 gives 20, 14 gives 10 and -15 gives -20. The negative branch works
// on the absolute value so that truncating division rounds both signs alike.
int RoundToTen(int value)
{
    return value >= 0 ? (value + 5) / 10 * 10 : -((-value + 5) / 10 * 10);
}

} // namespace

CVelmDoc *GetActiveDoc()
{
    const IVelmFrame *frame = VelmFrame();
    return frame ? frame->GetActiveVelmDoc() : nullptr;
}

CDocView *GetActiveView()
{
    const IVelmFrame *frame = VelmFrame();
    return frame ? frame->GetActiveChildView() : nullptr;
}

void FocusActiveView()
{
    CDocView *view = GetActiveView();
    if (!view)
        return;
    // The view may name no control; then only the repaint happens.
    if (QWidget *control = view->GetFocusControl())
        control->setFocus();
    view->update();
}

void MarkActiveDocModified(int changeCode)
{
    if (changeCode == 0)
        return;
    if (CDocumentBase *doc = GetActiveDocument())
        doc->MarkModified(changeCode);
}

int ProbeDocumentKind(const QString &path)
{
    // Directories and missing paths are turned away before any parse is tried.
    if (!QFileInfo(path).isFile())
        return dkUnknown;
    const XmlDocPtr dom = MakeXmlDoc();
    if (!XmlLoadFile(path, dom))
        return dkUnknown;
    return GetDocumentKind(*dom);
}

QString DefaultItemName(int kind)
{
    return LoadString(kind == 2 ? kIdsSubtotal : kIdsUnnamed);
}

QString QtFileFilter(const QString &resourceFilter)
{
    const QStringList parts = resourceFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Walks the description and pattern pairs; a trailing unpaired part is ignored. The empty pair
    // left by a closing "||" fails the emptiness test below and is skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (text.isEmpty() || patterns.isEmpty())
            continue;
        // The description's own list of patterns gives way to Qt's.
        if (text.endsWith(QLatin1Char(')')) && text.contains(QLatin1Char('(')))
            text = text.left(text.lastIndexOf(QLatin1Char('('))).trimmed();
        filters << text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

bool IsFormulaText(const QString &text)
{
    qsizetype first = 0;
    // Leading '=' signs and blanks are skipped together, so "= =12" is read as "12".
    while (first < text.size() && (text[first] == QLatin1Char('=') || text[first].isSpace()))
        ++first;
    qsizetype last = text.size();
    while (last > first && text[last - 1].isSpace())
        --last;
    // "=12,5 " leaves "12,5", all digits and separators, so the result is false; "=A1" stops at
    // 'A' and gives true.
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = text[i];
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return true;
    }
    return false;
}

bool IsEditControl(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget);
}

void FitListColumns(CListCtrlExHelper *list, bool bold)
{
    if (!list)
        return;
    const int columns = list->GetColumnCount();
    if (columns == 0)
        return;
    QFont font = list->font();
    font.setItalic(true);
    if (bold)
        font.setWeight(QFont::Bold);
    const QFontMetrics metrics(font);
    const int rows = list->GetItemCount();
    // Needed widths stay 0 for a list without rows, so no column counts as too narrow then.
    std::vector<int> needed(size_t(columns), 0);
    int sum = 0;
    bool tooNarrow = false;
    for (int c = 0; c < columns; ++c) {
        if (rows > 0) {
            int widest = 0;
            for (int r = 0; r < rows; ++r)
                widest = qMax(widest, metrics.horizontalAdvance(list->GetItemText(r, c)));
            needed[size_t(c)] = widest + kColumnPadding;
        }
        const int width = list->GetColumnWidth(c);
        sum += width;
        tooNarrow = tooNarrow || width < needed[size_t(c)];
    }
    const int client = list->viewport()->width();
    // Nothing changes when every column already fits its texts and the total fits the viewport.
    if (!tooNarrow && sum <= client)
        return;
    int left = client;
    // From the last column down to the second, each gets exactly its need, taken from what is left
    // of the viewport width; column 0 is sized last from the remainder.
    for (int c = columns - 1; c >= 1; --c) {
        list->SetColumnWidth(c, needed[size_t(c)]);
        left -= needed[size_t(c)];
    }
    // Example: a viewport of 400 with needs of 100 and 150 for the other columns leaves 150, so a
    // need of 120 gives column 0 width 120. A remainder of 10 is under 16, so column 0 still gets
    // 120.
    list->SetColumnWidth(0, left >= kColumnPadding ? qMin(left, needed[0]) : needed[0]);
}

pugi::xml_node GetTreeItemNode(const CTreeDragDropCtrl *tree, const QTreeWidgetItem *item, const char *elementName,
                               const XmlDocPtr &dom)
{
    if (!tree || !item || !elementName)
        return {};
    const XmlDocPtr document = dom ? dom : GetActiveXml();
    if (!document)
        return {};
    // The id is bound as an XPath variable instead of being spliced into the query. The first
    // element of that name anywhere in the document with a matching id is returned.
    const QByteArray query = QByteArray("//") + elementName + "[@id=$id]";
    return XmlSelectNode(*document, query.constData(), {{"id", QString::number(tree->GetItemData(item))}});
}

QTreeWidgetItem *KeepLastSelectedItem(CMultiTree *tree)
{
    if (!tree)
        return nullptr;
    if (tree->GetSelectedCount() > 1) {
        QTreeWidgetItem *last = nullptr;
        // Walks the selection to its end, so last is the final item in the tree's selection order.
        for (QTreeWidgetItem *item = tree->GetFirstSelectedItem(); item; item = tree->GetNextSelectedItem(item))
            last = item;
        tree->SelectAllExcept(false, last);
    }
    return tree->GetCaretItem();
}

void BeginListCellEdit(CListCtrlExHelper *list, int row, int column)
{
    if (!list || row < 0)
        return;
    // Opens no editor itself; whatever is connected to the signal decides, given the cell's
    // current text.
    emit list->BeginLabelEdit(row, column, list->GetItemText(row, column), kEditStartF2);
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Multiplied in 64 bits, so the product cannot overflow int before the division.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = std::llabs(denominator) / 2;
    // Half the divisor is added or subtracted by the sign of the quotient: 21 over 2 gives 11 and
    // -21 over 2 gives -11. A zero divisor has already returned -1.
    const long long rounded =
        (product < 0) != (denominator < 0) ? (product - half) / denominator : (product + half) / denominator;
    return static_cast<int>(rounded);
}

void RoundMargins(QMargins &margins)
{
    margins = QMargins(RoundToTen(margins.left()), RoundToTen(margins.top()), RoundToTen(margins.right()),
                       RoundToTen(margins.bottom()));
}

void ScaleMargins(QMargins &destination, const QMargins &source, int numerator, int denominator)
{
    destination =
        QMargins(MulDiv(source.left(), numerator, denominator), MulDiv(source.top(), numerator, denominator),
                 MulDiv(source.right(), numerator, denominator), MulDiv(source.bottom(), numerator, denominator));
}
