/*
 * Checks the notices a CVelmDoc sends through CNoticeLog and its Notifier. Opening a file or
 * creating a document sends none. Inserting, deleting and moving nodes, updating views, undoing
 * and clearing the modified flag each send lines in a fixed order. Listeners find an inserted
 * record already in the node cache and a record about to be removed still in it. After each
 * sequence ExpectCacheMatchesDom confirms the cache agrees with the DOM.
 */
#include "document/DocTestSupport.h"

#include "core/XmlHelpers.h"
#include "document/UndoHistory.h"

namespace {
// A category with two works, the first with a cost record.
const QByteArray kEstimate = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<data_file type=\"standart\"><general><document nr=\"1\"/></general>"
                             "<item id=\"100\" order=\"0\" type=\"1\" name=\"Jumts\">"
                             "<item id=\"101\" order=\"0\" type=\"0\" name=\"Segums\" amount=\"2\">"
                             "<subitem id=\"102\" order=\"0\" type=\"32\" count=\"1\" price=\"5\"/></item>"
                             "<item id=\"103\" order=\"1\" type=\"0\" name=\"Latojums\"/></item>"
                             "</data_file>\r\n";
} // namespace

TEST(DocumentNotices, OpeningAndCreatingAnnounceNothing)
{
    // The estimate is written to disk so that opening goes through OpenDocumentFile.
    const QString path = MakeTestDir("notices") + "/a.vrv";
    ASSERT_TRUE(WriteBytes(path, kEstimate));
    CVelmDoc opened;
    CNoticeLog openLog(opened);
    ASSERT_TRUE(opened.OpenDocumentFile(path));
    EXPECT_TRUE(openLog.Lines().isEmpty()) << openLog.Lines().join(", ").toStdString();

    // Scripted messages stay in scope while the new document is created.
    CScriptedMessages messages;
    CVelmDoc created;
    CNoticeLog newLog(created);
    ASSERT_TRUE(created.OnNewDocument());
    EXPECT_TRUE(newLog.Lines().isEmpty());
    EXPECT_FALSE(created.IsModified());
}

TEST(DocumentNotices, EditPathsAnnounceWithTheCacheInStep)
{
    auto doc = DocFromXml(kEstimate);
    ASSERT_TRUE(doc);
    CNoticeLog log(*doc);
    // Listeners find an inserted element in the cache, and a removed one
    // while it is still there.
    QStringList cached;
    // Each notice appends 1 when the id is found in the cache at that moment and 0 when it is not.
    QObject::connect(&doc->Notifier(), &CDocumentNotifier::elementInserted, &doc->Notifier(),
                     [&](pugi::xml_node, int id) { cached << QString::number(doc->FindCachedNode(id) != nullptr); });
    QObject::connect(&doc->Notifier(), &CDocumentNotifier::elementAboutToBeRemoved, &doc->Notifier(),
                     [&](pugi::xml_node, int id) { cached << QString::number(doc->FindCachedNode(id) != nullptr); });

    const pugi::xml_node work = doc->GetItemById(101);
    // Adds a subitem under work 101; its id is read back from the new node's id attribute.
    const pugi::xml_node added = doc->CreateNode(work, "subitem", "Krāsa");
    ASSERT_TRUE(added);
    const int addedId = XmlAttr(added, "id").toInt();
    ASSERT_TRUE(doc->DeleteNode(102));
    // A move within the document: out of the category, in at the end.
    const pugi::xml_node moved = doc->InsertNodeCopy(doc->GetItemById(103), doc->GetDom()->child("data_file"), false);
    ASSERT_TRUE(moved);
    const int movedId = XmlAttr(moved, "id").toInt();
    // The hint 7 is logged as "views 7".
    doc->UpdateAllViews(nullptr, 7);

    // "modified 1" appears only once, after the first change.
    EXPECT_EQ(log.Lines(),
              QStringList({QStringLiteral("inserted %1 subitem").arg(addedId), "modified 1", "removing 102",
                           "removed 102 from item", "removing 103", "removed 103 from item",
                           QStringLiteral("inserted %1 item").arg(movedId), "views 7"}));
    // Four cache checks: the inserted subitem, the removals of 102 and 103, and the moved item.
    EXPECT_EQ(cached, QStringList({"1", "1", "1", "1"}));
    ExpectCacheMatchesDom(*doc);

    // Undo takes the changes back one by one, the last first, each
    // announced with the cache in step, and leaves the document as it was.
    ASSERT_TRUE(doc->RecordUndo(uaMoveItem));
    log.Clear();
    cached.clear();
    // The undo lines run in reverse order of the edits and end with "history".
    ASSERT_TRUE(doc->UndoRedo(true, 1).has_value());
    EXPECT_EQ(log.Lines(), QStringList({QStringLiteral("removing %1").arg(movedId),
                                        QStringLiteral("removed %1 from data_file").arg(movedId), "inserted 103 item",
                                        "inserted 102 subitem", QStringLiteral("removing %1").arg(addedId),
                                        QStringLiteral("removed %1 from item").arg(addedId), "history"}));
    EXPECT_EQ(cached, QStringList({"1", "1", "1", "1"}));
    // Undo restores the original text byte for byte, down to the declaration and the CRLF line
    // ends.
    EXPECT_EQ(XmlToUtf8(*doc->GetDom()), kEstimate);
    ExpectCacheMatchesDom(*doc);
    doc->SetModifiedFlag(false);
    // Clearing the modified flag is itself announced, as "modified 0".
    EXPECT_EQ(log.Lines().last(), "modified 0");
}
