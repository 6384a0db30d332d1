#include "ViewEditFixture.h"
#include "common/ScopedCommand.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/PrintRequest.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/ResourceIds.h"
#include "view/ViewResourceIds.h"

#include <gtest/gtest.h>

namespace {

// What the frame is asked for.
struct CFrameLog : CFrameServices
{
    CFrameLog() { InstallFrameServices(this); }
    ~CFrameLog() override { InstallFrameServices(nullptr); }
    void PrintReportView(const CPrintRequest &request, QWidget *owner, int command) override
    {
        Log("print", request.kind, owner, command);
    }
    void PreviewReportView(const CPrintRequest &request, QWidget *owner, int command) override
    {
        Log("preview", request.kind, owner, command);
    }
    void ExportReportHtml(const CPrintRequest &request, QWidget *owner, int command) override
    {
        Log("export", request.kind, owner, command);
    }
    void RunSettingsSheet(unsigned captionId, CVelmDoc *document, int flags) override
    {
        calls << QStringLiteral("settings %1 %2 %3").arg(captionId).arg(document != nullptr).arg(flags);
    }
    void Log(const char *what, int kind, QWidget *owner, int command)
    {
        calls << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(what)).arg(kind).arg(owner != nullptr).arg(command);
    }
    QStringList calls;
};

CCommandResult Tracking(bool exportHtml, bool print, bool alternative)
{
    CCommandResult result(1);
    result.output.exportHtml = exportHtml;
    result.output.print = print;
    result.alternative = alternative;
    return result;
}

} // namespace

TEST(VelmViewDocTools, EachToolReachesItsDialogAndRecordsItsStep)
{
    CFrameLog frame;
    CViewEditFixture f(kEditItems);
    f.Select({3});

    CCommandResult performance, acts;
    int costsChanged = 0, syncResult = -1;
    bool groupsOk = false;
    pugi::xml_node groupsScope;
    const CScopedCommand performanceDialog(kCmdWorkPerformance, [&](const CCommandContext &) { return performance; });
    const CScopedCommand actsDialog(kCmdAcceptanceActs, [&](const CCommandContext &) { return acts; });
    const CScopedCommand byCosts(kCmdViewByCosts,
                                 [&](const CCommandContext &) { return CCommandResult(costsChanged != 0 ? 1 : 0); });
    // The price-group dialog records its own step with the data it is given.
    const auto priceGroups = [&](const CCommandContext &context) {
        groupsScope = context.item;
        if (groupsOk)
            context.document->RecordUndo(uaPriceGroups, context.undoData, 0);
        return CCommandResult(groupsOk ? 1 : 0);
    };
    const CScopedCommand docPriceGroups(kCmdDocPriceGroups, priceGroups);
    const CScopedCommand itemPriceGroups(kCmdItemPriceGroups, priceGroups);
    const CScopedCommand priceSync(kCmdPriceSynchronisation,
                                   [&](const CCommandContext &) { return CCommandResult(syncResult); });

    const struct
    {
        const char *name;
        std::function<void()> arrange;
        int command;
        int action; // 0: no step
        QStringList frame;
        int messages;
    } cases[] = {
        {"print", [] {}, kCmdFilePrint, 0, {"print 0 0 0"}, 0},
        {"preview", [] {}, kCmdPreviewEstimate, 0, {"preview 0 0 0"}, 0},
        {"export", [] {}, kCmdExportEstimate, 0, {"export 0 0 0"}, 0},
        {"settings sheet", [] {}, kIdcGeneralSettings, uaDocumentHeader, {"settings 167 1 0"}, 0},
        {"cancelled performance",
         [&] { performance = Tracking(false, false, false); },
         kCmdWorkPerformance,
         uaPerformance,
         {},
         0},
        {"performance printed",
         [&] { performance = Tracking(true, true, false); },
         kCmdWorkPerformance,
         uaPerformance,
         {"export 400 1 32888", "print 400 1 32888"},
         0},
        {"cancelled acts", [&] { acts = Tracking(false, false, false); }, kCmdAcceptanceActs, uaAcceptanceActs, {}, 0},
        {"acts printed",
         [&] { acts = Tracking(false, true, false); },
         kCmdAcceptanceActs,
         uaAcceptanceActs,
         {"print 300 1 32894"},
         0},
        {"alternative acts",
         [&] { acts = Tracking(true, false, true); },
         kCmdAcceptanceActs,
         uaAcceptanceActs,
         {"export 301 1 32894"},
         0},
        {"costs unchanged", [&] { costsChanged = 0; }, kCmdViewByCosts, 0, {}, 0},
        {"costs changed", [&] { costsChanged = 2; }, kCmdViewByCosts, uaByCostsTool, {}, 0},
        {"price groups cancelled", [&] { groupsOk = false; }, kCmdDocPriceGroups, 0, {}, 0},
        {"price groups", [&] { groupsOk = true; }, kCmdDocPriceGroups, uaPriceGroups, {}, 0},
        {"nothing to synchronise", [&] { syncResult = -1; }, kCmdPriceSynchronisation, 0, {}, 1},
        {"synchronisation cancelled", [&] { syncResult = 0; }, kCmdPriceSynchronisation, 0, {}, 0},
        {"synchronised", [&] { syncResult = 1; }, kCmdPriceSynchronisation, uaPriceSync, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        frame.calls.clear();
        f.messages.Clear();
        // Consecutive steps of one kind merge: each case starts after another kind.
        f.doc->RecordUndo(uaItemEdit, 3, 0);
        const CUndoHistory &history = f.doc->GetUndoHistory();
        const int steps = history.GetCurrent();
        EXPECT_TRUE(f.Enabled(c.command));
        ASSERT_TRUE(f.view->RunCommand(c.command));
        EXPECT_EQ(frame.calls, c.frame);
        EXPECT_EQ(history.GetCurrent(), c.action ? steps + 1 : steps);
        if (c.action) {
            EXPECT_EQ(history.GetLastAction(), c.action);
            EXPECT_EQ(history.GetData1(history.GetCurrent()), 3);
        }
        EXPECT_EQ(f.messages.Count(), c.messages);
    }
    EXPECT_FALSE(groupsScope) << "the document's price groups have no scope";

    // The grid's price groups take the selected item.
    f.view->RunCommand(kCmdItemPriceGroups);
    EXPECT_EQ(XmlAttr(groupsScope, "id"), QStringLiteral("3"));
    syncResult = -1;
    f.view->RunCommand(kCmdPriceSynchronisation);
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsPriceSyncNotNeeded));
}

TEST(VelmViewDocTools, OnlyASavedEstimateJoinsTheFavourites)
{
    QStringList added;
    bool accept = true;
    const CScopedCommand favourites(kCmdAddToFavorites, [&](const CCommandContext &context) {
        added << context.document->GetPathName();
        return CCommandResult(accept ? 1 : 0);
    });
    CViewEditFixture f(kEditItems);
    f.view->RunCommand(kCmdAddToFavorites);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsFavoriteUnsaved));

    f.messages.Clear();
    f.doc->SetPathName(QStringLiteral("/tmp/tame.xml"));
    f.view->RunCommand(kCmdAddToFavorites);
    EXPECT_EQ(added, QStringList{QStringLiteral("/tmp/tame.xml")});
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsFavoriteAdded));
    f.messages.Clear();
    accept = false;
    f.view->RunCommand(kCmdAddToFavorites);
    EXPECT_EQ(f.messages.Count(), 0) << "already there";
}

TEST(VelmViewDocTools, TheIntegrityCheckReportsADamagedEstimate)
{
    CViewEditFixture clean("<item id=\"2\" type=\"0\" order=\"0\" name=\"A\"/><item id=\"3\" type=\"0\" order=\"1\" "
                           "name=\"B\"/>");
    clean.view->RunCommand(kCmdCheckIntegrity);
    ASSERT_EQ(clean.messages.Count(), 1);
    CViewEditFixture damaged("<item id=\"2\" type=\"0\" order=\"0\" name=\"A\"/><item id=\"3\" type=\"0\" "
                             "order=\"0\" name=\"B\"/>");
    damaged.view->RunCommand(kCmdCheckIntegrity);
    ASSERT_EQ(damaged.messages.Count(), 1);
    EXPECT_NE(damaged.messages.LastText(), clean.messages.LastText());
    EXPECT_EQ(damaged.doc->GetUndoHistory().GetCurrent(), 0) << "the check changes nothing";
}
