#include "document/DocTestSupport.h"

#include "common/ScopedProfileValue.h"
#include "core/XmlHelpers.h"
#include "document/EditScope.h"
#include "document/EstimateTree.h"
#include "document/UndoHistory.h"

#include <cstring>
#include <random>
#include <stdexcept>

namespace {

QByteArray Text(const CVelmDoc &doc)
{
    return XmlToUtf8(*doc.GetDom());
}

// Categories with works, cost records, milestones, white space between
// elements and attributes in no particular order: what an estimate file
// holds and what a replay must give back byte for byte.
QByteArray Estimate()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data_file type=\"standart\">\r\n"
                     "  <general><document nr=\"1\" doc_name=\"X\"/></general>\r\n";
    int id = 1000;
    for (int c = 0; c < 6; ++c) {
        xml += QStringLiteral("  <item name=\"Kategorija %1\" id=\"%2\" type=\"1\" order=\"%1\">\r\n")
                   .arg(c)
                   .arg(id++)
                   .toUtf8();
        for (int w = 0; w < 5; ++w) {
            xml += QStringLiteral("    <item id=\"%1\" order=\"%2\" type=\"0\" amount=\"%3\" name=\"Darbs %2\">")
                       .arg(id++)
                       .arg(w)
                       .arg(1 + w)
                       .toUtf8();
            for (int r = 0; r < 3; ++r)
                xml += QStringLiteral("<subitem type=\"%1\" id=\"%2\" count=\"%3\" price=\"%4\"/>")
                           .arg(1 << r)
                           .arg(id++)
                           .arg(r + 1)
                           .arg(2.5 * (r + 1))
                           .toUtf8();
            if (w % 2 == 0)
                xml += "<performance_milestone id=\"7\" type=\"1\" amount=\"0.5\" percentage=\"1\"/>";
            xml += "</item>\r\n";
        }
        xml += "  </item>\r\n";
    }
    xml += "</data_file>\r\n";
    return xml;
}

std::vector<pugi::xml_node> Select(const CVelmDoc &doc, const char *xpath)
{
    std::vector<pugi::xml_node> nodes;
    for (const pugi::xpath_node &x : XmlSelectNodes(*doc.GetDom(), xpath))
        nodes.push_back(x.node());
    return nodes;
}

// What a view keeps of the document from its notices alone: the ids of
// the items, each with its parent's id. After any replay it must match a
// fresh reading of the DOM.
class CItemMirror
{
public:
    explicit CItemMirror(CVelmDoc &doc) : m_doc(doc)
    {
        Load();
        CDocumentNotifier *n = &doc.Notifier();
        QObject::connect(n, &CDocumentNotifier::elementInserted, n, [this](pugi::xml_node e, int) {
            XmlForEachElement(e, true, [this](pugi::xml_node item) { Add(item); });
        });
        QObject::connect(n, &CDocumentNotifier::elementAboutToBeRemoved, n, [this](pugi::xml_node e, int) {
            XmlForEachElement(e, true, [this](pugi::xml_node item) {
                if (IsItem(item))
                    m_parents.erase(NoticeId(item));
            });
        });
        QObject::connect(n, &CDocumentNotifier::domReplaced, n, [this] { Load(); });
    }
    std::map<int, int> Parents() const { return m_parents; }
    std::map<int, int> Fresh() const
    {
        std::map<int, int> fresh;
        for (pugi::xml_node item : Select(m_doc, "//item"))
            fresh[NoticeId(item)] = NoticeId(item.parent());
        return fresh;
    }

private:
    static bool IsItem(pugi::xml_node n) { return std::strcmp(n.name(), "item") == 0; }
    void Add(pugi::xml_node item)
    {
        if (IsItem(item))
            m_parents[NoticeId(item)] = NoticeId(item.parent());
    }
    void Load() { m_parents = Fresh(); }
    CVelmDoc &m_doc;
    std::map<int, int> m_parents;
};

} // namespace

// Random edits of every kind the notices announce (attributes set and
// removed, elements made, deleted, copied and moved, milestones), some of
// them failing half-way, with undos, redos, merges and the step limit in
// between: every state the history can reach comes back byte for byte as
// it was, with the cache and a listener of the notices in step.
TEST(UndoReplay, RandomStructuralEditsComeBackByteForByte)
{
    auto doc = DocFromXml(Estimate());
    ASSERT_TRUE(doc);
    ScopedProfileValue limit("undo_count", 15);
    const CUndoHistory &undo = doc->GetUndoHistory();
    CItemMirror mirror(*doc);

    std::vector<QByteArray> model{Text(*doc)};
    int current = 0, top = 0;
    std::mt19937 rng(5);
    const auto pick = [&](const std::vector<pugi::xml_node> &nodes) {
        return nodes.empty() ? pugi::xml_node() : nodes[rng() % nodes.size()];
    };
    // The cache follows attribute writes as the view keeps it.
    const auto reload = [&](pugi::xml_node element) {
        if (CNodeInfo *record = doc->FindCachedNode(NoticeId(element)))
            record->Load();
    };
    const auto edit = [&](int kind, int op) {
        switch (kind) {
        case 0:
            XmlSetAttr(pick(Select(*doc, "//item")), "name", QStringLiteral("labots %1").arg(op), true);
            break;
        case 1:
            if (const pugi::xml_node s = pick(Select(*doc, "//subitem"))) {
                XmlSetAttr(s, "price", QString::number(op), true);
                reload(s);
            }
            break;
        case 2: // a new attribute, then one that was there goes
            XmlSetAttr(pick(Select(*doc, "//item[@type='0']")), "comment", QStringLiteral("k%1").arg(op), true);
            if (const pugi::xml_node w = pick(Select(*doc, "//item[@type='0']"))) {
                XmlRemoveAttr(w, "amount", true);
                reload(w);
            }
            break;
        case 3:
            EXPECT_TRUE(doc->CreateNode(pick(Select(*doc, "//item[@type='0']")), "subitem", "Krāsa"));
            break;
        case 4:
            if (const pugi::xml_node s = pick(Select(*doc, "//subitem"))) {
                EXPECT_TRUE(doc->DeleteNode(NoticeId(s)));
            }
            break;
        case 5: // a work copied into another category
            EXPECT_TRUE(doc->InsertNodeCopy(pick(Select(*doc, "//item[@type='0']")),
                                            pick(Select(*doc, "//item[@type='1']")), true));
            break;
        case 6: // a work moved into another category
            EXPECT_TRUE(doc->InsertNodeCopy(pick(Select(*doc, "//item[@type='0']")),
                                            pick(Select(*doc, "//item[@type='1']")), false));
            break;
        case 7:
            if (const pugi::xml_node w = pick(Select(*doc, "//item[@type='0']"))) {
                EXPECT_TRUE(doc->DeleteNode(NoticeId(w)));
            }
            break;
        case 8:
            if (CNodeInfo *r = doc->FindCachedNode(NoticeId(pick(Select(*doc, "//item[@type='0']")))))
                r->AddMilestone(2, op, false, op * 0.5, true);
            break;
        default:
            XmlSetAttr(doc->GetDom()->child("data_file").child("general").child("document"), "doc_name",
                       QStringLiteral("d%1").arg(op), true);
            break;
        }
    };

    int lastCode = uaOpenDocument, lastD1 = 0;
    for (int op = 0; op < 400; ++op) {
        const int choice = int(rng() % 10);
        if (choice < 7) {
            const int outcome = int(rng() % 5); // 0..2 commit, 3 fails, 4 throws
            const int code = rng() % 3 == 0 ? uaItemEdit : uaAddWork;
            const int d1 = int(rng() % 2);
            const QByteArray before = Text(*doc);
            bool committed = false;
            try {
                CEditScope scope(*doc, code, d1);
                const int edits = 1 + int(rng() % 3);
                for (int i = 0; i < edits; ++i)
                    edit(int(rng() % 10), op);
                if (outcome == 4)
                    throw std::runtime_error("half-way");
                if (outcome < 3)
                    committed = scope.Commit();
            } catch (const std::runtime_error &) {
            }
            if (!committed) {
                ASSERT_EQ(Text(*doc), before) << op;
            } else {
                const bool merge = code == uaItemEdit && code == lastCode && d1 == lastD1 && current >= 1;
                if (merge)
                    --current;
                model.resize(size_t(current + 1));
                model.push_back(Text(*doc));
                current = top = current + 1;
                if (current >= 15) {
                    const int n = current - 15 + 1;
                    model.erase(model.begin(), model.begin() + n);
                    current -= n;
                    top -= n;
                }
                lastCode = code;
                lastD1 = d1;
            }
        } else {
            const bool back = choice < 9;
            const int steps = 1 + int(rng() % 3);
            const int target = back ? current - steps : current + steps;
            const bool reachable = target >= 0 && target <= top;
            ASSERT_EQ(doc->UndoRedo(back, steps).has_value(), reachable) << op;
            if (reachable) {
                current = target;
                lastCode = 0;
                ASSERT_EQ(Text(*doc), model[size_t(current)]) << op;
            }
        }
        ASSERT_EQ(undo.GetCurrent(), current) << op;
        ASSERT_EQ(undo.GetTop(), top) << op;
        ASSERT_EQ(mirror.Parents(), mirror.Fresh()) << op;
        if (op % 20 == 0) {
            ExpectCacheMatchesDom(*doc);
            for (int i = 0; i <= top; ++i)
                ASSERT_EQ(undo.GetSnapshotText(i), model[size_t(i)]) << "state " << i << " after step " << op;
        }
    }
    ExpectCacheMatchesDom(*doc);
    // All the way back and forward again.
    ASSERT_TRUE(doc->UndoRedo(true, current).has_value());
    EXPECT_EQ(Text(*doc), model.front());
    ASSERT_TRUE(doc->UndoRedo(false, top).has_value());
    EXPECT_EQ(Text(*doc), model.back());
    ExpectCacheMatchesDom(*doc);
}

// A step is what its edit touched: undoing an edit of one attribute
// announces that attribute alone, and the history holds no copy of the
// document.
TEST(UndoReplay, AStepAnnouncesWhatItsEditTouched)
{
    auto doc = DocFromXml(Estimate());
    ASSERT_TRUE(doc);
    const pugi::xml_node work = Select(*doc, "//item[@type='0']")[3];
    const int id = NoticeId(work);
    {
        CEditScope scope(*doc, uaItemEdit, id);
        XmlSetAttr(work, "amount", QStringLiteral("42"), true);
        ASSERT_TRUE(scope.Commit());
    }
    EXPECT_TRUE(doc->GetUndoHistory().GetPresentText().isEmpty());
    CNoticeLog log(*doc);
    ASSERT_EQ(doc->UndoRedo(true, 1), 0);
    EXPECT_EQ(log.Lines(), QStringList({QStringLiteral("changed %1 amount").arg(id), "history"}));
    EXPECT_EQ(XmlAttr(work, "amount"), QStringLiteral("4"));
    EXPECT_EQ(doc->GetReplayedItems(), std::vector<int>{id});
    EXPECT_FALSE(doc->ReplayReachedBeyondItems());
    EXPECT_EQ(doc->FindCachedNode(id)->m_dQuantity, 4.0);
    log.Clear();
    ASSERT_EQ(doc->UndoRedo(false, 1), id);
    EXPECT_EQ(log.Lines(), QStringList({QStringLiteral("changed %1 amount").arg(id), "history"}));
    EXPECT_EQ(doc->FindCachedNode(id)->m_dQuantity, 42.0);
}

// Changes noted one after another under one element are placed without a
// walk along its ancestors' siblings; an edit taken back, or a step undone,
// shifts those siblings, and the next change there must still find its
// place. Each case moves a work of the category to the nearer end by
// copying one in, then takes that back; the later edit under the work must
// undo and redo exactly.
TEST(UndoReplay, ChangesAfterATakenBackEditFindTheirPlace)
{
    for (const bool undoStep : {false, true}) {
        SCOPED_TRACE(undoStep ? "step undone" : "edit taken back");
        auto doc = DocFromXml(Estimate());
        ASSERT_TRUE(doc);
        const std::vector<pugi::xml_node> categories = Select(*doc, "/data_file/item");
        const pugi::xml_node category = categories[2];
        std::vector<pugi::xml_node> works;
        for (pugi::xml_node w : category.children("item"))
            works.push_back(w);
        ASSERT_GE(works.size(), 2u);
        const pugi::xml_node work = works[works.size() - 2];
        const QByteArray opened = Text(*doc);
        // A change outside any edit: a failed edit is taken back to it, not
        // to an empty record; the next step holds it.
        XmlSetAttr(categories[0], "comment", QStringLiteral("x"), true);
        {
            CEditScope scope(*doc, uaAddWork, 0);
            ASSERT_TRUE(doc->InsertNodeCopy(work, category, true));
            ASSERT_TRUE(doc->CreateNode(work, "subitem", QStringLiteral("Krāsa")));
            if (undoStep)
                ASSERT_TRUE(scope.Commit());
        }
        if (undoStep)
            ASSERT_TRUE(doc->UndoRedo(true, 1).has_value());
        {
            CEditScope scope(*doc, uaAddWork, 0);
            ASSERT_TRUE(doc->CreateNode(work, "subitem", QStringLiteral("Līme")));
            ASSERT_TRUE(scope.Commit());
        }
        const QByteArray after = Text(*doc);
        ASSERT_TRUE(doc->UndoRedo(true, 1).has_value());
        EXPECT_EQ(Text(*doc), opened);
        ASSERT_TRUE(doc->UndoRedo(false, 1).has_value());
        EXPECT_EQ(Text(*doc), after);
        ExpectCacheMatchesDom(*doc);
    }
}
