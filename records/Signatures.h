#pragma once

#include <QString>
#include <pugixml.hpp>
#include <vector>

// The report id that marks the general signature block; its values are
// stored without a suffix.
inline constexpr int kGeneralReportId = 999999;

// One user-defined signature line.
struct CSignature
{
    int id = 0;
    int scenario = 0; // report id of the owning block
    int type = 1;     // 1 company, 0 customer
    int state = 1;    // never stored
    QString name;
    QString title;
    int order = -1;
    int special = 0; // 0 nothing, 1 a text line, 2 print "z.v."
    int format = 0;
};

// The signature lines of one block, in list order. Stored as `signature`
// children of a print element whose `scenario` is the block's report id.
class CSignatureList
{
public:
    // Replaces the lines by those stored under the node for the report
    // id, ordered by their `order`; a null node keeps the lines.
    void Load(pugi::xml_node node, int reportId);
    // Replaces the stored lines of the report id by these, numbered 0, 1, ...
    void Save(pugi::xml_node node, int reportId, bool markModified) const;

    std::vector<CSignature> lines;
};

// Which requisites and signatures a printout shows. The general block
// belongs to the print settings; each report's options may hold their own.
class CSignatureBlock
{
public:
    explicit CSignatureBlock(int reportId = kGeneralReportId) : reportId(reportId) {}

    // From the print element, or (null) from the profile with the lines
    // from the main data source's settings document.
    void Load(pugi::xml_node node);
    void Save(pugi::xml_node node) const;

    // "" for the general block, "_<report id>" otherwise.
    QString Suffix() const;

    int reportId;
    int properties = 1;          // company requisites
    int prepared = 1;            // "Sastādīja"
    int auditor = 1;             // "Pārbaudīja"
    int responsible = 0;         // company responsible persons
    int signature = 1;           // company head
    int properties_customer = 1; // customer requisites
    int responsible_customer = 0;
    int signature_customer = 1;
    QString title_comp;
    QString title_cust;
    int sign_mode = 0; // 0 from the document, 1 user-defined, 2 none
    int prop_par = 0;  // requisites side by side
    int sign_par = 0;  // signatures side by side
    CSignatureList list;
};
