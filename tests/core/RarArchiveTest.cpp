/*
 * Checks CRarArchive on stored RAR 4 archives that BuildStoredRar4 builds in memory and that are
 * written to a test folder. List fills the entry table, and ExtractAll writes the archive set by
 * SetArchivePath into the folder set by SetDestFolder. The cases cover names with backslashes,
 * folders and symlinks, sizes above 32 bits, files that are not archives, entries whose paths or
 * link targets leave the destination, and a damaged entry. Failures are checked through the error
 * text and through what is, and is not, left on disk.
 */
#include "core/RarArchive.h"
#include "common/StoredRar.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

namespace {
// The file name is always the same, so each call replaces the archive the previous call wrote.
// EXPECT is used rather than ASSERT because the function returns a value.
QString WriteArchive(const QString &folder, const std::vector<RarItem> &items)
{
    const QString path = folder + QStringLiteral("/test.rar");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BuildStoredRar4(items));
    return path;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A missing file reads as <missing>, so it cannot compare equal to an empty expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Byte i is i*31 mod 256, and since 31 is odd, each run of 256 bytes holds every byte value once.
QByteArray Binary(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 31) & 0xFF));
    return bytes;
}
} // namespace

TEST(RarArchive, ListsAndExtractsAStoredArchive)
{
    const QString dir = MakeTestDir(QStringLiteral("rar-store"));
    // Stored entries have equal packed and unpacked sizes, both the data length. Backslashes in
    // names are listed as slashes.
    const QString path = WriteArchive(dir, {{"docs", {}, RarItem::Folder},
                                            {"docs\\a.txt", "hello"},
                                            {"docs\\link", "a.txt", RarItem::Symlink},
                                            {"b.bin", Binary(300)}});
    CRarArchive rar;
    ASSERT_TRUE(rar.List(path)) << rar.GetErrorText().toStdString();
    const QList<CRarArchive::Entry> &entries = rar.GetEntries();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].name, QStringLiteral("docs"));
    EXPECT_EQ(entries[1].name, QStringLiteral("docs/a.txt"));
    EXPECT_EQ(entries[1].packedSize, 5u);
    EXPECT_EQ(entries[1].unpackedSize, 5u);
    EXPECT_EQ(entries[2].name, QStringLiteral("docs/link"));
    EXPECT_EQ(entries[3].name, QStringLiteral("b.bin"));
    EXPECT_EQ(entries[3].packedSize, 300u);
    EXPECT_EQ(entries[3].unpackedSize, 300u);

    // A missing folder with Latvian letters is created.
    const QString dest = dir + QStringLiteral("/izvilkums ģērbtuve");
    rar.SetArchivePath(path);
    rar.SetDestFolder(dest);
    ASSERT_TRUE(rar.ExtractAll()) << rar.GetErrorText().toStdString();
    EXPECT_EQ(ReadAll(dest + QStringLiteral("/docs/a.txt")), QByteArray("hello"));
    EXPECT_EQ(ReadAll(dest + QStringLiteral("/b.bin")), Binary(300));
    // The link is compared through its resolved target, so it must point at the extracted a.txt.
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/docs/link")).symLinkTarget(),
              QFileInfo(dest + QStringLiteral("/docs/a.txt")).canonicalFilePath());
    // A successful extraction leaves no error text, and the destination holds only the two
    // top-level entries, docs and b.bin.
    EXPECT_TRUE(rar.GetErrorText().isEmpty());
    // Only the extracted entries, no leftovers.
    EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

TEST(RarArchive, AnythingButAnArchiveFailsToOpen)
{
    const QString dir = MakeTestDir(QStringLiteral("rar-open"));
    const QString path = WriteArchive(dir, {{"a.txt", "abc"}});
    const QString text = dir + QStringLiteral("/plain.rar");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no archive at all, only some text to read");
    file.close();

    CRarArchive rar;
    ASSERT_TRUE(rar.List(path));
    for (const QString &bad : QStringList{text, dir + QStringLiteral("/missing.rar"), QString()}) {
        EXPECT_FALSE(rar.List(bad)) << bad.toStdString();
        EXPECT_EQ(rar.GetErrorText(), QStringLiteral("Open Error: Failed to open RAR file"));
        // A failed List keeps the previous entries and sets a fixed open error text, for a missing
        // file and an empty path too.
        ASSERT_EQ(rar.GetEntries().size(), 1) << "the previous list stays";
        EXPECT_EQ(rar.GetEntries()[0].name, QStringLiteral("a.txt"));
    }
    rar.SetArchivePath(text);
    rar.SetDestFolder(dir + QStringLiteral("/out"));
    EXPECT_FALSE(rar.ExtractAll());
    EXPECT_EQ(rar.GetErrorText(), QStringLiteral("Open Error: Failed to open RAR file"));
}

TEST(RarArchive, ReportsSizesAboveFourGiB)
{
    const QString dir = MakeTestDir(QStringLiteral("rar-large"));
    // The high fields are the upper 32 bits of each size, so packed is 1*2^32 + 3 = 4294967299 and
    // unpacked is 2*2^32 + 3.
    RarItem huge{"huge.dat", "xyz"};
    huge.highPacked = 1;
    huge.highUnpacked = 2;
    CRarArchive rar;
    // The claimed data is not there: the list ends after this entry.
    ASSERT_TRUE(rar.List(WriteArchive(dir, {{"small.txt", "ab"}, huge})));
    ASSERT_EQ(rar.GetEntries().size(), 2);
    EXPECT_EQ(rar.GetEntries()[1].packedSize, (1ull << 32) + 3);
    EXPECT_EQ(rar.GetEntries()[1].unpackedSize, (2ull << 32) + 3);
}

TEST(RarArchive, RefusesEntriesThatLeaveTheFolder)
{
    const QString dir = MakeTestDir(QStringLiteral("rar-escape"));
    const QString outside = dir + QStringLiteral("/evil.txt");
    const std::vector<RarItem> bad = {
        {"../evil.txt", "bad"},
        {"sub\\..\\..\\evil.txt", "bad"},
        {QFile::encodeName(outside), "bad"},
        {"link", "../evil.txt", RarItem::Symlink},
    };
    // Each bad entry is tried alone between two good ones. Relative climbs, an absolute path and a
    // symlink pointing outside all stop extraction there, after good.txt but before after.txt, and
    // nothing appears outside out.
    for (const RarItem &item : bad) {
        const QString dest = dir + QStringLiteral("/out");
        QDir(dest).removeRecursively();
        CRarArchive rar;
        rar.SetArchivePath(WriteArchive(dir, {{"good.txt", "fine"}, item, {"after.txt", "late"}}));
        rar.SetDestFolder(dest);
        EXPECT_FALSE(rar.ExtractAll()) << item.name.constData();
        EXPECT_TRUE(rar.GetErrorText().startsWith(QStringLiteral("Extract Error: "))) << item.name.constData();
        EXPECT_EQ(ReadAll(dest + QStringLiteral("/good.txt")), QByteArray("fine"));
        EXPECT_FALSE(QFileInfo::exists(outside)) << item.name.constData();
        EXPECT_FALSE(QFileInfo(dest + QStringLiteral("/link")).isSymLink()) << item.name.constData();
        EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/after.txt"))) << item.name.constData();
    }
}

TEST(RarArchive, DamagedEntryLeavesNoPartialFile)
{
    const QString dir = MakeTestDir(QStringLiteral("rar-damaged"));
    const QString dest = dir + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(dest));
    QFile older(dest + QStringLiteral("/bad.txt"));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older copy");
    older.close();

    // The entry holds 5000 bytes with a wrong checksum, and the existing bad.txt must survive.
    RarItem damaged{"bad.txt", Binary(5000)};
    damaged.badCrc = true;
    CRarArchive rar;
    rar.SetArchivePath(WriteArchive(dir, {{"good.txt", "fine"}, damaged}));
    rar.SetDestFolder(dest);
    ASSERT_TRUE(rar.List(dir + QStringLiteral("/test.rar")));
    EXPECT_FALSE(rar.ExtractAll());
    EXPECT_TRUE(rar.GetErrorText().startsWith(QStringLiteral("Extract Error: bad.txt: ")))
        << rar.GetErrorText().toStdString();
    EXPECT_EQ(ReadAll(dest + QStringLiteral("/good.txt")), QByteArray("fine"));
    EXPECT_EQ(ReadAll(dest + QStringLiteral("/bad.txt")), QByteArray("older copy"));
    // Only good.txt and the older bad.txt remain, so no temporary or partial file is left behind.
    EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}
