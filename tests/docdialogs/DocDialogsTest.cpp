#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "core/Dates.h"
#include "docdialogs/DocDialogIds.h"
#include "docdialogs/DocProcessingDlg.h"
#include "docdialogs/DocRequisitesDlg.h"
#include "docdialogs/PropertiesDlg.h"
#include "document/DocTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertiesDialogHost.h"
#include "shell/controls/StyledListCtrl.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<CVelmDoc> WithHeader(const QByteArray &header, const QByteArray &items = QByteArray())
{
    return DocFromXml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general>" + header +
                      "</general>" + items + "</data_file>");
}

QStringList Column(const CListCtrlExHelper *list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
        texts << list->GetItemText(row, column);
    return texts;
}

QStringList ComboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// 5 May 2024 at 14:30:15, as a day number.
double Created()
{
    return DayNumber(QDate(2024, 5, 5)) + (14 * 3600 + 30 * 60 + 15) / 86400.0;
}

} // namespace

TEST(DocRequisites, RowsOfTheDocumentHeader)
{
    ScopedAppState state;
    const double kCreated = Created();
    const double now = kCreated + 3;
    struct Case
    {
        const char *what;
        QByteArray header;
        double editStart; // days before now
        QStringList captions;
        QString editTime; // prefix of the last row's text
    };
    const QString created = QString::number(kCreated, 'f', 10);
    const Case cases[] = {
        {"everything",
         "<document doc_created=\"" + created.toUtf8() + "\" doc_created_version=\"1.0\" doc_last_saved=\"" +
             QString::number(kCreated + 1, 'f', 10).toUtf8() +
             "\" doc_last_saved_version=\"1.1\" doc_edit_time=\"0.5\"/>",
         10.0 / 1440,
         {"Sastādīts", "Sastādīts (versija)", "Saglabāts", "Saglabāts (versija)", "Rediģēšanas ilgums"},
         QStringLiteral("12:10:")},
        {"edit time from the creation",
         "<document doc_created=\"" + created.toUtf8() + "\"/>",
         0,
         {"Sastādīts", "Rediģēšanas ilgums"},
         QStringLiteral("72:00:")},
        {"neither time",
         "<document doc_created_version=\"1.0\"/>",
         0,
         {"Sastādīts (versija)", "Rediģēšanas ilgums"},
         QString()},
        {"no header", "<income/>", 0, {}, QString()},
    };
    for (const Case &c : cases) {
        std::unique_ptr<CVelmDoc> doc = WithHeader(c.header);
        doc->SetEditStart(now - c.editStart);
        CDocRequisitesDlg dialog;
        dialog.SetDocument(doc.get());
        dialog.SetClock([now] { return now; });
        dialog.FillList();
        EXPECT_EQ(Column(dialog.GetList(), 0), c.captions) << c.what;
        if (c.captions.isEmpty())
            continue;
        const QString span = dialog.GetList()->GetItemText(dialog.GetList()->GetItemCount() - 1, 1);
        EXPECT_TRUE(c.editTime.isEmpty() ? span.isEmpty() : span.startsWith(c.editTime))
            << c.what << ": " << span.toStdString();
    }
    std::unique_ptr<CVelmDoc> doc = WithHeader("<document doc_created=\"" + created.toUtf8() + "\"/>");
    CDocRequisitesDlg dialog;
    dialog.SetDocument(doc.get());
    dialog.SetClock([now] { return now; });
    dialog.show();
    EXPECT_EQ(dialog.GetList()->GetItemText(0, 1), QStringLiteral("2024. gada 5. maijs (14:30:15)"));
    SaveScreenshot(&dialog, QStringLiteral("document_requisites"));
}

TEST(DocRequisites, SpansInHoursMinutesAndSeconds)
{
    struct Case
    {
        double days;
        const char *text;
    };
    for (const Case &c : {Case{0, "0:00:00"}, Case{0.5 + 10.0 / 1440, "12:10:00"}, Case{1 + 1.0 / 86400, "24:00:01"},
                          Case{2.5 / 24 - 0.0000001, "2:30:00"}})
        EXPECT_EQ(CDocRequisitesDlg::FormatSpan(c.days).toStdString(), c.text) << c.days;
}

TEST(DocProcessing, OpensDisabledAndPreviewsTheItems)
{
    ScopedAppState state;
    std::unique_ptr<CVelmDoc> doc =
        DocFromXml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general/>"
                   "<item id=\"2\" type=\"1\" order=\"1\" name=\"Sadaļa\">"
                   "<item id=\"4\" type=\"0\" order=\"0\" name=\"Iekšā\" code=\"K-4\"/>"
                   "<item id=\"5\" type=\"2\" order=\"1\"/></item>"
                   "<item id=\"1\" type=\"0\" order=\"0\" name=\"Pirmais\" code=\"K-1\">"
                   "<subitem id=\"10\" order=\"0\" type=\"32\" name=\"Alga\"/></item>"
                   "<item id=\"3\" type=\"0\" order=\"7\" name=\"Ārpus kārtas\"/>"
                   "</data_file>");
    CDocProcessingDlg dialog(doc.get());
    ShowActive(&dialog);
    for (int id : {kIdcAction, kIdcParameter, kIdcParameter2, kIdcProcessingPreview, kIdcProcessingPreviewButton,
                   kIdcProcessingConfirm, int(IDCANCEL)})
        EXPECT_FALSE(FindControl(&dialog, id)->isEnabled()) << id;
    EXPECT_TRUE(FindControl<QLabel>(&dialog, kIdcProcessingIcon)->isVisible());
    EXPECT_FALSE(FindControl<QLabel>(&dialog, kIdcProcessingIcon)->pixmap().isNull());
    SaveScreenshot(&dialog, QStringLiteral("document_processing"));

    QComboBox *action = dialog.GetActionList();
    EXPECT_EQ(action->count(), 3);
    EXPECT_EQ(action->currentData().toInt(), 1);
    const QStringList itemAttributes = ComboTexts(dialog.GetParameterList());
    EXPECT_FALSE(itemAttributes.contains(QStringLiteral("Nosaukums")));
    EXPECT_EQ(itemAttributes.first(), QStringLiteral("Nosaukums 2"));
    EXPECT_EQ(dialog.GetParameterList()->currentIndex(), 0);
    action->setCurrentIndex(action->findData(3));
    const QStringList groups = ComboTexts(dialog.GetParameterList());
    EXPECT_EQ(groups.size(), 11);
    EXPECT_FALSE(groups.contains(QStringLiteral(" ")));
    action->setCurrentIndex(action->findData(2));
    EXPECT_EQ(dialog.GetParameterList()->currentData().toInt(), 100);

    // The preview numbers the items by their order; the code of each work
    // comes before it. The root of a standard estimate is item 1.
    action->setCurrentIndex(action->findData(1));
    dialog.GetParameterList()->setCurrentIndex(dialog.GetParameterList()->findData(3));
    dialog.OnPreview();
    EXPECT_EQ(Column(dialog.GetPreview(), 0), (QStringList{"1. nenosaukts", "K-1", "1.1. Pirmais", "1.2. Sadaļa", "K-4",
                                                           "1.2.1. Iekšā", "1.2.2. Starpsumma"}));
    EXPECT_EQ(dialog.GetPreview()->GetColumnCount(), 2);
    dialog.OnConfirm();
    EXPECT_EQ(XmlAttr(doc->GetItemById(1), "code"), QStringLiteral("K-1"));

    // Esc closes it.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(PropertiesDlg, CaptionsAndRowsByKind)
{
    ScopedAppState state;
    struct Case
    {
        int kind;
        QString caption;
        int columns;
        int rows;
    };
    const Case cases[] = {{1, QStringLiteral("Informācija par posteni"), 2, 5},
                          {2, QStringLiteral("Informācija par failu"), 2, 0},
                          {3, QStringLiteral("Tāmes dokumenta priekšskatījums"), 0, 0},
                          {4, QStringLiteral("Tāmes dokumenta priekšskatījums"), 0, 0},
                          {7, QStringLiteral("Informācija"), 0, 0}};
    const CCostRecordCounts counts{2, 3, 0, 1};
    for (const Case &c : cases) {
        CPropertiesDlg dialog(c.kind);
        dialog.SetDocument(MakeXmlDoc());
        dialog.SetCostRecordCounts(&counts);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), c.caption) << c.kind;
        EXPECT_EQ(dialog.GetList()->GetColumnCount(), c.columns) << c.kind;
        EXPECT_EQ(dialog.GetList()->GetItemCount(), c.rows) << c.kind;
        if (c.kind == 1) {
            EXPECT_EQ(Column(dialog.GetList(), 0),
                      (QStringList{"Posteņa izmaksu skaits:", "Alga", "Mater.", "Meh.", "Citi"}));
            EXPECT_EQ(Column(dialog.GetList(), 1), (QStringList{"", "2", "3", "0", "1"}));
            SaveScreenshot(&dialog, QStringLiteral("properties_item"));
        }
        dialog.close();
    }
}

TEST(PropertiesDlg, EachKindKeepsItsOwnSize)
{
    ScopedAppState state;
    {
        CPropertiesDlg file(2);
        file.show();
        file.resize(520, 410);
        QApplication::processEvents();
        file.close();
    }
    CPropertiesDlg preview(3);
    preview.show();
    EXPECT_NE(preview.size(), QSize(520, 410));
    preview.close();
    CPropertiesDlg again(2);
    again.show();
    EXPECT_EQ(again.size(), QSize(520, 410));
    again.close();
}

TEST(PropertiesDlg, ThePanesReachItThroughTheHost)
{
    ScopedAppState state;
    SetPropertiesDialogHost(nullptr);
    EXPECT_FALSE(GetPropertiesDialogHost());
    RegisterPropertiesDialog();
    IPropertiesDialogHost *host = GetPropertiesDialogHost();
    ASSERT_TRUE(host);
    XmlDocPtr dom = MakeXmlDoc();
    QString caption;
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            caption = modal->windowTitle();
            FindControl<QPushButton>(modal, IDOK)->click();
        }
    });
    EXPECT_EQ(host->ShowProperties(nullptr, 2, dom), int(QDialog::Accepted));
    EXPECT_EQ(caption, QStringLiteral("Informācija par failu"));
    SetPropertiesDialogHost(nullptr);
}
