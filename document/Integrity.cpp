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

bool CheckLevel(pugi::xml_node element, const char *tag, const OrderTexts &texts, bool descend, IProgress *progress,
                int &counter, QStringList &problems)
{
    int n = 0;
    for (pugi::xml_node child = element.child(tag); child; child = child.next_sibling(tag))
        ++n;
    std::vector<bool> seen(size_t(n), false);
    bool ok = true;
    for (pugi::xml_node child = element.child(tag); child; child = child.next_sibling(tag)) {
        if (progress)
            progress->SetPos(counter++);
        const pugi::xml_attribute order = child.attribute("order");
        if (!order) {
            problems << ProblemLine(texts.noOrder, child);
            ok = false;
            continue;
        }
        const int pos = LeadingInt(order.value());
        if (pos < 0 || pos >= n) {
            problems << ProblemLine(texts.outOfRange, child);
            ok = false;
        } else if (seen[size_t(pos)]) {
            problems << ProblemLine(texts.duplicate, child);
            ok = false;
        } else {
            seen[size_t(pos)] = true;
            if (descend && !CheckOrderIntegrity(child, progress, counter, problems))
                ok = false;
        }
    }
    // A gap is only a problem of its own when nothing else was found here.
    if (ok && std::find(seen.begin(), seen.end(), false) != seen.end())
        ok = false;
    return ok;
}
} // namespace

bool CheckOrderIntegrity(pugi::xml_node element, IProgress *progress, int &counter, QStringList &problems)
{
    if (!element)
        return false;
    const bool items = CheckLevel(element, "item", kItemTexts, true, progress, counter, problems);
    const bool subitems = CheckLevel(element, "subitem", kSubitemTexts, false, progress, counter, problems);
    return items && subitems;
}

bool CheckIntegrity(CVelmDoc *document, bool confirmClean, bool reportProblems, bool showProgress)
{
    if (!document || !document->GetDom())
        return true;
    const pugi::xml_node root = XmlSelectNode(*document->GetDom(), "//data_file");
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
