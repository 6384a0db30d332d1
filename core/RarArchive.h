#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// Lists and extracts RAR archives (versions 4 and 5). Each object is used by
// one thread; objects share nothing.
class CRarArchive
{
public:
    struct Entry
    {
        QString name;
        uint64_t packedSize = 0;
        uint64_t unpackedSize = 0;
    };

    CRarArchive();
    ~CRarArchive();
    CRarArchive(const CRarArchive &) = delete;
    CRarArchive &operator=(const CRarArchive &) = delete;

    // Reads the entry list. False when the archive does not open; the list
    // then keeps its previous content. An unreadable header ends the list
    // early without making the call fail.
    bool List(const QString &archivePath);
    // Extracts every entry of the archive path into the destination folder
    // (created when missing). Stops at the first entry that fails or would
    // land outside the folder, leaving no partial file of it, and returns
    // false; the entries before it stay extracted.
    bool ExtractAll();

    void SetArchivePath(const QString &path) { m_archivePath = path; }
    void SetDestFolder(const QString &folder) { m_destFolder = folder; }
    const QList<Entry> &GetEntries() const { return m_entries; }
    // The last error; empty until one occurs, never cleared.
    const QString &GetErrorText() const { return m_errorText; }

private:
    QString m_errorText;
    QString m_destFolder;
    QString m_archivePath;
    QList<Entry> m_entries;
};
