#include "TrackingTestSupport.h"
#include "ViewEditFixture.h"
#include "print/PrintRequest.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/ListCtrlEx.h"
#include "tracking/gui/ActsDlg.h"
#include "tracking/gui/ActsLibrary.h"
#include "tracking/gui/TrackingLibrary.h"
#include "view/ViewResourceIds.h"

#include <QDir>
#include <QTimer>

namespace {

// The frame's print as the main frame takes it: the print kind is set.
struct CPrintLog : CFrameServices
{
    CPrintLog() { InstallFrameServices(this); }
    ~CPrintLog() override { InstallFrameServices(nullptr); }
    void PrintReportView(const CPrintRequest &request, QWidget *, int command) override
    {
        printKind = request.kind;
        printed << command;
    }
    QList<int> printed;
    int printKind = 0;
};

} // namespace

// The view's command runs the dialog; an act added in sum mode is printed
// with the sum-mode print kind and the step is recorded. The saved estimate
// is left for the printout test of the program.
TEST(ActsFromTheView, AnActAddedInSumModeIsPrintedAndRecorded)
{
    RegisterTrackingLibrary(Commands());
    CPrintLog frame;
    auto doc = std::make_unique<CVelmDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv")));
    CViewEditFixture f(std::move(doc));
    double total = -1;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<CActsDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->OnDataTypeChanged(adtSum);
        dlg->OnNewAct();
        dlg->EndCellEdit();
        const CListCtrlEx *list = dlg->GetList();
        const int row = list->GetFirstSelectedItem();
        dlg->StoreEdit(TextEdit(row, 0, QStringLiteral("7")));
        dlg->StoreEdit(TextEdit(row, 6, QStringLiteral("234.56")));
        total = ParseNumber(list->GetItemText(row, 7)) + 234.56;
        dlg->OnPrint();
    });
    f.doc->RecordUndo(uaItemEdit, 0, 0);
    ASSERT_TRUE(f.view->RunCommand(kCmdAcceptanceActs));
    EXPECT_EQ(frame.printed, (QList<int>{kCmdAcceptanceActs}));
    EXPECT_EQ(frame.printKind, 301);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), uaAcceptanceActs);
    // The remainders start from the view's grand total.
    EXPECT_NEAR(total, 10593.33, 0.005);
    Commands().Unregister(kCmdAcceptanceActs);

    const QString out = QStringLiteral(VELM_TRACKING_OUT);
    QDir().mkpath(out);
    EXPECT_TRUE(f.doc->OnSaveDocument(out + QStringLiteral("/sample_with_act.vrv")));
}
