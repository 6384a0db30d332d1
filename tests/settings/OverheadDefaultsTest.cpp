// The user's default overhead lines through a whole run: the start-up
// upgrade of the user settings file, the program settings sheet, a new
// estimate and the file written back, for each shape an older file has.

#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/Files.h"
#include "core/XmlHelpers.h"
#include "document/DocTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/RecordsTestSupport.h"
#include "settings/OptionsPercentageDlg.h"
#include "settings/SettingsLibrary.h"
#include "shell/common/AppSettings.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertySheetVelm.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The shared program settings: default lines for users who have none.
const QByteArray kShared = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings><income vat=\"21\" vat_on=\"0\">"
                           "<percentage id=\"14\" order=\"0\" type=\"0\" name=\"Kopīgā\" sal=\"5\"/></income>"
                           "<units/></settings>\n";

const char kUserLine[] =
    "<income vat=\"21\" vat_on=\"0\"><percentage id=\"41\" order=\"0\" type=\"0\" name=\"Virsizdevumi\" sal=\"12\"/>"
    "</income>";

QByteArray UserSettings(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings version=\"1.0\">" + body + "</settings>\n";
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList LineNames(pugi::xml_node income)
{
    QStringList names;
    for (const pugi::xml_node line : income.children("percentage"))
        names << XmlAttr(line, "name");
    return names;
}

struct Shape
{
    const char *name;
    QByteArray body;
    const char *line; // the line the sheet shows first
};

} // namespace

TEST(OverheadDefaults, EveryShapeOfTheUserFileKeepsItsLines)
{
    const Shape shapes[] = {
        {"general/income", "<general>" + QByteArray(kUserLine) + "</general>", "Virsizdevumi"},
        {"income under settings", QByteArray(kUserLine) + "<general/>", "Virsizdevumi"},
        {"none", QByteArray(), "Kopīgā"},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        ScopedAppState state;
        RegisterSettingsLibrary(Commands());
        ScopedMainSource source(UserSettings(shape.body));
        ASSERT_TRUE(source.Loaded());
        const QString sharedFile = MakeTestDir(QStringLiteral("shared")) + QStringLiteral("/settings.bin");
        ASSERT_TRUE(WriteFileBytes(sharedFile, kShared));
        ScopedProfileValue shared(QStringLiteral("file_path_settings"), QFileInfo(sharedFile).absolutePath());
        ASSERT_TRUE(LoadSettings(g_Settings));

        // The sheet shows the lines; a new one is confirmed with OK.
        QStringList shown;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *sheet = qobject_cast<CPropertySheetBase *>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            ran = true;
            for (int i = 0; i < sheet->GetPageCount(); ++i) {
                auto *page = qobject_cast<COptionsPercentageDlg *>(sheet->GetPage(i));
                if (!page)
                    continue;
                sheet->SetActivePage(i);
                for (int row = 0; row < page->GetList()->GetItemCount(); ++row)
                    shown << page->GetList()->GetItemText(row, 1);
                page->OnNewLine();
                page->EndCellEdit();
            }
            sheet->GetButton(IDOK)->click();
        });
        FrameServices().RunSettingsSheet(kIdsProgramSettingsCaption, nullptr, 0);
        ASSERT_TRUE(ran);
        EXPECT_EQ(shown, QStringList({QString::fromUtf8(shape.line)}));
        const QStringList expected({QString::fromUtf8(shape.line), LoadString(kIdsUnnamed)});

        // A new estimate receives them.
        CVelmDoc doc;
        doc.SetNewDocumentTemplate(QStringLiteral("templates\\default.bin"), false);
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(LineNames(doc.GetDom()->child("data_file").child("general").child("income")), expected);

        // The file holds one income block, where the lines are.
        ASSERT_TRUE(SaveUserSettings(g_Settings));
        XmlDocPtr written = MakeXmlDoc();
        ASSERT_TRUE(XmlLoadXml(written.get(), FileBytes(GetUserSettingsFile())));
        EXPECT_EQ(XmlSelectNodes(*written, "//income").size(), 1u);
        EXPECT_EQ(LineNames(written->child("settings").child("general").child("income")), expected);
        ClearUnitsTable();
    }
}
