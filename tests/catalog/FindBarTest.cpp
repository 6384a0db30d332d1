/*
 * Tests the find bar, its settings dialog, the view bar that hosts it, and the find bar working
 * with the catalogue panes. Find options are stored in the LocalSettings profile section; helpers
 * clear and read them so each test starts from an empty profile. The frame fixture starts the
 * application with chosen pane classes and a fresh copy of the sample estimate. It searches by
 * setting the context combo and pressing Enter in the text edit, and hits are located through
 * HitOf on the result tree. A parameterised suite repeats the price search on each available
 * catalogue backend.
 */
#include "CatalogTestEnv.h"
#include "catalog/gui/FindBarForm.h"
#include "catalog/gui/FindSettingsDlg.h"
#include "catalog/gui/TreeDropTarget.h"
#include "catalog/gui/TreePrices.h"
#include "catalog/gui/TreeSagataves.h"
#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "common/WindowEnds.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "shell/app/VelmApp.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/ViewBar.h"
#include "shell/frame/MainFrame.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace {

// A picture of the window for a person to look at.
void SaveShot(QWidget *widget, const char *name)
{
    // Pictures go to a screenshots folder beside the binary's folder, created if missing; the
    // result of save is not checked.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// The nine profile value names that the find settings dialog stores.
const char *const kFindValues[] = {
    "opt_find_case_sensitive",  "opt_find_field_title",           "opt_find_field_code",
    "opt_find_field_code_norm", "opt_find_field_title)subitems",  "opt_find_field_motive",
    "opt_find_field_comment",   "opt_find_field_comment_private", "opt_find_field_subcontractor"};

// With all of them removed, the dialog sees a profile with nothing stored.
void ClearFindValues()
{
    for (const char *name : kFindValues)
        ProfileRemoveValue(QStringLiteral("LocalSettings"), QLatin1String(name));
}

// Returns -1 when the value is absent, so a stored 0 can be told apart from no value.
int StoredValue(const char *name)
{
    return ProfileHasValue(QStringLiteral("LocalSettings"), QLatin1String(name))
               ? GetProfileInt(QStringLiteral("LocalSettings"), QLatin1String(name), -1)
               : -1;
}

TEST(FindSettingsDlg, AnEmptyProfileTicksEveryFieldOkWritesAllNineCancelNothing)
{
    ClearFindValues();
    for (const char *name : kFindValues)
        ASSERT_EQ(StoredValue(name), -1) << name;
    {
        CFindSettingsDlg dialog;
        // With nothing stored, case sensitivity starts unticked and every field box starts ticked.
        EXPECT_FALSE(FindControl<QCheckBox>(&dialog, CFindSettingsDlg::kIdcCaseSensitive)->isChecked());
        for (int id : {1419, 1524, 1526, 1425, 1421, 1422, 1423, 1424})
            EXPECT_TRUE(FindControl<QCheckBox>(&dialog, id)->isChecked()) << id;
        // Two of the ticked boxes are hidden, yet OK still writes their values.
        EXPECT_TRUE(FindControl<QCheckBox>(&dialog, 1423)->isHidden());
        EXPECT_TRUE(FindControl<QCheckBox>(&dialog, 1424)->isHidden());
        SaveShot(&dialog, "find_settings_266");
        FindControl<QCheckBox>(&dialog, 1419)->setChecked(false);
        // Rejecting after unticking a box stores nothing.
        dialog.reject();
    }
    for (const char *name : kFindValues)
        EXPECT_EQ(StoredValue(name), -1) << name;
    {
        CFindSettingsDlg dialog;
        // Clicking the button with id 1 accepts the dialog and writes all nine values: 0 for case
        // sensitivity and 1 for each field.
        FindControl<QPushButton>(&dialog, 1)->click();
    }
    for (const char *name : kFindValues)
        EXPECT_EQ(StoredValue(name), qstrcmp(name, "opt_find_case_sensitive") == 0 ? 0 : 1) << name;
    ClearFindValues();
}

TEST(ViewBar, TheFormFillsTheBarAndWaitsForLanguageRequests)
{
    QMainWindow frame;
    CViewBar bar;
    const XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(dom.get(), "<item id=\"1\" name=\"A\"/>"));
    bar.ShowNodeLanguages(dom->document_element(), 2); // no form yet: nothing
    EXPECT_EQ(bar.GetView(), nullptr);
    // Create builds the form from the given meta object and makes it the bar's view.
    ASSERT_TRUE(bar.Create(&frame, &CFindBarForm::staticMetaObject, QStringLiteral("Meklēšana"), 129));
    frame.addDockWidget(Qt::RightDockWidgetArea, &bar);
    frame.resize(800, 600);
    frame.show();
    // The view must be visible, lie inside the bar and be nearly as large, at most 8 pixels
    // narrower and 40 lower.
    const auto fills = [&] {
        QApplication::processEvents();
        const QWidget *view = bar.GetView();
        return view && view->isVisible() && bar.rect().contains(view->geometry()) && view->width() >= bar.width() - 8 &&
               view->height() >= bar.height() - 40;
    };
    EXPECT_TRUE(fills());
    // Resizing the bar and moving it to the bottom dock area must keep the form filling it.
    frame.resizeDocks({&bar}, {320}, Qt::Horizontal);
    EXPECT_TRUE(fills());
    frame.addDockWidget(Qt::BottomDockWidgetArea, &bar);
    frame.resizeDocks({&bar}, {200}, Qt::Vertical);
    EXPECT_TRUE(fills());
    bar.ShowNodeLanguages(dom->document_element(), 2); // not a language form: nothing
}

// The bar goes with the keyboard in the form's edit: the focus leaves in
// QWidget's destructor, after the form's own, and must not reach it.
TEST(ViewBar, TheFormGoesWithTheKeyboardInItWithoutBeingReached)
{
    // Allocated on the heap so it can be deleted while the frame still lives.
    QMainWindow frame;
    auto *bar = new CViewBar;
    ASSERT_TRUE(bar->Create(&frame, &CFindBarForm::staticMetaObject, QStringLiteral("Meklēšana"), 129));
    frame.addDockWidget(Qt::RightDockWidgetArea, bar);
    frame.setCentralWidget(new QLineEdit);
    frame.show();
    QApplication::setActiveWindow(&frame);
    // Focus reaches a widget only in an active window, so the test waits for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto *edit = bar->findChild<QLineEdit *>(QString::number(kIdcFindBarEdit));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
    {
        // The listener is active only while the bar is deleted; whatever it heard becomes the
        // failure text below.
        const CWindowEndListener listen;
        delete bar;
    }
    const QStringList &heard = CWindowEndListener::Heard();
    EXPECT_TRUE(heard.isEmpty()) << heard.join(QLatin1Char('\n')).toStdString();
}

// Walks every item of the result tree in pre-order and returns the first whose hit passes the
// test; items without a hit are skipped.
QTreeWidgetItem *FindHit(const CFindBarForm &form, const std::function<bool(const CFindResultItem &)> &test)
{
    for (QTreeWidgetItemIterator it(form.GetTree()); *it; ++it)
        if (const CFindResultItem *hit = form.HitOf(*it); hit && test(*hit))
            return *it;
    return nullptr;
}

// The program with its catalogue panes and find bar over the sample
// catalogue of the user settings, the sample estimate open.
struct FindFrameFixture : ::testing::Test
{
    CScriptedMessages messages;
    // Pane classes as they were before the fixture, restored in TearDown.
    CCatalogPaneClasses before = CMainFrame::GetCatalogPaneClasses();
    std::unique_ptr<CVelmApp> app;
    QString path;

    void SetUp() override
    {
        ClearFindValues();
        // The normative pane is replaced by an empty pane, while the prices, favourites and find
        // form panes stay real.
        CMainFrame::SetCatalogPaneClasses({&CTreeNormativiClass(), &CTreePrices::staticMetaObject,
                                           &CTreeSagataves::staticMetaObject, &CFindBarForm::staticMetaObject});
        const QString folder = MakeTestDir(QStringLiteral("find-frame"));
        path = folder + QStringLiteral("/sample.vrv");
        // Takes a fresh copy of the sample estimate, removing any old copy first because
        // QFile::copy does not overwrite, and makes it owner-writable.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        app = std::make_unique<CVelmApp>();
        // Any message shown during start-up fails the test, before the start result is checked.
        const bool started = app->InitInstance({}, true);
        for (const auto &m : messages.Messages())
            ADD_FAILURE() << m.text.toStdString();
        ASSERT_TRUE(started);
        app->SetViewClass(kIdrEstimate, &CVelmView::staticMetaObject);
    }
    void TearDown() override
    {
        // Documents are closed before the application object is destroyed.
        if (app)
            app->CloseAllDocuments();
        app.reset();
        CMainFrame::SetCatalogPaneClasses(before);
    }
    static const QMetaObject &CTreeNormativiClass() { return CEmptyPane::staticMetaObject; }
    CMainFrame *Frame() const { return app->GetMainFrame(); }
    CFindBarForm *Form() const { return qobject_cast<CFindBarForm *>(Frame()->GetFindBar()->GetView()); }
    // Searches the way a user would: choose the context, type the text, press Enter in the edit.
    void Search(int context, const QString &text)
    {
        FindControl<QComboBox>(Form(), CFindBarForm::kIdcContext)->setCurrentIndex(context);
        auto *edit = FindControl<QLineEdit>(Form(), CFindBarForm::kIdcText);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(FindFrameFixture, FindsGoesToForgetsClosedEstimatesAndFavouritesDropIn)
{
    CVelmDoc *doc = app->OpenDocumentFile(path);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(Form());
    auto *view = qobject_cast<CVelmView *>(Frame()->GetActiveVelmView());
    ASSERT_TRUE(view);

    // 1. A work found by a piece of its name; Enter selects it in the view.
    const pugi::xml_node work = XmlSelectNode(*doc->GetDom(), "//item[@type='0'][last()]");
    const int workId = work.attribute("id").as_int();
    Search(CFindBarForm::ContextEstimates, XmlAttr(work, "name").mid(1, 6).toLower());
    // A work hit belongs to the estimate group, carries the work's id and has no children.
    QTreeWidgetItem *hit = FindHit(*Form(), [&](const CFindResultItem &h) {
        return h.group->kind == CFindResultGroup::Estimate && h.id == workId && h.children.empty();
    });
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->text(0).endsWith(XmlAttr(work, "name")));
    SaveShot(Frame(), "find_bar_265");
    // An empty text does nothing, not even clearing.
    const int shown = Form()->GetTree()->topLevelItemCount();
    FindControl<QLineEdit>(Form(), CFindBarForm::kIdcText)->clear();
    QTest::keyClick(FindControl<QLineEdit>(Form(), CFindBarForm::kIdcText), Qt::Key_Return);
    EXPECT_EQ(Form()->GetTree()->topLevelItemCount(), shown);
    // Enter on a hit selects the matching item in the estimate view.
    Form()->GetTree()->setCurrentItem(hit);
    QTest::keyClick(Form()->GetTree(), Qt::Key_Return);
    EXPECT_EQ(view->GetTree()->currentItem(), view->GetTree()->FindItem(workId));

    // An element gone since the search leads nowhere.
    QTreeWidgetItem *first = FindHit(*Form(), [&](const CFindResultItem &h) { return h.id != workId && h.id; });
    if (first) {
        const int goneId = Form()->HitOf(first)->id;
        pugi::xml_node gone = doc->GetItemById(goneId);
        // The element is removed from the document after the search, so GoTo must fail.
        XmlRemoveChild(gone.parent(), gone, true);
        EXPECT_FALSE(Form()->GoTo(first));
    }

    // Nothing found shows its note until the text changes or the settings
    // are confirmed.
    Search(CFindBarForm::ContextEstimates, QStringLiteral("qqqzzz"));
    EXPECT_EQ(Form()->GetTree()->GetEmptyTextId(), kIdsNothingFound);
    // Editing the text brings back the hint.
    FindControl<QLineEdit>(Form(), CFindBarForm::kIdcText)->setText(QStringLiteral("qqq"));
    EXPECT_EQ(Form()->GetTree()->GetEmptyTextId(), kIdsFindHint);
    Search(CFindBarForm::ContextEstimates, QStringLiteral("qqqzzz"));
    // The runner takes the place of the dialog and reports it confirmed, which also resets the
    // note to the hint.
    CFindBarForm::SetSettingsRunner([](QWidget *) { return true; });
    FindControl<QPushButton>(Form(), CFindBarForm::kIdcSettings)->click();
    CFindBarForm::SetSettingsRunner({});
    EXPECT_EQ(Form()->GetTree()->GetEmptyTextId(), kIdsFindHint);

    // 2. A resource of the sample catalogue, and its price row in the price
    // pane.
    ASSERT_TRUE(
        XmlLoadFile(QStringLiteral(VELM_SOURCE_DIR "/resources/velm_settings_user.bin"), g_Settings.GetSettingsDom()));
    auto *pane = qobject_cast<CTreePrices *>(Frame()->GetPricesTree());
    ASSERT_TRUE(pane);
    pane->FillRoots();
    Search(CFindBarForm::ContextPrices, QStringLiteral("betons c25"));
    // Price hits carry the price flag; the row shows its amount with two decimals, and its parent
    // hit shows the resource code.
    QTreeWidgetItem *price = FindHit(*Form(), [](const CFindResultItem &h) { return h.price && h.id == 202213; });
    ASSERT_TRUE(price);
    EXPECT_EQ(price->text(0), FormatFixed(92.5, 2));
    EXPECT_EQ(price->parent()->text(1), QStringLiteral("M-001"));
    // GoTo walks the price pane down to the row, then makes it current and selected.
    ASSERT_TRUE(Form()->GoTo(price));
    ASSERT_TRUE(pane->currentItem());
    EXPECT_EQ(pane->GetItemData(pane->currentItem()), 202213);
    EXPECT_TRUE(pane->currentItem()->isSelected());
    // A path gone stale stops where the tree ends, selecting nothing.
    pane->clearSelection();
    pane->setCurrentItem(nullptr);
    pugi::xml_node row = XmlSelectNode(*g_Settings.GetSettingsDom(), "//price[@id='202213']");
    // With the row removed from the settings document, the pane's path to it no longer resolves.
    row.parent().remove_child(row);
    EXPECT_FALSE(Form()->GoTo(price));
    EXPECT_EQ(pane->currentItem(), nullptr);

    // 3. Closing the estimate takes its hits away.
    Search(CFindBarForm::ContextEstimates, XmlAttr(work, "name"));
    ASSERT_EQ(Form()->GetResults().size(), 1u);
    // The scripted reply answers the question asked on closing.
    messages.Answer(IDNO);
    ASSERT_TRUE(app->CloseDocument(doc));
    // The hits are gone once the events queued by the close have been processed.
    QApplication::processEvents();
    EXPECT_TRUE(Form()->GetResults().empty());
    EXPECT_EQ(Form()->GetTree()->topLevelItemCount(), 0);

    // 4. The sample estimate joins the favourites.
    auto *favourites = qobject_cast<CTreeSagataves *>(Frame()->GetTemplatesTree());
    ASSERT_TRUE(favourites);
    // The chooser returns the sample path instead of showing a file dialog, and it is reset right
    // after.
    CTreeSagataves::SetFileChooser([&](QWidget *) { return path; });
    EXPECT_TRUE(favourites->RunCommand(kCmdFavoriteAdd));
    CTreeSagataves::SetFileChooser({});
    ASSERT_EQ(favourites->topLevelItemCount(), 1);
    SaveShot(favourites, "favourites_pane");

    // 5. Expanded, one of its works drops into a new estimate as a copy
    // with fresh ids.
    QTreeWidgetItem *root = favourites->topLevelItem(0);
    root->setExpanded(true);
    QTreeWidgetItem *item = root->child(0);
    ASSERT_TRUE(item);
    const int sourceId = int(favourites->GetItemData(item));
    CVelmDoc *target = app->NewDocument(QStringLiteral("templates/default.bin"), false);
    ASSERT_TRUE(target);
    auto *targetView = qobject_cast<CVelmView *>(Frame()->GetActiveVelmView());
    ASSERT_TRUE(targetView);
    // Drop handlers and the target are registered by hand on the new estimate's view.
    CTreeDropTarget::RegisterDropHandlers();
    CTreeDropTarget dropTarget;
    dropTarget.Register(targetView);
    const int rowsBefore = targetView->GetTree()->topLevelItemCount();
    // The runner sends a drop event with Ctrl held near the bottom of the target viewport, below
    // the existing rows, straight to the target's event filter, and reports a copy.
    SetDragRunner([&](QDrag *drag) {
        QWidget *viewport = targetView->GetTree()->viewport();
        QDropEvent event(QPointF(20, viewport->height() - 4), Qt::CopyAction | Qt::MoveAction, drag->mimeData(),
                         Qt::LeftButton, Qt::ControlModifier);
        static_cast<QObject &>(dropTarget).eventFilter(viewport, &event);
        return Qt::CopyAction;
    });
    EXPECT_TRUE(favourites->OnBeginDrag(item));
    SetDragRunner({});
    // The copy is appended as the new last top-level row, named like the source but with a new id.
    ASSERT_EQ(targetView->GetTree()->topLevelItemCount(), rowsBefore + 1);
    QTreeWidgetItem *added = targetView->GetTree()->topLevelItem(rowsBefore);
    const pugi::xml_node copy = target->GetItemById(int(targetView->GetTree()->GetItemData(added)));
    ASSERT_TRUE(copy);
    EXPECT_EQ(XmlAttr(copy, "name"), item->text(0));
    EXPECT_NE(copy.attribute("id").as_int(), sourceId);
}

// A section holding a resource whose name holds its code, a provider's root
// with a resource of its own.
constexpr const char *kFindPaneXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="200" order="0" type="64" name="Materiāli">
			<item id="210" order="0" type="64" name="Sienas">
				<subitem id="211" order="0" type="64" name="Ķieģelis K-9" code="K-9"><price id="2111" order="0" amount="0.5"/></subitem>
			</item>
		</item>
		<item id="250" order="1" type="64" name="Piegādātājs" provider_id="4" provider_root="1">
			<subitem id="251" order="0" type="64" name="Ķieģelis sarkanais" code="K-10" provider_id="4"><price id="2511" order="0" amount="0.4" provider_id="4"/></subitem>
		</item>
	</defaults>
	<clx_types/>
</settings>
)";

class FindBarPricesTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    // Skips when the backend is unavailable; the catalogue is loaded from kFindPaneXml as the main
    // source, and only the prices and find form pane classes are changed.
    void SetUp() override
    {
        ClearFindValues();
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        ASSERT_TRUE(m_env->Load(SourceLoadMain, kFindPaneXml).isEmpty());
        CCatalogPaneClasses classes = m_saved;
        classes.prices = &CTreePrices::staticMetaObject;
        classes.findForm = &CFindBarForm::staticMetaObject;
        CMainFrame::SetCatalogPaneClasses(classes);
    }
    void TearDown() override
    {
        CMainFrame::SetCatalogPaneClasses(m_saved);
        m_env.reset();
    }
    // Initialised when the test object is built, before SetUp changes the classes.
    CCatalogPaneClasses m_saved = CMainFrame::GetCatalogPaneClasses();
    std::unique_ptr<CCatalogTestEnv> m_env;
};

TEST_P(FindBarPricesTest, ColumnsGoToAndAStalePath)
{
    // A frame loaded on its own, without the application.
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    auto *form = qobject_cast<CFindBarForm *>(frame.GetFindBar()->GetView());
    auto *pane = qobject_cast<CTreePrices *>(frame.GetPricesTree());
    ASSERT_TRUE(form && pane);
    FindControl<QComboBox>(form, CFindBarForm::kIdcContext)->setCurrentIndex(CFindBarForm::ContextPrices);
    FindControl<QLineEdit>(form, CFindBarForm::kIdcText)->setText(QStringLiteral("ķieģelis"));
    FindControl<QPushButton>(form, CFindBarForm::kIdcSearch)->click();
    // Price searches show three columns, which the checks below read as name, code and provider.
    EXPECT_EQ(form->GetTree()->columnCount(), 3);
    QTreeWidgetItem *own = FindHit(*form, [](const CFindResultItem &h) { return h.id == 211; });
    QTreeWidgetItem *provided = FindHit(*form, [](const CFindResultItem &h) { return h.id == 251; });
    ASSERT_TRUE(own && provided);
    EXPECT_EQ(own->text(1), QString()) << "the name holds the code";
    EXPECT_EQ(provided->text(1), QStringLiteral("K-10"));
    EXPECT_EQ(provided->text(2), QStringLiteral("Piegādātājs"));
    // The provider column is filled on the price row too.
    EXPECT_EQ(provided->child(0)->text(2), QStringLiteral("Piegādātājs"));

    QTreeWidgetItem *price = own->child(0);
    ASSERT_TRUE(price);

    ASSERT_TRUE(form->GoTo(price));
    ASSERT_TRUE(pane->currentItem());
    EXPECT_EQ(pane->GetItemData(pane->currentItem()), 2111);
    // Going to a price expands its resource in the pane.
    EXPECT_TRUE(pane->currentItem()->parent()->isExpanded());

    // The price row deleted since the search: the walk stops at its level.
    pane->setCurrentItem(nullptr);
    // The row is deleted from the backend's own store, either the SQL table or the settings
    // document.
    if (m_env->IsSql())
        ASSERT_TRUE(g_Settings.GetMainConnection()->Execute(
            QStringLiteral("DELETE FROM [tblExpensesPrices] WHERE [id] = ?"), {2511}));
    else
        XmlRemoveSelected(*g_Settings.GetSettingsDom(), "//price[@id='2511']", false);
    // The walk stops before the deleted row and selects nothing.
    EXPECT_FALSE(form->GoTo(provided->child(0)));
    EXPECT_EQ(pane->currentItem(), nullptr);
}

// Runs the suite once for each backend in VELM_CATALOG_BACKENDS.
INSTANTIATE_TEST_SUITE_P(Backend, FindBarPricesTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace

// A favourite opens its file as a document of the program.
TEST_F(FindFrameFixture, AFavouriteOpensItsFile)
{
    auto *pane = Frame()->findChild<CTreeSagataves *>();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(pane->AddFavoriteFile(nullptr, path));
    QTreeWidgetItem *root = nullptr;
    // The added root is found as the selected item, so other roots in the pane do not matter.
    for (int i = 0; i < pane->topLevelItemCount() && !root; ++i)
        if (pane->topLevelItem(i)->isSelected())
            root = pane->topLevelItem(i);
    ASSERT_TRUE(root);
    pane->setCurrentItem(root);
    ASSERT_EQ(app->FindOpenDocument(path), nullptr);
    // OnOpen opens the current root's file and makes that document the active one.
    pane->OnOpen();
    CVelmDoc *doc = app->FindOpenDocument(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Frame()->GetActiveVelmDoc(), doc);
    // A child item opens nothing more.
    root->setExpanded(true);
    ASSERT_GT(root->childCount(), 0);
    pane->setCurrentItem(root->child(0));
    // Opening from a child adds no document beyond the one already open.
    pane->OnOpen();
    EXPECT_EQ(app->GetOpenDocuments().size(), 1u);
}
