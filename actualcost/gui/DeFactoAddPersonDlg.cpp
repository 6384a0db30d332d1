/*
 * Picks an existing employee or enters a new one, together with an hourly rate. SetContext sets
 * the object and the preselected employee and marks the list for refilling. The first show fills
 * the combo with every employee plus a new-employee entry with id 0. Choosing an entry loads that
 * employee's fields, rate and hour totals, and enables the name fields only for a new employee. On
 * accept, the typed rate is parsed and then either stored for the existing employee or used to
 * insert a new one, whose id is left in m_nPersonId.
 */
#include "actualcost/gui/DeFactoAddPersonDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/TimeSheetModel.h"
#include "actualcost/gui/TimeSheetIds.h"
#include "core/Numbers.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Texts at offsets after kIdsAddPersonDlg.
QString Text(unsigned offset)
{
    return LoadString(kIdsAddPersonDlg + offset);
}

} // namespace

CDeFactoAddPersonDlg::CDeFactoAddPersonDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(Text(0));
    auto *comboLabel = new QLabel(Text(1), this);
    comboLabel->setObjectName(QStringLiteral("1612"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(kIdcApCombo));
    comboLabel->setBuddy(m_combo);

    auto *group = new QGroupBox(Text(2), this);
    group->setObjectName(QStringLiteral("1613"));
    const auto edit = [group](int id, int limit) {
        auto *line = new QLineEdit(group);
        line->setObjectName(QString::number(id));
        line->setMaxLength(limit);
        return line;
    };
    m_name = edit(kIdcApName, 256);
    m_surname = edit(kIdcApSurname, 256);
    // The code is limited to 12 characters.
    m_code = edit(kIdcApCode, 12);
    m_comment = edit(kIdcApComment, 1024);
    // The rate edit sits outside the group and stays enabled for an existing employee.
    m_rate = new QLineEdit(this);
    m_rate->setObjectName(QString::number(kIdcApRate));
    auto *grid = new QGridLayout(group);
    const struct
    {
        int labelId;
        unsigned text;
        QLineEdit *field;
    } rows[] = {{1514, 3, m_name}, {1515, 4, m_surname}, {1516, 5, m_code}, {1559, 6, m_comment}};
    int line = 0;
    for (const auto &row : rows) {
        auto *label = new QLabel(Text(row.text), group);
        label->setObjectName(QString::number(row.labelId));
        label->setBuddy(row.field);
        grid->addWidget(label, line, 0);
        grid->addWidget(row.field, line, 1);
        ++line;
    }
    auto *rateLabel = new QLabel(Text(7), this);
    rateLabel->setObjectName(QStringLiteral("1517"));
    rateLabel->setBuddy(m_rate);
    auto *unit = new QLabel(Text(8), this);
    unit->setObjectName(QStringLiteral("1614"));
    m_totals = new QLabel(this);
    m_totals->setObjectName(QString::number(kIdcApTotals));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(Text(12), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(Text(13), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDeFactoAddPersonDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(rateLabel);
    rateRow->addWidget(m_rate);
    rateRow->addWidget(unit);
    rateRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(comboLabel);
    layout->addWidget(m_combo);
    layout->addWidget(group);
    layout->addLayout(rateRow);
    layout->addWidget(m_totals);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // activated fires only on a user's choice. FillPersonCombo calls OnSelchangePerson itself
    // after setting the index.
    connect(m_combo, qOverload<int>(&QComboBox::activated), this, [this] { OnSelchangePerson(); });
}

void CDeFactoAddPersonDlg::SetContext(int objectId, int personId)
{
    m_nObjectId = objectId;
    m_nPersonId = personId;
    // A new context makes the next show refill the list.
    m_bFilled = false;
}

void CDeFactoAddPersonDlg::showEvent(QShowEvent *event)
{
    if (!m_bFilled)
        FillPersonCombo();
    QDialog::showEvent(event);
}

void CDeFactoAddPersonDlg::FillPersonCombo()
{
    m_bFilled = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every employee, the deleted ones too, and the new one, sorted by text.
    std::vector<std::pair<QString, int>> entries{{Text(9), 0}};
    for (const PersonRow &person : LoadPersonChoices(DeFactoConnection()))
        entries.emplace_back(person.ListText(), person.id);
    // The sort is case-sensitive, and a stable sort keeps equal texts in their loaded order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return QString::compare(a.first, b.first) < 0; });
    m_combo->clear();
    for (const auto &[text, id] : entries)
        m_combo->addItem(text, id);
    // An employee not in the list, or id 0, falls to the first entry after sorting, which need not
    // be the new-employee entry.
    const int index = m_combo->findData(m_nPersonId);
    m_combo->setCurrentIndex(index >= 0 ? index : 0);
    OnSelchangePerson();
    QApplication::restoreOverrideCursor();
}

void CDeFactoAddPersonDlg::OnSelchangePerson()
{
    if (m_combo->currentIndex() < 0)
        return;
    m_nPersonId = m_combo->currentData().toInt();
    EnableNewPersonFields();
    ShowPersonDetails();
}

void CDeFactoAddPersonDlg::EnableNewPersonFields()
{
    const bool newPerson = m_nPersonId == 0;
    for (QLineEdit *field : {m_name, m_surname, m_code, m_comment})
        field->setEnabled(newPerson);
}

void CDeFactoAddPersonDlg::ShowPersonDetails()
{
    // Fields are cleared first, so a new employee starts with empty fields and a rate of 1.
    m_strName.clear();
    m_strSurname.clear();
    m_strCode.clear();
    m_strComment.clear();
    m_dRate = 1.0;
    QString info;
    if (m_nPersonId != 0) {
        const PersonRow person = LoadPerson(DeFactoConnection(), m_nPersonId);
        m_strName = person.name;
        m_strSurname = person.surname;
        m_strCode = person.code;
        m_strComment = person.comment;
        m_dRate = person.rate;
        const PersonHourTotals totals =
            LoadPersonHourTotals(DeFactoConnection(), m_nObjectId, m_nPersonId, m_nCurrentPeriod);
        if (totals.hasPeriod)
            info += Text(10).replace(QStringLiteral("%s"), FormatNumber(totals.period, 10));
        if (totals.hasTotal)
            info += Text(11).replace(QStringLiteral("%s"), FormatNumber(totals.total, 10));
    }
    m_totals->setText(info);
    m_name->setText(m_strName);
    m_surname->setText(m_strSurname);
    m_code->setText(m_strCode);
    m_comment->setText(m_strComment);
    m_rate->setText(FormatNumber(m_dRate, 10));
}

void CDeFactoAddPersonDlg::accept()
{
    double rate = 0;
    // The rate may use a comma or a point. Other text brings a warning, and the dialog stays open
    // with focus on the rate.
    if (!ParseDecimal(m_rate->text(), rate)) {
        VelmMessageBox(kIdsEnterNumber, MB_OK | MB_ICONWARNING);
        m_rate->setFocus();
        return;
    }
    m_dRate = rate;
    m_strName = m_name->text();
    m_strSurname = m_surname->text();
    m_strCode = m_code->text();
    m_strComment = m_comment->text();
    if (m_nPersonId != 0) {
        // For an existing employee only the rate is stored, because the name fields are disabled
        // for them.
        SetPersonRate(DeFactoConnection(), m_nPersonId, m_dRate);
    } else {
        PersonRow person;
        person.name = m_strName;
        person.surname = m_strSurname;
        person.code = m_strCode;
        person.comment = m_strComment;
        person.rate = m_dRate;
        const int id = InsertPerson(DeFactoConnection(), person);
        if (id == 0) {
            // No employee to hand back: the dialog stays open.
            DfShowFailure(DfFailure::Insert);
            return;
        }
        // The new employee's id is handed back through m_nPersonId.
        m_nPersonId = id;
    }
    QDialog::accept();
}
