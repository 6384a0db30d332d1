/*
 * Tests the norms tree pane CTreeNormativi against each catalog backend. It covers filling and
 * lazy expansion, labels, delete, move, drag and drop, rename, new sections, copy and paste,
 * read-only provider catalogues and key handling. The fixture builds a fresh test environment with
 * a chosen user mode and can install two test providers. It loads settings whose standart block is
 * replaced by three own norms, then creates the pane and fills it. Find locates a tree item by
 * record id, and Order reads a record's stored order back through a catalogue cursor, so each test
 * checks the pane and the store separately. Triggers created directly on the database make the
 * store refuse chosen deletes and reparents, so tests can check that a refused change leaves every
 * order as it was.
 */
#include "CatalogTestEnv.h"
#include "catalog/NormsCatalog.h"
#include "catalog/gui/TreeDropTarget.h"
#include "catalog/gui/TreeNormativi.h"
#include "core/ResourceStrings.h"
#include "core/TreeItemKinds.h"
#include "platform/MessageBox.h"
#include "shell/controls/LabelEdit.h"
#include "shell/controls/LanguageBarForm.h"
#include "shell/controls/TabControlBar.h"
#include "shell/frame/MainFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Norms with types, a section without children and three own norms.
constexpr const char *kPaneNormsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="1000" name="Normatīvi">
	<item id="1100" order="0" type="1" name="Zemes darbi">
		<item id="1110" order="0" type="0" name="Rakšana" code="01-001" unit="m3">
			<subitem id="1111" order="0" type="32" name="Strādnieks" count="0.25" price="8.5" unit="c/h"/>
			<subitem id="1112" order="1" type="128" name="Ekskavators" count="0.05"/>
			<subitem id="1113" order="2" type="64" subitem_aux="1" name="Smiltis"/>
		</item>
		<item id="1120" order="1" type="0" name="Aizbēršana" code="01-002" code_norms="A"/>
	</item>
	<item id="1200" order="1" type="1" name="Tukša sadaļa"/>
</item>
)";

// Two provider catalogues; the first one's norm has its name and its
// resource's name and price enciphered (written backwards by the test provider).
constexpr const char *kProvider1Xml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="301000" name="Piegādātāja katalogs">
	<item id="301100" order="0" type="1" name="Jumta darbi">
		<item id="301110" order="0" type="0" crypted="1" name="sakšeS" code="P-1" unit="m2">
			<subitem id="301111" order="0" type="64" crypted="5" name="sdrākS" count="1.1" price="05.7" unit="m2"/>
		</item>
	</item>
</item>
)";
// A second provider catalogue with one plain norm directly under its root.
constexpr const char *kProvider2Xml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="302000" name="Otrais katalogs">
	<item id="302100" order="0" type="0" name="Krāsošana" code="Q-1"/>
</item>
)";
// A main catalogue with only its root. With it the pane shows no main sections and opens the first
// provider.
constexpr const char *kEmptyNormsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="1000" name="Normatīvi"/>
)";

// Takes the shared test settings and replaces the whole standart element, including its tags, with
// one that holds three own norms with orders 0, 1 and 2. The end of the replaced span is the
// position of the closing tag plus the tag's length.
QByteArray PaneSettingsXml()
{
    QString xml = QString::fromUtf8(kTestSettingsXml);
    const qsizetype from = xml.indexOf(QStringLiteral("<standart>"));
    const qsizetype to = xml.indexOf(QStringLiteral("</standart>")) + int(strlen("</standart>"));
    xml.replace(from, to - from, QStringLiteral(R"(<standart>
		<item id="500" name="Mani normatīvi">
			<item id="510" order="0" type="0" name="Pirmais" code="S-1"/>
			<item id="520" order="1" type="0" name="Otrais" code="S-2"/>
			<item id="530" order="2" type="0" name="Trešais" code="S-3"/>
		</item>
	</standart>)"));
    return xml.toUtf8();
}

// Each test calls Load, LoadWithProviders or LoadWith itself, so the user mode and the main
// catalogue can differ from test to test. A GTEST_SKIP or failed ASSERT inside LoadWith only
// returns from LoadWith, which is why each test checks IsSkipped before it touches the pane.
class NormsPaneTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    void Load(int mode = -1) { LoadWith(mode, kPaneNormsXml, false); }
    // With both test providers serving their catalogues.
    void LoadWithProviders(int mode, const char *mainNorms) { LoadWith(mode, mainNorms, true); }
    // The mode goes to SetNetUserMode before loading; Load passes -1 unless a test gives a mode.
    // Providers are installed before Load, so SourceLoadAll can open their catalogues along with
    // the main one.
    void LoadWith(int mode, const char *mainNorms, bool providers)
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        m_env->SetNetUserMode(mode);
        if (providers)
            ASSERT_TRUE(m_env->InstallProviders(kProvider1Xml, kProvider2Xml));
        const QByteArray settings = PaneSettingsXml();
        const QString error = m_env->Load(providers ? SourceLoadAll : SourceLoadMain, settings.constData(), mainNorms);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        m_pane = std::make_unique<CTreeNormativi>();
        m_pane->resize(300, 400);
        // FillTree reads the top level only. Deeper branches are filled when they are expanded, as
        // the first test shows.
        m_pane->FillTree();
    }
    void TearDown() override
    {
        // The pane is released before the environment it was filled from.
        m_pane.reset();
        m_env.reset();
    }

    // Lists the first-column texts of parent's children, or of the top-level items when parent is
    // null.
    static QStringList Texts(QTreeWidgetItem *parent, CTreeNormativi &pane)
    {
        QStringList texts;
        const int count = parent ? parent->childCount() : pane.topLevelItemCount();
        for (int i = 0; i < count; ++i)
            texts << (parent ? parent->child(i) : pane.topLevelItem(i))->text(0);
        return texts;
    }
    // Walks every item in the pane, whether expanded or not, and returns the first whose item data
    // equals id, skipping items whose group is 101. Returns null if none matches. Placeholders
    // carry data 0, so they never match a real id.
    QTreeWidgetItem *Find(qint64 id) const
    {
        for (QTreeWidgetItemIterator it(m_pane.get()); *it; ++it)
            if (m_pane->GetItemData(*it) == id && m_pane->GroupOf(*it) != 101)
                return *it;
        return nullptr;
    }
    // Queries the record by id through a new cursor and returns its leading integer as text. It
    // returns "-" if the query fails, no record has that id, or the order field is missing, so a
    // deleted record reads "-".
    QString Order(int kind, int id)
    {
        CCatalogCursor cursor(m_env->Main());
        QString value;
        if (!cursor.Query(kind, QueryById, id) || cursor.IsEof() || !cursor.GetField("order", value))
            return QStringLiteral("-");
        return QString::number(LeadingInt(value));
    }

    std::unique_ptr<CCatalogTestEnv> m_env;
    std::unique_ptr<CTreeNormativi> m_pane;
};

TEST_P(NormsPaneTest, FillsLazilyWithLabels)
{
    Load();
    if (IsSkipped())
        return;
    CTreeNormativi &pane = *m_pane;
    // The two main sections come first, then the own-norms root titled "Mani normatīvi", whose
    // children are the three own norms.
    EXPECT_EQ(Texts(nullptr, pane), (QStringList{QStringLiteral("Zemes darbi"), QStringLiteral("Tukša sadaļa"),
                                                 QStringLiteral("Mani normatīvi")}));
    QTreeWidgetItem *own = pane.topLevelItem(2);
    EXPECT_FALSE(own->isExpanded()) << "the main catalogue is not empty";
    EXPECT_EQ(Texts(own, pane), (QStringList{QStringLiteral("S-1 Pirmais"), QStringLiteral("S-2 Otrais"),
                                             QStringLiteral("S-3 Trešais")}));

    // Unread branches carry one placeholder with item data 0.
    QTreeWidgetItem *empty = pane.topLevelItem(1);
    ASSERT_EQ(empty->childCount(), 1);
    EXPECT_EQ(pane.GetItemData(empty->child(0)), 0);
    empty->setExpanded(true);
    EXPECT_EQ(empty->childCount(), 0) << "an empty section loses its placeholder";

    QTreeWidgetItem *section = pane.topLevelItem(0);
    section->setExpanded(true);
    EXPECT_EQ(Texts(section, pane),
              (QStringList{QStringLiteral("01-001 Rakšana (m3)"), QStringLiteral("01-002; A Aizbēršana")}));
    QTreeWidgetItem *norm = section->child(0);
    norm->setExpanded(true);
    const QString currency = GetCurrencyName();
    ASSERT_EQ(norm->childCount(), 3);
    const QString first = norm->child(0)->text(0);
    // A priced resource label starts with the name and the price, holds the currency name, and
    // ends with " | ", the count and the unit inside the parentheses. The currency is checked
    // separately because it depends on settings.
    EXPECT_TRUE(first.startsWith(QStringLiteral("Strādnieks (8")) && first.contains(QStringLiteral(" | 0")) &&
                first.endsWith(QStringLiteral(" c/h)")))
        << qPrintable(first);
    EXPECT_TRUE(first.contains(currency)) << qPrintable(first);
    // A resource without count or price shows only its name.
    EXPECT_EQ(norm->child(2)->text(0), QStringLiteral("Smiltis"));
    // Resource rows: labour, machinery, auxiliary materials.
    const int base = pane.GetFirstResourceImage();
    EXPECT_EQ(pane.GetItemImage(norm->child(0)), base + 2);
    EXPECT_EQ(pane.GetItemImage(norm->child(1)), base + 3);
    EXPECT_EQ(pane.GetItemImage(norm->child(2)), base + 1 + 4);
    // Resource rows have no group (-1) and carry their own record id as item data.
    EXPECT_EQ(pane.GroupOf(norm->child(0)), -1);
    EXPECT_EQ(pane.GetItemData(norm->child(1)), 1112);
}

TEST_P(NormsPaneTest, DeleteClosesTheGapInOneStep)
{
    Load();
    if (IsSkipped())
        return;
    // Deleting the middle own norm, 520, removes its row and renumbers the later sibling so the
    // orders stay 0..n-1: 530 goes from 2 to 1.
    m_pane->SelectItem(Find(520));
    ASSERT_TRUE(m_pane->DeleteSelected(false));
    EXPECT_EQ(Find(520), nullptr);
    EXPECT_EQ(Order(CatalogOwnNorms, 510), QStringLiteral("0"));
    EXPECT_EQ(Order(CatalogOwnNorms, 530), QStringLiteral("1"));
    EXPECT_EQ(Order(CatalogOwnNorms, 520), QStringLiteral("-"));
}

// A trigger refuses the delete of one record; the statements go past the
// connection's one-statement guard.
bool RefuseDeleteOf520()
{
    // Uses the first open connection whose tables include tblNorms; the name is compared without
    // case because PostgreSQL folds unquoted names to lower case. SQLite gets a trigger with a
    // WHEN clause that aborts. Any other driver gets a plpgsql function and a row trigger that
    // calls it.
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen() || !db.tables().contains(QStringLiteral("tblNorms"), Qt::CaseInsensitive))
            continue;
        QSqlQuery query(db);
        if (db.driverName() == QStringLiteral("QSQLITE"))
            return query.exec(QStringLiteral("CREATE TRIGGER keep_520 BEFORE DELETE ON tblNorms WHEN old.id = 520 "
                                             "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        const bool made =
            query.exec(QStringLiteral("CREATE FUNCTION keep_520() RETURNS trigger AS $$ BEGIN IF OLD.id = 520 "
                                      "THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql")) &&
            query.exec(QStringLiteral("CREATE TRIGGER keep_520 BEFORE DELETE ON tblnorms FOR EACH ROW "
                                      "EXECUTE FUNCTION keep_520()"));
        if (!made)
            ADD_FAILURE() << qPrintable(query.lastError().text()) << " tables " << qPrintable(db.tables().join(u','));
        return made;
    }
    // If no open connection holds the norms table, nothing is created and false is returned.
    return false;
}

TEST_P(NormsPaneTest, FailedDeleteKeepsEveryOrder)
{
    if (GetParam() == CatalogBackend::Xml)
        GTEST_SKIP() << "an XML delete does not fail";
    Load();
    if (IsSkipped())
        return;
    ASSERT_TRUE(RefuseDeleteOf520());
    m_pane->SelectItem(Find(520));
    // The refused delete must leave 520 in the pane and every order unchanged, so the renumbering
    // of siblings is undone together with the delete.
    EXPECT_FALSE(m_pane->DeleteSelected(false));
    EXPECT_NE(Find(520), nullptr);
    EXPECT_EQ(Order(CatalogOwnNorms, 510), QStringLiteral("0"));
    EXPECT_EQ(Order(CatalogOwnNorms, 520), QStringLiteral("1"));
    EXPECT_EQ(Order(CatalogOwnNorms, 530), QStringLiteral("2"));
}

TEST_P(NormsPaneTest, MoveUpAmongOwnNorms)
{
    Load();
    if (IsSkipped())
        return;
    m_pane->SelectItem(Find(520));
    // Moving 520 up swaps it with 510 in both the pane and the store, and the moved item stays
    // current.
    ASSERT_TRUE(m_pane->MoveSelectedUp());
    QTreeWidgetItem *own = m_pane->OwnNormsRoot();
    EXPECT_EQ(m_pane->GetItemData(own->child(0)), 520);
    EXPECT_EQ(m_pane->currentItem(), own->child(0));
    EXPECT_EQ(Order(CatalogOwnNorms, 520), QStringLiteral("0"));
    EXPECT_EQ(Order(CatalogOwnNorms, 510), QStringLiteral("1"));
    EXPECT_EQ(Order(CatalogOwnNorms, 530), QStringLiteral("2"));
    m_pane->SelectItem(Find(510));
    // Moving 510 down from order 1 swaps it with 530, which takes order 1.
    ASSERT_TRUE(m_pane->MoveSelectedDown());
    EXPECT_EQ(Order(CatalogOwnNorms, 530), QStringLiteral("1"));
    EXPECT_EQ(Order(CatalogOwnNorms, 510), QStringLiteral("2"));
}

TEST_P(NormsPaneTest, AdministratorsMoveInTheMainCatalogueIsStored)
{
    // Mode 0 may move records of the main catalogue, and the new order of the two sections is
    // stored.
    Load(0);
    if (IsSkipped())
        return;
    m_pane->SelectItem(Find(1200));
    ASSERT_TRUE(m_pane->MoveSelectedUp());
    EXPECT_EQ(m_pane->GetItemData(m_pane->topLevelItem(0)), 1200);
    EXPECT_EQ(Order(CatalogNorms, 1200), QStringLiteral("0"));
    EXPECT_EQ(Order(CatalogNorms, 1100), QStringLiteral("1"));
}

// Two sections of norms for the administrator's drags.
constexpr const char *kDragNormsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="1000" name="Normatīvi">
	<item id="1100" order="0" type="1" name="A">
		<item id="1110" order="0" type="0" name="a1" code="A-1"/>
		<item id="1120" order="1" type="0" name="a2" code="A-2"/>
		<item id="1130" order="2" type="0" name="a3" code="A-3"/>
	</item>
	<item id="1200" order="1" type="1" name="B">
		<item id="1210" order="0" type="0" name="b1" code="B-1"/>
		<item id="1220" order="1" type="0" name="b2" code="B-2"/>
	</item>
</item>
)";

// A trigger refuses to give the norm a new parent.
bool RefuseReparentOf1130()
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen() || !db.tables().contains(QStringLiteral("tblNorms"), Qt::CaseInsensitive))
            continue;
        QSqlQuery query(db);
        if (db.driverName() == QStringLiteral("QSQLITE"))
            return query.exec(QStringLiteral("CREATE TRIGGER stay_1130 BEFORE UPDATE ON tblNorms WHEN old.id = 1130 "
                                             "AND new.parent_id IS NOT old.parent_id "
                                             "BEGIN SELECT RAISE(ABORT, 'stays'); END"));
        const bool made =
            query.exec(QStringLiteral("CREATE FUNCTION stay_1130() RETURNS trigger AS $$ BEGIN IF OLD.id = 1130 AND "
                                      "NEW.parent_id IS DISTINCT FROM OLD.parent_id THEN RAISE EXCEPTION 'stays'; "
                                      "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")) &&
            query.exec(QStringLiteral("CREATE TRIGGER stay_1130 BEFORE UPDATE ON tblnorms FOR EACH ROW "
                                      "EXECUTE FUNCTION stay_1130()"));
        if (!made)
            ADD_FAILURE() << qPrintable(query.lastError().text());
        return made;
    }
    return false;
}

// An administrator's drags in the main catalogue: the pane and the stored
// orders agree after each, every sibling list numbered 0..n-1; a move the
// store refuses changes no order.
TEST_P(NormsPaneTest, AdministratorsDragsOfNormsKeepTheOrdersWhole)
{
    LoadWith(0, kDragNormsXml, false);
    if (IsSkipped())
        return;
    // The pane is shown and both sections are expanded, so visualItemRect gives real positions for
    // the drop points.
    m_pane->show();
    Find(1100)->setExpanded(true);
    Find(1200)->setExpanded(true);
    // Performs a move drop. The drag record holds the dragged item's index, and the drop point is
    // the target's centre mapped from viewport to pane coordinates. The target is scrolled into
    // view first so that its rect is not empty.
    const auto drag = [&](qint64 draggedId, qint64 targetId) {
        QTreeWidgetItem *dragged = Find(draggedId);
        QTreeWidgetItem *target = Find(targetId);
        ASSERT_TRUE(dragged && target);
        m_pane->scrollToItem(target);
        const CDragDropItem record(DragSourceNorms, m_pane.get(), m_pane->IndexOf(dragged));
        const QPoint point = m_pane->viewport()->mapTo(m_pane.get(), m_pane->visualItemRect(target).center());
        CTreeDropTarget::DropOnNorms(m_pane.get(), record, DropEffectMove, point);
    };
    // The ids below a section in the pane, and its stored orders in the same order.
    const auto ids = [&](qint64 section) {
        std::vector<qint64> found;
        QTreeWidgetItem *item = Find(section);
        for (int i = 0; item && i < item->childCount(); ++i)
            found.push_back(m_pane->GetItemData(item->child(i)));
        return found;
    };
    const auto orders = [&](const std::vector<qint64> &children) {
        QStringList found;
        for (const qint64 id : children)
            found << Order(CatalogNorms, int(id));
        return found.join(u' ');
    };
    // Traces the three drags. First, 1120 dropped on 1210 lands right after it, so A becomes
    // 1110,1130 and B becomes 1210,1120,1220. Second, 1110 dropped on section B goes last. Third,
    // 1110 dropped on 1210 moves up within B to sit right after 1210.
    const struct
    {
        qint64 dragged, target;
        std::vector<qint64> a, b;
    } steps[] = {
        {1120, 1210, {1110, 1130}, {1210, 1120, 1220}}, // after a norm of another section
        {1110, 1200, {1130}, {1210, 1120, 1220, 1110}}, // onto a section: last
        {1110, 1210, {1130}, {1210, 1110, 1120, 1220}}, // within its own section
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.dragged);
        drag(step.dragged, step.target);
        EXPECT_EQ(ids(1100), step.a);
        EXPECT_EQ(ids(1200), step.b);
        // Every sibling list must be numbered from 0 without gaps: "0 1" for two records, "0 1 2
        // 3" for four, and so on.
        EXPECT_EQ(orders(step.a), step.a.size() == 1 ? "0" : "0 1");
        EXPECT_EQ(orders(step.b), step.b.size() == 3 ? "0 1 2" : "0 1 2 3");
    }

    if (GetParam() == CatalogBackend::Xml)
        return;
    // The trigger refuses only a change of parent. Dropping 1130 into section B must therefore
    // also undo the shift of B's orders that made room for it.
    ASSERT_TRUE(RefuseReparentOf1130());
    drag(1130, 1210);
    EXPECT_EQ(ids(1100), std::vector<qint64>({1130}));
    EXPECT_EQ(ids(1200), std::vector<qint64>({1210, 1110, 1120, 1220}));
    EXPECT_EQ(orders({1130}), "0");
    EXPECT_EQ(orders({1210, 1110, 1120, 1220}), "0 1 2 3") << "the shift went back with the refused move";
}

// Refused moves change nothing: a section into its own subtree.
TEST_P(NormsPaneTest, ARefusedMoveKeepsEveryOrder)
{
    LoadWith(0, kDragNormsXml, false);
    if (IsSkipped())
        return;
    CCatalogCursor cursor(m_env->Main());
    // Moving section 1100 under its own child 1110 is refused, and so is a move to id 987654,
    // which the catalogue does not have. Afterwards every order is checked against its loaded
    // value.
    EXPECT_FALSE(cursor.MoveToPosition(CatalogNorms, 1100, CatalogNorms, false, 1110, 0, true, 0));
    EXPECT_FALSE(cursor.MoveToPosition(CatalogNorms, 1100, CatalogNorms, false, 987654, 0, true, 0));
    for (const auto &[id, order] :
         {std::pair{1100, "0"}, {1200, "1"}, {1110, "0"}, {1120, "1"}, {1130, "2"}, {1210, "0"}, {1220, "1"}})
        EXPECT_EQ(Order(CatalogNorms, id), QString::fromLatin1(order)) << id;
}

TEST_P(NormsPaneTest, RefusalsForReadOnlyUsersAndTheMainCatalogue)
{
    // Mode 1 refuses every change to own norms, including rename and copy, and the stored order of
    // 520 stays 1.
    Load(1);
    if (IsSkipped())
        return;
    m_pane->SelectItem(Find(520));
    EXPECT_FALSE(m_pane->DeleteSelected(false));
    EXPECT_FALSE(m_pane->MoveSelectedUp());
    EXPECT_FALSE(m_pane->BeginRename(Find(520)));
    EXPECT_FALSE(m_pane->IsCommandEnabled(kCmdNormsCopy));
    EXPECT_EQ(Order(CatalogOwnNorms, 520), QStringLiteral("1"));
    // A user (mode 3) leaves the main catalogue alone but copies from it.
    m_pane.reset();
    m_env.reset();
    Load(3);
    m_pane->SelectItem(Find(1200));
    EXPECT_FALSE(m_pane->DeleteSelected(false));
    EXPECT_FALSE(m_pane->MoveSelectedUp());
    EXPECT_TRUE(m_pane->IsCommandEnabled(kCmdNormsCopy));
    EXPECT_NE(Find(1200), nullptr);
}

TEST_P(NormsPaneTest, CopyPutsOneBlockOnTheClipboard)
{
    Load();
    if (IsSkipped())
        return;
    m_pane->topLevelItem(0)->setExpanded(true);
    m_pane->SelectItem(Find(1110));
    ASSERT_TRUE(m_pane->CopySelected());
    // The clipboard holds one block in the copy-paste item format, and ReadCopyPasteBlock decodes
    // it to text.
    const QByteArray block = QApplication::clipboard()->mimeData()->data(ClipboardFormatMimeType(kCopyPasteItemFormat));
    QString text;
    ASSERT_TRUE(ReadCopyPasteBlock(block, text));
    // The block size is two bytes per character of the text plus 14 bytes; for example, 100
    // characters give 214 bytes.
    EXPECT_EQ(block.size(), 2 * text.size() + 14);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<copy_paste_data><item"))) << qPrintable(text.left(60));
    // Copying a norm also carries its resources, so the Strādnieks subitem appears in the text.
    EXPECT_TRUE(text.contains(QStringLiteral("Strādnieks")));
}

TEST_P(NormsPaneTest, RenameStoresOnlyARealChange)
{
    Load();
    if (IsSkipped())
        return;
    QTreeWidgetItem *item = Find(510);
    // An empty name and the unchanged name are both refused with false. Only a different name is
    // stored, and it relabels the item while keeping its code in front.
    EXPECT_FALSE(m_pane->EndRename(item, QString()));
    EXPECT_FALSE(m_pane->EndRename(item, QStringLiteral("Pirmais")));
    EXPECT_EQ(item->text(0), QStringLiteral("S-1 Pirmais"));
    ASSERT_TRUE(m_pane->EndRename(item, QStringLiteral("Jaunais")));
    EXPECT_EQ(item->text(0), QStringLiteral("S-1 Jaunais"));
    // Refilling the pane from the store shows that the new name was written, not only the label.
    m_pane->FillTree();
    EXPECT_EQ(Find(510)->text(0), QStringLiteral("S-1 Jaunais"));
}

TEST_P(NormsPaneTest, NewSectionIsUnnamedAndOpensForRenaming)
{
    Load();
    if (IsSkipped())
        return;
    m_pane->SelectItem(m_pane->OwnNormsRoot());
    // The new subsection is added as the last child of the selected own-norms root, in group 1,
    // with the default name, and an inline editor opens on it.
    ASSERT_TRUE(m_pane->RunCommand(kCmdNormsNewSubsection));
    QTreeWidgetItem *own = m_pane->OwnNormsRoot();
    QTreeWidgetItem *added = own->child(own->childCount() - 1);
    EXPECT_EQ(added->text(0), QStringLiteral("nenosaukts"));
    EXPECT_EQ(m_pane->GroupOf(added), 1);
    ASSERT_NE(m_pane->GetLabelEdit(), nullptr);
    EXPECT_EQ(m_pane->GetLabelEdit()->text(), QStringLiteral("nenosaukts"));
    m_pane->FillTree();
    // Three own norms plus the new section after a refill prove that the section was stored.
    EXPECT_EQ(m_pane->OwnNormsRoot()->childCount(), 4);
}

TEST_P(NormsPaneTest, PastedNormsKeepTheBlocksOrder)
{
    Load();
    if (IsSkipped())
        return;
    const QString items = QStringLiteral("<item type=\"0\" name=\"Pirmā kopija\" code=\"K-1\">"
                                         "<subitem type=\"64\" name=\"Krāsa\" count=\"2\" price=\"3\"/></item>"
                                         "<item type=\"0\" name=\"Otrā kopija\" code=\"K-2\"/>");
    QByteArray block = MakeCopyPasteBlock(items);
    // Writes 2 as a little-endian 32-bit value at byte 4 of the block, matching the two items in
    // the text.
    qToLittleEndian<qint32>(2, block.data() + 4);
    auto *data = new QMimeData;
    data->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), block);
    QApplication::clipboard()->setMimeData(data);

    // With 510 selected, pasting inserts both items right after it, in the block's order, and
    // before 520.
    m_pane->SelectItem(Find(510));
    ASSERT_TRUE(m_pane->IsCommandEnabled(kCmdNormsPaste));
    ASSERT_TRUE(m_pane->RunCommand(kCmdNormsPaste));
    const QStringList expected{QStringLiteral("S-1 Pirmais"), QStringLiteral("K-1 Pirmā kopija"),
                               QStringLiteral("K-2 Otrā kopija"), QStringLiteral("S-2 Otrais"),
                               QStringLiteral("S-3 Trešais")};
    EXPECT_EQ(Texts(m_pane->OwnNormsRoot(), *m_pane), expected);
    m_pane->FillTree();
    EXPECT_EQ(Texts(m_pane->OwnNormsRoot(), *m_pane), expected) << "stored in that order";
    QTreeWidgetItem *copy = m_pane->OwnNormsRoot()->child(1);
    copy->setExpanded(true);
    ASSERT_EQ(copy->childCount(), 1);
    // The pasted norm's resource is stored with it and shows its price 3.
    EXPECT_TRUE(copy->child(0)->text(0).startsWith(QStringLiteral("Krāsa (3")));
}

// Providers come after the main catalogue in component order; with an empty
// main catalogue the first of them is opened, otherwise nothing but what the
// user opens.
TEST_P(NormsPaneTest, ProvidersFollowTheMainCatalogue)
{
    // Each pass rebuilds the environment and the pane, because the main catalogue differs between
    // passes.
    for (const bool emptyMain : {true, false}) {
        SCOPED_TRACE(emptyMain ? "empty main catalogue" : "main catalogue with records");
        m_pane.reset();
        m_env.reset();
        LoadWithProviders(-1, emptyMain ? kEmptyNormsXml : kPaneNormsXml);
        if (IsSkipped())
            return;
        CTreeNormativi &pane = *m_pane;
        QStringList expected{QStringLiteral("Testa piegādātājs"), QStringLiteral("Otrais piegādātājs"),
                             QStringLiteral("Mani normatīvi")};
        if (!emptyMain)
            expected = QStringList{QStringLiteral("Zemes darbi"), QStringLiteral("Tukša sadaļa")} + expected;
        ASSERT_EQ(Texts(nullptr, pane), expected);
        // The provider roots start at index 0 when the main catalogue is empty, and after the two
        // main sections otherwise.
        const int first = emptyMain ? 0 : 2;
        QTreeWidgetItem *provider1 = pane.topLevelItem(first);
        // Provider roots carry their data source as item data instead of a record id, and they are
        // in group 202.
        EXPECT_EQ(pane.GetItemData(provider1), DataSourceProvider1);
        EXPECT_EQ(pane.GetItemData(pane.topLevelItem(first + 1)), DataSourceProvider2);
        EXPECT_EQ(pane.GroupOf(provider1), 202);
        EXPECT_EQ(provider1->isExpanded(), emptyMain);
        EXPECT_FALSE(pane.topLevelItem(first + 1)->isExpanded());
        EXPECT_FALSE(pane.OwnNormsRoot()->isExpanded());
        EXPECT_EQ(Texts(pane.topLevelItem(first + 1), pane), QStringList{QStringLiteral("Q-1 Krāsošana")});

        // A provider's branches load from its own catalogue, deciphered.
        QTreeWidgetItem *section = provider1->child(0);
        section->setExpanded(true);
        ASSERT_EQ(Texts(section, pane), QStringList{QStringLiteral("P-1 Seškas (m2)")});
        QTreeWidgetItem *norm = section->child(0);
        norm->setExpanded(true);
        ASSERT_EQ(norm->childCount(), 1);
        const QString resource = norm->child(0)->text(0);
        // The resource's name and price come out deciphered, while its count of 1.1 and its unit
        // are shown as stored.
        EXPECT_TRUE(resource.startsWith(QStringLiteral("Skārds (7"))) << qPrintable(resource);
        EXPECT_TRUE(resource.endsWith(QStringLiteral(" | 1.1 m2)"))) << qPrintable(resource);
    }
}

// Provider records are read-only: nothing renames, deletes or moves them,
// only norms are copied (deciphered), and only an administrator adds a
// section, on the provider root itself.
TEST_P(NormsPaneTest, ProviderItemsAreReadOnly)
{
    // Provider records are read-only in both mode 2 and mode 0. The modes differ only in whether a
    // section can be added on the provider root.
    for (const int mode : {2, 0}) {
        SCOPED_TRACE(testing::Message() << "user mode " << mode);
        m_pane.reset();
        m_env.reset();
        LoadWithProviders(mode, kPaneNormsXml);
        if (IsSkipped())
            return;
        // With the main catalogue loaded, the first provider root is the third top-level item.
        QTreeWidgetItem *root = m_pane->topLevelItem(2);
        ASSERT_EQ(m_pane->GroupOf(root), 202);
        QTreeWidgetItem *section = root->child(0);
        section->setExpanded(true);
        QTreeWidgetItem *norm = section->child(0);

        m_pane->SelectItem(root);
        EXPECT_EQ(m_pane->IsCommandEnabled(kCmdNormsNewSection), mode == 0);
        EXPECT_FALSE(m_pane->IsCommandEnabled(kCmdNormsCopy));
        m_pane->SelectItem(section);
        EXPECT_FALSE(m_pane->IsCommandEnabled(kCmdNormsNewSection));
        EXPECT_FALSE(m_pane->IsCommandEnabled(kCmdNormsCopy)) << "a provider section is not copied";
        EXPECT_FALSE(m_pane->CopySelected());

        m_pane->SelectItem(norm);
        EXPECT_FALSE(m_pane->DeleteSelected(false));
        EXPECT_FALSE(m_pane->MoveSelectedUp());
        EXPECT_FALSE(m_pane->BeginRename(norm));
        EXPECT_FALSE(m_pane->IsCommandEnabled(kCmdNormsPaste));
        EXPECT_EQ(norm->text(0), QStringLiteral("P-1 Seškas (m2)"));
        ASSERT_TRUE(m_pane->IsCommandEnabled(kCmdNormsCopy));
        ASSERT_TRUE(m_pane->CopySelected());
        const QByteArray block =
            QApplication::clipboard()->mimeData()->data(ClipboardFormatMimeType(kCopyPasteItemFormat));
        QString text;
        ASSERT_TRUE(ReadCopyPasteBlock(block, text));
        EXPECT_EQ(block.size(), 2 * text.size() + 14);
        EXPECT_TRUE(text.contains(QStringLiteral("name=\"Seškas\""))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("name=\"Skārds\""))) << qPrintable(text);
        // The copied text holds the deciphered name and resource and the price reformatted to two
        // decimals, and none of the enciphered name.
        EXPECT_TRUE(text.contains(QStringLiteral("price=\"7.50\""))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("sakšeS")));
    }
}

// In the main frame: the selected record's names go to the language bar when
// language modules exist, and 32923 hides the information pane and shows it
// again, refreshing the bar.
TEST(NormsPaneInFrame, LanguageBarAndInformationPane)
{
    // Saves the frame's pane classes and registers CTreeNormativi as the norms pane. These classes
    // and the language module location are restored at the end, because both outlive this test.
    const CCatalogPaneClasses saved = CMainFrame::GetCatalogPaneClasses();
    CCatalogPaneClasses classes = saved;
    classes.norms = &CTreeNormativi::staticMetaObject;
    CMainFrame::SetCatalogPaneClasses(classes);
    const QString folder = MakeTestDir(QStringLiteral("norms-modules"));
    // Copying module 1033 into a fresh folder means language modules exist, so the bar shows the
    // record's name_1033.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/program/Velm_1033.lng"),
                            folder + QStringLiteral("/Velm_1033.lng")));
    SetLanguageModuleLocation(folder, QStringLiteral("Velm"));
    {
        // The inner scope destroys the frame and the environment before the shared settings are
        // restored.
        CCatalogTestEnv env(CatalogBackend::Xml);
        const QByteArray settings = PaneSettingsXml();
        QByteArray norms(kPaneNormsXml);
        // Gives the first section a name_1033 attribute, so the bar has a second-language name to
        // show.
        norms.replace("name=\"Zemes darbi\"", "name=\"Zemes darbi\" name_1033=\"Earthworks\"");
        ASSERT_EQ(env.Load(SourceLoadMain, settings.constData(), norms.constData()), QString());
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame());
        auto *pane = frame.findChild<CTreeNormativi *>();
        auto *form = frame.findChild<CLanguageBarForm *>();
        auto *bar = frame.findChild<CTabControlBar *>();
        ASSERT_TRUE(pane && form && bar);

        pane->SelectItem(pane->topLevelItem(0));
        EXPECT_EQ(form->GetNameEdit(1)->text(), QStringLiteral("Earthworks"));
        EXPECT_FALSE(form->GetNameEdit(1)->isEnabled()) << "a catalogue record is shown read-only";

        ASSERT_EQ(bar->GetActivePageType(), CTabControlBar::kDetailPane);
        std::unique_ptr<QMenu> menu(pane->CreateContextMenu());
        QAction *toggle = menu->findChild<QAction *>(QStringLiteral("command32923"));
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->isEnabled() && toggle->isChecked());
        ASSERT_TRUE(pane->RunCommand(kCmdNormsInfoPane));
        EXPECT_EQ(bar->GetActivePageType(), CTabControlBar::kViewOnly);
        menu.reset(pane->CreateContextMenu());
        EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("command32923"))->isChecked());

        // Clearing the edit first shows that showing the pane again refills the bar rather than
        // keeping its old text.
        form->GetNameEdit(1)->clear();
        ASSERT_TRUE(pane->RunCommand(kCmdNormsInfoPane));
        EXPECT_EQ(bar->GetActivePageType(), CTabControlBar::kDetailPane);
        EXPECT_EQ(form->GetNameEdit(1)->text(), QStringLiteral("Earthworks")) << "refreshed when shown again";
    }
    SetLanguageModuleLocation();
    CMainFrame::SetCatalogPaneClasses(saved);

    // A pane outside a tab bar has no information pane to toggle.
    CTreeNormativi alone;
    EXPECT_FALSE(alone.IsCommandEnabled(kCmdNormsInfoPane));
    EXPECT_FALSE(alone.RunCommand(kCmdNormsInfoPane));
}

// The pane's keys win over the program's shortcuts of the same keys.
TEST_P(NormsPaneTest, KeysComeBeforeTheProgramsShortcuts)
{
    if (GetParam() != CatalogBackend::Xml)
        GTEST_SKIP() << "keys do not depend on the back end";
    Load();
    if (IsSkipped())
        return;
    // A window-level Ctrl+C action competes with the pane for the same key, and programCopies
    // counts how often it fires.
    QMainWindow window;
    int programCopies = 0;
    QAction *copy = window.addAction(QStringLiteral("Kopēt"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QObject::connect(copy, &QAction::triggered, [&programCopies] { ++programCopies; });
    CTreeNormativi *pane = m_pane.get();
    window.setCentralWidget(pane);
    window.resize(320, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    // Key clicks reach the pane only when its window is active and the pane has focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pane->setFocus();

    QApplication::clipboard()->clear();
    pane->SelectItem(pane->OwnNormsRoot()->child(0));
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(programCopies, 0);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(ClipboardFormatMimeType(kCopyPasteItemFormat)));

    // Ctrl+Down moves the first own norm, 510, from order 0 to 1.
    QTest::keyClick(pane, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Order(CatalogOwnNorms, 510), QStringLiteral("1")) << "Ctrl+Down moved it";
    QTest::keyClick(pane, Qt::Key_F2);
    EXPECT_NE(pane->GetLabelEdit(), nullptr) << "F2 renames";
    pane->SelectItem(Find(530));
    // The scripted answer Yes goes to the confirmation Delete shows, and exactly one message box
    // is expected.
    CScriptedMessages messages;
    messages.Answer(IDYES);
    QTest::keyClick(pane, Qt::Key_Delete);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(Find(530), nullptr);
    window.takeCentralWidget(); // the fixture owns the pane
}

// Runs every NormsPaneTest once for each backend in VELM_CATALOG_BACKENDS.
INSTANTIATE_TEST_SUITE_P(Backends, NormsPaneTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace
