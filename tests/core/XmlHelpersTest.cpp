/*
 * Tests the pugixml wrapper functions against real documents and files: attribute reads and
 * writes, XPath selection with bound variables, element creation and removal, and file loading and
 * saving. Writes are checked for two side effects, marking a document as changed and announcing
 * the change, through ScopedAppState, CTestDocument and CNoticeLog. File tests write into
 * directories from MakeTestDir and judge saved output with StrictReaderError, which accepts only
 * well-formed UTF-8 XML. A load that tolerates bad input is therefore still held to strict output.
 */
#include "core/XmlHelpers.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
// A parse failure is recorded, but the document is still returned, empty.
XmlDocPtr Parse(const char *xml)
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadXml(doc.get(), QByteArray(xml)));
    return doc;
}

// The QFile closes when it goes out of scope, so the bytes are on disk before the path is used.
// The path is returned even when opening failed, and the later load then reports the failure.
QString WriteFile(const QString &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a strict reader says of the bytes: empty when they are well-formed
// XML in UTF-8.
std::string StrictReaderError(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of state kept for a later
    // call, so a truncated multibyte character counts as not UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)utf8.decode(bytes);
    if (utf8.hasError())
        return "not UTF-8";
    // The reader finds errors only as it advances, so the whole input is read before asking.
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString().toStdString() : std::string();
}
} // namespace

TEST(XmlSetAttr, WritesAndMarksOnlyRealChanges)
{
    ScopedAppState state;
    XmlDocPtr doc = Parse("<data_file><item name='Darbs'/></data_file>");
    state.SetActive(doc);
    pugi::xml_node item = XmlSelectFirst(*doc, "//item");

    // Cases run in order on the same item, and expectMarks is the running mark count after each
    // one, so a case that marks nothing repeats the previous total.
    struct Case
    {
        const char *attr;
        const char *value;
        bool mark;
        int expectMarks;
    } cases[] = {
        {"name", "Darbs", true, 0},                          // same value: nothing written
        {"name", "darbs", true, 1},                          // letter case differs
        {"name", "darbs", true, 1}, {"unit", "m2", true, 2}, // new attribute
        {"unit", "m3", false, 2},                            // changed without marking
        {"unit", "", true, 3},
    };
    // For example, "darbs" differs from "Darbs" only in letter case and still marks (0 to 1). The
    // repeat marks nothing, the new unit marks (2), m3 without marking stays at 2, and the empty
    // value marks (3).
    for (const Case &c : cases) {
        EXPECT_TRUE(XmlSetAttr(item, c.attr, QString::fromUtf8(c.value), c.mark)) << c.attr << "=" << c.value;
        EXPECT_EQ(XmlAttr(item, c.attr), QString::fromUtf8(c.value));
        EXPECT_EQ(state.MarkCount(), c.expectMarks) << c.attr << "=" << c.value;
    }
}

TEST(XmlWrites, MarkAndAnnounceTheDocumentThatHoldsTheNodeNotTheActiveOne)
{
    ScopedAppState state;
    XmlDocPtr settings = Parse("<settings><general/></settings>");
    state.SetSettingsXml(settings);
    CTestDocument active(Parse("<data_file><item id='1'/></data_file>"));
    CTestDocument inactive(Parse("<data_file><item id='2'><subitem id='3'/></item></data_file>"));
    state.SetActiveDocument(&active);
    CNoticeLog activeLog(active), log(inactive);

    const pugi::xml_node item = XmlSelectFirst(*inactive.GetDom(), "//item");
    EXPECT_TRUE(XmlSetAttr(item, "name", "Jumts", true));
    EXPECT_TRUE(XmlSetAttrIfChanged(item, "unit", "m2"));
    EXPECT_TRUE(XmlSetAttr(item, "unit", "m2", true)); // unchanged: no notice, no mark
    const pugi::xml_node added = XmlCreateElement(item, "subitem", "Krāsa", true);
    ASSERT_TRUE(added);
    const int addedId = XmlAttr(added, "id").toInt();
    EXPECT_TRUE(XmlRemoveChild(item, item.child("subitem"), true));
    EXPECT_TRUE(XmlRemoveAttr(item, "unit", false));

    // Notices come in call order. The first change also brings "modified 1", and the unchanged
    // unit adds nothing. The removed child is id 3, the first subitem, since the new one went
    // last. The final unmarked removal of unit is still announced.
    EXPECT_EQ(log.Lines(), QStringList({"changed 2 name", "modified 1", "changed 2 unit",
                                        QStringLiteral("inserted %1 subitem").arg(addedId), "removing 3",
                                        "removed 3 from item", "changed 2 unit"}));
    // Marks and notices go to inactive, the document that holds item, even though another document
    // is active.
    EXPECT_EQ(inactive.MarkCount(), 3);
    EXPECT_TRUE(inactive.IsModified());
    EXPECT_EQ(active.MarkCount(), 0);
    EXPECT_FALSE(active.IsModified());
    EXPECT_TRUE(activeLog.Lines().isEmpty());

    // The settings document and a DOM of no document take no mark.
    EXPECT_TRUE(XmlSetAttr(settings->first_child().child("general"), "x", "1", true));
    // The temporary from Parse lives until the end of the full expression, so the new element
    // stays valid for the set.
    EXPECT_TRUE(XmlSetAttr(XmlCreateElement(Parse("<a/>")->first_child(), "b"), "x", "1", true));
    EXPECT_EQ(inactive.MarkCount(), 3);
    EXPECT_EQ(active.MarkCount(), 0);

    // A quiet document is still marked, but announces nothing.
    log.Clear();
    {
        // CQuiet keeps the document quiet only for its scope; notices resume after the brace.
        const CDocumentBase::CQuiet quiet(inactive);
        EXPECT_TRUE(XmlSetAttr(item, "name", "Grīda", true));
    }
    EXPECT_TRUE(log.Lines().isEmpty());
    // The quiet write still counted: 3 becomes 4.
    EXPECT_EQ(inactive.MarkCount(), 4);
}

TEST(XmlSetAttr, ChangedFlagAndNonElements)
{
    XmlDocPtr doc = Parse("<a x='1'>text<!--c--></a>");
    pugi::xml_node a = doc->first_child();
    // changed starts true so the test can see an unchanged value set it back to false.
    bool changed = true;
    EXPECT_TRUE(XmlSetAttrIfChanged(a, "x", "1", &changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(XmlSetAttrIfChanged(a, "x", "2", &changed));
    EXPECT_TRUE(changed);

    // These are a null node, the text node, the comment and the document itself. None has
    // attributes, so every call refuses, changed is cleared and the preset value is left alone.
    const pugi::xml_node notElements[] = {pugi::xml_node(), a.first_child(), a.last_child(), *doc};
    for (pugi::xml_node n : notElements) {
        changed = true;
        EXPECT_FALSE(XmlSetAttrIfChanged(n, "x", "3", &changed));
        EXPECT_FALSE(changed);
        EXPECT_FALSE(XmlSetAttr(n, "x", "3", true));
        EXPECT_FALSE(XmlRemoveAttr(n, "x", true));
        QString v = "preset";
        EXPECT_FALSE(XmlGetAttr(n, "x", v));
        EXPECT_EQ(v, QString("preset"));
    }
    // Only the earlier change of x to 2 shows; the text and the comment are untouched.
    EXPECT_EQ(XmlToUtf8(a), QByteArray("<a x=\"2\">text<!--c--></a>"));
}

TEST(XmlGetAttr, AbsentKeepsPresetAndEmptyIsPresent)
{
    XmlDocPtr doc = Parse("<a empty='' lcid='1049x' name='Līga &amp; Co'/>");
    pugi::xml_node a = doc->first_child();
    QString v = "preset";
    EXPECT_FALSE(XmlGetAttr(a, "missing", v));
    EXPECT_EQ(v, QString("preset"));
    EXPECT_TRUE(XmlGetAttr(a, "empty", v));
    EXPECT_TRUE(v.isEmpty());
    EXPECT_TRUE(XmlGetAttr(a, "name", v));
    EXPECT_EQ(v, QString("Līga & Co"));
    // "1049x" reads as 1049. Element a has no children, so the null node falls back to the default
    // 1062.
    EXPECT_EQ(XmlGetLcid(a, 1062), 1049);
    EXPECT_EQ(XmlGetLcid(doc->first_child().first_child(), 1062), 1062);
}

TEST(XmlSelect, EmptyOrInvalidXPathAndBoundVariables)
{
    XmlDocPtr doc = Parse("<r><u id='1' name=\"O'Brien\"/><u id='2' name='x&quot;y'/>t</r>");
    // An empty or null expression, a malformed one and a null context each give a null node, with
    // nothing thrown into the test.
    EXPECT_FALSE(XmlSelectNode(*doc, ""));
    EXPECT_FALSE(XmlSelectNode(*doc, nullptr));
    EXPECT_FALSE(XmlSelectFirst(*doc, "//u[@id="));
    EXPECT_FALSE(XmlSelectNode(pugi::xml_node(), "//u"));
    EXPECT_EQ(XmlAttr(XmlSelectFirst(*doc, "//u"), "id"), QString("1"));

    // Names with both kinds of quote are found without pasting them into the XPath.
    EXPECT_EQ(XmlAttr(XmlSelectNode(*doc, "//u[@name=$n]", {{"n", "O'Brien"}}), "id"), QString("1"));
    EXPECT_EQ(XmlAttr(XmlSelectNode(*doc, "//u[@name=$n]", {{"n", "x\"y"}}), "id"), QString("2"));
    // The bound value is compared as a plain string, so the quotes in it cannot alter the
    // expression, and no name equals it.
    EXPECT_FALSE(XmlSelectNode(*doc, "//u[@name=$n]", {{"n", "' or '1'='1"}}));
    EXPECT_EQ(XmlSelectNodes(*doc, "//u[@id=$a or @id=$b]", {{"a", "1"}, {"b", "2"}}).size(), 2u);

    EXPECT_EQ(XmlGetText(*doc, "//u[2]/@name"), QString("x\"y"));
    EXPECT_EQ(XmlGetText(doc->first_child()), QString("t"));
    // A path that selects nothing gives an empty string.
    EXPECT_TRUE(XmlGetText(*doc, "//none").isEmpty());
}

TEST(XmlRemove, SelectedAllSelectedChildAndAttr)
{
    ScopedAppState state;
    XmlDocPtr doc = Parse("<r><i id='1'><i id='2'/></i><i id='3'/><s a='1'/></r>");
    state.SetActive(doc);

    // Selecting nothing counts as success, while a malformed expression fails; neither marks.
    EXPECT_TRUE(XmlRemoveAllSelected(*doc, "//nothing", true));
    EXPECT_FALSE(XmlRemoveAllSelected(*doc, "//i[", true));
    EXPECT_EQ(state.MarkCount(), 0);
    // A selected ancestor and its selected descendant both go, once each.
    EXPECT_TRUE(XmlRemoveAllSelected(pugi::xml_node(), "//i", true));
    // A null context falls back to the active document set above, and each of the three i elements
    // marks once.
    EXPECT_EQ(state.MarkCount(), 3);
    EXPECT_EQ(XmlToUtf8(doc->first_child()), QByteArray("<r><s a=\"1\"/></r>"));

    pugi::xml_node s = XmlSelectFirst(*doc, "//s");
    // Removing an absent attribute succeeds without marking.
    EXPECT_TRUE(XmlRemoveAttr(s, "absent", true));
    EXPECT_EQ(state.MarkCount(), 3);
    EXPECT_TRUE(XmlRemoveAttr(s, "a", true));
    EXPECT_EQ(state.MarkCount(), 4);

    // Unlike XmlRemoveAllSelected, selecting nothing here returns false.
    EXPECT_FALSE(XmlRemoveSelected(*doc, "//i", true));
    EXPECT_FALSE(XmlRemoveChild(*doc, s, true)); // not its parent
    // With marking off, the child is removed and the count stays at 4.
    EXPECT_TRUE(XmlRemoveChild(doc->first_child(), s, false));
    EXPECT_EQ(state.MarkCount(), 4);
    EXPECT_TRUE(XmlRemoveSelected(*doc, "/r", true));
    // Removing the root element marks too: 4 becomes 5.
    EXPECT_EQ(state.MarkCount(), 5);
}

TEST(XmlCreateElement, IdNameAndParents)
{
    ScopedAppState state;
    XmlDocPtr doc = Parse("<data_file/>");
    state.SetActive(doc);
    pugi::xml_node root = doc->first_child();

    // A null QString gets the default display name, while an empty one is refused below.
    pugi::xml_node item = XmlCreateElement(root, "item", QString(), true);
    ASSERT_TRUE(item);
    EXPECT_EQ(XmlAttr(item, "name"), QString("nenosaukts"));
    const int id = XmlAttr(item, "id").toInt();
    // The id lies outside -15..15, like every generated id.
    EXPECT_TRUE(id <= -16 || id >= 16);
    EXPECT_EQ(item, root.last_child());
    EXPECT_GT(state.MarkCount(), 0);

    // The fifth argument leaves the element with no attributes, not even id or name.
    pugi::xml_node bare = XmlCreateElement(root, "general", "x", false, true);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare.first_attribute());

    EXPECT_EQ(XmlAttr(XmlCreateElement(root, "item", "Jumts"), "name"), QString("Jumts"));
    // Creating an element needs a node that belongs to a document.
    EXPECT_FALSE(XmlCreateElement(*doc, "item")); // a document has no owner document
    EXPECT_FALSE(XmlCreateElement(root, ""));
    EXPECT_FALSE(XmlCreateElement(root, "item", QString(""))); // empty display name
    EXPECT_FALSE(XmlCreateElement(pugi::xml_node(), "item"));
}

// A new document saved is well-formed for a strict reader; files written
// before, with a declaration that lacks the version, still load.
TEST(XmlNewDocument, SavedFileIsWellFormedAndOldDeclarationsStillLoad)
{
    const QString dir = MakeTestDir("xmlnew");
    XmlDocPtr doc = XmlNewDocument();
    ASSERT_TRUE(doc);
    // A new document holds only the declaration, with version and utf-8 encoding, ended by CRLF.
    EXPECT_EQ(XmlToUtf8(*doc), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));
    doc->append_child("settings").append_attribute("version").set_value("1.0");
    ASSERT_TRUE(XmlSaveFile(*doc, dir + "/new.xml"));
    EXPECT_EQ(StrictReaderError(ReadAll(dir + "/new.xml")), "");

    const QByteArray old = "<?xml encoding=\"utf-8\"?>\r\n<settings version=\"1.0\"/>\r\n";
    ASSERT_NE(StrictReaderError(old), "") << "the strict reader must refuse the old declaration";
    XmlDocPtr loaded = MakeXmlDoc();
    // XmlLoadFile accepts the declaration without version that the strict reader refused.
    ASSERT_TRUE(XmlLoadFile(WriteFile(dir, "old.xml", old), loaded));
    EXPECT_EQ(XmlAttr(loaded->child("settings"), "version"), QString("1.0"));
}

TEST(XmlLoadFile, StatusesAndControlCharacterCleanup)
{
    const QString dir = MakeTestDir("xmlload");
    // status is what XmlLoadFile writes: 0 for a load, 1 for bytes that do not parse, and 2 for a
    // missing file, which is checked after the loop.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool ok;
        int status;
        const char *expectName; // value of /a/@n after a good load
    } cases[] = {
        {"plain.xml", "<a n='ok'/>", true, 0, "ok"},
        {"formfeed.xml", "<a n='x\x0cy'/>", true, 0, "xy"},
        {"ctrl1.xml", QByteArray("<a n='\x01z'/>"), true, 0, "z"},
        {"keeps-tab.xml", "<a n='t&#9;b'/>", true, 0, "t\tb"},
        // Past the first blocks of the scan, beside allowed tabs and line ends.
        {"long.xml",
         "<a n='" + QByteArray(37, ' ') + QByteArray(40, 'q') + "\x1f\x0b" + QByteArray(21, 'w') + "'>\t\r\n</a>", true,
         0, nullptr},
        {"syntax.xml", "<a n='x'>", false, 1, nullptr},
        {"empty.xml", "", false, 1, nullptr},
    };
    // Raw control bytes such as form feed, 0x01, 0x1f and 0x0b are dropped from the loaded text,
    // while a tab written as &#9; survives.
    for (const Case &c : cases) {
        const QString path = WriteFile(dir, c.name, c.bytes);
        XmlDocPtr doc = MakeXmlDoc();
        int status = -1;
        EXPECT_EQ(XmlLoadFile(path, doc, &status), c.ok) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        // Only the long case loads without an expected name. Its value is the 98 characters left
        // around the two dropped bytes, 37 + 40 + 21. A failed load leaves the document with no
        // root.
        if (c.expectName)
            EXPECT_EQ(XmlAttr(doc->first_child(), "n"), QString::fromUtf8(c.expectName)) << c.name;
        else if (c.ok)
            EXPECT_EQ(XmlAttr(doc->first_child(), "n"),
                      QString(QString(37, ' ') + QString(40, 'q') + QString(21, 'w')));
        else
            EXPECT_FALSE(doc->first_child()) << c.name;
    }
    XmlDocPtr doc = MakeXmlDoc();
    int status = -1;
    EXPECT_FALSE(XmlLoadFile(dir + "/missing.xml", doc, &status));
    EXPECT_EQ(status, 2);
    status = -1;
    // A null path or null document returns false before touching status, which stays at -1.
    EXPECT_FALSE(XmlLoadFile(QString(), doc, &status));
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(XmlLoadFile(dir + "/plain.xml", nullptr, &status));
    EXPECT_EQ(status, -1);
}

TEST(XmlLoadFile, SaveKeepsBlanksLineBreaksAndLatvianText)
{
    const QString dir = MakeTestDir("xmlroundtrip");
    // Every construct whose written form could change is present: CRLF line ends, tab indentation,
    // escaped & and <, a line feed in an attribute, a CDATA section and a comment.
    const QByteArray original = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                "<data_file type=\"standart\">\r\n"
                                "\t<general title=\"Ēka &amp; žogs\" note=\"a&#10;b\">  two  blanks </general>\r\n"
                                "\t<item id=\"123456\" name=\"Jumta &lt;seguma maiņa\"><![CDATA[x<y]]></item>\r\n"
                                "<!-- komentārs -->\r\n"
                                "</data_file>\r\n";
    const QString in = WriteFile(dir, "in.vrv", original);
    XmlDocPtr doc = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadFile(in, doc));
    // The line feed arrives as a real newline and the blanks in the text are not trimmed, yet the
    // save must restore the original bytes exactly.
    EXPECT_EQ(XmlAttr(XmlSelectFirst(*doc, "//general"), "note"), QString("a\nb"));
    EXPECT_EQ(XmlGetText(*doc, "//general"), QString("  two  blanks "));
    const QString out = dir + "/out.vrv";
    ASSERT_TRUE(XmlSaveFile(*doc, out));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    // Attribute quoting and the empty-tag form are ours; text, blanks and
    // line breaks are kept as they were.
    EXPECT_EQ(saved, original);
}

TEST(XmlLoadFile, DeclaredSingleByteEncodingIsDecoded)
{
    const QString dir = MakeTestDir("xmlenc");
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"windows-1257\"?><a n=\"";
    bytes += char(0xC7); // Ē in windows-1257
    bytes += "ka\"/>";
    const QString path = WriteFile(dir, "cp.xml", bytes);
    XmlDocPtr doc = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadFile(path, doc));
    // The first child is the declaration, so the element is its next sibling, and the windows-1257
    // byte arrives as Ē.
    EXPECT_EQ(XmlAttr(doc->first_child().next_sibling(), "n"), QString("Ēka"));
    // It is saved as UTF-8 and says so.
    EXPECT_TRUE(XmlToUtf8(*doc).startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
}

// Bytes that claim or are taken for UTF-8 but are not (another code page
// without a declaration) load with each bad sequence replaced, so the file
// saved again is well-formed; UTF-8 that is well-formed stays as it is,
// wherever its sequences fall in the blocks of the scan.
TEST(XmlLoadFile, BytesThatAreNotUtf8AreSavedAsUtf8)
{
    const QString dir = MakeTestDir("xmlutf8");
    const QByteArray pad(29, 'p'); // puts what follows across a 16-byte block boundary
    struct Case
    {
        const char *name;
        QByteArray head;      // declaration, if any
        QByteArray value;     // bytes of the attribute n
        const char *expected; // UTF-8 of n after the load
    } cases[] = {
        // "Ēķis" in windows-1257.
        {"cp1257.xml", "", "\xC7\xEDis", "\uFFFD\uFFFDis"},
        {"cp1257-declared-utf8.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n", "\xC7\xEDis", "\uFFFD\uFFFDis"},
        {"cp1257-unknown-name.xml", "<?xml version=\"1.0\" encoding=\"x-none\"?>\r\n", "\xC7\xEDis", "\uFFFD\uFFFDis"},
        {"cp1257-bom.xml", "\xEF\xBB\xBF", "\xC7\xEDis", "\uFFFD\uFFFDis"},
        {"late.xml", "", pad + "\xC7" + pad, nullptr},
        {"overlong.xml", "", pad + "\xC0\xAF", nullptr},
        {"surrogate.xml", "", pad + "\xED\xA0\x80", nullptr},
        {"above-unicode.xml", "", "\xF4\x90\x80\x80", nullptr},
        {"cut-short.xml", "", pad + "\xC5", nullptr},
        {"utf8.xml", "", "\xC4\x92\xC4\xB7is", "Ēķis"},
        {"utf8-across-blocks.xml", "", pad + "\xC4\x92" + QByteArray(12, 'q') + "\xF0\x9F\x8F\xA0" + pad, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The n value sits in the same element, ended by CRLF, after the optional head in every
        // case.
        const QString path = WriteFile(dir, c.name, c.head + "<a n=\"" + c.value + "\"/>\r\n");
        XmlDocPtr doc = MakeXmlDoc();
        int status = -1;
        ASSERT_TRUE(XmlLoadFile(path, doc, &status));
        EXPECT_EQ(status, 0);
        const QString value = XmlAttr(doc->child("a"), "n");
        // Cases with no expected text rely only on the general check below.
        if (c.expected) {
            EXPECT_EQ(value.toStdString(), c.expected);
        }
        // Well-formed UTF-8 is kept; anything else leaves a replacement.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // The value's bytes alone are judged, so a case is bad UTF-8 exactly when this decoder
        // reports an error. A sequence cut off by the closing quote counts as bad because the
        // decoder is stateless.
        const QString asUtf8 = utf8.decode(c.value);
        if (utf8.hasError()) {
            EXPECT_TRUE(value.contains(QChar(0xFFFD))) << value.toStdString();
        } else {
            EXPECT_EQ(value.toStdString(), asUtf8.toStdString());
        }
        // Whatever bytes were loaded, the save must be strictly well-formed UTF-8.
        ASSERT_TRUE(XmlSaveFile(*doc, dir + "/saved-" + c.name));
        EXPECT_EQ(StrictReaderError(ReadAll(dir + "/saved-" + c.name)), "");
    }
}

TEST(XmlSaveFile, ShortWriteFailsAndKeepsTheOldFile)
{
    const QString dir = MakeTestDir("xmlshort");
    const QString path = WriteFile(dir, "keep.xml", "<old/>");
    const QByteArray big = QByteArray("<new a='") + QByteArray(10000, 'x') + "'/>";
    XmlDocPtr doc = Parse(big.constData());
    // A file size limit stands in for a full disk.
    struct rlimit saved
    {
    };
    // The current limits are kept so that both the limit and the SIGXFSZ handler are restored
    // right after the save, before any assertion runs.
    getrlimit(RLIMIT_FSIZE, &saved);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 512 bytes is far below the 10000-byte attribute, so the write is cut short.
    small.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = XmlSaveFile(*doc, path);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old six bytes survive, so a failed save leaves the target as it was.
    EXPECT_EQ(f.readAll(), QByteArray("<old/>"));
}

TEST(XmlSaveFile, FailureKeepsTheOldFile)
{
    const QString dir = MakeTestDir("xmlsave");
    const QString path = WriteFile(dir, "keep.xml", "<old/>");
    XmlDocPtr doc = Parse("<new/>");
    // A folder in the way of the target's folder: nothing can be written.
    WriteFile(dir, "file", "x");
    EXPECT_FALSE(XmlSaveFile(*doc, dir + "/file/sub.xml"));
    EXPECT_TRUE(XmlSaveFile(*doc, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A successful save adds CRLF after the root.
    EXPECT_EQ(f.readAll(), QByteArray("<new/>\r\n"));
}

TEST(XmlSavedAttr, PutsBackTheValueOrTheAbsence)
{
    XmlDocPtr doc = Parse("<a x='1'/>");
    pugi::xml_node a = doc->first_child();
    // y is remembered as absent, so restoring it removes the attribute rather than leaving it
    // empty.
    const XmlSavedAttr x = XmlRememberAttr(a, "x");
    const XmlSavedAttr y = XmlRememberAttr(a, "y");
    XmlSetAttr(a, "x", "2", false);
    XmlSetAttr(a, "y", "", false);
    XmlRestoreAttr(a, x);
    XmlRestoreAttr(a, y);
    EXPECT_EQ(XmlToUtf8(a), QByteArray("<a x=\"1\"/>"));
}

TEST(XmlNodeText, JoinsTheTextsOfEveryDepthInOrder)
{
    XmlDocPtr doc = Parse("<a>1<b>2<c/><d>3<![CDATA[4]]></d></b><!--x-->5<e><f>6</f></e></a>");
    // Text and CDATA at every depth are joined in document order, 1 through 6, and the comment is
    // skipped; an element with no text gives an empty string.
    EXPECT_EQ(XmlNodeText(doc->first_child()), QString("123456"));
    EXPECT_EQ(XmlNodeText(doc->first_child().child("b")), QString("234"));
    EXPECT_EQ(XmlNodeText(doc->first_child().child("b").child("c")), QString());

    // Deeper than any stack of one frame per level would take.
    pugi::xml_document deep;
    pugi::xml_node n = deep.append_child("a");
    // Builds 200000 nested elements with text only at the bottom.
    for (int i = 0; i < 200000; ++i)
        n = n.append_child("a");
    n.text().set("bottom");
    EXPECT_EQ(XmlNodeText(deep), QString("bottom"));
}
