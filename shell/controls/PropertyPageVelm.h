#pragma once

#include <QIcon>
#include <QWidget>

class CPropertySheetBase;

// A page of the program's property sheets, plain, wizard or tree: its
// caption (a tree sheet nests "Parent::Child" captions) and icon, and the
// hooks the sheet calls as the user moves between pages and closes it.
class CPropertyPageVelm : public QWidget
{
    Q_OBJECT
public:
    // What OnWizardBack and OnWizardNext return besides a page index.
    static constexpr int kWizardDefault = -1; // the page before or after
    static constexpr int kWizardStay = -2;    // stay on this page

    explicit CPropertyPageVelm(const QString &caption = QString(), QWidget *parent = nullptr);
    ~CPropertyPageVelm() override;

    QString GetCaption() const { return m_strCaption; }
    void SetCaption(const QString &caption) { m_strCaption = caption; }
    QIcon GetIcon() const { return m_icon; }
    void SetIcon(const QIcon &icon) { m_icon = icon; }
    CPropertySheetBase *GetSheet() const { return m_pSheet; }

    // A changed page enables Apply.
    void SetModified(bool modified = true);
    bool IsModified() const { return m_bModified; }

    // The page comes to the front; false keeps it from showing.
    virtual bool OnSetActive() { return true; }
    // The page is left (another page, OK, Apply); false keeps it (its
    // fields are not valid; it has told the user).
    virtual bool OnKillActive() { return true; }
    virtual int OnWizardBack() { return kWizardDefault; }
    virtual int OnWizardNext() { return kWizardDefault; }
    // False keeps the wizard open.
    virtual bool OnWizardFinish() { return true; }
    // The sheet closes with OK.
    virtual void OnOK() {}
    // False keeps the sheet open.
    virtual bool OnQueryCancel() { return true; }
    virtual void OnCancel() {}
    // By default what OK does, and the page is no longer changed.
    virtual bool OnApply();

private:
    QString m_strCaption;
    QIcon m_icon;
    bool m_bModified = false;
    CPropertySheetBase *m_pSheet = nullptr;

    friend class CPropertySheetBase;
};
