// Windows with the tree-list grid closing. CI also runs this suite under a
// memory checker: a close that writes into freed memory fails there.
#include "ViewEditFixture.h"
#include "core/XmlHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

// The grid goes with its window in each mode whose rows stand for
// elements; the document it followed lives on and changes without it.
TEST(WindowClose, TheGridGoesWithItsWindow)
{
    const std::unique_ptr<CVelmDoc> doc = DocFromXml(EstimateWithItems(kEditItems));
    for (const int mode : {tlmEstimate, tlmSchedule, tlmOffers}) {
        SCOPED_TRACE(mode);
        auto host = std::make_unique<CGridHost>(mode);
        host->EstimateColumns();
        host->Load(doc.get());
        ShowActive(&host->window);
        ASSERT_NE(host->Row(11), nullptr);
        host->tree->SelectItem(host->Row(11));
        host->Row(1)->setExpanded(false);
        QApplication::processEvents();
        const QPointer<CTreeListItemsCtrl> tree = host->tree;
        host.reset();
        EXPECT_TRUE(tree.isNull());
        EXPECT_TRUE(XmlSetAttr(doc->GetItemById(11), "name", QStringLiteral("Pēc aizvēršanas"), true));
    }
}

// The estimate view closes while an item is being renamed, with its window
// or alone: the rename is dropped, with no undo step, and the document is
// as it was.
TEST(WindowClose, ClosingDuringARenameKeepsTheName)
{
    for (const bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow ? "the window closes" : "the view alone goes");
        CViewEditFixture f(kEditItems);
        f.Select({3});
        f.FocusGrid();
        const int steps = f.doc->GetUndoHistory().GetCurrent();
        const std::string opened = f.Saved();
        QTest::keyClick(f.Tree(), Qt::Key_F2);
        QLineEdit *editor = f.Tree()->GetEditControl();
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("Pus"));
        QTest::keyClicks(editor, QStringLiteral("rakst"));
        ASSERT_EQ(editor->text(), QStringLiteral("Pusrakst"));

        if (withWindow) {
            delete f.frame;
            f.frame = nullptr;
        } else {
            delete f.view;
        }
        f.view = nullptr;
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(XmlAttr(f.doc->GetItemById(3), "name"), QStringLiteral("Darbs C"));
        EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps);
        EXPECT_EQ(f.Saved(), opened);
    }
}
