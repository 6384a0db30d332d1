#pragma once

#include <QString>
#include <pugixml.hpp>
#include <vector>

class CVelmDoc;

// Moves the resources (subitems) of one cost kind of an estimate from one
// price group to another, without widgets: every subitem of the kind in the
// source group takes the target group's price from its resource in the
// main price database. Pass 0 counts, pass 1 counts and lists the preview
// rows, pass 2 counts and writes.
class CPriceGroupChange
{
public:
    enum Pass { Count = 0, Preview = 1, Write = 2 };

    // A preview row: the item's number and name, the subitem's name, the
    // price before and after, a note; image -1 for none.
    struct Row
    {
        QString cells[5];
        int image = -1;
    };

    explicit CPriceGroupChange(CVelmDoc *doc) : m_doc(doc) {}

    // The element whose subtree is processed; null for the whole document.
    void SetScopeNode(pugi::xml_node node) { m_scope = node; }
    pugi::xml_node GetScopeNode() const { return m_scope; }
    // Group 99 stands for no price group.
    void SetGroups(int kind, int sourceGroup, int targetGroup, const QString &targetText);

    // Resets the counts (and the rows) and runs the pass.
    void Run(Pass pass);

    // Subitems already in the target group, and subitems of the source
    // group whose resource has no price of the target group.
    int GetExisting() const { return m_existing; }
    int GetMissing() const { return m_missing; }
    int GetWritten() const { return m_written; }
    const std::vector<Row> &GetRows() const { return m_rows; }

private:
    int ProcessItem(pugi::xml_node item, int number, const QString &prefix);
    int ProcessChildren(pugi::xml_node element, const QString &prefix, bool subitems);
    void ProcessSubitem(pugi::xml_node subitem, bool &intoLastRow, int &lastRow);
    bool FindTargetPrice(pugi::xml_node subitem, double &price) const;

    CVelmDoc *m_doc;
    pugi::xml_node m_scope;
    int m_kind = 64;
    int m_source = 1;
    int m_target = 2;
    QString m_targetText;
    QString m_noteExists;
    QString m_noteMissing;
    Pass m_pass = Count;
    int m_existing = 0;
    int m_missing = 0;
    int m_written = 0;
    std::vector<Row> m_rows;
};

// The warning of the preview and of the question before writing: the
// missing and existing texts joined into the format (4101 or 4106); empty
// when both counts are 0.
QString PriceGroupChangeWarning(unsigned formatId, int missing, int existing, const QString &targetText);
