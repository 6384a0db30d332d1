/*
 * Downloads provider data for the selected providers, one at a time, each on a worker thread.
 * StartPass resets leftover states and starts the first download. After each run, OnWorkerDone
 * waits for the thread, stores the provider's date and starts the next, until none is left and
 * PassFinished is sent. The worker fetches base64 chunks from the web service, decodes them into
 * one archive and unpacks it. It then either keeps an update package or merges the provider's XML.
 * Its status goes back through queued calls, and a stop request is shared through m_stop.
 */
#include "exchange/DownloadEngine.h"

#include "core/Base64.h"
#include "core/DataSource.h"
#include "core/Files.h"
#include "core/RarArchive.h"
#include "core/XmlHelpers.h"
#include "exchange/ProviderMerge.h"
#include "exchange/WebStringIds.h"
#include "platform/AdoDatabase.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

CDownloadEngine::CDownloadEngine(QList<CWebProvider> &providers, CGlobalSettings &settings, QObject *parent)
    : QObject(parent), m_providers(providers), m_settings(settings)
{
}

CDownloadEngine::~CDownloadEngine()
{
    // Waits for a running worker, so the thread cannot touch the engine once it is gone.
    Cancel();
}

QString CDownloadEngine::ProcessingText(const CWebProvider &provider)
{
    return LoadString(kIdsProviderProcessing).replace(QStringLiteral("%s"), provider.name);
}

void CDownloadEngine::ResetProviders()
{
    for (CWebProvider &p : m_providers) {
        p.state = ProviderStateNone;
        // A provider with no local root keeps the local date it had.
        if (FindProviderRoot(p.id, m_settings))
            p.localDate = GetProviderDate(p.id, m_settings);
    }
}

bool CDownloadEngine::StartPass()
{
    // Returns true when the pass is already over because there is nothing to download, and false
    // while a download runs or a worker already exists.
    if (m_worker)
        return false;
    m_cancelled = false;
    for (int i = 0; i < m_providers.size(); ++i) {
        CWebProvider &p = m_providers[i];
        // Providers stopped or left busy in an earlier pass get another try.
        if (p.selected && (p.state == ProviderStateStopped || p.state == ProviderStateBusy))
            p.state = ProviderStateNone;
        if (p.selected && p.status == ProviderStatusAvailable && p.state == ProviderStateNone && p.localDate < p.date)
            emit StatusText(i, LoadString(kIdsProviderWaiting));
    }
    m_stopAll = false;
    return StartNextDownload();
}

bool CDownloadEngine::StartNextDownload()
{
    if (m_worker || m_cancelled)
        return false;
    m_current = -1;
    const int mode = m_settings.GetNetUserMode();
    // In these cases every provider is marked forbidden. A forbidden provider's state is no longer
    // None, so none is picked and the pass ends at once.
    const bool forbidden = mode == NetUserReadOnly || mode == NetUserOwnOnly || m_settings.GetUserRight(UR_PRICES) != 0;
    // The loop ends at the first provider it picks, so the providers after it are not touched this
    // round.
    for (int i = 0; i < m_providers.size() && m_current < 0; ++i) {
        CWebProvider &p = m_providers[i];
        if (forbidden)
            p.state = ProviderStateForbidden;
        if (p.selected && p.status == ProviderStatusAvailable) {
            if (p.state != ProviderStateNone || p.localDate >= p.date)
                continue;
            // After a stop, the providers still queued are marked stopped instead of started.
            if (m_stopAll) {
                p.state = ProviderStateStopped;
                emit StatusText(i, ProviderStatusText(p.state));
            } else {
                m_current = i;
            }
            continue;
        }
        // Unselected or unavailable providers that were not handled get Nothing; skipped
        // up-to-date ones keep None.
        if (p.state == ProviderStateNone)
            p.state = ProviderStateNothing;
    }
    if (m_current < 0)
        return true;

    // Per-download flags are reset before the thread reads them.
    m_stop = false;
    m_storeDate = false;
    m_running = true;
    const int index = m_current;
    m_worker.reset(QThread::create([this, index] { RunDownload(index); }));
    emit DownloadStarted(index);
    m_worker->start();
    return false;
}

void CDownloadEngine::Stop()
{
    // This only asks for a stop; the worker checks m_stop between chunks, and the web call gets it
    // through options.stop.
    m_stop = true;
}

void CDownloadEngine::Cancel()
{
    m_cancelled = true;
    m_stop = true;
    // Runs synchronously. FinishWorker clears m_worker, so an OnWorkerDone queued later returns
    // early.
    FinishWorker();
}

void CDownloadEngine::Post(int index, int state, const QString &text)
{
    QMetaObject::invokeMethod(
        this,
        [this, index, state, text] {
            // A stopped provider is unticked, so the next pass leaves it out.
            if (state == ProviderStateStopped && index >= 0 && index < m_providers.size() &&
                m_providers[index].selected) {
                m_providers[index].selected = false;
                emit Unticked(index);
            }
            emit StatusText(index, text);
        },
        Qt::QueuedConnection);
}

void CDownloadEngine::RunDownload(int index)
{
    CWebProvider &provider = m_providers[index];
    const int state = DownloadProvider(provider);
    // Keeps the stop request for StartNextDownload, which marks the remaining providers as
    // stopped. m_stop itself is cleared when the next download starts.
    m_stopAll = m_stop.load();
    Post(index, state, ProviderStatusText(state));
    m_running = false;
    QMetaObject::invokeMethod(
        this, [this] { OnWorkerDone(); }, Qt::QueuedConnection);
}

void CDownloadEngine::FinishWorker()
{
    if (!m_worker)
        return;
    // Joins the thread before m_storeDate and m_current are read.
    m_worker->wait();
    m_worker.reset();
    m_running = false;
    // The date goes through the main connection, which belongs to this thread.
    if (m_storeDate && m_current >= 0)
        SetProviderDate(m_providers[m_current].id, m_providers[m_current].date, m_settings);
    m_storeDate = false;
}

void CDownloadEngine::OnWorkerDone()
{
    if (!m_worker)
        return; // cancelled and waited for already
    FinishWorker();
    const int index = m_current;
    emit DownloadDone(index, m_providers[index].state);
    // True means no provider was left to start, which ends the pass.
    if (StartNextDownload())
        emit PassFinished();
}

bool CDownloadEngine::AppendChunk(CBase64Codec &codec, const QString &text, QByteArray &data)
{
    const QByteArray utf8 = text.toUtf8();
    if (!codec.Decode(utf8.constData(), uint32_t(utf8.size())))
        return false;
    // The codec's length is exact: the padding counts no bytes.
    if (codec.GetDecodedLength())
        data.append(reinterpret_cast<const char *>(codec.GetDecodedData()), qsizetype(codec.GetDecodedLength()));
    return true;
}

int CDownloadEngine::DownloadProvider(CWebProvider &provider)
{
    // The provider must be an element of m_providers; its position is the index used in status
    // posts.
    const int index = int(&provider - m_providers.data());
    provider.state = ProviderStateBusy;
    Post(index, provider.state, LoadString(kIdsProviderDownloading));

    const ServiceParams base = BuildServiceParams(true);
    WebCallOptions options;
    options.stop = &m_stop;
    bool ok = true;
    QByteArray data;
    CBase64Codec codec;
    for (int chunk = 0; chunk < provider.chunks && !m_stop; ++chunk) {
        ServiceParams params = base;
        params.append({QStringLiteral("ProviderID"), QString::number(provider.id)});
        params.append({QStringLiteral("Chunk"), QString::number(chunk)});
        QString text;
        if (!CallWebServiceText(QStringLiteral("GetProviderData"), params, text, options)) {
            // An aborted call is a stop, not a failure.
            ok = m_stop.load();
            break;
        }
        if (!AppendChunk(codec, text, data)) {
            ok = false;
            break;
        }
    }

    if (ok && !m_stop) {
        const bool update = ProviderClassOf(provider.id) == ProviderClass::UpdatePackage;
        const QString folder = update ? GetSetupBackupFolder() : GetOnlineBackupFolder();
        const QString bin = QDir(folder).filePath(QStringLiteral("provider_%1.bin").arg(provider.id));
        WriteFileBytes(bin, data);
        data = QByteArray();
        CRarArchive rar;
        // Reads the archive's listing before anything is extracted; an archive that cannot be read
        // fails the provider.
        ok = rar.List(bin);
        if (ok && update) {
            // The package stays where the updater looks for it.
            rar.SetArchivePath(bin);
            rar.SetDestFolder(folder);
            ok = rar.ExtractAll();
            if (ok)
                m_updateDownloaded = true;
        } else if (ok) {
            // A folder of its own: nothing of the archive but the provider's
            // file is read, and nothing of it stays.
            QTemporaryDir unpacked(QDir(folder).filePath(QStringLiteral("provider_%1_XXXXXX").arg(provider.id)));
            ok = unpacked.isValid();
            if (ok) {
                rar.SetArchivePath(bin);
                rar.SetDestFolder(unpacked.path());
                ok = rar.ExtractAll();
            }
            XmlDocPtr document = MakeXmlDoc();
            // Reached with ok false when extraction failed, and then nothing is loaded.
            ok = ok && XmlLoadFile(unpacked.filePath(QStringLiteral("provider_%1.xml").arg(provider.id)), document);
            if (ok) {
                // An SQL merge runs on a connection of this thread's own.
                std::unique_ptr<CADODatabase> own;
                const CDataSource *main = m_settings.GetSource(DataSourceMain);
                if (main && main->GetMode() == DataSourceSql && main->GetConnection()) {
                    own = std::make_unique<CADODatabase>();
                    if (!own->Open(main->GetConnection()->GetConnectionString()))
                        own.reset();
                }
                const bool sql = main && main->GetMode() == DataSourceSql;
                // In SQL mode the merge needs its own connection; if none could be opened, no
                // merge is tried and the provider fails. Other modes pass no connection.
                if (sql && !own) {
                    ok = false;
                } else {
                    CProviderMerge merge(provider, &m_stop);
                    merge.SetStatusSink([this, index, &provider](const QString &t) { Post(index, provider.state, t); });
                    ok = merge.MergeProviderData(document, m_settings, own.get());
                    // The touched kinds add up across all providers of the engine.
                    m_touched.unite(merge.TouchedKinds());
                }
            }
        }
        // The archive file is removed whatever the result.
        QFile::remove(bin);
    }

    if (ok) {
        // The date is stored only for a download that ran to the end; a stopped one keeps its old
        // date and is fetched again.
        m_storeDate = !m_stop;
        provider.state = m_stop ? ProviderStateStopped : ProviderStateDone;
    } else {
        provider.state = ProviderStateFailed;
    }
    // RunDownload then posts ProviderStatusText of the returned state over this text.
    Post(index, provider.state, LoadString(ok ? kIdsProviderSynchronised : kIdsProviderFailed));
    return provider.state;
}
