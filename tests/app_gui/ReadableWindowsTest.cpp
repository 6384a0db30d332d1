// Every window the program opens reads whole, in Latvian and in English:
// no text shows a literal "&", none is cut off at the window's own size,
// no two controls side by side cover each other. The windows are opened as
// a user opens them, through their commands in the running program; a
// sheet is checked page by page.

#include "ProgramFixture.h"
#include "ReadableWindows.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "platform/StringTable.h"
#include "shell/controls/PropertySheetBase.h"
#include "shell/controls/TabControlBar.h"

#include <QDir>
#include <QFileDialog>
#include <iostream>

namespace {

// Where a window comes from: the state the program is in and the command
// that opens it; 0 checks the main window itself in that state, a negative
// number the main window with that catalogue tab (-1 the first) shown.
enum class Where { Estimate, Summary, NoDocument };
struct WindowSource
{
    const char *name;
    Where where;
    int command;
};

const WindowSource kWindows[] = {
    {"estimate_frame", Where::Estimate, 0},
    {"document_settings", Where::Estimate, MainMenu::kCmdDocumentSettings},
    {"overheads", Where::Estimate, MainMenu::kCmdDocumentOverheads},
    {"total_correction", Where::Estimate, kCmdTotalCorrection},
    {"requisites", Where::Estimate, kCmdDocRequisites},
    {"processing", Where::Estimate, kCmdDocProcessing},
    {"work_performance", Where::Estimate, kCmdWorkPerformance},
    {"acceptance_acts", Where::Estimate, kCmdAcceptanceActs},
    {"change_acts", Where::Estimate, kCmdChangeActs},
    {"schedule", Where::Estimate, kCmdSchedule},
    {"invoices", Where::Estimate, kCmdInvoices},
    {"price_offers", Where::Estimate, kCmdPriceOffers},
    {"export", Where::Estimate, kCmdExportEstimate},
    {"page_setup", Where::Estimate, kCmdFilePageSetup},
    {"print", Where::Estimate, kCmdFilePrint},
    {"item_templates", Where::Estimate, kCmdEditTemplates},
    {"add_work_from_norms", Where::Estimate, kCmdAddWorkFromNorms},
    {"by_costs", Where::Estimate, kCmdViewByCosts},
    {"price_groups", Where::Estimate, kCmdDocPriceGroups},
    {"prices_tab", Where::Estimate, -2},
    {"favourites_tab", Where::Estimate, -3},
    {"summary_frame", Where::Summary, 0},
    {"summary_settings", Where::Summary, MainMenu::kCmdDocumentSettings},
    {"default_frame", Where::NoDocument, 0},
    {"new_document", Where::NoDocument, kCmdFileNewChoose},
    {"estimators", Where::NoDocument, kCmdEstimators},
    {"customers", Where::NoDocument, kCmdCustomers},
    {"prices_materials", Where::NoDocument, kCmdPricesMaterials},
    {"prices_labour", Where::NoDocument, kCmdPricesLabour},
    {"prices_machinery", Where::NoDocument, kCmdPricesMachinery},
    {"prices_other", Where::NoDocument, kCmdPricesOther},
    {"prices_aux_materials", Where::NoDocument, kCmdPricesAuxMaterials},
    {"reports", Where::NoDocument, kCmdReports},
    {"program_settings", Where::NoDocument, kCmdSettings},
    {"admin_settings", Where::NoDocument, kCmdAdminSettings},
    {"about", Where::NoDocument, kCmdAppAbout},
    {"actual_costs", Where::NoDocument, kCmdDeFactoSheet},
};

QString ScreenshotFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/readable");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

class ReadableWindows : public ProgramFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // The program finds the shipped modules as it does beside its own
        // executable; the Latvian run goes without them.
        WriteProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_lcid_ui"), GetParam());
        if (GetParam() != kLcidLatvian)
            SetLanguageModuleLocation(QCoreApplication::applicationDirPath(), QStringLiteral("Velm"));
        ProgramFixture::SetUp();
        ASSERT_EQ(g_nUiLcid, GetParam());
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        ProfileRemoveValue(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_lcid_ui"));
        SetLanguageModuleLocation();
        SetResourceStrings(nullptr);
        g_nUiLcid = kLcidLatvian;
        SetPrintLanguage(kLcidLatvian);
    }

    bool Enter(Where where)
    {
        switch (where) {
        case Where::Estimate:
            return ActivateViewOf(CVelmView::staticMetaObject) != nullptr;
        case Where::Summary:
            if (!ActivateViewOf(CVelmViewMultiple::staticMetaObject))
                app->OpenDocumentFile(CopyProgramSample(QStringLiteral("sample_object.vrk")));
            return ActivateViewOf(CVelmViewMultiple::staticMetaObject) != nullptr;
        case Where::NoDocument:
            for (CVelmDoc *doc : app->GetOpenDocuments())
                doc->SetModifiedFlag(false);
            app->CloseAllDocuments();
            QCoreApplication::processEvents();
            return frame->GetActiveChildView() == nullptr;
        }
        return false;
    }

    // The window's problems, page by page for a sheet; a picture of each.
    void Inspect(const QString &name, QWidget *window, QStringList &problems, int &checked)
    {
        if (qobject_cast<QFileDialog *>(window))
            return; // Qt's own
        const QString prefix = QStringLiteral("%1_%2").arg(GetParam()).arg(name);
        const auto check = [&](const QString &what) {
            QCoreApplication::processEvents();
            ++checked;
            for (const QString &problem : readable::Problems(window))
                problems << what + QStringLiteral(": ") + problem;
            window->grab().save(ScreenshotFolder() + QLatin1Char('/') + what + QStringLiteral(".png"));
        };
        if (auto *sheet = qobject_cast<CPropertySheetBase *>(window)) {
            for (int page = 0; page < sheet->GetPageCount(); ++page)
                if (sheet->SetActivePage(page))
                    check(prefix + QStringLiteral("_page%1").arg(page));
        } else {
            check(prefix + QLatin1Char('_') + QString::fromLatin1(window->metaObject()->className()));
        }
    }
};

TEST_P(ReadableWindows, EveryWindowReadsWhole)
{
    QStringList problems;
    int checked = 0;
    int windows = 0;
    for (const WindowSource &source : kWindows) {
        SCOPED_TRACE(source.name);
        ASSERT_TRUE(Enter(source.where));
        const QString name = QString::fromLatin1(source.name);
        if (source.command <= 0) {
            if (source.command < 0)
                frame->GetNormsPanel()->SetActivePage(-source.command - 1);
            Inspect(name, frame, problems, checked);
            frame->GetNormsPanel()->SetActivePage(0);
            ++windows;
            continue;
        }
        const auto opened = RunAndCloseWindows([&] { frame->OnCommand(source.command); },
                                               [&](QWidget *window) { Inspect(name, window, problems, checked); });
        EXPECT_FALSE(opened.empty()) << "nothing opened";
        windows += int(opened.size());
    }
    std::cout << "[ windows  ] " << windows << " windows, " << checked << " pages and windows checked\n";
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n" << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadableWindows, ::testing::Values(kLcidLatvian, kLcidEnglish));
