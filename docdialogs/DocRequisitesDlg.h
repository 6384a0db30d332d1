#pragma once

#include <QDialog>
#include <functional>

class CListCtrlEx;
class CVelmDoc;

// When the estimate was made and last saved, by which program versions, and
// how long it has been edited; read only.
class CDocRequisitesDlg : public QDialog
{
    Q_OBJECT
public:
    // The present moment as a day number with the time of day as its fraction.
    using Clock = std::function<double()>;

    explicit CDocRequisitesDlg(QWidget *parent = nullptr);

    void SetDocument(const CVelmDoc *doc) { m_pDoc = doc; }
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    int DoModal();
    void setVisible(bool visible) override;

    // The rows of the document's header into the list.
    void FillList();
    CListCtrlEx *GetList() const { return m_pList; }

    // A stored moment as the list shows it: the long date, then the time.
    static QString FormatMoment(double dayNumber);
    // An editing time in days as hours, minutes and seconds.
    static QString FormatSpan(double days);

private:
    const CVelmDoc *m_pDoc = nullptr;
    Clock m_clock;
    CListCtrlEx *m_pList = nullptr;
    bool m_bFilled = false;
};
