// The reports dialog: the folder it remembers and the requests it leaves
// for the main frame.
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "docdialogs/DocDialogIds.h"
#include "docdialogs/ReportsDlg.h"
#include "platform/Profile.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ResourceIds.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString LastPath()
{
    return GetProfileString(QString::fromLatin1(kLocalSettings), QStringLiteral("report_last_path"),
                            QStringLiteral("<none>"));
}

QLineEdit *Folder(const CReportsDlg &dialog)
{
    return FindControl<QLineEdit>(&dialog, kIdcReportsFolder);
}

// Clearing the folder and clicking button 1 stores an empty string, not the earlier value. It
// requests printing only, without a preview.
TEST(ReportsDlg, PrintingWithAnEmptyFolderWritesItAndAsksToPrint)
{
    ScopedProfileValue last(QStringLiteral("report_last_path"), QStringLiteral("/dati/vecie"));
    CReportsDlg dialog;
    EXPECT_EQ(Folder(dialog)->text(), QStringLiteral("/dati/vecie"));
    Folder(dialog)->clear();
    FindControl<QPushButton>(&dialog, 1)->click();
    EXPECT_EQ(LastPath(), QString());
    EXPECT_TRUE(dialog.IsPrintRequested());
    EXPECT_FALSE(dialog.IsPreviewRequested());
}

// Browsing changes only the field: closing with button 2 leaves the stored folder and requests
// nothing. The second dialog's browse makes Preview the default button, and confirming with
// Preview stores the browsed folder, which the reopened dialog shows.
TEST(ReportsDlg, ClosingAfterBrowsingKeepsTheValueAndReopeningShowsTheLastConfirmed)
{
    ScopedProfileValue last(QStringLiteral("report_last_path"), QStringLiteral("/dati/a"));
    CReportsDlg::SetFolderChooser([](QWidget *) { return QStringLiteral("/dati/b"); });
    {
        CReportsDlg dialog;
        FindControl<QPushButton>(&dialog, kIdcReportsBrowse)->click();
        EXPECT_EQ(Folder(dialog)->text(), QStringLiteral("/dati/b"));
        FindControl<QPushButton>(&dialog, 2)->click();
        EXPECT_EQ(LastPath(), QStringLiteral("/dati/a"));
        EXPECT_FALSE(dialog.IsPrintRequested() || dialog.IsPreviewRequested());
    }
    {
        CReportsDlg dialog;
        FindControl<QPushButton>(&dialog, kIdcReportsBrowse)->click();
        EXPECT_TRUE(FindControl<QPushButton>(&dialog, kIdcReportsPreview)->isDefault());
        FindControl<QPushButton>(&dialog, kIdcReportsPreview)->click();
        EXPECT_TRUE(dialog.IsPreviewRequested());
        EXPECT_TRUE(SaveScreenshot(&dialog, QStringLiteral("reports-dialog")));
    }
    CReportsDlg reopened;
    EXPECT_EQ(Folder(reopened)->text(), QStringLiteral("/dati/b"));
    // Resets the static chooser so that later tests do not receive "/dati/b".
    CReportsDlg::SetFolderChooser([](QWidget *) { return QString(); });
}

TEST(ReportsDlg, TheFramesReportsCommandGetsTheRequest)
{
    ScopedProfileValue last(QStringLiteral("report_last_path"), QString());
    RegisterReportsDialog(Commands());
    // The modal dialog is answered once it shows.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<CReportsDlg *>(w))
                FindControl<QPushButton>(dialog, 1)->click();
    });
    const CFrameServices::Requests requests =
        Commands().Run(kCmdReports, CCommandContext()).value_or(CCommandResult()).output;
    EXPECT_TRUE(requests.print);
    EXPECT_FALSE(requests.preview);
}

} // namespace
