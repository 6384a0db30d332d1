/*
 * Runs a test case again in a child copy of the test program under memory and time limits, and
 * measures resident memory growth. In the parent, ExpectPassesBounded passes the budget and an
 * argument through environment variables and reruns only the current case with a gtest filter. In
 * the child, InBoundedChild sees the budget variable, applies the limits once and returns true,
 * and BoundedChildArgument reads the argument back. StatusBytes reads kilobyte fields of
 * /proc/self/status, both for the limit and for CPeakMemory.
 */
#include "BoundedChild.h"
#include "SanitizerBuild.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Set only in the child's environment: its presence marks the child, and its value is the
// address-space budget in bytes.
constexpr const char *kLimitVariable = "VELM_BOUNDED_CHILD";
constexpr const char *kArgumentVariable = "VELM_BOUNDED_ARGUMENT";

// A value of /proc/self/status in bytes ("VmSize", "VmRSS", "VmHWM").
qint64 StatusBytes(const QByteArray &key)
{
    // Read from procfs; any failure to open the file or find the key gives 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = key + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

} // namespace

bool InBoundedChild()
{
    // In the parent the variable is unset, so no limits are applied there.
    if (qEnvironmentVariableIsEmpty(kLimitVariable))
        return false;
    // The static initializer runs the lambda once, so later calls in the same child return the
    // first result without setting the limits again.
    static const bool limited = [] {
        const qint64 budget = qEnvironmentVariable(kLimitVariable).toLongLong();
        rlimit core{0, 0};
        // A zero core limit keeps a child that crashes under the limits from writing a core file.
        setrlimit(RLIMIT_CORE, &core);
        rlimit space{};
        // The limit is relative to what is already mapped at the first call: with VmSize at 300
        // MiB and the default budget of 512 MiB, the child may map up to 812 MiB in all.
        space.rlim_cur = space.rlim_max = rlim_t(StatusBytes("VmSize") + budget);
        return setrlimit(RLIMIT_AS, &space) == 0;
    }();
    return limited;
}

QString BoundedChildArgument()
{
    return qEnvironmentVariable(kArgumentVariable);
}

void ExpectPassesBounded(const BoundedLimits &limits, const QString &argument)
{
    // The child reruns this same case, so the name is built as Suite.Name for the filter below.
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(info, nullptr);
    const QString name =
        QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The budget goes over as decimal bytes and is parsed back with toLongLong in InBoundedChild.
    environment.insert(QLatin1String(kLimitVariable), QString::number(limits.addressSpace));
    environment.insert(QLatin1String(kArgumentVariable), argument);
    // Each thread's malloc arena would reserve address space of its own.
    environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
#ifdef VELM_UNDER_ADDRESS_SANITIZER
    // Freed memory held back to catch its use would count as memory the
    // case holds: a little of it still catches the use right after a free.
    const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), (options.isEmpty() ? QString() : options + QLatin1Char(':')) +
                                                           QStringLiteral("quarantine_size_mb=16"));
#endif
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    // The same executable, filtered to this one case; there it takes the InBoundedChild branch.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    ASSERT_TRUE(child.waitForStarted()) << qPrintable(child.errorString());
    // The wait is seconds times 1000 ms: the default of 10 gives 10000 ms for the whole child,
    // start-up included.
    const bool finished = child.waitForFinished(limits.seconds * 1000);
    if (!finished) {
        // A child that overruns is killed and reaped before its output is read.
        child.kill();
        child.waitForFinished();
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(finished) << "the case ran longer than " << limits.seconds << " s\n" << qPrintable(output);
    if (!finished)
        return;
    // A child ended by a signal reports CrashExit; a failed gtest check instead gives a normal
    // exit with a non-zero code.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the case crashed\n" << qPrintable(output);
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    // The filter found the case: it ran and passed.
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(output);
    ::testing::Test::RecordProperty("child_ms", int(clock.elapsed()));
}

CPeakMemory::CPeakMemory()
{
    // 5: reset the peak resident set size to the present one.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // The baseline is the resident size right after the reset, so Growth counts only the rise
    // above it.
    m_start = StatusBytes("VmRSS");
}

qint64 CPeakMemory::Growth() const
{
    // VmHWM is the kernel's peak resident size since the reset; subtracting the start leaves the
    // growth during the measured span.
    return StatusBytes("VmHWM") - m_start;
}
