#include "ViewEditFixture.h"
#include "core/XmlHelpers.h"
#include "docdialogs/ChangeActsIds.h"
#include "docdialogs/DocChangesReportsDlg.h"
#include "print/PrintRequest.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/ResourceIds.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The frame's print as the main frame takes it: the print kind is set.
struct CChangeActsPrintLog : CFrameServices
{
    CChangeActsPrintLog() { InstallFrameServices(this); }
    ~CChangeActsPrintLog() override { InstallFrameServices(nullptr); }
    void PrintReportView(const CPrintRequest &request, QWidget *, int command) override
    {
        printKind = request.kind;
        printed << command;
    }
    QList<int> printed;
    int printKind = 0;
};

} // namespace

// The view's command runs the dialog; a new act with a company signature is
// printed with the change-act print kind and no step is recorded. The saved
// estimate is left for the printout test of the program.
TEST(ChangeActsFromTheView, ANewActWithACompanySignatureIsPrinted)
{
    RegisterChangeActsDialog(Commands());
    CChangeActsPrintLog frame;
    auto doc = std::make_unique<CVelmDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv")));
    CViewEditFixture f(std::move(doc));
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<CDocChangesReportsDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        ran = true;
        dlg->OnNewReport();
        QLineEdit *editor = dlg->GetGrid()->GetTree()->GetEditControl();
        ASSERT_TRUE(editor);
        editor->setText(QStringLiteral("BI-7"));
        QTest::keyClick(editor, Qt::Key_Return);
        dlg->OnCommand(kCmdNewCompanySignature);
        const pugi::xml_node act = dlg->SelectedReport()->m_node;
        XmlSetAttr(act.child("signature"), "name", QStringLiteral("Anna Kalniņa"), true);
        XmlSetAttr(act.child("signature"), "title", QStringLiteral("Būvdarbu vadītāja"), true);
        dlg->OnPrint();
    });
    ASSERT_TRUE(f.view->RunCommand(kCmdChangeActs));
    EXPECT_TRUE(ran);
    EXPECT_EQ(frame.printed, (QList<int>{kCmdChangeActs}));
    EXPECT_EQ(frame.printKind, 302);
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps);
    const pugi::xml_node reports = XmlSelectNode(*f.doc->GetDom(), "data_file/doc_changes_reports");
    const pugi::xml_node act = XmlSelectNode(reports, "doc_changes_report[@number='BI-7']");
    ASSERT_TRUE(act);
    EXPECT_EQ(XmlAttr(reports, "last_selected"), XmlAttr(act, "id"));
    Commands().Unregister(kCmdChangeActs);

    const QString out = QStringLiteral(VELM_CHANGE_ACTS_OUT);
    QDir().mkpath(out);
    EXPECT_TRUE(f.doc->OnSaveDocument(out + QStringLiteral("/sample_with_change_act.vrv")));
}
