/*
 * Shows a read-only list of the estimate's requisites: when it was created and last saved, the
 * program versions of both, and the total editing time. The list is filled once, on first show,
 * from attributes of data_file/general/document in the document's DOM; moments are stored as day
 * numbers whose fraction is the time of day. The editing time adds the time since the current
 * editing session began to the stored total, using a replaceable clock.
 */
#include "docdialogs/DocRequisitesDlg.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "docdialogs/DocDialogIds.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ListCtrlEx.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString Text(int n)
{
    // Dialog strings are a run of ids from kIdsDocRequisitesDlg: 0 the title, 1 the label, 2 the
    // button.
    return LoadString(kIdsDocRequisitesDlg + unsigned(n));
}

// Whole seconds of a day fraction, rounded as the stored times are.
qint64 Seconds(double days)
{
    // Adding 0.5 before flooring rounds half a second up: half a day gives 43200.
    return qint64(std::floor(days * 86400.0 + 0.5));
}

} // namespace

// The clock defaults to the system's present moment; SetClock replaces it.
CDocRequisitesDlg::CDocRequisitesDlg(QWidget *parent) : QDialog(parent), m_clock(&OleDateNow)
{
    setObjectName(QString::number(kIddDocRequisites));
    setWindowTitle(Text(0));
    auto *label = new QLabel(Text(1), this);
    label->setObjectName(QString::number(kIdcRequisitesLabel));
    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcRequisitesList));
    m_pList->SetListStyle(0, LVS_REPORT);
    m_pList->InsertColumn(0, LoadString(kIdsBlankHeading), LVCFMT_LEFT, 120);
    m_pList->InsertColumn(1, LoadString(kIdsBlankHeading), LVCFMT_LEFT, 190);
    auto *close = new QPushButton(Text(2), this);
    close->setObjectName(QString::number(IDCANCEL));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pList, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    setFixedSize(360, 220);
}

int CDocRequisitesDlg::DoModal()
{
    return exec();
}

void CDocRequisitesDlg::setVisible(bool visible)
{
    // Filled only on the first show, so the editing time is read once per dialog.
    if (visible && !m_bFilled)
        FillList();
    QDialog::setVisible(visible);
}

QString CDocRequisitesDlg::FormatMoment(double dayNumber)
{
    // The whole part is the date, the fraction the time: 45000.75 gives that day's long date and
    // "(18:00:00)", since 0.75 of a day is 64800 seconds.
    const qint64 seconds = Seconds(dayNumber - std::floor(dayNumber));
    const QDate date = DateFromDayNumber(int(std::floor(dayNumber)));
    const QString text = FormatDate(QDateTime(date, QTime(0, 0)), dsLong);
    return QString::asprintf("%s (%i:%02i:%02i)", qUtf8Printable(text), int(seconds / 3600), int(seconds / 60 % 60),
                             int(seconds % 60));
}

QString CDocRequisitesDlg::FormatSpan(double days)
{
    // Hours are truncated from the day count rather than taken from the rounded seconds, so a span
    // of 1.5 days shows "36:00:00".
    const int hours = int(days * 24 + 5.787037037037037e-6);
    const qint64 seconds = Seconds(days);
    return QString::asprintf("%i:%02i:%02i", hours, int(seconds / 60 % 60), int(seconds % 60));
}

void CDocRequisitesDlg::FillList()
{
    // Marked filled before any early return, so an estimate without a header shows an empty list
    // on later shows too.
    m_bFilled = true;
    m_pList->DeleteAllItems();
    const XmlDocPtr dom = m_pDoc ? m_pDoc->GetDom() : nullptr;
    // A missing DOM or any missing step on the path gives a null node, and no rows.
    const pugi::xml_node header = dom ? dom->child("data_file").child("general").child("document") : pugi::xml_node();
    if (!header)
        return;
    auto add = [this](unsigned caption, const QString &value) {
        const int row = m_pList->GetItemCount();
        m_pList->InsertItem(row, LoadString(caption));
        m_pList->SetItemText(row, 1, value);
    };
    auto number = [&header](const char *name) {
        return ParseNumber(QString::fromUtf8(header.attribute(name).value()));
    };
    auto text = [&header](const char *name) { return QString::fromUtf8(header.attribute(name).value()); };
    // Rows appear only for attributes that exist, in the fixed order created, created version,
    // saved, saved version.
    if (header.attribute("doc_created"))
        add(kIdsRequisiteCreated, FormatMoment(number("doc_created")));
    if (header.attribute("doc_created_version"))
        add(kIdsRequisiteCreatedVersion, text("doc_created_version"));
    if (header.attribute("doc_last_saved"))
        add(kIdsRequisiteSaved, FormatMoment(number("doc_last_saved")));
    if (header.attribute("doc_last_saved_version"))
        add(kIdsRequisiteSavedVersion, text("doc_last_saved_version"));
    // Without either time the span would count from the first day number:
    // the row stays empty instead.
    QString span;
    // A dialog whose clock was set to an empty function falls back to the system's present moment.
    const double now = m_clock ? m_clock() : OleDateNow();
    if (header.attribute("doc_edit_time"))
        span = FormatSpan(number("doc_edit_time") + (now - m_pDoc->GetEditStart()));
    else if (header.attribute("doc_created"))
        span = FormatSpan(now - number("doc_created"));
    add(kIdsRequisiteEditTime, span);
}
