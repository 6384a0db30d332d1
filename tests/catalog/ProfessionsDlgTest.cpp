/*
 * Runs the professions dialog against each available catalog backend, using a source that holds
 * five professions of type 32 and one machine of type 128. One test edits the list as a full user:
 * it moves rows with Alt+arrows and adds, edits and deletes rows, checking the order stored for
 * each row. The other test checks that machines get their own title and layout key and that a
 * read-only user can change nothing. Stored orders are read back through a catalog cursor rather
 * than from the list, so renumbering is checked where it is kept.
 */
#include "catalog/gui/ProfessionsDlg.h"
#include "CatalogTestEnv.h"
#include "catalog/PriceEditing.h"
#include "core/CatalogCursor.h"
#include "core/Numbers.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/ListCtrlEx.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Five professions and a machine.
constexpr const char *kProfessionsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults/>
	<clx_types>
		<clx_type id="901" order="0" type="32" name="Mūrnieks" norm="1"/>
		<clx_type id="902" order="1" type="32" name="Krāsotājs" norm="2"/>
		<clx_type id="903" order="2" type="32" name="Galdnieks" norm="3"/>
		<clx_type id="904" order="3" type="32" name="Jumiķis" norm="4"/>
		<clx_type id="905" order="4" type="32" name="Flīzētājs" norm="5"/>
		<clx_type id="950" order="0" type="128" name="Celtnis" norm="20"/>
	</clx_types>
</settings>
)";

class ProfessionsDlgTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    // Creates the environment for the test's backend and loads the XML as the main source.
    // GTEST_SKIP only leaves this helper, so each test checks IsSkipped itself before going on.
    // The default of -1 is passed on unchanged as the net user mode.
    void Load(int netUserMode = -1)
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        m_env->SetNetUserMode(netUserMode);
        const QString error = m_env->Load(SourceLoadMain, kProfessionsXml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }
    void TearDown() override { m_env.reset(); }
    // "name:order" of the list's rows, orders as stored.
    QString Rows(CProfessionsDlg &dialog)
    {
        QStringList out;
        CListCtrlEx *list = dialog.GetList();
        for (int row = 0; row < list->GetItemCount(); ++row) {
            CCatalogCursor cursor(m_env->Main());
            QString order;
            // The order is read from the stored record whose id is the row's item data; when the
            // query fails or finds nothing, the order stays empty.
            if (cursor.Query(CatalogClxTypes, QueryById, int(list->GetItemData(row))) && !cursor.IsEof())
                cursor.GetField("order", order);
            out << list->GetItemText(row, 0) + QLatin1Char(':') + order;
        }
        return out.join(QLatin1Char(' '));
    }
    std::unique_ptr<CCatalogTestEnv> m_env;
};

TEST_P(ProfessionsDlgTest, RowsAreAddedDeletedAndMoved)
{
    Load();
    if (IsSkipped())
        return;
    CScriptedMessages messages;
    CProfessionsDlg dialog;
    dialog.SetKind(32, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Profesijas"));
    CListCtrlEx *list = dialog.GetList();
    // Only the five kind-32 types are listed, because the machine belongs to kind 128. Column 1
    // holds the norm, so the second row shows 2.
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(1, 1), FormatNumber(2, 10));

    // Alt+Up on the first row does nothing.
    ListCtrlSelectItem(list, 0, true);
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("Mūrnieks"));
    // Alt+Down on the first row swaps it with the second and rewrites both stored orders, 0 and 1;
    // only the start of the row string is compared.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Rows(dialog).left(24), QStringLiteral("Krāsotājs:0 Mūrnieks:1 G"));

    // A new row after the second gets order 2; the later ones move on.
    ListCtrlSelectItem(list, 1, true);
    ASSERT_TRUE(dialog.OnCommand(CProfessionsDlg::kCmdNewRow));
    auto *editor = qobject_cast<CInPlaceEdit *>(dialog.GetCellEditor());
    ASSERT_NE(editor, nullptr) << "the new row's name opens for editing";
    editor->setText(QStringLiteral("Apmetējs"));
    // Tab commits the name. The new row takes order 2 and each following row's order rises by one.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(Rows(dialog), QStringLiteral("Krāsotājs:0 Mūrnieks:1 Apmetējs:2 Galdnieks:3 Jumiķis:4 Flīzētājs:5"));
    EXPECT_FALSE(list->GetItemText(2, 3).isEmpty()) << "today's date";

    // A rate typed with a comma; a text that is no number is refused.
    ASSERT_TRUE(dialog.BeginCellEdit(2, 1));
    editor = qobject_cast<CInPlaceEdit *>(dialog.GetCellEditor());
    // "12,5" is read with a comma as the decimal separator and stored as 12.5.
    editor->setText(QStringLiteral("12,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(2, 1), FormatNumber(12.5, 10));
    ASSERT_TRUE(dialog.BeginCellEdit(2, 2));
    editor = qobject_cast<CInPlaceEdit *>(dialog.GetCellEditor());
    editor->setText(QStringLiteral("daudz"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(messages.LastText(), QStringLiteral("Ievadiet skaitli."));
    EXPECT_FALSE(dialog.BeginCellEdit(2, 3)) << "the date is not edited";
    // Reloading the list from storage shows the accepted rate kept and the refused text leaving 0
    // in column 2.
    dialog.FillList();
    EXPECT_EQ(list->GetItemText(2, 1), FormatNumber(12.5, 10));
    EXPECT_EQ(list->GetItemText(2, 2), FormatNumber(0, 10));

    // Deleting the second and the fourth leaves no gap.
    list->clearSelection();
    // Rows 1 and 3 are selected and the confirmation is answered yes in advance. After deletion,
    // the orders run 0 to 3 with no gap and the selection lands on row 3, the last row.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    messages.Answer(IDYES);
    ASSERT_TRUE(dialog.OnCommand(CProfessionsDlg::kCmdDeleteRows));
    EXPECT_EQ(messages.LastText(), QStringLiteral("Vai tiešām vēlaties dzēst iezīmētos ierakstus?"));
    EXPECT_EQ(Rows(dialog), QStringLiteral("Krāsotājs:0 Apmetējs:1 Jumiķis:2 Flīzētājs:3"));
    EXPECT_EQ(list->GetFirstSelectedItem(), 3);
}

TEST_P(ProfessionsDlgTest, MachinesKeepTheirOwnPlacementAndReadOnlyChangesNothing)
{
    // Net user mode 1 makes both dialogs read-only.
    Load(1);
    if (IsSkipped())
        return;
    CProfessionsDlg professions;
    professions.SetKind(32, 0);
    CProfessionsDlg machines;
    machines.SetKind(128, 0);
    EXPECT_EQ(machines.windowTitle(), QStringLiteral("Mehānismi"));
    EXPECT_EQ(machines.findChild<QLabel *>(QStringLiteral("1177"))->text(),
              QStringLiteral("Uzņēmumā lietotie mehānismi"));
    // The layout key carries the kind, so professions and machines keep separate layouts.
    EXPECT_NE(machines.GetLayoutKey(), professions.GetLayoutKey());
    EXPECT_EQ(machines.GetLayoutKey(), QStringLiteral("ID=0x0000012f_128_"));
    ASSERT_EQ(machines.GetList()->GetItemCount(), 1);

    // Read-only users: the buttons are off and every change is refused.
    for (QAction *action : professions.GetToolbar()->actions())
        if (action->objectName() != QStringLiteral("command32999") && !action->isSeparator())
            EXPECT_FALSE(action->isEnabled()) << qPrintable(action->objectName());
    // Each change entry point refuses, and the list keeps its five rows.
    EXPECT_FALSE(professions.OnNewRow());
    EXPECT_FALSE(professions.BeginCellEdit(0, 1));
    ListCtrlSelectItem(professions.GetList(), 1, true);
    EXPECT_FALSE(professions.OnMoveUp());
    EXPECT_EQ(professions.GetList()->GetItemCount(), 5);

    machines.resize(400, 260);
    machines.show();
    // The machines dialog is saved as a screenshot in a folder beside the application directory;
    // mkpath creates the folder when it is missing.
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(shots);
    machines.grab().save(shots + QStringLiteral("/professions-dialog.png"));
    machines.accept();
}

// Each test runs once per backend in VELM_CATALOG_BACKENDS, with test names built by
// BackendParamName.
INSTANTIATE_TEST_SUITE_P(Backend, ProfessionsDlgTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace
