#include "document/Integrity.h"

#include "core/Language.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/Progress.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr int kReportedLines = 10;

struct OrderTexts
{
    const char *noOrder;
    const char *outOfRange;
    const char *duplicate;
};

constexpr OrderTexts kItemTexts{"%1 [No Order]", "%1 [Order > Count]", "%1 [Duplicate Order]"};
constexpr OrderTexts kSubitemTexts{"%1 [Detail No Order]", "%1 [Detail Order > Count]", "%1 [Detail Duplicate Order]"};

QString ProblemLine(const char *format, pugi::xml_node child)
{
    QString name;
    XmlGetLocalizedName(child, name, false);
    return QString::fromLatin1(format).arg(name);
}

// Checks one child against the rule for its level of n siblings; true when
// it is well placed. The seen flags are the level's.
bool CheckChild(pugi::xml_node child, size_t n, char *seen, const OrderTexts &texts, IProgress *progress, int &counter,
                QStringList &problems)
{
    if (progress)
        progress->SetPos(counter++);
    const pugi::xml_attribute order = child.attribute("order");
    if (!order) {
        problems << ProblemLine(texts.noOrder, child);
        return false;
    }
    const int pos = LeadingInt(order.value());
    if (pos < 0 || size_t(pos) >= n) {
        problems << ProblemLine(texts.outOfRange, child);
        return false;
    }
    if (seen[pos]) {
        problems << ProblemLine(texts.duplicate, child);
        return false;
    }
    seen[pos] = 1;
    return true;
}

// A gap is only a problem of its own when nothing else was found on the
// level.
bool Complete(const char *seen, size_t n)
{
    return std::find(seen, seen + n, 0) == seen + n;
}
} // namespace

bool CheckOrderIntegrity(pugi::xml_node element, IProgress *progress, int &counter, QStringList &problems)
{
    if (!element)
        return false;
    // Depth first with a stack of our own: an estimate may nest deeper than
    // the call stack reaches. Each element's children are read once into
    // the buffer, its items before its subitems; its items are checked in
    // turn, each well-placed one with its subtree, then its subitems, as a
    // recursive check reports them.
    struct Level
    {
        size_t items; // buffer positions: items..subitems..end
        size_t subitems;
        size_t end;
        size_t next; // the next item to check
        size_t seen; // the items' seen flags from here in seenItems
        bool ok = true;
    };
    std::vector<pugi::xml_node> buffer;
    std::vector<pugi::xml_node> subitems;
    std::vector<char> seenItems;
    std::vector<char> seenSubitems;
    std::vector<Level> levels;

    const auto open = [&](pugi::xml_node e) {
        const size_t begin = buffer.size();
        subitems.clear();
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
            const char *name = c.name();
            if (std::strcmp(name, "item") == 0)
                buffer.push_back(c);
            else if (std::strcmp(name, "subitem") == 0)
                subitems.push_back(c);
        }
        const size_t itemsEnd = buffer.size();
        buffer.insert(buffer.end(), subitems.begin(), subitems.end());
        levels.push_back({begin, itemsEnd, buffer.size(), begin, seenItems.size()});
        seenItems.resize(seenItems.size() + (itemsEnd - begin), 0);
    };

    bool result = false;
    open(element);
    while (!levels.empty()) {
        Level &level = levels.back();
        const size_t itemCount = level.subitems - level.items;
        if (level.next < level.subitems) {
            const pugi::xml_node child = buffer[level.next++];
            if (!CheckChild(child, itemCount, seenItems.data() + level.seen, kItemTexts, progress, counter, problems))
                level.ok = false;
            else
                open(child);
            continue;
        }
        bool ok = level.ok && Complete(seenItems.data() + level.seen, itemCount);
        const size_t subitemCount = level.end - level.subitems;
        seenSubitems.assign(subitemCount, 0);
        bool subitemsOk = true;
        for (size_t i = level.subitems; i < level.end; ++i)
            if (!CheckChild(buffer[i], subitemCount, seenSubitems.data(), kSubitemTexts, progress, counter, problems))
                subitemsOk = false;
        ok = ok && subitemsOk && Complete(seenSubitems.data(), subitemCount);
        buffer.resize(level.items);
        seenItems.resize(level.seen);
        levels.pop_back();
        if (levels.empty())
            result = ok;
        else if (!ok)
            levels.back().ok = false;
    }
    return result;
}

bool CheckIntegrity(CVelmDoc *document, bool confirmClean, bool reportProblems, bool showProgress)
{
    if (!document || !document->GetDom())
        return true;
    const pugi::xml_node root = document->GetDom()->child("data_file");
    if (!root)
        return true;

    std::unique_ptr<IProgress> progress;
    if (showProgress) {
        progress = AppServices().CreateProgress(MessageCaption());
        progress->SetText(LoadString(kIdsCheckingIntegrity));
        progress->Show();
        progress->SetRange(0, document->GetNodeCacheCount(), 1);
    }

    int counter = 0;
    QStringList problems;
    const bool ok = CheckOrderIntegrity(root, progress.get(), counter, problems);

    const auto show = [&progress](const QString &text, unsigned type) {
        if (progress)
            progress->Hide();
        VelmMessageBox(text, type);
        if (progress)
            progress->Show();
    };
    if (ok && confirmClean)
        show(LoadString(kIdsNoIntegrityErrors), MB_OK);
    if (!ok && reportProblems) {
        QString text = LoadString(kIdsIntegrityErrors) + QStringLiteral("\r\n");
        for (qsizetype i = 0; i < problems.size() && i < kReportedLines; ++i)
            text += QStringLiteral("\r\n") + problems[i];
        if (problems.size() > kReportedLines)
            text += QStringLiteral("\r\n...");
        show(text, MB_ICONWARNING);
    }
    return ok;
}
