#include "TrackingTestSupport.h"
#include "ViewEditFixture.h"
#include "core/Dates.h"
#include "document/UndoHistory.h"
#include "shell/common/CommandRegistry.h"
#include "tracking/PerformanceGridModel.h"
#include "tracking/gui/PerformanceDlg.h"
#include "tracking/gui/TrackingLibrary.h"
#include "view/ViewResourceIds.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>

// The view's command runs the grid; "50%" typed into the first work's
// first period replaces the entry of another day there (on Yes) with one on
// the period's end day, and the view records the step.
TEST(PerformanceFromTheView, TypedPercentageIsSavedAndRecorded)
{
    RegisterTrackingLibrary(Commands());
    auto doc = std::make_unique<CVelmDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv")));
    CViewEditFixture f(std::move(doc));
    CScriptedMessages messages;
    messages.Answer(IDYES);
    int work = 0;
    int end = 0;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<CPerformanceDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        CPerformanceGridModel *model = dlg->GetModel();
        int row = 0;
        while (row < model->rowCount() && model->GetRowKind(row) != 0)
            ++row;
        ASSERT_LT(row, model->rowCount());
        work = model->GetRowElement(row);
        ASSERT_EQ(model->GetFirstPeriod(), 0);
        end = model->GetPeriodEnds().front();
        QTreeView *grid = dlg->GetGrid();
        const QModelIndex cell = model->index(row, CPerformanceGridModel::kLeading);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(cell));
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("50%"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The item view ends an edit by Enter once the key is handled.
        QApplication::processEvents();
        EXPECT_EQ(grid->currentIndex(), model->index(row + 1, CPerformanceGridModel::kLeading));
        QTest::mouseClick(dlg->findChild<QWidget *>(QStringLiteral("1")), Qt::LeftButton);
    });
    f.doc->RecordUndo(uaItemEdit, 0, 0);
    ASSERT_TRUE(f.view->RunCommand(kCmdWorkPerformance));
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), uaPerformance);
    // The first period of the weeks from 1 April 2024 ends on Friday 5 April.
    EXPECT_EQ(end, DayNumber(QDate(2024, 4, 5)));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("performance.vrv"));
    ASSERT_TRUE(f.doc->OnSaveDocument(path));
    XmlDocPtr saved = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadFile(path, saved.get()));
    int found = 0;
    for (const pugi::xpath_node &x : saved->select_nodes("//item/performance_milestone")) {
        const pugi::xml_node m = x.node();
        if (m.parent().attribute("id").as_int() != work || m.attribute("id").as_int() > end)
            continue;
        ++found;
        EXPECT_EQ(m.attribute("id").as_int(), end);
        EXPECT_EQ(m.attribute("percentage").as_int(), 1);
        EXPECT_EQ(QString::fromUtf8(m.attribute("amount").value()), "50");
    }
    EXPECT_EQ(found, 1);
    Commands().Unregister(kCmdWorkPerformance);
}
