#pragma once

#include "shell/printoptions/OptionsPrintPage.h"

#include <QString>
#include <climits>
#include <vector>

class CPrintOptionsEx;
class QCheckBox;
class QLineEdit;

// One control of a per-report page and the record member it edits.
struct OptionsPrintExControl
{
    enum Kind { Check, List, Integer, Number, Static };

    Kind kind = Check;
    int id = 0;
    unsigned text = 0; // offset in the family's texts: the box's text, or the field's label
    int labelId = 0;
    unsigned list = 0; // value list of a drop-down list
    int minimum = INT_MIN;
    int maximum = INT_MAX;
    int CPrintOptionsEx::*option = nullptr;
    double CPrintOptionsEx::*number = nullptr;
    // A check box that must be ticked, or a list that must not hold
    // "never" (2), for this control to be enabled; 0 for none.
    int dependsOn = 0;
    bool disabled = false;
    bool hidden = false;
    bool sameRow = false; // beside the control before it
    int group = 0;        // id of the group box that frames it
    unsigned groupText = 0;
};

// A member of the per-report page family: the page's class name, its
// dialog and tree caption, the report whose record it edits and its own
// controls after the common part (title and own requisites).
struct OptionsPrintExMember
{
    const char *className;
    int dialog;
    int reportId;
    std::vector<OptionsPrintExControl> controls;
};

// The 23 members, the four estimate-report pages first.
const std::vector<OptionsPrintExMember> &OptionsPrintExMembers();
const OptionsPrintExMember *FindOptionsPrintExMember(const QString &className);

// The print options of one report scenario: its title, whether it has
// requisites and signatures of its own, and the options of its record.
class COptionsPrintExDlg : public COptionsPrintPage
{
    Q_OBJECT
public:
    explicit COptionsPrintExDlg(const OptionsPrintExMember &member, QWidget *parent = nullptr);

    const OptionsPrintExMember &GetMember() const { return m_member; }
    QString GetClassName() const { return QString::fromLatin1(m_member.className); }
    int GetReportId() const { return m_member.reportId; }

    // The record edited: the one bound here, else the sheet settings' record of the report id.
    void SetRecord(CPrintOptionsEx *record) { m_pRecord = record; }
    CPrintOptionsEx *GetRecord() const;

    QWidget *GetControl(int id) const;

protected:
    void CopyFromRecords() override;
    void FillLists() override;
    void ApplyEnablingRules() override;
    bool SaveToRecords() override;
    void RestoreInitial(const CPrintSettings &initial) override;

private:
    void BuildControls();
    void ShowRecord(const CPrintOptionsEx &record, bool selectLists);
    void UpdateDependents();
    void UpdateEditButton();
    void OnEditRequisites();

    const OptionsPrintExMember &m_member;
    CPrintOptionsEx *m_pRecord = nullptr;
    QLineEdit *m_pTitle = nullptr;
    QCheckBox *m_pOwnRequisites = nullptr;
    QWidget *m_pEditRequisites = nullptr;
    std::vector<QWidget *> m_controls; // one per control of the member
    std::vector<QWidget *> m_labels;
};

// A page of the family by its class name; null for a name not in the family.
COptionsPrintExDlg *CreateOptionsPrintExDlg(const QString &className, QWidget *parent = nullptr);
