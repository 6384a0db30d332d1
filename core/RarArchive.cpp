/*
 * Lists and extracts RAR archives through libarchive, adding packed sizes and stored CRCs from its
 * own second walk of the block headers in the file. List and ExtractAll each open the archive
 * afresh and pair every libarchive entry, in order, with the next header record; the pairing stops
 * for good at the first size disagreement. ExtractAll checks that each entry name and link target
 * stays below the destination folder. It writes regular files under a temporary name beside their
 * place, checks the CRC where a paired header gives one, then renames them in. It stops at the
 * first failure with m_errorText set, leaving earlier entries extracted.
 */
#include "core/RarArchive.h"

#include "core/Crc32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <archive.h>
#include <archive_entry.h>
#include <cstdio>
#include <memory>

namespace {
const QString kOpenError = QStringLiteral("Open Error: Failed to open RAR file");

using ArchivePtr = std::unique_ptr<archive, int (*)(archive *)>;

// Any failure gives a null pointer, so callers test one condition; the reader registers both RAR
// formats and reads in 64 KiB blocks.
ArchivePtr OpenRar(const QString &path)
{
    // An empty name would make libarchive read standard input.
    if (path.isEmpty())
        return ArchivePtr(nullptr, archive_read_free);
    ArchivePtr a(archive_read_new(), archive_read_free);
    if (!a || archive_read_support_format_rar(a.get()) != ARCHIVE_OK ||
        archive_read_support_format_rar5(a.get()) != ARCHIVE_OK ||
        archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 64 * 1024) != ARCHIVE_OK)
        return ArchivePtr(nullptr, archive_read_free);
    return a;
}

QString FromArchive(const char *utf8, const wchar_t *wide, const char *local)
{
    // Order of preference is UTF-8, then wide, then local 8-bit; with all three null the name is
    // empty, which SafeRelativeName rejects.
    if (utf8)
        return QString::fromUtf8(utf8);
    if (wide)
        return QString::fromWCharArray(wide);
    return local ? QString::fromLocal8Bit(local) : QString();
}

QString EntryName(archive_entry *e)
{
    return FromArchive(archive_entry_pathname_utf8(e), archive_entry_pathname_w(e), archive_entry_pathname(e));
}

QString ErrorOf(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

bool IsRooted(const QString &name)
{
    // Rooted means a leading '/' or '\', or a drive prefix such as "C:".
    return name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
           (name.size() >= 2 && name[0].isLetter() && name[1] == QLatin1Char(':'));
}

bool HasDotDot(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Both separators split here, so "a\..\b" is caught as well as "a/../b".
    return name.split(separators).contains(QStringLiteral(".."));
}

// The entry name with "." pieces and repeated separators dropped, or an
// empty text when it would leave the destination folder. A '\' counts as a
// separator for the check: the archive may come from Windows.
QString SafeRelativeName(const QString &name)
{
    if (IsRooted(name) || HasDotDot(name))
        return QString();
    QStringList kept;
    // Only '/' splits here, so a '\' stays inside a piece: "./a//b" becomes "a/b", while "." alone
    // becomes empty and is rejected.
    for (const QString &piece : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece != QLatin1String("."))
            kept << piece;
    }
    return kept.join(QLatin1Char('/'));
}

// A symbolic link may point anywhere below the destination folder.
bool SymlinkStaysInside(const QString &relativeName, const QString &target)
{
    if (target.isEmpty() || IsRooted(target))
        return false;
    // The target is resolved from the link's own folder: "a/b/l" to "../../x" gives "x" and
    // passes, while "../../../x" gives "../x" and fails.
    const QString folder = QFileInfo(relativeName).path();
    const QString resolved =
        QDir::cleanPath(folder + QLatin1Char('/') + QString(target).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return resolved != QLatin1String("..") && !resolved.startsWith(QLatin1String("../"));
}

// What the block headers say of each file, in archive order: libarchive
// reports no packed sizes and does not check the CRC of stored RAR 4 data.
// The walk stops at anything it cannot read (encrypted headers, truncation).
struct HeaderInfo
{
    uint64_t packed = 0;
    uint64_t unpacked = 0;
    bool hasCrc = false;
    uint32_t crc = 0;
};

// A failed seek or a short read gives fewer bytes than asked, which every caller treats as the end
// of the walk.
QByteArray ReadAt(QFile &file, uint64_t pos, qint64 size)
{
    if (!file.seek(qint64(pos)))
        return QByteArray();
    return file.read(size);
}

// Little-endian: the bytes 0x34 0x12 at `at` give 0x1234.
uint32_t Le(const QByteArray &b, int at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

// RAR 5 variable-length integer; false when it runs past the buffer.
bool ReadVint(const QByteArray &b, int &at, uint64_t &value)
{
    value = 0;
    // Seven bits per byte, low bits first, and a set high bit means more follow: 0x81 0x01 gives 1
    // + (1 << 7) = 129. At most ten bytes are read.
    for (int shift = 0; at < b.size() && shift < 70; shift += 7) {
        const uint8_t byte = uint8_t(b[at++]);
        value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

void ReadRar4Headers(QFile &file, uint64_t pos, QList<HeaderInfo> &infos)
{
    for (;;) {
        const QByteArray head = ReadAt(file, pos, 7);
        if (head.size() < 7)
            return;
        const uint8_t type = uint8_t(head[2]);
        const uint32_t flags = Le(head, 3, 2);
        const uint32_t size = Le(head, 5, 2);
        // A size under 7 could not move pos forward, so the walk ends there, as it does at a 0x73
        // block with flag 0x80 and at a 0x7B block.
        if (size < 7 || (type == 0x73 && (flags & 0x80)) || type == 0x7B)
            return;
        uint64_t added = 0;
        // 0x74 and 0x7A blocks both carry a packed size that is skipped, but only 0x74 is
        // recorded; flag 0x100 adds high 32-bit halves at offsets 32 and 36, so 40 bytes are
        // needed.
        if (type == 0x74 || type == 0x7A) {
            const QByteArray block = ReadAt(file, pos, size);
            const int needed = (flags & 0x100) ? 40 : 32;
            if (block.size() < needed)
                return;
            HeaderInfo s{Le(block, 7, 4), Le(block, 11, 4), true, Le(block, 16, 4)};
            if (flags & 0x100) {
                s.packed |= uint64_t(Le(block, 32, 4)) << 32;
                s.unpacked |= uint64_t(Le(block, 36, 4)) << 32;
            }
            if (type == 0x74)
                infos.append(s);
            added = s.packed;
        } else if (flags & 0x8000) {
            const QByteArray add = ReadAt(file, pos + 7, 4);
            if (add.size() < 4)
                return;
            added = Le(add, 0, 4);
        }
        pos += size + added;
    }
}

void ReadRar5Headers(QFile &file, uint64_t pos, QList<HeaderInfo> &infos)
{
    for (;;) {
        // Four leading bytes plus at most three size bytes; a size field that runs longer ends the
        // walk.
        const QByteArray start = ReadAt(file, pos, 4 + 3);
        int at = 4;
        uint64_t headerSize = 0;
        // The format caps a header at 2 MiB.
        if (!ReadVint(start, at, headerSize) || headerSize == 0 || headerSize > 0x200000)
            return;
        const QByteArray header = ReadAt(file, pos + at, qint64(headerSize));
        if (uint64_t(header.size()) < headerSize)
            return;
        int p = 0;
        uint64_t type = 0, flags = 0, extra = 0, data = 0;
        // Flag bit 1 announces an extra-area size and bit 2 a data size; without bit 2 the data
        // size stays 0.
        if (!ReadVint(header, p, type) || !ReadVint(header, p, flags) || ((flags & 1) && !ReadVint(header, p, extra)) ||
            ((flags & 2) && !ReadVint(header, p, data)))
            return;
        if (type == 4 || type == 5)
            return;
        if (type == 2) {
            uint64_t fileFlags = 0, unpacked = 0;
            if (!ReadVint(header, p, fileFlags) || !ReadVint(header, p, unpacked))
                return;
            // The data size is the packed size; hasCrc stays false, so RAR 5 files get no CRC
            // check here.
            infos.append({data, unpacked});
        }
        // The next header starts after the size field, this header and its data.
        pos += uint64_t(at) + headerSize + data;
    }
}

QList<HeaderInfo> ReadHeaderInfos(const QString &path)
{
    QList<HeaderInfo> infos;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return infos;
    // A self-extracting archive has its signature after the program.
    const QByteArray head = file.read(1024 * 1024);
    // Only the first MiB is searched; the byte after the marker picks the format, and at + 8 bytes
    // are needed to read it.
    const qsizetype at = head.indexOf(QByteArrayLiteral("Rar!\x1A\x07"));
    if (at < 0 || head.size() < at + 8)
        return infos;
    if (head[at + 6] == '\x00')
        ReadRar4Headers(file, uint64_t(at) + 7, infos);
    else if (head[at + 6] == '\x01' && head[at + 7] == '\x00')
        ReadRar5Headers(file, uint64_t(at) + 8, infos);
    return infos;
}

// Hands out the header facts of libarchive's entries, one by one, for as
// long as both walks agree on the sizes.
class HeaderPairing
{
public:
    explicit HeaderPairing(const QString &path) : m_infos(ReadHeaderInfos(path)) {}

    const HeaderInfo *Next(archive_entry *e)
    {
        // The index moves on every call, even after pairing ends, so the i-th entry always meets
        // the i-th record.
        const qsizetype i = m_next++;
        // Only a file's size is comparable: a RAR 4 link stores its target as data.
        const bool comparable = archive_entry_filetype(e) == AE_IFREG && archive_entry_size_is_set(e);
        // Once false it stays false: too few records or a regular file whose sizes differ ends the
        // pairing, while other entries and unset sizes pass unchecked.
        m_paired =
            m_paired && i < m_infos.size() && (!comparable || m_infos[i].unpacked == uint64_t(archive_entry_size(e)));
        return m_paired ? &m_infos[i] : nullptr;
    }

private:
    QList<HeaderInfo> m_infos;
    qsizetype m_next = 0;
    bool m_paired = true;
};

// A hidden name in the same folder with a random hex suffix, so the final rename stays within one
// folder: "/d/a.txt" gives "/d/.a.txt.part-" plus the hex.
QString TempNameBeside(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part-") +
           QString::number(QRandomGenerator::global()->generate64(), 16);
}
} // namespace

CRarArchive::CRarArchive() = default;
CRarArchive::~CRarArchive() = default;

// Replaces m_entries; a read error part way ends the loop but still returns true with the entries
// read so far. An unpaired entry keeps a packed size of 0.
bool CRarArchive::List(const QString &archivePath)
{
    const ArchivePtr a = OpenRar(archivePath);
    if (!a) {
        m_errorText = kOpenError;
        return false;
    }
    HeaderPairing headers(archivePath);
    m_entries.clear();
    archive_entry *e = nullptr;
    for (int r = archive_read_next_header(a.get(), &e); r == ARCHIVE_OK || r == ARCHIVE_WARN;
         r = archive_read_next_header(a.get(), &e)) {
        Entry entry;
        entry.name = EntryName(e);
        if (const HeaderInfo *header = headers.Next(e)) {
            entry.packedSize = header->packed;
            entry.unpackedSize = header->unpacked;
        } else if (archive_entry_size_is_set(e)) {
            entry.unpackedSize = uint64_t(archive_entry_size(e));
        }
        m_entries.append(entry);
    }
    return true;
}

bool CRarArchive::ExtractAll()
{
    const ArchivePtr a = OpenRar(m_archivePath);
    if (!a) {
        m_errorText = kOpenError;
        return false;
    }
    const QString folder = m_destFolder.isEmpty() ? QDir::currentPath() : m_destFolder;
    // Resolved, so that the symlink guard sees only links that the archive made.
    const QString root = QDir().mkpath(folder) ? QFileInfo(folder).canonicalFilePath() : QString();
    if (root.isEmpty()) {
        m_errorText = QStringLiteral("Extract Error: Failed to create the destination folder");
        return false;
    }
    const ArchivePtr disk(archive_write_disk_new(), archive_write_free);
    if (!disk) {
        m_errorText = QStringLiteral("Extract Error: out of memory");
        return false;
    }
    // libarchive's own guards against ".." and symlinks apply on top of the checks below; file
    // times are restored.
    archive_write_disk_set_options(disk.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    HeaderPairing headers(m_archivePath);
    archive_entry *e = nullptr;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            return true;
        // Warnings are tolerated; only worse results stop the extraction.
        if (r < ARCHIVE_WARN) {
            m_errorText = QStringLiteral("Read Error: ") + ErrorOf(a.get());
            return false;
        }
        // Called before any check so that the pairing stays in step with the entries read.
        const HeaderInfo *header = headers.Next(e);
        const QString name = EntryName(e);
        // Each failure ends the whole extraction; files already written stay.
        const auto fail = [&](const QString &why) {
            m_errorText = QStringLiteral("Extract Error: ") + name + QStringLiteral(": ") + why;
            return false;
        };
        const QString relative = SafeRelativeName(name);
        if (relative.isEmpty())
            return fail(QStringLiteral("outside the destination folder"));
        const QString target = root + QLatin1Char('/') + relative;

        const char *hardlink = archive_entry_hardlink(e);
        if (hardlink) {
            const QString linked =
                SafeRelativeName(FromArchive(archive_entry_hardlink_utf8(e), archive_entry_hardlink_w(e), hardlink));
            if (linked.isEmpty())
                return fail(QStringLiteral("link outside the destination folder"));
            // A hard link's target passes the same name check and is rewritten as an absolute path
            // below root.
            archive_entry_set_hardlink(e, QFile::encodeName(root + QLatin1Char('/') + linked).constData());
        } else if (archive_entry_filetype(e) == AE_IFLNK) {
            const QString linked =
                FromArchive(archive_entry_symlink_utf8(e), archive_entry_symlink_w(e), archive_entry_symlink(e));
            if (!SymlinkStaysInside(relative, linked))
                return fail(QStringLiteral("link outside the destination folder"));
            archive_entry_set_symlink(e, QFile::encodeName(linked).constData());
        }

        // A file is written beside its place and renamed in when complete, so
        // a failure leaves neither a partial file nor a damaged older copy.
        const bool regular = !hardlink && archive_entry_filetype(e) == AE_IFREG;
        const QString written = regular ? TempNameBeside(target) : target;
        // Every entry is written to an absolute path below root, or to its temporary name.
        archive_entry_set_pathname(e, QFile::encodeName(written).constData());

        QString error;
        CCrc32 crc;
        crc.Init();
        if (archive_write_header(disk.get(), e) < ARCHIVE_WARN) {
            error = ErrorOf(disk.get());
        } else {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int rr = archive_read_data_block(a.get(), &block, &size, &offset);
                if (rr == ARCHIVE_EOF)
                    break;
                if (rr < ARCHIVE_WARN) {
                    error = ErrorOf(a.get());
                    break;
                }
                if (archive_write_data_block(disk.get(), block, size, offset) < ARCHIVE_WARN) {
                    error = ErrorOf(disk.get());
                    break;
                }
                crc.Update(block, size);
            }
            // The CRC is compared only for a regular file paired with a RAR 4 header, and only
            // when nothing failed earlier.
            if (error.isEmpty() && regular && header && header->hasCrc && crc.Final() != header->crc)
                error = QStringLiteral("CRC error");
            // The entry is always finished once its header was written; its error is kept only if
            // no earlier one was.
            if (archive_write_finish_entry(disk.get()) < ARCHIVE_WARN && error.isEmpty())
                error = ErrorOf(disk.get());
        }
        // The rename happens only after a clean write and replaces any existing file at the
        // target.
        if (regular && error.isEmpty() &&
            std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) != 0)
            error = QStringLiteral("cannot replace the existing file");
        if (!error.isEmpty()) {
            // Only a temporary file is removed; a link or folder already created stays.
            if (regular)
                QFile::remove(written);
            return fail(error);
        }
    }
}
