/*
 * Tests the single-instance claim per profile folder. The first Claim in a folder returns First; a
 * later Claim in the same folder hands its files, or a bring-to-front request when the list is
 * empty, to the first and returns HandedOver. Requests that arrive before SetReceiver are queued
 * in order and delivered when it is called, and later ones are delivered as they arrive. Instances
 * in different folders do not meet, a lock holder that never answers leaves a later start Alone
 * after its timeout, and a helper process checks a holder in another process, including one killed
 * with SIGKILL.
 */
#include "common/TestSupport.h"
#include "shell/app/SingleInstance.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QTest>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace {

using Start = CSingleInstance::Start;

// A later start in a thread of its own, while this thread serves the first.
std::future<Start> LaterStart(const QString &folder, const QStringList &files, int timeoutMs = 5000)
{
    // A separate thread makes the later claim while the test thread keeps the first instance able
    // to answer.
    return std::async(std::launch::async, [=] {
        CSingleInstance later(folder);
        return later.Claim(files, timeoutMs);
    });
}

Start Wait(std::future<Start> &future)
{
    // qWaitFor processes events while it waits, so the first instance on this thread can serve the
    // later one; a plain get() would block it and both would wait.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 15000));
    return future.get();
}

// The first instance in its own process (the helper program).
class CHolder
{
public:
    explicit CHolder(const QString &folder, int listenDelayMs = 0)
    {
        // The helper gets the folder and the delay before it listens, and reports its progress as
        // lines on standard output.
        m_process.start(QStringLiteral(VELM_INSTANCE_HOLDER), {folder, QString::number(listenDelayMs)});
        EXPECT_TRUE(m_process.waitForStarted());
    }
    ~CHolder()
    {
        // Killed on destruction, so a failing test does not leave the helper running.
        m_process.kill();
        m_process.waitForFinished();
    }
    // Waits for the line; the lines read so far in Lines().
    bool WaitFor(const QString &line, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        // Lines are collected across calls, so a line that came in earlier still counts;
        // chopped(1) drops the trailing newline.
        while (!m_lines.contains(line) && timer.elapsed() < timeoutMs) {
            m_process.waitForReadyRead(100);
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).chopped(1);
        }
        return m_lines.contains(line);
    }
    QStringList Lines() const { return m_lines; }
    QProcess &Process() { return m_process; }

private:
    QProcess m_process;
    QStringList m_lines;
};

} // namespace

TEST(SingleInstance, ALaterStartHandsItsFilesToTheFirst)
{
    const QString folder = MakeTestDir("instance-one");
    CSingleInstance first(folder);
    ASSERT_EQ(first.Claim({}), Start::First);
    EXPECT_TRUE(first.IsFirst());

    // Before the frame exists the requests are kept, in their order.
    const QStringList files = {"/tmp/Tāme ar atstarpēm.vrv", "/tmp/Koptāme Nr. 2.vrk"};
    auto handOver = LaterStart(folder, files);
    EXPECT_EQ(Wait(handOver), Start::HandedOver);
    // An empty file list asks the first instance to come to the front.
    auto front = LaterStart(folder, {});
    EXPECT_EQ(Wait(front), Start::HandedOver);
    EXPECT_EQ(first.PendingCount(), 2);

    QStringList received;
    first.SetReceiver([&](const QString &file) { received << file; }, [&] { received << "front"; });
    // SetReceiver delivers the queued files in their order, then the front request, and empties
    // the queue.
    EXPECT_EQ(received, files + QStringList{"front"});
    EXPECT_EQ(first.PendingCount(), 0);

    // Once the frame is there they go straight to it.
    received.clear();
    auto another = LaterStart(folder, {"/tmp/ā b.vrr"});
    EXPECT_EQ(Wait(another), Start::HandedOver);
    // Once a receiver is set, delivery happens on a later event, so the test waits with events
    // processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received, QStringList{"/tmp/ā b.vrr"});
}

TEST(SingleInstance, NamesDifferByProfileFolder)
{
    CSingleInstance a(MakeTestDir("instance-a"));
    CSingleInstance b(MakeTestDir("instance-b"));
    EXPECT_NE(a.ServerName(), b.ServerName());
    EXPECT_NE(a.LockFilePath(), b.LockFilePath());
    ASSERT_EQ(a.Claim({}), Start::First);
    // A second folder claims independently and is also First.
    EXPECT_EQ(b.Claim({}), Start::First);
}

TEST(SingleInstance, AFirstThatHoldsTheLockButNeverAnswersIsLeftAlone)
{
    const QString folder = MakeTestDir("instance-mute");
    CSingleInstance probe(folder);
    QLockFile mute(probe.LockFilePath());
    // The lock is held but no one listens: the later start waits out its 400 ms, allowing 50 ms of
    // timer slack, then runs alone without becoming first.
    ASSERT_TRUE(mute.tryLock(0));
    QElapsedTimer timer;
    timer.start();
    CSingleInstance later(folder);
    EXPECT_EQ(later.Claim({"x.vrv"}, 400), Start::Alone);
    EXPECT_GE(timer.elapsed(), 350);
    EXPECT_FALSE(later.IsFirst());
}

TEST(SingleInstance, AFirstInAnotherProcessTakesRequestsEvenWhileStarting)
{
    const QString folder = MakeTestDir("instance-process");
    // It holds the lock a while before it listens: the request waits.
    CHolder holder(folder, 700);
    ASSERT_TRUE(holder.WaitFor("locked"));
    CSingleInstance later(folder);
    EXPECT_EQ(later.Claim({"/tmp/Tāme 1.vrv"}, 8000), Start::HandedOver);
    EXPECT_TRUE(holder.WaitFor("open /tmp/Tāme 1.vrv")) << holder.Lines().join('|').toStdString();
    CSingleInstance front(folder);
    EXPECT_EQ(front.Claim({}), Start::HandedOver);
    EXPECT_TRUE(holder.WaitFor("front"));
}

TEST(SingleInstance, AFirstKilledWithSigkillDoesNotBlockTheNextStart)
{
    const QString folder = MakeTestDir("instance-killed");
    {
        CHolder holder(folder);
        ASSERT_TRUE(holder.WaitFor("listening"));
        // The killed helper leaves its lock file and socket behind; the next start must still
        // become First within 2 seconds.
        holder.Process().kill();
        ASSERT_TRUE(holder.Process().waitForFinished());
    }
    CSingleInstance next(folder);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(next.Claim({"a.vrv"}), Start::First);
    EXPECT_LT(timer.elapsed(), 2000);
    // And it serves: the socket the dead one left is gone.
    auto later = LaterStart(folder, {"b.vrv"});
    EXPECT_EQ(Wait(later), Start::HandedOver);
    EXPECT_EQ(next.PendingCount(), 1);
}
