#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "core/Dates.h"
#include "core/XmlHelpers.h"
#include "document/CalcTestSupport.h"
#include "platform/MessageBox.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/PropertySheetBase.h"
#include "tracking/gui/OptionsOtherScheduleDlg.h"
#include "tracking/gui/TrackingIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the document's settings sheet, doing what the test does while it is open.
int RunSheet(const XmlDocPtr &dom, const std::function<void(CPropertySheetBase &)> &act)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *sheet = qobject_cast<CPropertySheetBase *>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        ran = true;
        act(*sheet);
    });
    const int result = EditScheduleSettings(dom);
    EXPECT_TRUE(ran);
    return result;
}

pugi::xml_node Settings(const XmlDocPtr &dom)
{
    return XmlSelectNode(*dom, "data_file/general/sch_settings");
}

} // namespace

TEST(ScheduleSettingsPage, TheDefaultsKeepTheirPeriodAndADocumentOffersItsSettingsAsDefaults)
{
    for (const bool defaults : {true, false}) {
        SCOPED_TRACE(defaults);
        std::unique_ptr<CVelmDoc> doc = DocFromXml(EstimateXml({}, {}));
        COptionsOtherScheduleDlg page;
        page.Attach(defaults, doc->GetDom());
        page.OnInitDialog();
        EXPECT_EQ(FindControl<QDateEdit>(&page, kIdcScheduleDateStart)->isEnabled(), !defaults);
        EXPECT_EQ(FindControl<QDateEdit>(&page, kIdcScheduleDateEnd)->isEnabled(), !defaults);
        EXPECT_EQ(FindControl(&page, kIdcScheduleSetAsDefaults)->isHidden(), defaults);
        EXPECT_EQ(FindControl(&page, kIdcScheduleDefaultsNote)->isHidden(), !defaults);
        EXPECT_EQ(FindControl<QComboBox>(&page, kIdcScheduleActDuration)->currentData().toInt(), 2);
        EXPECT_EQ(FindControl<QComboBox>(&page, kIdcScheduleViewMode)->count(), 3);
        EXPECT_TRUE(FindControl<QCheckBox>(&page, kIdcScheduleWeekdayFirst + 1)->isChecked());
        EXPECT_FALSE(FindControl<QCheckBox>(&page, kIdcScheduleWeekdayFirst)->isChecked());
    }
}

TEST(ScheduleSettingsPage, OnlyAnAcceptedSheetWritesAndBadFiguresKeepItOpen)
{
    auto doc = std::make_unique<CVelmDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv")));
    const QByteArray before = XmlToUtf8(*doc->GetDom());
    EXPECT_EQ(RunSheet(doc->GetDom(), [](CPropertySheetBase &sheet) { sheet.GetButton(IDCANCEL)->click(); }), IDCANCEL);
    EXPECT_EQ(XmlToUtf8(*doc->GetDom()), before);

    CScriptedMessages messages;
    const QDate start(2025, 3, 3);
    EXPECT_EQ(RunSheet(doc->GetDom(),
                       [&](CPropertySheetBase &sheet) {
                           SaveScreenshot(&sheet, QStringLiteral("schedule_settings"));
                           FindControl<QLineEdit>(&sheet, kIdcScheduleWorkHours)->setText(QStringLiteral("acht"));
                           sheet.GetButton(IDOK)->click();
                           EXPECT_TRUE(sheet.isVisible()) << "a figure that is no number keeps the sheet";
                           EXPECT_EQ(messages.Count(), 1);
                           FindControl<QLineEdit>(&sheet, kIdcScheduleWorkHours)->setText(QStringLiteral("7"));
                           FindControl<QLineEdit>(&sheet, kIdcScheduleDayCost)->setText(QStringLiteral("25,5"));
                           FindControl<QDateEdit>(&sheet, kIdcScheduleDateStart)->setDate(start);
                           FindControl<QCheckBox>(&sheet, kIdcScheduleWeekdayFirst + 6)->setChecked(true);
                           sheet.GetButton(IDOK)->click();
                       }),
              IDOK);
    const pugi::xml_node settings = Settings(doc->GetDom());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings.attribute("date_start").as_int(), DayNumber(start));
    EXPECT_EQ(settings.attribute("work_hours").as_int(), 7);
    EXPECT_EQ(settings.attribute("wd_7").as_int(), 1);
    CScheduleSettings reread;
    EXPECT_TRUE(reread.Load(*doc->GetDom()));
    EXPECT_DOUBLE_EQ(reread.day_cost, 25.5);
}

TEST(ScheduleSettingsPage, RestoringShowsTheUsersSavedDefaults)
{
    std::unique_ptr<CVelmDoc> doc = DocFromXml(EstimateXml({}, {}));
    ScopedProfileValue hours(QStringLiteral("work_hours"), 6);
    ScopedProfileValue saturday(QStringLiteral("wd_7"), 1);
    COptionsOtherScheduleDlg page;
    page.Attach(false, doc->GetDom());
    page.OnInitDialog();
    FindControl<QLineEdit>(&page, kIdcScheduleWorkHours)->setText(QStringLiteral("9"));
    FindControl<QDateEdit>(&page, kIdcScheduleDateStart)->setDate(QDate(2020, 1, 1));
    CScriptedMessages messages;
    messages.Answer(IDNO);
    messages.Answer(IDYES);
    auto *restore = FindControl<QPushButton>(&page, kIdcScheduleRestoreDefaults);
    restore->click();
    EXPECT_EQ(FindControl<QLineEdit>(&page, kIdcScheduleWorkHours)->text(), QStringLiteral("9")) << "answered no";
    restore->click();
    EXPECT_EQ(FindControl<QLineEdit>(&page, kIdcScheduleWorkHours)->text(), QStringLiteral("6"));
    EXPECT_TRUE(FindControl<QCheckBox>(&page, kIdcScheduleWeekdayFirst + 6)->isChecked());
    EXPECT_EQ(FindControl<QDateEdit>(&page, kIdcScheduleDateStart)->date(), QDate::currentDate());
    EXPECT_EQ(FindControl<QDateEdit>(&page, kIdcScheduleDateEnd)->date(), QDate::currentDate().addDays(88));
    EXPECT_FALSE(Settings(doc->GetDom()).attribute("work_hours")) << "nothing saved before the page is accepted";
}
