#include "core/Dates.h"
#include "core/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/PropertySheetBase.h"
#include "tracking/gui/ScheduleDlg.h"
#include "tracking/gui/TrackingIds.h"
#include "tracking/gui/TrackingLibrary.h"
#include "view/ViewEditFixture.h"
#include "view/ViewResourceIds.h"

#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const int kMonday = int(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1)));

QByteArray Estimate(const QByteArray &settings, const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general>" + settings +
           "</general>" + items + "</data_file>";
}

} // namespace

// Work 3 now lies in category 1, which it was linked to follow: the link
// goes on both sides and the work starts with its category.
TEST(ScheduleViewWiring, ItemsMovedInTheViewDropLinksToTheirOwnCategoryAndFollowIt)
{
    RegisterTrackingLibrary(Commands());
    const QByteArray settings = "<sch_settings date_start=\"" + QByteArray::number(kMonday) +
                                "\" wd_1=\"0\" wd_2=\"1\" wd_3=\"1\" wd_4=\"1\" wd_5=\"1\" wd_6=\"1\" wd_7=\"0\"/>";
    const QByteArray items =
        R"(<item id="1" order="0" type="1" amount="1" name="C"><sch_itm type="0" ofset="10" dur="1" ofset_ex="-1" dur_ex="-1" wkrs="1">)"
        R"(<sch_utl sch_utl_st="0" sch_utl_en="0" sch_utl_utl="100"/><sch_ref_n id="3"/></sch_itm>)"
        R"(<item id="3" order="0" type="0" amount="1" name="W"><sch_itm type="0" ofset="0" dur="1" ofset_ex="-1" dur_ex="-1" wkrs="1">)"
        R"(<sch_utl sch_utl_st="0" sch_utl_en="0" sch_utl_utl="100"/><sch_ref_p id="1"/></sch_itm></item></item>)";
    CViewEditFixture f(DocFromXml(Estimate(settings, items)));
    f.view->UpdateScheduleLinksAfterMove(f.Row(3), nullptr, 0);
    const pugi::xml_node work = f.doc->GetItemById(3).child("sch_itm");
    const pugi::xml_node category = f.doc->GetItemById(1).child("sch_itm");
    EXPECT_FALSE(work.child("sch_ref_p"));
    EXPECT_FALSE(category.child("sch_ref_n"));
    EXPECT_EQ(work.attribute("ofset").as_int(), 10);
    EXPECT_EQ(category.attribute("ofset").as_int(), 10);
    SetScheduleModelFactory({});
    Commands().Unregister(kCmdScheduleSettings);
    Commands().Unregister(kCmdSchedule);
}

// A new estimate's schedule asks for its settings first: accepted, the
// start date is the document's.
TEST(ScheduleViewWiring, TheScheduleCommandRunsTheSettingsSheetOnTheDocument)
{
    RegisterTrackingLibrary(Commands());
    CViewEditFixture f(DocFromXml(Estimate("<sch_settings/>", R"(<item id="1" order="0" type="0" name="W"/>)")));
    CScriptedMessages messages;
    const QDate start(2025, 4, 7);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *sheet = qobject_cast<CPropertySheetBase *>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        ran = true;
        sheet->findChild<QDateEdit *>(QString::number(kIdcScheduleDateStart))->setDate(start);
        sheet->GetButton(IDOK)->click();
    });
    // Then the schedule itself opens: closed at once.
    auto *closer = new QTimer;
    closer->setInterval(10);
    QObject::connect(closer, &QTimer::timeout, [closer] {
        if (auto *dialog = qobject_cast<CScheduleDlg *>(QApplication::activeModalWidget())) {
            closer->stop();
            closer->deleteLater();
            dialog->reject();
        }
    });
    closer->start();
    f.view->RunCommand(kCmdSchedule);
    EXPECT_TRUE(ran);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(XmlSelectNode(*f.doc->GetDom(), "data_file/general/sch_settings").attribute("date_start").as_int(),
              DayNumber(start));
    SetScheduleModelFactory({});
    Commands().Unregister(kCmdScheduleSettings);
    Commands().Unregister(kCmdSchedule);
}
