#pragma once

#include "exchange/WebProvider.h"
#include "shell/common/StartupServices.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QList>
#include <QSet>
#include <memory>

class CDownloadEngine;
class CHtmlBrowserWnd;
class QCheckBox;
class QLabel;
class QPushButton;

// The Internet-data wizard: the welcome page asks the service for the
// providers, the download page fetches the ticked ones on the engine's
// worker, the summary page shows the result. The pages find each other by
// position; the provider list is the welcome page's and the download page
// keeps it alive while its engine may still use it.

// The images of the provider rows, 22 x 16.
std::unique_ptr<CImageList> MakeProviderImages();

// "Dati Internetā".
class CWebSyncWelcomeDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 346;
    explicit CWebSyncWelcomeDlg(QWidget *parent = nullptr);

    QList<CWebProvider> &GetProviders() { return *m_providers; }
    std::shared_ptr<QList<CWebProvider>> GetProviderList() const { return m_providers; }

    bool OnSetActive() override;
    // Loads the provider list; stays with Finish alone when that fails.
    int OnWizardNext() override;

private:
    void OnAutoCheck();

    QCheckBox *m_autoCheck = nullptr;
    QLabel *m_message = nullptr;
    std::shared_ptr<QList<CWebProvider>> m_providers;
};

// The download page's list: each row's background tells its provider's
// availability and whether it was stopped.
class CProviderListCtrl : public CListCtrlEx
{
    Q_OBJECT
public:
    using CListCtrlEx::CListCtrlEx;
    // The rows' item data index this list.
    void SetProviders(const QList<CWebProvider> *providers) { m_providers = providers; }
    // Green while newer data wait, red once such a provider was stopped,
    // grey when nothing can be had; invalid for the list's own colour.
    static QColor ProviderColor(const CWebProvider &provider);
    static int ProviderImage(const CWebProvider &provider);

protected:
    QColor RowBackground(int row) const override;

private:
    const QList<CWebProvider> *m_providers = nullptr;
};

// "Parametri": the providers with their ticks, the description pane, and
// the downloads.
class CWebSyncDownloadDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 347;
    explicit CWebSyncDownloadDlg(QWidget *parent = nullptr);
    // Waits for a worker still running.
    ~CWebSyncDownloadDlg() override;

    CProviderListCtrl *GetList() const { return m_list; }
    CHtmlBrowserWnd *GetDescription() const { return m_description; }
    CDownloadEngine *GetEngine() const { return m_engine.get(); }
    bool IsRunning() const;

    // The outputs read after the wizard: kinds the merge touched (kind |
    // aux << 16) and whether an update package came.
    QSet<int> GetTouchedKinds() const;
    bool GetUpdateDownloaded() const;

    bool OnSetActive() override;
    bool OnKillActive() override;
    int OnWizardNext() override;
    void OnCancel() override;
    // Button 1022: asks first.
    void OnStop();

private:
    void Fill();
    void SaveTicks();
    void ShowDescription();
    void SetNavigation(bool enabled);
    int RowOf(int index) const;

    CProviderListCtrl *m_list = nullptr;
    std::unique_ptr<CImageList> m_images;
    CHtmlBrowserWnd *m_description = nullptr;
    QLabel *m_current = nullptr;
    QPushButton *m_stop = nullptr;
    // Declared before the engine: the list outlives its last user.
    std::shared_ptr<QList<CWebProvider>> m_providers;
    std::unique_ptr<CDownloadEngine> m_engine;
};

// "Datu sinhronizācija": one row per provider with the pass's result, and
// the restart warning when a catalogue of a provider component was replaced.
class CWebSyncSummaryDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 348;
    explicit CWebSyncSummaryDlg(QWidget *parent = nullptr);

    CListCtrlEx *GetList() const { return m_list; }
    bool NeedsRestart() const { return m_restart; }
    static int ResultImage(const CWebProvider &provider);

    bool OnSetActive() override;

private:
    CListCtrlEx *m_list = nullptr;
    std::unique_ptr<CImageList> m_images;
    QLabel *m_warning = nullptr;
    QLabel *m_icon = nullptr;
    bool m_restart = false;
};

// Runs the wizard modally; what the caller refreshes afterwards.
CStartupServices::InternetData RunInternetDataWizard(QWidget *parent);
