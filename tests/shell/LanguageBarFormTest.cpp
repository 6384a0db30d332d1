/*
 * Drives the language bar form through a whole application instance. SetUp copies one sample
 * estimate to two files and opens both, so the second is active while the form belongs to the main
 * frame. Each test shows an element or a record in the form, then checks the kind label, which of
 * the three name edits are enabled, and which document a write marks. Type sets an edit's text and
 * then calls the kill-focus handler, the same path as the user leaving the edit. The interface
 * language is a global, so each test sets it through ScopedUiLanguage. A last test checks that the
 * find button hands its edit's text only to a pane that implements INormsSearch.
 */
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "core/CatalogCursor.h"
#include "core/Language.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "shell/app/VelmApp.h"
#include "shell/common/DocView.h"
#include "shell/controls/CatalogPanes.h"
#include "shell/controls/FindButton.h"
#include "shell/controls/LanguageBarForm.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/ViewBar.h"
#include "shell/frame/MainFrame.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The interface language for a scope.
class ScopedUiLanguage
{
public:
    // Keeps the current global interface language id before replacing it.
    explicit ScopedUiLanguage(int lcid) : m_before(g_nUiLcid) { g_nUiLcid = lcid; }
    // Putting the old id back in the destructor means later tests see the same language even when
    // an expectation or assertion ends this one early.
    ~ScopedUiLanguage() { g_nUiLcid = m_before; }

private:
    // The interface language id that was in force when the object was built.
    int m_before;
};

// Two estimates open, the second active; the form is the main frame's.
class LanguageBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<CVelmApp>();
        ASSERT_TRUE(app->InitInstance({}, true));
        // Both copies go into one test folder, so the two documents have the same content but
        // separate DOMs and modified flags.
        const QString folder = MakeTestDir(QStringLiteral("language-bar"));
        for (const char *name : {"a.vrv", "b.vrv"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"), path);
            // Gives the owner read and write rights on each copy, whatever permissions it came
            // with, so the documents can be written.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        a = app->OpenDocumentFile(folder + QStringLiteral("/a.vrv"));
        // Opened last, b is the active document; a later test asserts this before it writes to an
        // element of a.
        b = app->OpenDocumentFile(folder + QStringLiteral("/b.vrv"));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // qobject_cast yields null if the language bar holds another kind of widget, and the
        // assertion below stops the test in that case.
        form = qobject_cast<CLanguageBarForm *>(app->GetMainFrame()->GetLanguageBar()->widget());
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override
    {
        // Clears every modified flag before the application is destroyed, so the edits made by a
        // test do not stay pending on any open document.
        for (CVelmDoc *doc : app->GetOpenDocuments())
            doc->SetModifiedFlag(false);
        app.reset();
    }

    // Returns the first element named item in document order under the root of the document's DOM.
    static pugi::xml_node FirstItem(CVelmDoc *doc)
    {
        return XmlSelectNode(doc->GetDom()->document_element(), "//item");
    }
    // Types into an edit and leaves it.
    void Type(int index, const QString &text)
    {
        // setText alone does not run the form's write, so the kill-focus handler is called next,
        // as it would be when focus leaves.
        form->GetNameEdit(index)->setText(text);
        form->OnKillFocusName(index);
    }

    std::unique_ptr<CVelmApp> app;
    // Owned by the application; a test that closes b sets this to null.
    CVelmDoc *a = nullptr;
    CVelmDoc *b = nullptr;
    CLanguageBarForm *form = nullptr;
};

} // namespace

TEST_F(LanguageBarTest, InterfaceLanguageEditIsDisabledForElementsAllThreeForRecords)
{
    // With English as the interface language, edit 1 is expected to be the disabled one, while
    // edits 0 and 2 stay open.
    const ScopedUiLanguage english(kLcidEnglish);
    pugi::xml_node item = FirstItem(a);
    XmlSetAttr(item, "name_1062", QStringLiteral("Demontāža"), false);
    app->GetMainFrame()->ShowLanguageNode(item, CLanguageBarForm::kEstimateItem);
    EXPECT_EQ(form->GetKindLabel()->text(), QStringLiteral("Tāmes postenis"));
    EXPECT_TRUE(FindControl<QLineEdit>(form, kIdcLanguageNameLv)->isEnabled());
    EXPECT_FALSE(FindControl<QLineEdit>(form, kIdcLanguageNameEn)->isEnabled());
    EXPECT_TRUE(FindControl<QLineEdit>(form, kIdcLanguageNameRu)->isEnabled());
    // Edit 0 shows the name_1062 attribute set just above.
    EXPECT_EQ(form->GetNameEdit(0)->text(), QStringLiteral("Demontāža"));
    // The sample's first item has no name_1049 attribute, which is the one edit 2 shows, so edit 2
    // starts empty.
    EXPECT_TRUE(form->GetNameEdit(2)->text().isEmpty());
    // The shown document is the element's own document a, even though b is the active one.
    EXPECT_EQ(form->GetShownDocument(), a);

    // A default cursor is enough here: for a record every edit is disabled and emptied, and the
    // form keeps no document.
    CCatalogCursor record;
    app->GetMainFrame()->ShowLanguageRecord(record, CLanguageBarForm::kNormsRecord);
    EXPECT_EQ(form->GetKindLabel()->text(), QStringLiteral("Normatīvu ieraksts"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(form->GetNameEdit(i)->isEnabled()) << i;
        EXPECT_TRUE(form->GetNameEdit(i)->text().isEmpty()) << i;
    }
    EXPECT_EQ(form->GetShownDocument(), nullptr);

    // Kinds 0 and 4 give no label text.
    for (const int kind : {0, 4}) {
        form->ShowNode(item, kind);
        EXPECT_TRUE(form->GetKindLabel()->text().isEmpty()) << kind;
    }
    // The label follows the kind passed in, even when the node passed is an estimate item.
    form->ShowNode(item, CLanguageBarForm::kCostRecord);
    EXPECT_EQ(form->GetKindLabel()->text(), QStringLiteral("Izmaksu ieraksts"));
    SaveScreenshot(form, QStringLiteral("LanguageBarForm"));
}

// The write goes to the element's own document, never to the active one.
TEST_F(LanguageBarTest, WritesMarkOnlyTheElementsDocument)
{
    // Under Latvian, edit 0 is the one expected to be disabled.
    const ScopedUiLanguage latvian(kLcidLatvian);
    pugi::xml_node item = FirstItem(a);
    ASSERT_TRUE(item);
    ASSERT_FALSE(item.attribute("name_1049"));
    // Confirms that b is active, so a write that marks only a shows that the form follows the
    // element and not the active document.
    ASSERT_EQ(app->GetMainFrame()->GetActiveVelmDoc(), b);
    form->ShowNode(item, CLanguageBarForm::kEstimateItem);
    EXPECT_FALSE(form->GetNameEdit(0)->isEnabled());

    // Leaving an edit unchanged marks nothing.
    form->OnKillFocusName(1);
    form->OnKillFocusName(2);
    EXPECT_FALSE(a->IsModified());

    Type(2, QStringLiteral("Демонтаж"));
    EXPECT_STREQ(item.attribute("name_1049").value(), "Демонтаж");
    EXPECT_TRUE(a->IsModified());
    EXPECT_FALSE(b->IsModified());

    // Focus leaving the edit writes, as the kill-focus does.
    a->SetModifiedFlag(false);
    app->GetMainFrame()->GetLanguageBar()->show();
    // The bar is shown and the frame made active so that setFocus and the move of focus below are
    // real focus changes.
    ShowActive(app->GetMainFrame());
    form->GetNameEdit(1)->setFocus();
    form->GetNameEdit(1)->setText(QStringLiteral("Dismantling"));
    // Moving focus from edit 1 to the child view is what triggers the write of name_1033.
    app->GetMainFrame()->GetActiveChildView()->setFocus();
    EXPECT_STREQ(item.attribute("name_1033").value(), "Dismantling");
    EXPECT_TRUE(a->IsModified());
    EXPECT_FALSE(b->IsModified());
}

TEST_F(LanguageBarTest, AnElementDeletedMeanwhileIsNotWritten)
{
    const ScopedUiLanguage latvian(kLcidLatvian);
    pugi::xml_node item = FirstItem(a);
    // The form remembers the shown element by this id, as the next check confirms.
    const int id = item.attribute("id").as_int();
    form->ShowNode(item, CLanguageBarForm::kEstimateItem);
    EXPECT_EQ(form->GetShownId(), id);
    ASSERT_TRUE(a->DeleteNode(id));
    // Deleting the node marks a as modified, so the flag is cleared before the typing is checked.
    a->SetModifiedFlag(false);

    Type(2, QStringLiteral("Демонтаж"));
    EXPECT_FALSE(a->IsModified());
    EXPECT_FALSE(b->IsModified());
    // No element anywhere in a received name_1049, so the write was not made on some other node
    // either.
    EXPECT_FALSE(XmlSelectNode(a->GetDom()->document_element(), "//*[@name_1049]"));

    // Its document closed: nothing to write to.
    pugi::xml_node other = FirstItem(b);
    form->ShowNode(other, CLanguageBarForm::kEstimateItem);
    ASSERT_TRUE(app->CloseDocument(b));
    // Set to null so the fixture keeps no pointer to the closed document.
    b = nullptr;
    EXPECT_EQ(form->GetShownDocument(), nullptr);
    Type(2, QStringLiteral("Демонтаж"));
    EXPECT_FALSE(a->IsModified());
}

namespace {

// A pane that records every search text it is handed.
struct CSearchingPane : QWidget, INormsSearch
{
    void ShowSearch(const QString &text) override { searches << text; }
    QStringList searches;
};

} // namespace

TEST(FindButton, HandsTheEditsTextToASearchingPane)
{
    QLineEdit edit;
    CSearchingPane pane;
    QWidget other;
    CFindButton button;
    EXPECT_FALSE(button.icon().isNull());
    button.SetEdit(&edit);
    button.SetTree(&pane);
    // With an empty edit the click hands nothing to the pane.
    button.click();
    EXPECT_TRUE(pane.searches.isEmpty());
    edit.setText(QStringLiteral("jumta"));
    button.click();
    EXPECT_EQ(pane.searches, QStringList{QStringLiteral("jumta")});
    // A pane that does not search ignores the click.
    button.SetTree(&other);
    button.click();
    EXPECT_EQ(pane.searches.size(), 1);
}
