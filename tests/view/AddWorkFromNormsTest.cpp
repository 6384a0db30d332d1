#include "CatalogTestEnv.h"
#include "ViewEditFixture.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "view/AddItemFindDlg.h"
#include "view/ViewResourceIds.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Works of the main norms: both codes, the norms code only, no code, and a
// later record with the first one's id; a section that is no work.
constexpr const char *kFindNormsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="1000" name="Normatīvi">
	<item id="1100" order="0" type="1" name="Mūra darbi">
		<item id="1110" order="0" type="0" name="Mūris" code="C1" code_norms="N1" unit="m3">
			<subitem id="1111" order="0" type="32" name="Mūrnieks" count="2" price="10"/>
		</item>
		<item id="1120" order="1" type="0" name="Apmetums" code_norms="N1"/>
		<item id="1130" order="2" type="0" name="Krāsošana"/>
		<item id="1140" order="3" type="0" name="Pirmais" code="P"/>
		<item id="1140" order="4" type="0" name="Otrais" code="Q"/>
	</item>
</item>
)";

struct FindEnv
{
    FindEnv() : env(CatalogBackend::Xml)
    {
        error = env.Load(SourceLoadMain, kTestSettingsXml, kFindNormsXml);
        CAddItemFindDlg::SetRunner({});
        ForgetOptions();
    }
    ~FindEnv()
    {
        CAddItemFindDlg::SetRunner({});
        ForgetOptions();
    }
    // Each search remembers the options: every test starts from the defaults.
    static void ForgetOptions()
    {
        for (const QString &key : GetProfileValueNames(QLatin1String(kLocalSettings)))
            if (key.startsWith(QStringLiteral("opt_add_items_with_find_")))
                ProfileRemoveValue(QLatin1String(kLocalSettings), key);
    }
    CCatalogTestEnv env;
    QString error;
};

QStringList Rows(const CAddItemFindDlg &dialog)
{
    QStringList rows;
    for (int i = 0; i < dialog.GetList()->topLevelItemCount(); ++i)
        rows << dialog.GetList()->topLevelItem(i)->text(0);
    return rows;
}

QCheckBox *Check(CAddItemFindDlg &dialog, int id)
{
    return dialog.findChild<QCheckBox *>(QString::number(id));
}

QPushButton *OkButton(CAddItemFindDlg &dialog)
{
    return dialog.findChild<QPushButton *>(QStringLiteral("1"));
}

} // namespace

TEST(AddItemFind, CaptionsJoinTheCodesBeforeTheName)
{
    const QString c1 = QStringLiteral("C1"), n1 = QStringLiteral("N1"), empty;
    const QString name = QString::fromUtf8("Mūris");
    EXPECT_EQ(AddItemFindCaption(name, &c1, &n1), QString::fromUtf8("C1; N1 Mūris"));
    EXPECT_EQ(AddItemFindCaption(name, nullptr, &n1), QString::fromUtf8("N1 Mūris"));
    EXPECT_EQ(AddItemFindCaption(name, &c1, &empty), QString::fromUtf8("C1 Mūris"));
    EXPECT_EQ(AddItemFindCaption(name, &empty, nullptr), QString::fromUtf8(" Mūris"));
    EXPECT_EQ(AddItemFindCaption(name, nullptr, nullptr), name);
}

TEST(AddItemFind, SearchesTheCheckedSourcesAndFields)
{
    FindEnv e;
    ASSERT_TRUE(e.error.isEmpty()) << qPrintable(e.error);
    const QStringList every = {QString::fromUtf8("C1; N1 Mūris"),  QString::fromUtf8("Krāsošana"),
                               QString::fromUtf8("N1 Apmetums"),   QString::fromUtf8("Q Otrais"),
                               QString::fromUtf8("S-1 Krāsošana"), QString::fromUtf8("S-2 Līmēšana"),
                               QString::fromUtf8("S-3 Tapsēšana"), QString::fromUtf8("S-4 Flīzēšana")};
    const QString none = LoadString(kIdsNothingFound);
    const struct
    {
        const char *name;
        QString text;
        bool caseSensitive, title, code, codeNorm, norms, own;
        QStringList rows;
    } cases[] = {
        // Two records with one id give the later caption once.
        {"empty text lists every work", QString(), false, true, false, false, true, true, every},
        {"no field searched", QString(), false, false, false, false, true, true, {none}},
        {"Latvian letters upper-cased",
         QString::fromUtf8("mūr"),
         false,
         true,
         false,
         false,
         true,
         false,
         {QString::fromUtf8("C1; N1 Mūris")}},
        {"case kept", QString::fromUtf8("mūr"), true, true, true, true, true, true, {none}},
        {"norms code only",
         QStringLiteral("n1"),
         false,
         false,
         false,
         true,
         true,
         true,
         {QString::fromUtf8("C1; N1 Mūris"), QString::fromUtf8("N1 Apmetums")}},
        {"own norms only",
         QStringLiteral("S-"),
         false,
         false,
         true,
         false,
         false,
         true,
         {QString::fromUtf8("S-1 Krāsošana"), QString::fromUtf8("S-2 Līmēšana"), QString::fromUtf8("S-3 Tapsēšana"),
          QString::fromUtf8("S-4 Flīzēšana")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CAddItemFindDlg dialog;
        dialog.OnInitDialog();
        dialog.GetTextField()->setText(c.text);
        Check(dialog, 1418)->setChecked(c.caseSensitive);
        Check(dialog, 1419)->setChecked(c.title);
        Check(dialog, 1524)->setChecked(c.code);
        Check(dialog, 1526)->setChecked(c.codeNorm);
        Check(dialog, 1422)->setChecked(c.norms);
        Check(dialog, 1423)->setChecked(c.own);
        dialog.OnSearch();
        QStringList rows = Rows(dialog);
        rows.sort();
        EXPECT_EQ(rows, c.rows);
        const bool found = c.rows != QStringList{none};
        EXPECT_EQ(OkButton(dialog)->isEnabled(), found);
        if (found)
            EXPECT_EQ(dialog.GetList()->selectedItems().size(), 1);
        // The options are remembered.
        EXPECT_EQ(
            GetProfileInt(QLatin1String(kLocalSettings), QStringLiteral("opt_add_items_with_find_case_sensitive"), -1),
            c.caseSensitive ? 1 : 0);
    }
}

TEST(AddItemFind, PriceSourcesNotLoadedAreOffAndTheChosenRowNamesItsRecord)
{
    FindEnv e;
    ASSERT_TRUE(e.error.isEmpty()) << qPrintable(e.error);
    CAddItemFindDlg dialog;
    dialog.OnInitDialog();
    for (int id : {1427, 1424, 1425, 1426, 1428}) {
        EXPECT_FALSE(Check(dialog, id)->isEnabled()) << id;
        EXPECT_FALSE(Check(dialog, id)->isChecked()) << id;
    }
    EXPECT_TRUE(Check(dialog, 1422)->isEnabled());
    EXPECT_FALSE(OkButton(dialog)->isEnabled()) << "nothing searched yet";

    dialog.show();
    dialog.GetTextField()->setFocus();
    dialog.GetTextField()->setText(QString::fromUtf8("līm"));
    QTest::keyClick(dialog.GetTextField(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter in the text searches and does not close";
    EXPECT_EQ(Rows(dialog), QStringList{QString::fromUtf8("S-2 Līmēšana")});
    SaveScreenshot(&dialog, QStringLiteral("add_item_find_301"));

    QTest::keyClick(dialog.GetList(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    dialog.DoDataExchange(true);
    EXPECT_EQ(dialog.m_nRecordId, 520);
    EXPECT_EQ(dialog.m_nKind, CatalogOwnNorms);
    EXPECT_EQ(dialog.m_nSourceId, 0);
}

TEST(AddWorkFromNorms, GoesAfterTheCurrentItemAsOneUndoStep)
{
    FindEnv e;
    ASSERT_TRUE(e.error.isEmpty()) << qPrintable(e.error);
    CViewEditFixture f(kEditItems);
    f.doc->SetModifiedFlag(false);
    const int steps = f.doc->GetUndoHistory().GetCurrent();

    // Cancelled, and a chosen record that cannot be read: nothing is added.
    CAddItemFindDlg::SetRunner([](CAddItemFindDlg &) { return int(QDialog::Rejected); });
    f.Select({4});
    EXPECT_TRUE(f.view->RunCommand(kCmdAddWorkFromNorms));
    EXPECT_FALSE(f.view->AddWorkFromCatalogue(CatalogNorms, 0, 999));
    EXPECT_EQ(f.ChildIds(0), (std::vector<int>{2, 3, 4, 5, 6, 1}));
    EXPECT_EQ(f.messages.Count(), 0);

    CAddItemFindDlg::SetRunner([](CAddItemFindDlg &dialog) {
        dialog.GetTextField()->setText(QStringLiteral("C1"));
        dialog.OnSearch();
        return int(QDialog::Accepted);
    });
    f.Select({4});
    EXPECT_TRUE(f.view->CommandEnabled(kCmdAddWorkFromNorms).value_or(false));
    f.view->RunCommand(kCmdAddWorkFromNorms);
    const std::vector<int> ids = f.ChildIds(0);
    ASSERT_EQ(ids.size(), 7u);
    const int added = ids[3];
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 4, added, 5, 6, 1}));
    const pugi::xml_node node = f.doc->GetItemById(added);
    EXPECT_EQ(XmlAttr(node, "name"), QString::fromUtf8("Mūris"));
    EXPECT_NE(added, 1110) << "a fresh id";
    EXPECT_TRUE(node.child("subitem")) << "with its resources";
    const QStringList orders = {f.Order(2), f.Order(3), f.Order(4), f.Order(added), f.Order(5), f.Order(6), f.Order(1)};
    EXPECT_EQ(orders.join(QLatin1Char(' ')), QStringLiteral("0 1 2 3 4 5 6"));
    EXPECT_EQ(f.SelectedId(), added);
    EXPECT_TRUE(f.doc->IsModified());
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), uaAddWork);

    const std::string withWork = f.Saved();
    ASSERT_TRUE(f.view->UndoRedo(true, 1));
    EXPECT_EQ(f.ChildIds(0), (std::vector<int>{2, 3, 4, 5, 6, 1}));
    ASSERT_TRUE(f.view->UndoRedo(false, 1));
    EXPECT_EQ(f.Saved(), withWork);
    EXPECT_EQ(f.ChildIds(0)[3], added);
}
