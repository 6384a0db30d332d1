// The download pass of the Internet-data wizard against the loopback
// service: RAR archives built byte by byte, served in Base64 chunks,
// extracted and merged on the worker; stops, cancels, rights and broken
// data.
#include "exchange/DownloadEngine.h"
#include "CatalogTestEnv.h"
#include "common/LoopbackHttpServer.h"
#include "common/SanitizerBuild.h"
#include "common/ScopedProfileValue.h"
#include "common/StoredRar.h"
#include "core/Files.h"
#include "exchange/ProviderMerge.h"
#include "exchange/WebStringIds.h"
#include "platform/StringTable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The text each price archive holds as its single provider_<id>.xml entry; the price amount is
// written with a comma.
const char *kProviderData = R"(<item_root><item name="top">
  <item category="1" name="Betona maisījumi">
    <item name="Betons B20" code="P-1" unit="m3"><price amount="70,5"/></item>
    <item name="Smiltis" unit="t" amount="12"/>
    <item name="Grants" unit="t" amount="9"/>
  </item>
</item></item_root>)";

// Wraps a chunk's text in the SOAP response the handler sends back; the result element carries the
// Base64 chunk.
QByteArray SoapText(const QByteArray &text)
{
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<GetProviderDataResponse><GetProviderDataResult>" +
           text + "</GetProviderDataResult></GetProviderDataResponse></soap:Body></soap:Envelope>";
}

// Returns the text between the first <name> and the first </name> in the body, or an empty array
// when the opening tag is absent. For example, "<Chunk>2</Chunk>" with name "Chunk" gives "2".
// Tags carrying attributes are not matched.
QByteArray Element(const QByteArray &body, const QByteArray &name)
{
    const QByteArray open = QByteArray("<") + name + ">";
    const QByteArray close = QByteArray("</") + name + ">";
    const int from = int(body.indexOf(open));
    return from < 0 ? QByteArray() : body.mid(from + open.size(), body.indexOf(close) - from - open.size());
}

// The Base64 texts of the archive cut into that many chunks.
QList<QByteArray> Chunks(const QByteArray &archive, int count)
{
    QList<QByteArray> out;
    // Rounds up so that count chunks cover the whole archive: 10 bytes in 3 chunks gives a step of
    // 4 and pieces of 4, 4 and 2 bytes. count must be positive, since the step divides by it. Each
    // piece is encoded separately.
    const int step = (archive.size() + count - 1) / count;
    for (int i = 0; i < count; ++i)
        out << archive.mid(i * step, step).toBase64();
    return out;
}

// A stored RAR archive with one entry, provider_<id>.xml, holding kProviderData.
QByteArray PriceArchive(uint32_t id)
{
    return BuildStoredRar4({{QStringLiteral("provider_%1.xml").arg(id).toUtf8(), kProviderData}});
}

// Type 64 is the kind later expected in TouchedKinds, and date 45200 is the date expected to be
// stored after a successful merge.
CWebProvider Provider(uint32_t id, int chunks, const QString &name)
{
    CWebProvider p;
    p.id = id;
    p.name = name;
    p.type = 64;
    p.date = 45200;
    p.status = ProviderStatusAvailable;
    p.chunks = chunks;
    p.description_lt = name + QStringLiteral(" cenas");
    return p;
}

// Pumps the event loop in 20 ms slices until the condition holds or the deadline passes. The
// condition is checked once more at the end, so one met exactly at the deadline still counts.
bool WaitFor(const std::function<bool()> &done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class DownloadEngineTest : public CatalogTest
{
protected:
    // Points the ws_server profile value at the loopback server for as long as m_endpoint lives.
    // Both backup folders are emptied first, so each file check in a case sees only what that case
    // left.
    void SetUp() override
    {
        CatalogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_server.IsListening());
        m_endpoint = std::make_unique<ScopedProfileValue>(QStringLiteral("ws_server"), m_server.BaseUrl(),
                                                          QString::fromLatin1(kWebServiceSection));
        for (const QString &folder : {GetOnlineBackupFolder(), GetSetupBackupFolder()})
            QDir(folder).removeRecursively();
        // Each request names its provider and chunk in the body. The hook may alter the answer
        // first. The default chunk is served only when the body is still empty and the status is
        // 200, so a hook's 500 goes out with no body. An unknown id or chunk is served as an empty
        // result.
        m_server.SetHandler([this](const HttpRecorded &request) {
            HttpScript answer;
            const uint32_t id = Element(request.body, "ProviderID").toUInt();
            const int chunk = Element(request.body, "Chunk").toInt();
            if (m_hook)
                m_hook(id, chunk, answer);
            if (answer.body.isEmpty() && answer.status == 200)
                answer.body = SoapText(m_archives.value(id).value(chunk));
            return answer;
        });
    }
    void TearDown() override
    {
        // Clears any merge fault a case installed, so it cannot reach the next case.
        SetProviderMergeFault({});
        m_endpoint.reset();
        CatalogTest::TearDown();
    }

    // Replaces any chunks offered earlier for the same id.
    void Offer(uint32_t id, const QByteArray &archive, int chunks) { m_archives[id] = Chunks(archive, chunks); }
    // Counts the recorded requests whose ProviderID is id; each comparison adds 0 or 1.
    int RequestsFor(uint32_t id) const
    {
        int n = 0;
        for (const HttpRecorded &r : m_server.Requests())
            n += Element(r.body, "ProviderID").toUInt() == id;
        return n;
    }

    // Runs a pass to its end; the row texts are collected.
    bool RunPass(CDownloadEngine &engine)
    {
        // The slot is connected before the pass starts. A true return from StartPass means the
        // pass ended at once, with nothing to wait for.
        bool finished = false;
        QObject::connect(&engine, &CDownloadEngine::PassFinished, [&] { finished = true; });
        if (engine.StartPass())
            return true;
        return WaitFor([&] { return finished; });
    }
    // Appends each status text to its row's list, so the whole sequence of a row can be checked
    // afterwards.
    void Collect(CDownloadEngine &engine)
    {
        QObject::connect(&engine, &CDownloadEngine::StatusText,
                         [this](int index, const QString &text) { m_texts[index] << text; });
    }

    CLoopbackHttpServer m_server;
    std::unique_ptr<ScopedProfileValue> m_endpoint;
    // Provider id to its Base64 chunks, indexed by the chunk number the request carries.
    QHash<uint32_t, QList<QByteArray>> m_archives;
    // Optional per-request change to the answer, called with the provider id and chunk number.
    std::function<void(uint32_t, int, HttpScript &)> m_hook;
    // Row index to every status text sent for it, in order.
    QHash<int, QStringList> m_texts;
};

// A price provider in three chunks and an update package, one after the
// other: merged, dated, extracted, nothing left behind.
TEST_P(DownloadEngineTest, DownloadsAPriceProviderAndAnUpdatePackage)
{
    QList<CWebProvider> providers{Provider(310003, 3, QStringLiteral("Būvnieks SIA")),
                                  Provider(100001, 2, QStringLiteral("Programmas atjauninājums"))};
    // The date of update packages lasts for the process: each case offers a newer one.
    static int packageDate = 45300;
    providers[1].date = ++packageDate;
    Offer(310003, PriceArchive(310003), 3);
    // A folder entry and a backslash path: the package is expected to land as setup/velm.pkg.
    Offer(100001,
          BuildStoredRar4({{"setup", {}, RarItem::Folder}, {"setup\\velm.pkg", "package"}, {"readme.txt", "lasi"}}), 2);
    CDownloadEngine engine(providers);
    Collect(engine);
    QList<int> started;
    QObject::connect(&engine, &CDownloadEngine::DownloadStarted, [&](int index) { started << index; });
    // Called before the pass; the call after it refreshes each provider's local date from what the
    // pass stored.
    engine.ResetProviders();
    ASSERT_TRUE(RunPass(engine));

    EXPECT_EQ(started, (QList<int>{0, 1}));
    EXPECT_EQ(providers[0].state, ProviderStateDone);
    EXPECT_EQ(providers[1].state, ProviderStateDone);
    // One request per chunk of the three-chunk provider.
    EXPECT_EQ(RequestsFor(310003), 3);
    EXPECT_TRUE(FindProviderRoot(310003));
    EXPECT_EQ(GetProviderDate(310003), 45200);
    EXPECT_EQ(GetProviderDate(100001), packageDate);
    EXPECT_TRUE(engine.TouchedKinds().contains(64));
    EXPECT_TRUE(engine.UpdateDownloaded());

    // The first row goes from waiting to downloading, passes through analysing and ends with its
    // state's own text.
    const QStringList first = m_texts.value(0);
    ASSERT_GE(first.size(), 4);
    EXPECT_EQ(first.first(), LoadString(kIdsProviderWaiting));
    EXPECT_EQ(first[1], LoadString(kIdsProviderDownloading));
    EXPECT_TRUE(first.contains(LoadString(kIdsProviderAnalysing)));
    EXPECT_EQ(first.last(), ProviderStatusText(ProviderStateDone));

    const QDir setup(GetSetupBackupFolder());
    EXPECT_TRUE(QFile::exists(setup.filePath(QStringLiteral("setup/velm.pkg"))));
    EXPECT_TRUE(QFile::exists(setup.filePath(QStringLiteral("readme.txt"))));
    // The downloaded archive itself is not kept, and the online folder holds nothing at all.
    EXPECT_FALSE(QFile::exists(setup.filePath(QStringLiteral("provider_100001.bin"))));
    EXPECT_TRUE(QDir(GetOnlineBackupFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // The same run offers the package no more; the price provider is stored.
    engine.ResetProviders();
    EXPECT_EQ(providers[1].localDate, packageDate);
    EXPECT_EQ(providers[0].localDate, 45200);
}

// What ends a provider with state 5; the date stays, no file stays.
TEST_P(DownloadEngineTest, BrokenDataFailsTheProvider)
{
    if (IsSql())
        GTEST_SKIP() << "nothing here depends on the backend";
    // XOR on a byte in the middle flips some of its bits, so the archive keeps its size but its
    // data is damaged.
    QByteArray damaged = PriceArchive(310004);
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    const struct
    {
        const char *name;
        QByteArray archive;
        int chunks;
        std::function<void(uint32_t, int, HttpScript &)> hook;
    } cases[] = {
        {"no chunks", PriceArchive(310004), 0, {}},
        {"damaged archive", damaged, 2, {}},
        {"entry leaving the folder", BuildStoredRar4({{"provider_310004.xml", kProviderData}, {"../x", "out"}}), 1, {}},
        {"no provider file", BuildStoredRar4({{"other.xml", kProviderData}}), 1, {}},
        {"not Base64", PriceArchive(310004), 2,
         [](uint32_t, int chunk, HttpScript &a) {
             if (chunk == 1)
                 a.body = SoapText("*not base64*");
         }},
        {"server error", PriceArchive(310004), 2,
         [](uint32_t, int chunk, HttpScript &a) {
             if (chunk == 1)
                 a.status = 500;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<CWebProvider> providers{Provider(310004, c.chunks, QStringLiteral("Kļūdainais"))};
        // Chunks needs a positive count, so the "no chunks" case still offers one chunk while its
        // provider announces none.
        Offer(310004, c.archive, std::max(c.chunks, 1));
        m_hook = c.hook;
        m_texts.clear();
        CDownloadEngine engine(providers);
        Collect(engine);
        ASSERT_TRUE(RunPass(engine));
        EXPECT_EQ(providers[0].state, ProviderStateFailed);
        // The failure text is the row's next-to-last entry. With fewer than two texts, value()
        // yields an empty string and the check fails rather than reading out of range.
        EXPECT_EQ(m_texts.value(0).value(m_texts.value(0).size() - 2), LoadString(kIdsProviderFailed));
        EXPECT_EQ(GetProviderDate(310004), 0);
        EXPECT_FALSE(FindProviderRoot(310004));
        const QDir online(GetOnlineBackupFolder());
        EXPECT_TRUE(online.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            << qPrintable(online.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' '));
        // The parent of the online folder is where "../x" would land if the entry were extracted
        // as named.
        QDir backup(online);
        backup.cdUp();
        EXPECT_FALSE(QFile::exists(backup.filePath(QStringLiteral("x"))));
    }
}

// Nothing ticked: every row ends with nothing to do, or with the rights'
// refusal, and the wizard moves on at once.
TEST_P(DownloadEngineTest, NothingTickedMovesOn)
{
    if (IsSql())
        GTEST_SKIP() << "nothing here depends on the backend";
    // Mode -1 leaves the rights as they are; the others set the network user mode and reload the
    // environment, whose Load is asserted to return nothing.
    for (const int mode : {-1, int(NetUserReadOnly), int(NetUserOwnOnly)}) {
        SCOPED_TRACE(mode);
        if (mode >= 0) {
            m_env->SetNetUserMode(mode);
            ASSERT_TRUE(m_env->Load().isEmpty());
        }
        QList<CWebProvider> providers{Provider(310005, 1, QStringLiteral("A")),
                                      Provider(310006, 1, QStringLiteral("B"))};
        providers[0].selected = false;
        providers[1].selected = mode >= 0; // the rights refuse even a ticked one
        CDownloadEngine engine(providers);
        // With nothing to run, StartPass returns true at once and every state is set before it
        // returns.
        EXPECT_TRUE(engine.StartPass());
        const int expected = mode >= 0 ? ProviderStateForbidden : ProviderStateNothing;
        EXPECT_EQ(providers[0].state, expected);
        EXPECT_EQ(providers[1].state, expected);
        // Even a ticked provider is not requested when the rights refuse it.
        EXPECT_EQ(RequestsFor(310006), 0);
    }
}

// Stop during the second of three: the second ends stopped and unticked,
// the third is marked stopped without being started and keeps its tick;
// the next pass takes the third only.
TEST_P(DownloadEngineTest, StopDuringTheSecondOfThree)
{
    QList<CWebProvider> providers{Provider(310007, 1, QStringLiteral("Pirmais")),
                                  Provider(310008, 2, QStringLiteral("Otrais")),
                                  Provider(310009, 1, QStringLiteral("Trešais"))};
    for (uint32_t id : {310007u, 310008u, 310009u})
        Offer(id, PriceArchive(id), id == 310008u ? 2 : 1);
    // The second's last chunk never comes: only the stop ends the wait.
    m_hook = [](uint32_t id, int chunk, HttpScript &a) {
        if (id == 310008 && chunk == 1)
            a.send = HttpScript::Send::NoAnswer;
    };
    CDownloadEngine engine(providers);
    QList<int> unticked;
    QObject::connect(&engine, &CDownloadEngine::Unticked, [&](int index) { unticked << index; });
    bool finished = false;
    QObject::connect(&engine, &CDownloadEngine::PassFinished, [&] { finished = true; });
    // False means the pass goes on in the background.
    ASSERT_FALSE(engine.StartPass());
    // Both chunk requests of the second provider have reached the server, so the stop lands while
    // it waits for its last chunk.
    ASSERT_TRUE(WaitFor([&] { return RequestsFor(310008) == 2; }));
    engine.Stop();
    ASSERT_TRUE(WaitFor([&] { return finished; }));

    EXPECT_EQ(providers[0].state, ProviderStateDone);
    EXPECT_EQ(providers[1].state, ProviderStateStopped);
    EXPECT_FALSE(providers[1].selected);
    EXPECT_EQ(providers[2].state, ProviderStateStopped);
    EXPECT_TRUE(providers[2].selected);
    EXPECT_EQ(unticked, QList<int>{1});
    EXPECT_EQ(RequestsFor(310009), 0);
    EXPECT_EQ(GetProviderDate(310008), 0);
    EXPECT_FALSE(FindProviderRoot(310008));

    // The hook and the recorded requests are cleared, so the counts below come only from the
    // second pass.
    m_hook = {};
    m_server.ClearRequests();
    finished = false;
    ASSERT_FALSE(engine.StartPass());
    ASSERT_TRUE(WaitFor([&] { return finished; }));
    EXPECT_EQ(RequestsFor(310008), 0);
    EXPECT_EQ(RequestsFor(310009), 1);
    EXPECT_EQ(providers[1].state, ProviderStateStopped);
    EXPECT_EQ(providers[2].state, ProviderStateDone);
    EXPECT_EQ(GetProviderDate(310009), 45200);
}

// Cancel while the merge writes: it returns only after the worker ended,
// the provider stopped and undated.
TEST_P(DownloadEngineTest, CancelDuringTheMergeWaitsForTheWorker)
{
    QList<CWebProvider> providers{Provider(310010, 1, QStringLiteral("Atceltais"))};
    Offer(310010, PriceArchive(310010), 1);
    // Atomics, because the merge fault runs on the worker thread while the test thread reads them.
    std::atomic<int> records{0};
    std::atomic<bool> cancelling{false};
    // On the second record the worker blocks until the test sets cancelling (or 10 s pass). It
    // then sleeps 50 ms more, so Cancel is already waiting when the merge resumes. Returning true
    // lets each step proceed.
    SetProviderMergeFault([&](const char *step) {
        if (std::strcmp(step, "record") == 0 && ++records == 2) {
            // Hold the merge until the test asks for the cancel.
            QDeadlineTimer deadline(10000);
            while (!cancelling && !deadline.hasExpired())
                QThread::msleep(5);
            QThread::msleep(50);
        }
        return true;
    });
    CDownloadEngine engine(providers);
    bool done = false;
    QObject::connect(&engine, &CDownloadEngine::DownloadDone, [&] { done = true; });
    ASSERT_FALSE(engine.StartPass());
    // The worker is now held inside the second record.
    ASSERT_TRUE(WaitFor([&] { return records.load() >= 2; }));
    cancelling = true;
    engine.Cancel();
    // Cancel returned only after the worker ended, so nothing is running any more.
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(providers[0].state, ProviderStateStopped);
    EXPECT_EQ(records.load(), 2); // no record after the stop
    EXPECT_EQ(GetProviderDate(310010), 0);
    EXPECT_TRUE(FindProviderRoot(310010)); // what the merge wrote stays
    // Nothing further runs after a cancel.
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
}

// The engine's thread stays free while a download runs.
TEST_P(DownloadEngineTest, EventsFlowWhileDownloading)
{
    if (IsSql())
        GTEST_SKIP() << "nothing here depends on the backend";
    // 6 MiB of a repeating byte pattern in 60 chunks: each chunk is about 100 KiB before Base64,
    // plus its share of the archive's headers.
    QByteArray payload(6 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 131) & 0xFF);
    static int packageDate = 46300;
    QList<CWebProvider> providers{Provider(100002, 60, QStringLiteral("Lielais atjauninājums"))};
    providers[0].date = ++packageDate;
    Offer(100002, BuildStoredRar4({{"big.bin", payload}}), 60);
    CDownloadEngine engine(providers);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    // Ticks every 5 ms; the longest gap between ticks shows how long the engine's thread was kept
    // from its events.
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    tick.start();
    ASSERT_TRUE(RunPass(engine));
    EXPECT_EQ(providers[0].state, ProviderStateDone);
#ifdef VELM_UNDER_ADDRESS_SANITIZER
    // The sanitizer slows every step several times over.
    EXPECT_LT(longest, 1000);
#else
    // Under 100 ms, so no chunk's decoding or extraction blocked the thread for long.
    EXPECT_LT(longest, 100);
#endif
    // The extracted file matches the payload's size.
    EXPECT_EQ(QFileInfo(QDir(GetSetupBackupFolder()).filePath(QStringLiteral("big.bin"))).size(), payload.size());
}

TEST(DownloadStrings, AreInTheLatvianTable)
{
    // Each download string id must load a text from the string table.
    for (unsigned id : kDownloadStringIds)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
    EXPECT_EQ(CDownloadEngine::ProcessingText(Provider(310001, 1, QStringLiteral("Būvnieks SIA"))),
              QStringLiteral("Šobrīd apstrādē:\n  Būvnieks SIA"));
}

// Runs each case once per catalog backend; the cases that do not depend on the backend skip the
// SQL one.
INSTANTIATE_TEST_SUITE_P(Backend, DownloadEngineTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace
