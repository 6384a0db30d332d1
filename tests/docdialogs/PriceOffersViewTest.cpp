// The offers comparison as the estimate view opens it, on the sample
// estimate.

#include "common/TestSupport.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "docdialogs/DocDialogsLibrary.h"
#include "docdialogs/PriceOffersDlg.h"
#include "docdialogs/PriceOffersListCtrl.h"
#include "document/DocTestSupport.h"
#include "document/UndoHistory.h"
#include "platform/MessageBox.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/CommandRegistry.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

TEST(PriceOffersView, APriceTypedIntoAnOfferIsSavedAndTheViewRecordsTheStep)
{
    qRegisterMetaType<QTreeWidgetItem *>();
    ScopedAppState state;
    CScriptedMessages messages;
    RegisterDocDialogsLibrary(Commands());
    state.SetSettingsXml(MakeXmlDoc());
    std::unique_ptr<CVelmDoc> doc = OpenDoc(SamplePath(QStringLiteral("sample_estimate.vrv")));
    ASSERT_TRUE(doc);
    state.SetActiveDocument(doc.get());
    QWidget frame;
    auto *view = new CVelmView(&frame);
    frame.resize(view->GetLayout()->GetBaseSize());
    view->resize(frame.size());
    view->SetDocument(doc.get());
    ShowActive(&frame);
    view->OnInitialUpdate();
    QApplication::processEvents();

    int itemId = 0;
    int offerId = 0;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CPriceOffersDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ran = true;
        dialog->GetGrid()->GetTree()->expandAll();
        dialog->RefreshRows(true);
        CPriceOffersListCtrl *list = dialog->GetList();
        const auto &columns = dialog->GetColumns();
        for (int row = 0; row < list->GetItemCount() && !itemId; ++row) {
            CPriceOfferItem *entry = dialog->RowEntry(row);
            if (!entry || entry->m_nGroup != 0)
                continue;
            for (size_t c = 0; c < columns.size(); ++c) {
                if (columns[c].type != pocMaterialsUnit ||
                    entry->IsSummedCell(columns[c].offer->GetId(), pocMaterialsUnit))
                    continue;
                itemId = entry->m_nId;
                offerId = columns[c].offer->GetId();
                dialog->CommitCell(row, int(c), QStringLiteral("12,34"));
                break;
            }
        }
        dialog->accept();
    });
    view->RunCommand(kCmdPriceOffers);
    ASSERT_TRUE(ran);
    ASSERT_NE(itemId, 0);
    EXPECT_EQ(doc->GetUndoHistory().GetLastAction(), int(uaOffers));

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/saved.vrv");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    XmlDocPtr saved = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadFile(path, saved));
    const QByteArray query = "//item[@id=" + QByteArray::number(itemId) + "]//subitem[@type=64][@price='12.34']";
    EXPECT_TRUE(XmlSelectFirst(*saved, query.constData())) << offerId;
    delete view;
    Commands().Unregister(kCmdPriceOffers);
}
