// A host of the catalogue scenarios: ReportMat made through the loader from
// its registration, its extended profile built over the sample catalogue
// by the print job and printed into a PDF.
#include "SettingsTestEnv.h"
#include "common/PdfText.h"
#include "common/ScopedProfileValue.h"
#include "print/PrintTestSupport.h"
#include "scenarios/dbtables/DbTableScenario.h"

#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

TEST(DbTablesPdf, MaterialsOfTheSampleCatalogueInAPdf)
{
    CSettingsTestEnv env;
    // Initialize reads its settings from this folder. The plug-in test shows it returning E_FAIL
    // when the folder lacks them, so this test points at the resources tree of the source
    // directory.
    ScopedProfileValue settingsFolder(QStringLiteral("file_path_settings"),
                                      QStringLiteral(VELM_SOURCE_DIR) + QStringLiteral("/resources/program"));
    CPluginLoader &loader = CPluginLoader::Instance();
    ASSERT_TRUE(loader.RegisterServer(QStringLiteral("VelmReport_DBSubitems.so"))) << qPrintable(loader.GetLastError());
    // ReportMat is expected to be first in the class list, and the next assertion stops the test
    // if that order changes.
    const CDbScenarioClass &mat = DbScenarioClasses().front();
    ASSERT_STREQ(mat.className, "ReportMat");
    ComPtr<IReportInterfaceNT> scenario;
    ASSERT_EQ(loader.CreateInstance(mat.clsid, scenario), S_OK) << qPrintable(loader.GetLastError());
    ASSERT_EQ(scenario->Initialize(QString()), S_OK);
    // Profile 1 is the extended printout, the second of the two profiles that the catalogue
    // classes list.
    ASSERT_EQ(scenario->SetActiveProfile(1), S_OK);

    CEngineScope engine;
    // Every report request from the engine goes to this scenario. The lambda captures it by
    // reference, so the scenario must stay alive until printing ends.
    engine->report = [&scenario](ReportInParam &in) { EXPECT_EQ(scenario->DoReport(&in), S_OK); };
    CVelmDoc doc;
    doc.SetDom(MakePrintDom("report"));
    ScopedAppState state;
    state.SetActiveDocument(&doc);

    const QString pdf = MakeTestDir(QStringLiteral("pdf")) + QStringLiteral("/materials.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(300);
    CPrintRequest request{.kind = pkCatalogMaterials, .dom = doc.GetDom(), .doc = &doc};
    request.LoadLayout();
    CPrintJob job;
    job.Setup(printer);
    const bool built = job.Build(request);
    ASSERT_TRUE(built) << qPrintable(job.GetLastError());
    job.Paginate();
    QPainter painter(&printer);
    // Pages are numbered from 1. newPage is called before each page after the first, because the
    // printer already stands on a blank first page.
    for (int page = 1; page <= job.GetPageCount(); ++page) {
        if (page > 1)
            printer.newPage();
        job.PrintPage(painter, page);
    }
    // Ending the painter finishes the PDF file, which has to be complete before its first page is
    // rendered and its text is read back.
    ASSERT_TRUE(painter.end());
    SavePdfPageImage(pdf, 1, QStringLiteral("catalogue-materials-page1"));
    const QString text = PdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Materiālu datu bāze"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Materiāli")));
    EXPECT_TRUE(text.contains(QStringLiteral("Betons C25/30")));
    EXPECT_TRUE(text.contains(QStringLiteral("Piegādātājs"))) << qPrintable(text);
    // The auxiliary wire is another scenario's.
    EXPECT_FALSE(text.contains(QStringLiteral("Stiegrojuma")));
    // This line is reached only when every assertion passed, since a failed ASSERT returns from
    // the test before it.
    loader.UnregisterServer(QStringLiteral("VelmReport_DBSubitems.so"));
}

} // namespace
