/*
 * Tests the life of a CVelmDoc: creation from templates, opening with its error messages, saving
 * with stamps, failed and cut-short writes, autosave copies, recovered copies, the close prompt
 * and SetDom's cache build. Message boxes and file prompts are captured and answered by
 * CScriptedMessages and CScriptedPrompts. CTestView stands for a view whose valid flag can block a
 * save. ScopedFileSizeLimit makes writes fail past a byte count, which shows that a failed write
 * leaves the old file and the document's state untouched. Edits made through XmlSetAttr with the
 * marking flag reach the document that CDocAppState has active, which is how tests raise the
 * edited code and a pending autosave.
 */
#include "document/DocTestSupport.h"

#include "common/FileTestNames.h"
#include "core/DocumentKind.h"
#include "core/FeatureCounters.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

// Gives the header element, which documents without data_file/general/document lack.
pugi::xml_node Header(const CVelmDoc &doc)
{
    return XmlSelectNode(*doc.GetDom(), "data_file/general/document");
}

// Reads a header stamp as a number; stamps are day numbers on the scale of OleDateNow.
double Stamp(const CVelmDoc &doc, const char *name)
{
    return ParseNumber(XmlAttr(Header(doc), name));
}

// A small estimate with the white space a user may type: blanks around a
// name, line breaks in a comment, CR LF between elements. It is of the
// present format, so opening it adds nothing.
const QByteArray kSmallEstimate =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<data_file type=\"standart\">\r\n"
    "\t<general version_major=\"2004\" version_minor=\"3\"><document nr=\"1\" doc_created=\"39000\"/>"
    "<performance/><sch_settings/><alt_settings/></general>\r\n"
    "\t<item id=\"100\" order=\"0\" type=\"0\" name=\"  Jumts  \" amount=\"2\" unit=\"m2\" "
    "comment=\"pirmā&#13;&#10;otrā&#10;rinda\">"
    "<subitem id=\"101\" order=\"0\" type=\"32\" count=\"1.5\" price=\"10\"/></item>\r\n"
    "\t<note>  teksts ar\r\n  atstarpēm  </note>\r\n"
    "</data_file>\r\n";

// A template file, the document kind it must produce and the feature-use counter its creation must
// raise.
struct TemplateCase
{
    const char *file;
    DocumentKind kind;
    int counter; // feature-use code counted, 0 for none
};

class NewDocumentFromTemplate : public ::testing::TestWithParam<TemplateCase>
{
};

} // namespace

TEST_P(NewDocumentFromTemplate, LoadsTheTemplateAndStampsTheCreation)
{
    const TemplateCase c = GetParam();
    CScriptedMessages messages;
    // The counter sits in the profile as "sys" followed by the code, e.g. sys272 for the estimate
    // template.
    const QString counter = QStringLiteral("sys%1").arg(c.counter);
    const int countedBefore = GetProfileInt(kFeatureUseSection, counter, 0);

    const double before = OleDateNow();
    CVelmDoc doc;
    // The second argument tells whether the new document is an object document.
    doc.SetNewDocumentTemplate(QString::fromLatin1(c.file), c.kind == dkObject);
    ASSERT_TRUE(doc.OnNewDocument());
    const double after = OleDateNow();

    EXPECT_EQ(GetDocumentKind(*doc.GetDom()), c.kind);
    EXPECT_EQ(doc.IsObjectDocument(), c.kind == dkObject);
    // A new document is unmodified, has no path and starts with an empty node cache.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().isEmpty());
    EXPECT_EQ(doc.GetNodeCacheCount(), 0);

    const pugi::xml_node header = Header(doc);
    ASSERT_TRUE(header);
    // The creation stamp must fall between the times read before and after, with 1e-9 for
    // rounding.
    EXPECT_GE(Stamp(doc, "doc_created"), before - 1e-9);
    EXPECT_LE(Stamp(doc, "doc_created"), after + 1e-9);
    EXPECT_EQ(XmlAttr(header, "doc_created_version"), QString("2009 (90901)"));
    // There is no save stamp until the document is saved.
    EXPECT_FALSE(header.attribute("doc_last_saved"));
    const QDate today = QDate::currentDate();
    // The day and year fields are filled from today's date.
    EXPECT_EQ(XmlAttr(header, "day").toInt(), today.day());
    EXPECT_EQ(XmlAttr(header, "year").toInt(), today.year());
    // The templates leave the implementation period open.
    EXPECT_EQ(XmlAttr(header, "year_to"), QString());
    for (const char *name : {"performance", "sch_settings", "alt_settings", "income", "company", "print"})
        EXPECT_TRUE(XmlSelectNode(*doc.GetDom(), "data_file/general").child(name)) << name;

    // The defacto_order case has counter 0, so no counter is checked.
    if (c.counter) {
        EXPECT_EQ(GetProfileInt(kFeatureUseSection, counter, 0), countedBefore + 1);
    }
    EXPECT_EQ(messages.Count(), 0);
}

// Cases are named after their template files.
INSTANTIATE_TEST_SUITE_P(Templates, NewDocumentFromTemplate,
                         ::testing::Values(TemplateCase{"templates\\default.bin", dkEstimate, 272},
                                           TemplateCase{"templates\\default_object.bin", dkObject, 288},
                                           TemplateCase{"templates\\default_multi.bin", dkMulti, 304},
                                           TemplateCase{"templates\\default_report.bin", dkReport, 320},
                                           TemplateCase{"templates\\defacto_order.bin", dkUnknown, 0}),
                         FileNameOf(&TemplateCase::file));

TEST(NewDocument, EmptyTemplateNameMeansStandardEstimateAndMissingTemplateFailsSilently)
{
    CScriptedMessages messages;
    CVelmDoc standard;
    // An empty name gives the standard estimate even with the object flag set, so the document is
    // not an object document.
    standard.SetNewDocumentTemplate(QString(), true);
    ASSERT_TRUE(standard.OnNewDocument());
    EXPECT_FALSE(standard.IsObjectDocument());
    EXPECT_EQ(GetDocumentKind(*standard.GetDom()), dkEstimate);

    CVelmDoc missing;
    missing.SetNewDocumentTemplate(QStringLiteral("templates\\no_such.bin"), false);
    // A missing template makes creation fail without any message box.
    EXPECT_FALSE(missing.OnNewDocument());
    EXPECT_EQ(messages.Count(), 0);
}

TEST(OpenDocument, FailuresShowTheirMessageUnlessSilent)
{
    const QString dir = MakeTestDir("open-fail");
    const QString malformed = dir + "/bojāts.vrv";
    // The item element is never closed, so the file does not parse.
    ASSERT_TRUE(WriteBytes(malformed, "<data_file><item id=\"1\"></data_file>"));

    CScriptedMessages messages;
    CVelmDoc doc;
    // A missing file gets a warning box.
    EXPECT_FALSE(doc.OnOpenDocument(dir + "/nav.vrv"));
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(), QString("Pieprasītais tāmes fails neeksistē!"));
    EXPECT_EQ(messages.Messages().back().type & MB_ICONMASK, unsigned(MB_ICONWARNING));

    // A parse failure has its own message and leaves no cache built.
    EXPECT_FALSE(doc.OnOpenDocument(malformed));
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.LastText(), QString("Kļūda, ielasot norādīto tāmes failu!"));
    EXPECT_EQ(doc.GetNodeCacheCount(), 0);

    CVelmDoc silent;
    // Silent loading suppresses both messages, so the count stays 2.
    silent.SetSilentLoad(true);
    EXPECT_FALSE(silent.OnOpenDocument(malformed));
    EXPECT_FALSE(silent.OnOpenDocument(dir + "/nav.vrv"));
    EXPECT_EQ(messages.Count(), 2);
}

TEST(OpenDocument, StrayControlCharactersAreDroppedAndGoneAfterSave)
{
    const QString dir = MakeTestDir("open-ctl");
    const QString path = dir + "/ctl.vrv";
    QByteArray bytes = kSmallEstimate;
    // Two control characters are put into the name; opening drops them without any message.
    bytes.replace("name=\"  Jumts  \"", "name=\"Ju\x01mts\x1f\"");
    ASSERT_TRUE(WriteBytes(path, bytes));

    CScriptedMessages messages;
    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(XmlAttr(doc->GetItemById(100), "name"), QString("Jumts"));
    CTestView view;
    doc->AddView(&view);
    // The save writes the cleaned DOM, so neither character reaches the file.
    ASSERT_TRUE(doc->DoFileSave());
    const QByteArray saved = ReadBytes(path);
    EXPECT_TRUE(saved.contains("name=\"Jumts\""));
    EXPECT_FALSE(saved.contains('\x01'));
    EXPECT_FALSE(saved.contains('\x1f'));
}

TEST(SaveDocument, RoundTripKeepsWhiteSpaceAndStampsTheSave)
{
    const QString dir = MakeTestDir("save");
    const QString path = dir + "/tāme.vrv";
    ASSERT_TRUE(WriteBytes(path, kSmallEstimate));
    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    // The title is the file name and the path is made absolute.
    EXPECT_EQ(doc->GetTitle(), QString("tāme.vrv"));
    EXPECT_EQ(doc->GetPathName(), QFileInfo(path).absoluteFilePath());
    CTestView view;
    doc->AddView(&view);

    CDocAppState state;
    // With the document active, XmlSetAttr with true marks it, raising the edited code to 1 and
    // making an autosave due.
    state.Activate(doc.get());
    XmlSetAttr(doc->GetItemById(100), "unit", QStringLiteral("m3"), true);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetEditedCode(), 1);
    EXPECT_EQ(doc->GetAutosavePending(), 1);

    // One minute of editing since the document was opened.
    doc->SetEditStart(OleDateNow() - 1.0 / 1440);
    // Edit start is moved back one minute, 1/1440 of a day, so the save records that minute as
    // doc_edit_time.
    ASSERT_TRUE(doc->DoFileSave());
    // The view is consulted once during the save.
    EXPECT_EQ(view.calls, 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetEditedCode(), 0);
    // The save clears the edited code but leaves the autosave due.
    EXPECT_EQ(doc->GetAutosavePending(), 1) << "an autosave is still due";
    EXPECT_NEAR(Stamp(*doc, "doc_edit_time"), 1.0 / 1440, 1e-6);
    EXPECT_NEAR(Stamp(*doc, "doc_last_saved"), OleDateNow(), 1e-4);
    EXPECT_EQ(XmlAttr(Header(*doc), "doc_last_saved_version"), QString("2009 (90901)"));

    // A second save a minute later adds that minute.
    doc->SetEditStart(doc->GetEditStart() - 1.0 / 1440);
    // The save restarted the edit clock, so moving it back another 1/1440 makes the total 1/1440 +
    // 1/1440 = 2/1440.
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_NEAR(Stamp(*doc, "doc_edit_time"), 2.0 / 1440, 1e-6);

    // Apart from the stamps and the edit, the file is what was read.
    QByteArray expected = kSmallEstimate;
    expected.replace("unit=\"m2\"", "unit=\"m3\"");
    QByteArray saved = ReadBytes(path);
    // Cutting from doc_last_saved_version to the end of the header element removes all the stamps;
    // this relies on every stamp following doc_created, with doc_last_saved_version first.
    const qsizetype from = saved.indexOf(" doc_last_saved_version=");
    const qsizetype to = saved.indexOf("/>", from);
    ASSERT_GT(to, from);
    ASSERT_GT(from, 0);
    saved.remove(from, to - from);
    // Everything else, declaration, tabs and CR LF included, matches byte for byte.
    EXPECT_EQ(saved, expected);

    auto reopened = OpenDoc(path);
    ASSERT_TRUE(reopened);
    const pugi::xml_node item = reopened->GetItemById(100);
    // Blanks around the name, CR LF and LF in the comment and spaced text survive saving and
    // reopening.
    EXPECT_EQ(XmlAttr(item, "name"), QString("  Jumts  "));
    EXPECT_EQ(XmlAttr(item, "comment"), QString("pirmā\r\notrā\nrinda"));
    EXPECT_EQ(XmlGetText(*reopened->GetDom(), "//note"), QString("  teksts ar\r\n  atstarpēm  "));
}

TEST(SaveDocument, WithoutHeaderNoStampsAndWithoutValidViewNothingIsWritten)
{
    const QString dir = MakeTestDir("save-plain");
    // Expected output is the input plus one CR LF; without a header no stamps are added.
    const QByteArray saved("<data_file type=\"standart\"><item id=\"5\" type=\"0\"/></data_file>\r\n");
    auto doc = DocFromXml("<data_file type=\"standart\"><item id=\"5\" type=\"0\"/></data_file>");
    ASSERT_TRUE(doc);
    // A document without a view (a tool, a worker) saves what it holds.
    doc->SetModifiedFlag(true);
    // With no views attached, nothing blocks the save.
    ASSERT_TRUE(doc->OnSaveDocument(dir + "/tool.vrv"));
    EXPECT_EQ(ReadBytes(dir + "/tool.vrv"), saved);
    EXPECT_FALSE(doc->IsModified());

    CTestView view;
    view.valid = false;
    doc->AddView(&view);
    doc->SetModifiedFlag(true);
    // An invalid view blocks the save: it returns false, writes no file and leaves the document
    // modified.
    EXPECT_FALSE(doc->OnSaveDocument(dir + "/a.vrv"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/a.vrv"));
    EXPECT_TRUE(doc->IsModified());

    view.valid = true;
    ASSERT_TRUE(doc->OnSaveDocument(dir + "/a.vrv"));
    EXPECT_EQ(ReadBytes(dir + "/a.vrv"), saved);
}

TEST(SaveDocument, FailedWriteIsReportedAndLeavesFileAndDocumentAsTheyWere)
{
    const QString dir = MakeTestDir("save-fail");
    const QString path = dir + "/tāme.vrv";
    ASSERT_TRUE(WriteBytes(path, kSmallEstimate));
    auto doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    CTestView view;
    doc->AddView(&view);
    doc->MarkModified(1);
    const double editStart = doc->GetEditStart();
    CScriptedMessages messages;

    // A folder that is a file cannot take the document.
    ASSERT_TRUE(WriteBytes(dir + "/fails", "x"));
    // The target folder is a regular file, so the save fails and shows its message.
    EXPECT_FALSE(doc->DoSave(dir + "/fails/tāme.vrv"));
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(), QString("Neizdevās saglabāt tāmes failu!"));

    // A write cut short leaves the old file whole.
    {
        // The 64-byte limit cuts the write short.
        ScopedFileSizeLimit limit(64);
        EXPECT_FALSE(doc->DoFileSave());
    }
    // The old file stays whole, and the folder holds only tāme.vrv and fails.
    EXPECT_EQ(ReadBytes(path), kSmallEstimate);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2) << "no temporary file left behind";

    // The document is not stamped by a save that did not happen.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetEditedCode(), 1);
    EXPECT_EQ(doc->GetEditStart(), editStart);
    EXPECT_FALSE(Header(*doc).attribute("doc_last_saved"));
    EXPECT_FALSE(Header(*doc).attribute("doc_edit_time"));
    EXPECT_EQ(doc->GetPathName(), QFileInfo(path).absoluteFilePath());
}

// The file is written in pieces as the document is serialised: a write cut
// short after several of them still leaves the old file, and a whole one
// holds what the document serialises to.
TEST(SaveDocument, LargeDocumentIsStreamedAndAWriteCutShortLeavesTheOldFile)
{
    const QString dir = MakeTestDir("save-large");
    const QString path = dir + "/liela.vrv";
    ASSERT_TRUE(WriteBytes(path, kSmallEstimate));
    QByteArray items;
    for (int i = 0; i < 30000; ++i)
        items += "<item id=\"" + QByteArray::number(1000 + i) + "\" order=\"" + QByteArray::number(i) +
                 "\" type=\"0\" name=\"Darbs ar garu nosaukumu, lai fails būtu liels\" amount=\"1,5\"/>";
    auto doc = DocFromXml("<data_file type=\"standart\"><general/>" + items + "</data_file>");
    ASSERT_TRUE(doc);
    const QByteArray whole = XmlToUtf8(*doc->GetDom());
    // 3 << 20 is 3145728 bytes, so the write spans many pieces.
    ASSERT_GT(whole.size(), 3 << 20);

    {
        // A limit 100000 bytes short of the whole lets most pieces through before the write fails.
        ScopedFileSizeLimit limit(rlim_t(whole.size() - 100000));
        EXPECT_FALSE(doc->SaveToFile(path, false));
    }
    EXPECT_EQ(ReadBytes(path), kSmallEstimate);
    // Only the original file remains.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 1) << "no temporary file left behind";

    ASSERT_TRUE(doc->SaveToFile(path, false));
    // A complete write equals the serialised DOM.
    EXPECT_EQ(ReadBytes(path), whole);

    // Opened again: a file this large has its first undo snapshot written
    // beside the cache build, and it is the same as a small file's.
    auto reopened = OpenDoc(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetUndoHistory().GetCurrent(), 0);
    EXPECT_EQ(reopened->GetUndoHistory().GetSnapshotText(0), XmlToUtf8(*reopened->GetDom()));
    // One cache entry per item.
    EXPECT_EQ(reopened->GetNodeCacheCount(), 30000);
    ExpectCacheMatchesDom(*reopened);
}

TEST(AutoSave, OneCopyPerDocumentWrittenOnlyAfterAMarkedEdit)
{
    // Autosave copies go into this folder; the trailing separator lets a file name be appended.
    const QString folder = WithTrailingSeparator(GetAutosaveFolder());
    CDocAppState state;
    auto first = DocFromXml(kSmallEstimate);
    auto second = DocFromXml(kSmallEstimate);
    ASSERT_TRUE(first && second);
    // Both documents get the same title, to show their copies still get different names.
    first->SetTitle("Tāme.vrv");
    second->SetTitle("Tāme.vrv");

    // Modified by edits that went around the marks: nothing is due.
    first->SetModifiedFlag(true);
    // Setting the flag alone makes no autosave due, so AutoSave succeeds and writes no copy.
    EXPECT_TRUE(first->AutoSave());
    EXPECT_TRUE(first->GetAutosaveFiles().isEmpty());

    state.Activate(first.get());
    // Activation decides which document each marked edit reaches.
    XmlSetAttr(first->GetItemById(100), "amount", QStringLiteral("3"), true);
    state.Activate(second.get());
    XmlSetAttr(second->GetItemById(100), "amount", QStringLiteral("4"), true);
    ASSERT_TRUE(first->AutoSave());
    ASSERT_TRUE(second->AutoSave());
    ASSERT_EQ(first->GetAutosaveFiles().size(), 1);
    ASSERT_EQ(second->GetAutosaveFiles().size(), 1);
    const QString firstCopy = first->GetAutosaveFiles().front();
    const QString secondCopy = second->GetAutosaveFiles().front();
    // A copy is named after the title plus .VQX; the second document's copy gets another name.
    EXPECT_EQ(firstCopy, folder + "Tāme.vrv.VQX");
    EXPECT_NE(firstCopy, secondCopy) << "two documents with one title keep two copies";
    EXPECT_TRUE(ReadBytes(firstCopy).contains("amount=\"3\""));
    EXPECT_TRUE(ReadBytes(secondCopy).contains("amount=\"4\""));
    // Writing the copy clears the pending autosave.
    EXPECT_EQ(first->GetAutosavePending(), 0);

    // Nothing new since: nothing written, even though still modified.
    QFile::remove(firstCopy);
    // With no marked edit since, AutoSave writes nothing, so the deleted copy is not recreated.
    EXPECT_TRUE(first->AutoSave());
    EXPECT_FALSE(QFileInfo::exists(firstCopy));

    // After a rename the new copy replaces the old one.
    first->MarkModified(1);
    // After a marked edit and a rename, "old" is put at the old copy's path to show AutoSave
    // removes it.
    first->SetTitle("Jauna.vrv");
    WriteBytes(firstCopy, "old");
    ASSERT_TRUE(first->AutoSave());
    EXPECT_EQ(first->GetAutosaveFiles(), QStringList{folder + "Jauna.vrv.VQX"});
    EXPECT_FALSE(QFileInfo::exists(firstCopy));
    EXPECT_TRUE(QFileInfo::exists(folder + "Jauna.vrv.VQX"));

    // A failed write keeps the previous copy and says so.
    second->MarkModified(1);
    {
        ScopedFileSizeLimit limit(64);
        // The failed write keeps the copy list and the earlier copy, and the autosave stays due.
        EXPECT_FALSE(second->AutoSave());
    }
    EXPECT_EQ(second->GetAutosaveFiles(), QStringList{secondCopy});
    EXPECT_TRUE(ReadBytes(secondCopy).contains("amount=\"4\""));
    EXPECT_NE(second->GetAutosavePending(), 0);

    // Closing removes only the closing document's copy.
    second->OnCloseDocument();
    // Closing removes only that document's own copy.
    EXPECT_FALSE(QFileInfo::exists(secondCopy));
    EXPECT_TRUE(QFileInfo::exists(folder + "Jauna.vrv.VQX"));
    first->OnCloseDocument();
    EXPECT_FALSE(QFileInfo::exists(folder + "Jauna.vrv.VQX"));
}

TEST(AutoSave, RecoveredCopyOpensWithoutPathAndGoesOnlyAfterSaveOrDiscard)
{
    const QString dir = MakeTestDir("recover");
    const QString copy = dir + "/Tāme.vrv.VQX";
    ASSERT_TRUE(WriteBytes(copy, kSmallEstimate));
    CScriptedPrompts prompts;

    // Opening a .VQX copy gives the title without the extension plus " (recovered)", no path and a
    // modified document.
    auto doc = OpenDoc(copy);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetRecoveredTitle(), QString("Tāme.vrv (recovered)"));
    EXPECT_EQ(doc->GetTitle(), QString("Tāme.vrv (recovered)"));
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_TRUE(doc->IsModified());
    CTestView view;
    doc->AddView(&view);

    // Cancelled: nothing happens to the copy.
    prompts.answers = {IDCANCEL};
    // Cancel makes SaveModified return false.
    EXPECT_FALSE(doc->SaveModified());
    // Yes, but the choice of a file is cancelled.
    prompts.answers = {IDYES};
    // Yes, then a path chooser with no path given: false, one path asked, the copy kept.
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(prompts.pathsAsked, 1);
    EXPECT_TRUE(QFileInfo::exists(copy));

    // An autosave of the recovered document writes its own copy and keeps the source.
    doc->MarkModified(1);
    // The recovered document's own autosave is named after its recovered title and leaves the
    // source copy alone.
    ASSERT_TRUE(doc->AutoSave());
    const QString ownCopy = doc->GetAutosaveFiles().front();
    EXPECT_TRUE(ownCopy.endsWith("/Tāme.vrv (recovered).VQX"));
    EXPECT_TRUE(QFileInfo::exists(copy));

    // The first save asks where to save; after it the source is gone.
    prompts.answers = {IDYES};
    prompts.paths = {dir + "/Tāme.vrv"};
    // Saving to the chosen path deletes the source copy, takes the title from the new path and
    // clears the flag.
    ASSERT_TRUE(doc->SaveModified());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(doc->GetPathName(), dir + "/Tāme.vrv");
    EXPECT_EQ(doc->GetTitle(), QString("Tāme.vrv"));
    EXPECT_FALSE(doc->IsModified());
    doc->OnCloseDocument();
    // Closing deletes the document's own autosave copy too.
    EXPECT_FALSE(QFileInfo::exists(ownCopy));

    // Discarding a recovered document removes its source on close.
    ASSERT_TRUE(WriteBytes(copy, kSmallEstimate));
    auto discarded = OpenDoc(copy);
    ASSERT_TRUE(discarded);
    prompts.answers = {IDNO};
    // Discarding returns true and keeps the source until the document is closed.
    ASSERT_TRUE(discarded->SaveModified());
    EXPECT_TRUE(QFileInfo::exists(copy));
    discarded->OnCloseDocument();
    EXPECT_FALSE(QFileInfo::exists(copy));

    // A copy that does not parse is left alone.
    ASSERT_TRUE(WriteBytes(copy, "<data_file"));
    CScriptedMessages messages;
    // An unparsable copy fails to open and is kept; the messages scope absorbs the error box.
    EXPECT_FALSE(OpenDoc(copy));
    EXPECT_TRUE(QFileInfo::exists(copy));
}

TEST(SaveModified, InvalidFieldAsksWhetherToCloseWithoutSaving)
{
    auto doc = DocFromXml(kSmallEstimate);
    ASSERT_TRUE(doc);
    CScriptedPrompts prompts;
    CScriptedMessages messages;
    // An unmodified document closes with no question.
    EXPECT_TRUE(doc->SaveModified()) << "unmodified closes without a question";
    doc->SetModifiedFlag(true);
    CTestView view;
    view.valid = false;
    doc->AddView(&view);

    // With an invalid view a Yes/No box replaces the save prompt: Yes closes without saving, No
    // keeps the document open.
    messages.Answer(IDYES);
    EXPECT_TRUE(doc->SaveModified());
    messages.Answer(IDNO);
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.LastText(), QString("Vai vēlaties aizvērt tekošo dokumentu, to nesaglabājot?"));
    EXPECT_EQ(messages.Messages().back().type & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_EQ(prompts.asked, 0);

    view.valid = true;
    // With a valid view the save prompt is shown, and No lets it close.
    prompts.answers = {IDNO};
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(prompts.asked, 1);
}

TEST(SetDom, TakesTheDomAndBuildsTheCache)
{
    CVelmDoc doc;
    XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(
        dom.get(), "<data_file type=\"OBJECT\"><item id=\"7\" type=\"0\"><subitem id=\"8\"/></item></data_file>"));
    // SetDom keeps the same DOM pointer; type OBJECT makes an object document, and the item and
    // subitem give two cache entries.
    EXPECT_TRUE(doc.SetDom(dom));
    EXPECT_EQ(doc.GetDom(), dom);
    EXPECT_TRUE(doc.IsObjectDocument());
    EXPECT_EQ(doc.GetNodeCacheCount(), 2);

    // The item templates editor's document caches only the templates.
    XmlDocPtr settings = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(settings.get(),
                           "<settings><item id=\"1\"/><templates><group><item id=\"2\" type=\"1\">"
                           "<subitem id=\"3\"/><item id=\"4\"/></item></group></templates></settings>"));
    CVelmDoc holder;
    // A template holder caches only nodes under templates (ids 2, 3 and 4), so item 1 outside them
    // has no cache entry.
    holder.SetTemplateHolder(true);
    holder.SetDom(settings);
    EXPECT_FALSE(holder.IsObjectDocument());
    EXPECT_EQ(holder.FindCachedNode(1), nullptr);
    ExpectCacheMatchesDom(holder);
    EXPECT_EQ(holder.GetNodeCacheCount(), 3);
}
