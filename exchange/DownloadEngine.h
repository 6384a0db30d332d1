#pragma once

#include "core/GlobalSettings.h"
#include "exchange/WebProvider.h"
#include "exchange/WebService.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>

class CBase64Codec;
class QThread;

// The download pass of the Internet-data wizard, without a window: it walks
// the providers in order and hands each ticked one with newer data to a
// worker thread of its own, one at a time. The worker fetches the Base64
// chunks through the web-service client, writes the archive, extracts it
// and leaves an update package in the setup folder or merges the provider's
// XML into the price database. Everything the worker reports arrives on the
// engine's thread as queued calls carrying their values, in the order sent;
// the signals are emitted there.
class CDownloadEngine : public QObject
{
    Q_OBJECT

public:
    // The providers are the welcome page's list; the engine keeps a reference.
    explicit CDownloadEngine(QList<CWebProvider> &providers, CGlobalSettings &settings = g_Settings,
                             QObject *parent = nullptr);
    // Stops and waits for a worker still running.
    ~CDownloadEngine() override;
    CDownloadEngine(const CDownloadEngine &) = delete;
    CDownloadEngine &operator=(const CDownloadEngine &) = delete;

    // Every state back to 0 and the local date of each provider whose
    // catalogue root is present (the page being shown again).
    void ResetProviders();
    // Ticked providers that were stopped or interrupted are taken again, the
    // ones waiting are marked, then the first download starts. TRUE when
    // nothing was started: the wizard goes on to the summary.
    bool StartPass();
    // Starts the next ticked provider with newer data; the ones passed over
    // get their final state (nothing to do, stopped, no rights). TRUE when
    // no download was started.
    bool StartNextDownload();
    // The provider in work ends early; the ones still waiting are marked
    // stopped instead of being started. The request in flight is aborted.
    void Stop();
    // Stop, then wait for the worker to end; nothing further is started.
    void Cancel();

    bool IsRunning() const { return m_running.load(); }
    // Index of the provider in work, -1 when none.
    int Current() const { return m_current; }
    // Kinds (type | aux << 16) of every provider that went through the merge.
    const QSet<int> &TouchedKinds() const { return m_touched; }
    bool UpdateDownloaded() const { return m_updateDownloaded; }
    // "Šobrīd apstrādē:\n  <name>"
    static QString ProcessingText(const CWebProvider &provider);

    // Decodes one chunk's Base64 text and appends its bytes; false when the
    // text is not Base64.
    static bool AppendChunk(CBase64Codec &codec, const QString &text, QByteArray &data);

    // What the worker does for one provider; a test may call it on its own
    // thread. Returns the provider's final state.
    int DownloadProvider(CWebProvider &provider);

signals:
    // A text for the provider's row (column 1).
    void StatusText(int index, const QString &text);
    // The provider's row: the tick was cleared because it was stopped.
    void Unticked(int index);
    void DownloadStarted(int index);
    // The worker ended and was waited for; the provider's state is final.
    void DownloadDone(int index, int state);
    // After a download, nothing more was started.
    void PassFinished();

private:
    void Post(int index, int state, const QString &text);
    void RunDownload(int index);
    void OnWorkerDone();
    void FinishWorker();
    void Show(int index, const QString &text);

    QList<CWebProvider> &m_providers;
    CGlobalSettings &m_settings;
    std::unique_ptr<QThread> m_worker;
    int m_current = -1;
    // A worker is processing a provider.
    std::atomic<bool> m_running{false};
    // The user asked the worker in work to stop; the web calls and the merge
    // watch it.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopAll{false};
    bool m_cancelled = false;
    // Written by the worker; read here only after it was waited for.
    QSet<int> m_touched;
    bool m_updateDownloaded = false;
    bool m_storeDate = false;
};
