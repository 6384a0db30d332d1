/*
 * Checks CUndoHistory, alone and as CVelmDoc drives it, and CEditScope. Each test keeps its own
 * picture of the history: a list of texts with a current and a top index. A recording drops
 * everything above current, a merge first steps current back so the new text replaces the last
 * one, and a full history drops its oldest texts. Undo and redo must give back each text byte for
 * byte, together with the cache, the selected row, the modified mark and the menu texts. An edit
 * scope that ends without Commit must leave neither a change nor a step.
 */
#include "document/DocTestSupport.h"

#include "common/ScopedProfileValue.h"
#include "core/XmlHelpers.h"
#include "document/EditScope.h"
#include "document/UndoHistory.h"

#include <random>
#include <stdexcept>

namespace {

// Three works under a category; the names are what edits change.
const QByteArray kEstimate = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<data_file type=\"standart\"><general/>"
                             "<item id=\"100\" order=\"0\" type=\"1\" name=\"Jumts\">"
                             "<item id=\"101\" order=\"0\" type=\"0\" name=\"Segums\" amount=\"2\">"
                             "<subitem id=\"102\" order=\"0\" type=\"32\" count=\"1\" price=\"5\"/></item>"
                             "<item id=\"103\" order=\"1\" type=\"0\" name=\"Latojums\"/></item>"
                             "</data_file>\r\n";

// Finds any element by its id, passed as an XPath variable.
pugi::xml_node Node(const CVelmDoc &doc, int id)
{
    return XmlSelectNode(*doc.GetDom(), "//*[@id=$id]", {{"id", QString::number(id)}});
}

QByteArray Text(const CVelmDoc &doc)
{
    return XmlToUtf8(*doc.GetDom());
}

void Rename(CVelmDoc &doc, int id, const QString &name)
{
    XmlSetAttr(Node(doc, id), "name", name, false);
}

// A code and the two data values handed to Record.
struct Step
{
    int code, d1, d2;
};

struct MergeCase
{
    const char *what;
    int first; // code of the document's first recording
    Step a, b;
    bool merged;
};

class UndoMerge : public ::testing::TestWithParam<MergeCase>
{
};

} // namespace

// Snapshot 0 is the first recording. A merged pair of renames leaves current at 1 and an unmerged
// pair at 2. The top stays at current, and the description comes from the later action.
TEST_P(UndoMerge, RepeatedEditsShareOneSnapshot)
{
    const MergeCase c = GetParam();
    auto doc = DocFromXml(kEstimate);
    ASSERT_TRUE(doc);
    // SetDom recorded the opening; a history of its own starts from the given code.
    CUndoHistory undo;
    undo.SetDocument(doc->GetDom());
    ASSERT_TRUE(undo.Record(c.first));
    const QByteArray before = Text(*doc);

    Rename(*doc, 101, "pirmais");
    ASSERT_TRUE(undo.Record(c.a.code, c.a.d1, c.a.d2));
    Rename(*doc, 101, "otrais");
    ASSERT_TRUE(undo.Record(c.b.code, c.b.d1, c.b.d2));

    EXPECT_EQ(undo.GetCurrent(), c.merged ? 1 : 2);
    EXPECT_EQ(undo.GetTop(), undo.GetCurrent());
    EXPECT_EQ(undo.GetCount(), undo.GetCurrent() + 1);
    EXPECT_EQ(undo.GetSnapshotText(undo.GetCurrent()), Text(*doc));
    EXPECT_EQ(undo.GetSnapshotText(0), before);
    EXPECT_EQ(undo.GetDescription(undo.GetCurrent()), CUndoHistory::GetActionText(c.b.code));
}

// From the cases: 0x2001 merges on the same first value even when the second differs. 0x3002 needs
// both values equal, and 0x4001 merges whatever its values. A different code, the 0x1100 action
// and the 0x5001 group never merge.
INSTANTIATE_TEST_SUITE_P(
    Rules, UndoMerge,
    ::testing::Values(MergeCase{"same item name", uaNewDocument, {0x2001, 5, 0}, {0x2001, 5, 9}, true},
                      MergeCase{"names of two items", uaNewDocument, {0x2001, 5, 0}, {0x2001, 6, 0}, false},
                      MergeCase{"name then edits of an item", uaNewDocument, {0x2001, 5, 0}, {0x2002, 5, 0}, false},
                      MergeCase{"same cost record", uaNewDocument, {0x3002, 5, 7}, {0x3002, 5, 7}, true},
                      MergeCase{"another record of the item", uaNewDocument, {0x3002, 5, 7}, {0x3002, 5, 8}, false},
                      MergeCase{"overheads twice", uaNewDocument, {0x4001, 1, 2}, {0x4001, 3, 4}, true},
                      MergeCase{"overheads then schedule", uaNewDocument, {0x4001, 0, 0}, {0x4004, 0, 0}, false},
                      MergeCase{"structural actions", uaNewDocument, {0x1100, 0, 0}, {0x1100, 0, 0}, false},
                      MergeCase{"unknown group", uaNewDocument, {0x5001, 0, 0}, {0x5001, 0, 0}, false},
                      // The first snapshot is never replaced, even by its own action.
                      MergeCase{"over the first snapshot", 0x4001, {0x4001, 0, 0}, {0x4001, 0, 0}, true}),
    [](const ::testing::TestParamInfo<MergeCase> &info) {
        // Test names may hold only letters, digits and underscores, so every other character of
        // the case text becomes an underscore.
        std::string name = info.param.what;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(UndoHistory, UndoAndRedoRestoreTheDocumentAndTheSelectedRow)
{
    auto doc = DocFromXml(kEstimate);
    ASSERT_TRUE(doc);
    CDocAppState state;
    state.Activate(doc.get());
    const CUndoHistory &undo = doc->GetUndoHistory();
    ASSERT_EQ(undo.GetCurrent(), 0);
    EXPECT_EQ(undo.GetDescription(0), QString("Atvērts tāmes dokuments"));
    // The selected row is stored with the present snapshot, here the opening one, and comes back
    // from UndoRedo when that snapshot is reached again.
    doc->SetUndoCurrentData(103);
    const QByteArray opened = Text(*doc);

    Rename(*doc, 101, "Jauns segums");
    doc->RecordUndo(uaItemName, 101);
    doc->SetUndoCurrentData(101);
    ASSERT_TRUE(doc->DeleteNode(102));
    doc->RecordUndo(uaDeleteResource, 101, 102);
    const QByteArray edited = Text(*doc);
    EXPECT_FALSE(doc->FindCachedNode(102));

    CCmdUIState ui;
    // The undo text is the verb, a space, the action's description, a space and then the shortcut
    // after a tab. With nothing above current, redo is off and names no action.
    undo.UpdateUndoUI(ui);
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.text, QString("Atsaukt Resurss dzēsts \tCtrl+Z"));
    undo.UpdateRedoUI(ui);
    EXPECT_FALSE(ui.enabled);
    EXPECT_EQ(ui.text, QString("Atkārtot\tCtrl+Y"));

    // Out of reach: nothing happens.
    doc->SetModifiedFlag(false);
    // From current 2, three steps back and one step forward are out of reach. A refused step
    // leaves the text, the position and the modified mark alone.
    EXPECT_FALSE(doc->UndoRedo(true, 3));
    EXPECT_FALSE(doc->UndoRedo(false, 1));
    EXPECT_EQ(Text(*doc), edited);
    EXPECT_EQ(undo.GetCurrent(), 2);
    EXPECT_FALSE(doc->IsModified());

    // Two steps back: the opened document, the row selected then, a cache
    // that matches it, and a document that differs from what was saved.
    EXPECT_EQ(doc->UndoRedo(true, 2), 103);
    EXPECT_EQ(Text(*doc), opened);
    ExpectCacheMatchesDom(*doc);
    ASSERT_TRUE(doc->FindCachedNode(102));
    EXPECT_EQ(XmlAttr(doc->GetItemById(101), "name"), QString("Segums"));
    EXPECT_TRUE(doc->IsModified());
    // After an undo there is no last action, so the next recording cannot merge with the step it
    // lands on.
    EXPECT_EQ(undo.GetLastAction(), 0);
    undo.UpdateUndoUI(ui);
    EXPECT_FALSE(ui.enabled);
    EXPECT_EQ(ui.text, QString("Atsaukt\tCtrl+Z"));
    undo.UpdateRedoUI(ui);
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.text, QString("Atkārtot Posteņa nosaukums\tCtrl+Y"));

    // Forward again, one step and then the rest.
    EXPECT_EQ(doc->UndoRedo(false, 1), 101);
    EXPECT_EQ(XmlAttr(doc->GetItemById(101), "name"), QString("Jauns segums"));
    EXPECT_EQ(doc->UndoRedo(false, 1), 101);
    EXPECT_EQ(Text(*doc), edited);
    ExpectCacheMatchesDom(*doc);

    // The same edit after an undo is not merged into the one undone: it
    // drops the redo step and becomes the new top.
    ASSERT_TRUE(doc->UndoRedo(true, 1));
    Rename(*doc, 101, "Vēl cits");
    doc->RecordUndo(uaDeleteResource, 101, 102);
    EXPECT_EQ(undo.GetCurrent(), 2);
    EXPECT_EQ(undo.GetTop(), 2);
    EXPECT_EQ(undo.GetSnapshotText(2), Text(*doc));
    undo.UpdateRedoUI(ui);
    EXPECT_FALSE(ui.enabled);
}

// The four renames record first values 101 to 104, so none of them merge. With room for three
// snapshots, the opening state and the first rename are dropped, and snapshot i holds states[i +
// 2].
TEST(UndoHistory, CapacityComesFromTheProfile)
{
    auto doc = DocFromXml(kEstimate);
    ASSERT_TRUE(doc);
    const CUndoHistory &undo = doc->GetUndoHistory();
    {
        ScopedProfileValue limit("undo_count", 3);
        std::vector<QByteArray> states{Text(*doc)};
        for (int i = 1; i <= 4; ++i) {
            Rename(*doc, 101, QStringLiteral("nosaukums %1").arg(i));
            doc->RecordUndo(uaItemName, 100 + i);
            states.push_back(Text(*doc));
        }
        EXPECT_EQ(undo.GetCurrent(), 2);
        EXPECT_EQ(undo.GetTop(), 2);
        ASSERT_EQ(undo.GetCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(undo.GetSnapshotText(i), states[size_t(i + 2)]) << i;
        // Two steps can be undone, not three.
        EXPECT_FALSE(doc->UndoRedo(true, 3));
        // Landing on snapshot 0, the second rename, reports 102, the value that recording was
        // given.
        EXPECT_EQ(doc->UndoRedo(true, 2), 102);
        EXPECT_EQ(Text(*doc), states[2]);
    }
    // A limit of 0 or below keeps no history at all. Recording still reports success, both indexes
    // stay at -1 and every step is refused.
    for (int count : {0, -5}) {
        ScopedProfileValue limit("undo_count", count);
        Rename(*doc, 101, QStringLiteral("bez vēstures %1").arg(count));
        EXPECT_TRUE(doc->RecordUndo(uaItemName, 101));
        EXPECT_EQ(undo.GetCurrent(), -1) << count;
        EXPECT_EQ(undo.GetTop(), -1) << count;
        EXPECT_EQ(undo.GetCount(), 0) << count;
        CCmdUIState ui;
        undo.UpdateUndoUI(ui);
        EXPECT_FALSE(ui.enabled);
        undo.UpdateRedoUI(ui);
        EXPECT_FALSE(ui.enabled);
        EXPECT_FALSE(doc->UndoRedo(true, 1));
        EXPECT_FALSE(doc->UndoRedo(false, 0));
    }
    // With room again, the history starts over from the present state.
    EXPECT_TRUE(doc->RecordUndo(uaItemName, 101));
    EXPECT_EQ(undo.GetCurrent(), 0);
    EXPECT_EQ(undo.GetSnapshotText(0), Text(*doc));
}

// Codes without a text, 0 and unlisted groups among them, give an empty string.
TEST(UndoHistory, ActionTextsAndNoDocument)
{
    const struct
    {
        int code;
        const char *text;
    } cases[] = {
        {0x1001, "Jauns tāmes dokuments"},
        {0x1100, "Pievienots jauns darbs"},
        {0x1209, "Resurss pārvietots"},
        {0x2002, "Posteņa labojumi"},
        {0x3001, "Resursa nosaukums"},
        {0x4000, "Dokumenta rekvizītu maiņa"},
        {0x400A, "Finanšu dokumentu datu maiņa"},
        {0x400C, "Cenu profilu datu maiņa"},
        {0x1000, ""},
        {0x2003, ""},
        {0x5001, ""},
        {0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CUndoHistory::GetActionText(c.code), QString::fromUtf8(c.text)) << std::hex << c.code;

    // An action without a description records like any other.
    auto doc = DocFromXml(kEstimate);
    ASSERT_TRUE(doc);
    Rename(*doc, 101, "x");
    ASSERT_TRUE(doc->RecordUndo(0x2777, 101));
    CCmdUIState ui;
    doc->GetUndoHistory().UpdateUndoUI(ui);
    EXPECT_TRUE(ui.enabled);
    // An empty description still keeps the two spaces that surround it.
    EXPECT_EQ(ui.text, QString("Atsaukt  \tCtrl+Z"));

    // A history with no document cannot record, and it stays at -1.
    CUndoHistory detached;
    EXPECT_FALSE(detached.Record(uaItemName, 1));
    EXPECT_EQ(detached.GetCurrent(), -1);
}

// The history keeps all but the present snapshot as differences, some of
// them compressed in the background; whatever the order of edits, merges,
// undos, redos and trims, every reachable snapshot must come back as it was
// recorded. Checked against the plain list of texts the history stands for.
TEST(UndoHistory, EverySnapshotComesBackAsRecorded)
{
    // Large enough that edits far apart make differences worth compressing.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data_file type=\"standart\"><general/>";
    for (int i = 0; i < 1500; ++i)
        xml += QStringLiteral("<item id=\"%1\" order=\"%2\" type=\"0\" name=\"Darbs numur %2 ar garu nosaukumu\" "
                              "amount=\"%3\"/>")
                   .arg(1000 + i)
                   .arg(i)
                   .arg(i % 17)
                   .toUtf8();
    xml += "</data_file>\r\n";
    auto doc = DocFromXml(xml);
    ASSERT_TRUE(doc);
    // Room for twelve snapshots, so 300 steps hit the trim again and again.
    ScopedProfileValue limit("undo_count", 12);
    const CUndoHistory &undo = doc->GetUndoHistory();

    std::vector<QByteArray> model{Text(*doc)};
    // lastCode starts at the opening's code, so the first edit is compared with it. current and
    // top mirror the history's indexes.
    int current = 0, top = 0, lastCode = uaOpenDocument, lastD1 = 0;
    std::mt19937 rng(7);
    for (int op = 0; op < 300; ++op) {
        // Six in ten are edits, two are undos and two are redos, each of one to four steps.
        const int choice = int(rng() % 10);
        if (choice < 6) {
            // An edit: one row, or the first and the last row together.
            const int row = int(rng() % 1500);
            Rename(*doc, 1000 + row, QStringLiteral("labots %1").arg(op));
            // Choice 5 also writes the row mirrored at the far end, 2499 - row, so one step spans
            // both ends of the document.
            if (choice == 5)
                XmlSetAttr(Node(*doc, 2499 - row), "amount", QString::number(op), false);
            const int code = choice < 3 ? uaItemName : uaOverheads;
            const int d1 = int(rng() % 3);
            ASSERT_TRUE(doc->RecordUndo(code, d1));
            // The merge rule of the parameterised cases: the same code, for item names also the
            // same first value, and never over snapshot 0.
            const bool merge = code == lastCode && (code == uaOverheads || d1 == lastD1) && current >= 1;
            if (merge)
                --current;
            model.resize(size_t(current + 1));
            model.push_back(Text(*doc));
            current = top = current + 1;
            // Trims once current reaches twelve. At 12, one text goes, which leaves indexes 0 to
            // 11.
            if (current >= 12) {
                const int n = current - 12 + 1;
                model.erase(model.begin(), model.begin() + n);
                current -= n;
                top -= n;
            }
            lastCode = code;
            lastD1 = d1;
        } else {
            const bool back = choice < 8;
            const int steps = 1 + int(rng() % 4);
            const int target = back ? current - steps : current + steps;
            const bool reachable = target >= 0 && target <= top;
            ASSERT_EQ(doc->UndoRedo(back, steps).has_value(), reachable) << op;
            if (reachable) {
                current = target;
                // An undo or redo clears the last action, so the next edit never merges.
                lastCode = 0;
                ASSERT_EQ(Text(*doc), model[size_t(current)]) << op;
            }
        }
        ASSERT_EQ(undo.GetCurrent(), current) << op;
        ASSERT_EQ(undo.GetTop(), top) << op;
        // Waiting now and then lets background packing finish, so the snapshots are compared after
        // it as well as while it may still run.
        if (op % 25 == 0)
            WaitForUndoPacking();
        for (int i = 0; i <= top; ++i)
            ASSERT_EQ(undo.GetSnapshotText(i), model[size_t(i)]) << "snapshot " << i << " after step " << op;
    }
}

// Edits bracketed by edit scopes, some of them failing half-way (a step
// that fails, an exception): a failed edit leaves neither a change nor a
// step behind, and every reachable snapshot is exactly what the committed
// edits left.
TEST(EditScope, FailedEditsLeaveNoTraceAndEveryStepComesBack)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data_file type=\"standart\"><general/>";
    for (int i = 0; i < 200; ++i)
        xml += QStringLiteral("<item id=\"%1\" order=\"%2\" type=\"0\" name=\"Darbs %2\" amount=\"%3\"/>")
                   .arg(1000 + i)
                   .arg(i)
                   .arg(i % 7)
                   .toUtf8();
    xml += "</data_file>\r\n";
    auto doc = DocFromXml(xml);
    ASSERT_TRUE(doc);
    ScopedProfileValue limit("undo_count", 50);
    const CUndoHistory &undo = doc->GetUndoHistory();
    // Collects the document's notices: a commit shows as "history" and a rolled-back edit as
    // "dom".
    CNoticeLog log(*doc);

    std::vector<QByteArray> model{Text(*doc)};
    std::mt19937 rng(11);
    int failures = 0;
    for (int op = 0; op < 120; ++op) {
        const QByteArray before = Text(*doc);
        const bool wasModified = doc->IsModified();
        const int historyBefore = undo.GetCurrent();
        const int row = 1000 + int(rng() % 200);
        const int outcome = int(rng() % 4); // 0 commit, 1 step fails, 2 exception, 3 inner scope fails
        log.Clear();
        const auto runEdit = [&]() -> bool {
            // Each edit renames a row and adds a subitem under it, and outcome then decides how
            // the scope ends.
            CEditScope edit(*doc, uaAddMaterial, row, op);
            Rename(*doc, row, QStringLiteral("labots %1").arg(op));
            const pugi::xml_node added = doc->CreateNode(Node(*doc, row), "subitem", QStringLiteral("Krāsa"));
            EXPECT_TRUE(added);
            if (outcome == 1)
                return false; // the step failed: the scope ends without Commit
            if (outcome == 2)
                throw std::runtime_error("failed half-way");
            if (outcome == 3) {
                // An inner scope that ends without Commit makes the outer Commit fail too, as the
                // expectation for outcome 3 shows.
                CEditScope inner(*doc, uaAddMaterial, row, op);
                XmlSetAttr(added, "price", QStringLiteral("1.5"), true);
            }
            return edit.Commit();
        };
        bool committed = false;
        try {
            committed = runEdit();
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(committed, outcome == 0) << op;
        if (committed) {
            // A commit drops any texts above the step it started from and adds one. Here no commit
            // merges with the step before it.
            model.resize(size_t(historyBefore + 1));
            model.push_back(Text(*doc));
            ASSERT_EQ(undo.GetCurrent(), historyBefore + 1) << op;
            EXPECT_TRUE(doc->IsModified());
            EXPECT_TRUE(log.Lines().contains("history")) << op;
        } else {
            ++failures;
            ASSERT_EQ(Text(*doc), before) << op;
            ASSERT_EQ(undo.GetCurrent(), historyBefore) << op;
            EXPECT_EQ(doc->IsModified(), wasModified) << op;
            // Rolling back keeps the row's cache record.
            EXPECT_FALSE(doc->FindCachedNode(row) == nullptr) << op;
            EXPECT_TRUE(log.Lines().contains("dom")) << op;
            EXPECT_FALSE(log.Lines().contains("history")) << op;
        }
        ASSERT_EQ(undo.GetTop(), undo.GetCurrent()) << op;
    }
    // Three outcomes in four fail, so 120 edits should give far more than twenty failures.
    EXPECT_GT(failures, 20);
    ExpectCacheMatchesDom(*doc);
    WaitForUndoPacking();
    ASSERT_EQ(undo.GetTop() + 1, int(model.size()));
    for (int i = 0; i <= undo.GetTop(); ++i)
        ASSERT_EQ(undo.GetSnapshotText(i), model[size_t(i)]) << "snapshot " << i;
    // Back through every committed edit to the opened document.
    ASSERT_TRUE(doc->UndoRedo(true, undo.GetCurrent()).has_value());
    EXPECT_EQ(Text(*doc), model.front());
}

// A scope takes its text back from the undo history's present snapshot
// only while the DOM still matches it: a write that was never recorded,
// and a step undone, come back as they were.
TEST(EditScope, FailedEditsRestoreWritesMadeSinceTheLastStep)
{
    auto doc = DocFromXml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data_file type=\"standart\"><general/>"
                          "<item id=\"1\" order=\"0\" type=\"0\" name=\"A\" amount=\"1\"/></data_file>\r\n");
    ASSERT_TRUE(doc);
    const pugi::xml_node item = Node(*doc, 1);
    const auto failedEdit = [&] {
        CEditScope edit(*doc, uaItemEdit, 1);
        XmlSetAttr(Node(*doc, 1), "amount", QStringLiteral("99"), true);
    };

    // Recorded as a step with amount 2.
    XmlSetAttr(item, "amount", QStringLiteral("2"), true);
    ASSERT_TRUE(doc->RecordUndo(uaItemEdit, 1));
    // Written but never recorded. A failed edit must restore this text, not the recorded snapshot.
    XmlSetAttr(item, "item_expanded", QStringLiteral("1"), false);
    const QByteArray unrecorded = Text(*doc);
    // Writes amount 99 and ends without Commit.
    failedEdit();
    EXPECT_EQ(Text(*doc), unrecorded);

    {
        CEditScope edit(*doc, uaAddWork, 1);
        XmlSetAttr(Node(*doc, 1), "amount", QStringLiteral("3"), true);
        ASSERT_TRUE(edit.Commit());
    }
    // After the committed amount 3 is undone, a failed edit must bring back the undone state, with
    // amount 2.
    ASSERT_TRUE(doc->UndoRedo(true, 1).has_value());
    const QByteArray undone = Text(*doc);
    failedEdit();
    EXPECT_EQ(Text(*doc), undone);
    EXPECT_EQ(XmlAttr(Node(*doc, 1), "amount"), QStringLiteral("2"));
}
